#include "app/listing/ListingWriters.h"

#include "Common/JobProgress.h"
#include "Common/reports/PDFReportFile.h"
#include "Common/twxFileCommon.h"
#include "app/listing/FolderOutline.h"

namespace {

// The document's mark-up is read as XML, where text cannot hold "]]>": ">" is escaped as well,
// after "&" and "<" as EscapeMarkup does. Eight spaces per level go in front. One pass: the
// listing escapes every line of the report.
wxString PdfText(const wxString& text, int level = 0)
{
    wxString escaped;
    escaped.reserve(8 * static_cast<size_t>(level) + text.length() + 16);
    escaped.append(8 * static_cast<size_t>(level), ' ');
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Folder headings as bold paragraphs, files as plain paragraphs that stay open: the next
// heading, file or the document's end closes each.
class PdfOutlineRenderer : public OutlineRenderer
{
public:
    explicit PdfOutlineRenderer(PDFReportFile& report) : m_report(report) {}

    void Heading(int level, const wxString& folderName) override
    {
        m_report.WriteHeading(PdfText(folderName, level));
    }

    void Entry(int level, const wxString& entryText) override
    {
        m_report.StartParagraph(wxString());
        m_report.Write(PdfText(entryText, level));
    }

    // The document is written only when it is saved.
    bool InError() const override { return false; }

private:
    PDFReportFile& m_report;
};

} // namespace

WriteResult WritePdfListing(const FoundFiles& files, const ListingSettings& settings, JobProgress* progress)
{
    PDFReportFile report(settings.WritePath(), settings.pdfOrientation, progress);
    if (!report.IsOk())
        return ReportOpenFailed(settings.outputFile, wxString());
    report.m_generator = twFileCommon::EscapeAmpersands(settings.appTitle);
    report.m_title = PdfText(ReportTitle(settings));
    report.AddPageFurniture();
    report.WriteHeader();
    report.WriteHeading(PdfText(settings.startFolder));

    PdfOutlineRenderer renderer(report);
    WalkFolderOutline(settings.startFolder, files, renderer, progress);
    const auto cancelled = [progress] { return progress && progress->Cancelled(); };
    if (!cancelled()) {
        report.WriteLineBreaks();
        report.EndDocument();
        if (report.Save())
            return WriteResult();
    }
    if (cancelled()) {
        report.Discard();
        WriteResult result;
        result.cancelled = true;
        return result;
    }
    return OutputFileError(settings.outputFile, {report.ErrorText()});
}
