#include "app/listing/ListingWriters.h"

#include "Common/JobProgress.h"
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

WriteResult WriteHtmlListing(const wxArrayString& files, const ListingSettings& settings, JobProgress* progress)
{
    HTMLReportFile report(settings.WritePath());
    if (WriteResult start = StartReportFile(report.m_file, settings.outputFile); !start.Written())
        return start;

    report.m_generator = twFileCommon::EscapeAmpersands(settings.appTitle);
    report.m_title = EscapeMarkup(ReportTitle(settings));
    report.m_fileName = EscapeMarkup(twFileCommon::GetNamePart(settings.outputFile));
    report.WriteHeader("#ffffff");
    report.WriteHeading(EscapeMarkup(settings.startFolder), wxString());
    if (report.m_file.Error())
        return FinishReportFile(report.m_file, settings.outputFile);

    HtmlOutlineRenderer renderer(report);
    WalkFolderOutline(settings.startFolder, SortedLines(files, LineLayout::RecordLine, progress), renderer, progress);
    // A failed or cancelled report is left without its end.
    if (!report.m_file.Error() && !(progress && progress->Cancelled())) {
        report.WriteLineBreaks();
        report.EndDocument();
    }
    return FinishReportFile(report.m_file, settings.outputFile, progress);
}
