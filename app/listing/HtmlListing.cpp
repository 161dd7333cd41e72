#include "app/listing/ListingWriters.h"

#include <charconv>

#include "Common/JobProgress.h"
#include "Common/reports/HTMLReportFile.h"
#include "Common/twxFileCommon.h"
#include "app/listing/FolderOutline.h"

namespace {

// Folder headings as level-3 headings and file entries as paragraphs, both indented 4 em per
// level. The mark-up is written as bytes around the escaped text, as HTMLReportFile would write it:
// a paragraph is ended when the next one starts, not by a heading or the document's end.
class HtmlOutlineRenderer : public OutlineRenderer
{
public:
    explicit HtmlOutlineRenderer(ReportTextFile& file) : m_file(file) {}

    void Heading(int level, const wxString& folderName) override { HeadingBytes(level, folderName.utf8_string()); }
    void Entry(int level, const wxString& entryText) override { EntryBytes(level, entryText.utf8_string()); }

    void HeadingBytes(int level, std::string_view folderName) override
    {
        m_text.assign("<h3");
        AppendStyle(level);
        m_text += '>';
        AppendEscaped(folderName);
        m_text.append("</h3>\r\n");
        m_file.Write(m_text.data(), m_text.size());
        m_paragraphOpen = false;
    }

    void EntryBytes(int level, std::string_view entryText) override
    {
        m_text.assign(m_paragraphOpen ? "</p>\r\n<p" : "<p");
        AppendStyle(level);
        m_text += '>';
        AppendEscaped(entryText);
        m_file.Write(m_text.data(), m_text.size());
        m_paragraphOpen = true;
    }

    bool InError() const override { return m_file.Error(); }

private:
    void AppendStyle(int level)
    {
        char number[16];
        const char* const end = std::to_chars(number, number + sizeof number, 4 * level).ptr;
        m_text.append(" style=\"margin-left:");
        m_text.append(number, static_cast<std::size_t>(end - number));
        m_text.append("em;\"");
    }

    // Every "&" and "<" escaped, and the entry's line end as CR LF.
    void AppendEscaped(std::string_view text)
    {
        for (const char c : text) {
            switch (c) {
            case '&':
                m_text.append("&amp;");
                break;
            case '<':
                m_text.append("&lt;");
                break;
            case '\n':
                m_text.append("\r\n");
                break;
            default:
                m_text += c;
            }
        }
    }

    ReportTextFile& m_file;
    std::string m_text;
    bool m_paragraphOpen = false;
};

} // namespace

WriteResult WriteHtmlListing(const FoundFiles& files, const ListingSettings& settings, JobProgress* progress)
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

    HtmlOutlineRenderer renderer(report.m_file);
    WalkFolderOutline(settings.startFolder, files, renderer, progress);
    // A failed or cancelled report is left without its end.
    if (!report.m_file.Error() && !(progress && progress->Cancelled())) {
        report.WriteLineBreaks();
        report.EndDocument();
    }
    return FinishReportFile(report.m_file, settings.outputFile, progress);
}
