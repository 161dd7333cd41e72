/*
 * Turns report calls into mark-up paragraphs for PdfMarkupDocument. Text written while a paragraph
 * is open piles up in m_pending. When the paragraph ends, all of it, closing tags included, goes
 * to WriteXml in one call, as a heading or as body according to m_headingOpen. Each paragraph
 * class maps to start mark-up whose font and bold elements EndParagraph later closes. The document
 * stays in memory until Save, which the destructor also calls.
 */
#include "Common/reports/PDFReportFile.h"

#include <cerrno>

#include <wx/log.h>

#include "Common/reports/PdfMarkupDocument.h"

namespace {

// fontOpen and boldOpen tell EndParagraph which end tags to write, so they must match the elements
// that startMarkup opens. For "top" they give "</b></font></p>".
struct ParagraphClass
{
    const char* name;
    const char* startMarkup;
    bool fontOpen;
    bool boldOpen;
};

// Compared in this order, exactly and case-sensitively; any other class is a plain paragraph.
const ParagraphClass kParagraphClasses[] = {
    {"red", "<p><font color=\"red\">", true, false},
    {"mid", "<p align=\"center\">", false, false},
    {"midred", "<p align=\"center\"><font color=\"red\">", true, false},
    {"top", "<p align=\"center\"><font size=\"12\"><b>", true, true},
    {"ver", "<p><font size=\"8\">", true, false},
    {"note", "<p align=\"justify\"><font size=\"8\">", true, false},
};
const char* const kPlainParagraph = "<p>";
// Both of these open a font and a b element; WriteBoldParagraph passes true for both flags.
const char* const kTitleParagraph = "<p align=\"left\"><font size=\"18\"><b>";
const char* const kHeadingParagraph = "<p align=\"left\"><font size=\"10\"><b>";

const char* const kFontFamily = "Helvetica";
const char* const kLanguage = "en";
const char* const kPageNumberFormat = "Page %d of %d";
const char* const kContinued = "(continued)";
constexpr double kLeftMarginMm = 20;
constexpr double kTopMarginMm = 15;
constexpr double kTitleSizePt = 18;
constexpr double kBodySizePt = 10;
// Once WriteHeader has run, every body line gets a box of this fixed height, whatever its natural
// height.
constexpr double kBodyLineHeightMm = 4;

} // namespace

PDFReportFile::PDFReportFile(const wxString& filePath, int orientation, JobProgress* progress)
    : m_filePath(filePath), m_document(std::make_unique<PdfMarkupDocument>(orientation, progress))
{
    m_document->SetMargins(kLeftMarginMm, kTopMarginMm);
    m_document->SetLanguage(kLanguage);
    m_document->SetDisplayMode(PdfMarkupDocument::Zoom::FullPage, PdfMarkupDocument::PageLayout::OneColumn);
    // The first page exists from the start, in the same orientation as the surface.
    m_document->AddPage(orientation);
}

PDFReportFile::~PDFReportFile()
{
    // After Save or Discard the path is empty, so this Save returns false at once and nothing is
    // written twice.
    Save();
}

bool PDFReportFile::IsOk() const
{
    return !m_filePath.empty() && m_document;
}

void PDFReportFile::Write(wxString text)
{
    // While a paragraph is open, text only collects here; the return keeps it from being sent in
    // pieces.
    m_pending += text;
    if (m_paragraphOpen)
        return;
    wxLogDebug("\n=====================================\n");
    wxLogDebug("%s", m_pending);
    m_document->WriteXml(m_pending,
                         m_headingOpen ? PdfMarkupDocument::Role::Heading : PdfMarkupDocument::Role::Body);
    m_pending.clear();
    // Cleared after each send, so the following paragraph goes out as body unless marked again.
    m_headingOpen = false;
}

void PDFReportFile::OpenParagraph(const wxString& startMarkup, bool fontOpen, bool boldOpen)
{
    if (m_paragraphOpen)
        EndParagraph();
    // The flag is set before the start mark-up is written, so that mark-up is held and not sent
    // alone.
    m_paragraphOpen = true;
    Write(startMarkup);
    // Set after EndParagraph has cleared the previous paragraph's flags.
    m_fontOpen = fontOpen;
    m_boldOpen = boldOpen;
}

void PDFReportFile::StartParagraph(const wxString& paragraphClass)
{
    for (const ParagraphClass& known : kParagraphClasses) {
        // An exact match: "Mid" or "mid " becomes a plain paragraph.
        if (paragraphClass == known.name) {
            OpenParagraph(known.startMarkup, known.fontOpen, known.boldOpen);
            return;
        }
    }
    OpenParagraph(kPlainParagraph, false, false);
}

void PDFReportFile::EndParagraph()
{
    // These Writes run while m_paragraphOpen is still true, so they only append. The tags close in
    // reverse order: b, then font, then p.
    if (m_boldOpen)
        Write("</b>");
    if (m_fontOpen)
        Write("</font>");
    if (m_paragraphOpen)
        Write("</p>");
    m_boldOpen = false;
    m_fontOpen = false;
    m_paragraphOpen = false;
    // With the paragraph closed, this empty Write sends the whole collected paragraph.
    Write(wxString());
}

void PDFReportFile::WriteBoldParagraph(const wxString& startMarkup, const wxString& text, bool heading)
{
    OpenParagraph(startMarkup, true, true);
    // Set after OpenParagraph, so a previous paragraph ended inside it still goes out as body.
    m_headingOpen = heading;
    Write(text);
    EndParagraph();
}

void PDFReportFile::WriteHeading(const wxString& text)
{
    WriteBoldParagraph(kHeadingParagraph, text, true);
}

void PDFReportFile::AddPageFurniture()
{
    // Only formats are set here; the document draws them.
    m_document->SetPageNumberFormat(kPageNumberFormat);
    m_document->SetContinuationSuffix(kContinued);
}

void PDFReportFile::WriteHeader()
{
    // The document information is plain text; the title is mark-up.
    const wxString generator = PdfMarkupDocument::PlainText(m_generator);
    // PlainText strips the mark-up, because document information cannot carry tags.
    const wxString title = PdfMarkupDocument::PlainText(m_title);
    m_document->SetCreator(generator);
    m_document->SetAuthor(generator);
    m_document->SetTitle(title);
    m_document->SetSubject(title);

    // The title paragraph is sent before the body font is set, so it is laid out in the bold title
    // size.
    m_document->SetFont(kFontFamily, "B", kTitleSizePt);
    if (!m_title.empty())
        WriteBoldParagraph(kTitleParagraph, m_title, false);
    m_document->SetFont(kFontFamily, wxString(), kBodySizePt);
    m_document->SetLineHeight(kBodyLineHeightMm);
}

void PDFReportFile::WriteLineBreaks()
{
    Write("<br />");
    Write("<br />");
}

void PDFReportFile::EndDocument()
{
    EndParagraph();
    m_paragraphOpen = false;
    Write(wxString());
}

bool PDFReportFile::Save()
{
    if (m_filePath.empty() || !m_document)
        return false;
    // Pending text means a paragraph was left open; EndDocument closes it and sends it before
    // saving.
    if (!m_pending.empty())
        EndDocument();
    // errno is cleared so that a nonzero value after a failure comes from the save. With zero, the
    // second message is used, as when the document could not be made at all.
    errno = 0;
    const bool saved = m_document->SaveAsFile(m_filePath);
    if (!saved) {
        const int error = errno;
        m_errorText = error != 0 ? wxString::Format("Write error on file '%s' (error %d: %s)", m_filePath, error,
                                                    wxSysErrorMsgStr(error))
                                 : wxString::Format("The PDF document '%s' could not be made", m_filePath);
    }
    // The path is cleared whether or not the save worked.
    m_filePath.clear();
    return saved;
}
