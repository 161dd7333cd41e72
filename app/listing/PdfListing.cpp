#include "app/listing/ListingWriters.h"

#include "Common/JobProgress.h"
#include "Common/reports/PDFReportFile.h"
#include "Common/twxFileCommon.h"
#include "app/listing/FolderOutline.h"

namespace {

// The document's mark-up is read as XML, where text cannot hold "]]>": ">" is escaped as well.
wxString PdfText(const wxString& text)
{
    wxString escaped = EscapeMarkup(text);
    escaped.Replace(">", "&gt;");
    return escaped;
}

// Eight spaces per level.
wxString Indented(int level, const wxString& text)
{
    return wxString(' ', 8 * static_cast<size_t>(level)) + text;
}

// Folder headings as bold paragraphs, files as plain paragraphs that stay open: the next
// heading, file or the document's end closes each.
class PdfOutlineRenderer : public OutlineRenderer
{
public:
    explicit PdfOutlineRenderer(PDFReportFile& report) : m_report(report) {}

    void Heading(int level, const wxString& folderName) override
    {
        m_report.WriteHeading(PdfText(Indented(level, folderName)));
    }

    void Entry(int level, const wxString& entryText) override
    {
        m_report.StartParagraph(wxString());
        m_report.Write(PdfText(Indented(level, entryText)));
    }

    // The document is written only when it is saved.
    bool InError() const override { return false; }

private:
    PDFReportFile& m_report;
};

} // namespace

WriteResult WritePdfListing(const FoundFiles& files, const ListingSettings& settings, JobProgress* progress)
{
    PDFReportFile report(settings.WritePath(), settings.pdfOrientation);
    if (!report.IsOk())
        return ReportOpenFailed(settings.outputFile, wxString());
    report.m_generator = twFileCommon::EscapeAmpersands(settings.appTitle);
    report.m_title = PdfText(ReportTitle(settings));
    report.WriteHeader();
    report.WriteHeading(PdfText(settings.startFolder));

    PdfOutlineRenderer renderer(report);
    WalkFolderOutline(settings.startFolder, files, renderer, progress);
    if (progress && progress->Cancelled()) {
        report.Discard();
        WriteResult cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    report.WriteLineBreaks();
    report.EndDocument();
    if (report.Save())
        return WriteResult();
    return OutputFileError(settings.outputFile, {report.ErrorText()});
}
