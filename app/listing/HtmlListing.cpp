#include "app/listing/ListingWriters.h"

#include "Common/reports/HTMLReportFile.h"
#include "Common/twxFileCommon.h"
#include "app/listing/FileFacts.h"
#include "app/listing/FolderOutline.h"

namespace {

wxString IndentStyle(int level)
{
    return wxString::Format("margin-left:%iem;", 4 * level);
}

// Folder headings as level-3 headings and file entries as paragraphs, both indented per level.
class HtmlOutlineRenderer : public OutlineRenderer
{
public:
    explicit HtmlOutlineRenderer(HTMLReportFile& report) : m_report(report) {}

    void Heading(int level, const wxString& folderName) override
    {
        m_report.WriteHeading(EscapeMarkup(folderName), IndentStyle(level));
    }

    void Entry(int level, const wxString& entryText) override
    {
        m_report.StartParagraph(wxString(), IndentStyle(level));
        m_report.Write(EscapeMarkup(entryText));
    }

    bool InError() const override { return m_report.m_file.Error(); }

private:
    HTMLReportFile& m_report;
};

} // namespace

bool WriteHtmlListing(const wxArrayString& files, const ListingSettings& settings)
{
    HTMLReportFile report(settings.outputFile);
    if (!StartReportFile(report.m_file, settings.outputFile))
        return false;

    report.m_generator = twFileCommon::EscapeAmpersands(settings.appTitle);
    report.m_title = EscapeMarkup(ReportTitle(settings));
    report.m_fileName = EscapeMarkup(report.m_fileName);
    report.WriteHeader("#ffffff");
    report.WriteHeading(EscapeMarkup(settings.startFolder), wxString());
    if (report.m_file.Error())
        return FinishReportFile(report.m_file, settings.outputFile);

    HtmlOutlineRenderer renderer(report);
    WalkFolderOutline(settings.startFolder, SortedLines(files, LineLayout::RecordLine), renderer);
    // A failed report is left without its end.
    if (report.m_file.Error())
        return FinishReportFile(report.m_file, settings.outputFile);

    report.WriteLineBreaks();
    report.EndDocument();
    return FinishReportFile(report.m_file, settings.outputFile);
}
