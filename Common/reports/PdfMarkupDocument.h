#ifndef PDFMARKUPDOCUMENT_H
#define PDFMARKUPDOCUMENT_H

#include <memory>

#include <wx/string.h>

class JobProgress;

// A PDF document of A4 pages, measured in millimetres, filled from small pieces of XML mark-up
// and written to a file only when it is saved. Pango lays the text out, cairo draws the pages
// into memory and qpdf writes the finished file with its display mode.
//
// The mark-up understood by WriteXml, one fragment per call:
//   <p align="left|center|justify">  a paragraph, starting on a new line
//   <font color="red|#rrggbb" size="points">, <b>, <br />
// Entities come out as characters; long lines wrap inside the margins and pages break at a bottom
// margin of 20 mm. A fragment that is not well formed is shown as plain text, exactly as given.
//
// Leading spaces indent a left-aligned paragraph, all of its lines. Tabs make tables: consecutive
// one-style left-aligned paragraphs with the same indentation and the same number of tabs are the
// rows of one table, whose columns start after the widest cell of the column before (at a stop of
// two spaces, at least two spaces past it) and stay inside the line. A first cell too wide for its
// column keeps its own line (wrapped under its start when wider than the line), and the other
// cells follow at their columns on its last line or the next.
class PdfMarkupDocument
{
public:
    enum class Zoom { FullPage };       // a viewer opens the document showing the whole first page
    enum class PageLayout { OneColumn }; // pages in one continuous column

    // What a paragraph is to the document.
    enum class Role
    {
        Body,
        // Kept on one page with the line that follows it, listed in the document outline (nested
        // by indentation: a heading belongs to the nearest earlier heading indented less) and
        // named at the top of the pages onto which the lines below it continue.
        Heading
    };

    // The document's pages are A4 in the given orientation (wxPORTRAIT or wxLANDSCAPE) until
    // AddPage chooses another; the first page is not added yet. The progress, when given, is asked
    // whether to go on for every fragment, every table row drawn and every page finished; once it
    // says no, nothing more is drawn and the document cannot be saved.
    explicit PdfMarkupDocument(int orientation, JobProgress* progress = nullptr);
    ~PdfMarkupDocument();
    PdfMarkupDocument(const PdfMarkupDocument&) = delete;
    PdfMarkupDocument& operator=(const PdfMarkupDocument&) = delete;

    // A negative right margin is taken to be equal to the left one.
    void SetMargins(double leftMm, double topMm, double rightMm = -1);
    void SetDisplayMode(Zoom zoom, PageLayout layout);
    // Ends the current page, if any, and starts a new A4 page in the given orientation; later
    // page breaks keep that orientation.
    void AddPage(int orientation);

    // Document information, as plain text.
    void SetTitle(const wxString& title);
    void SetSubject(const wxString& subject);
    void SetAuthor(const wxString& author);
    void SetCreator(const wxString& creator);
    // The language of the text (a tag such as "en"): the catalog's /Lang, and the language the
    // text is shaped in.
    void SetLanguage(const wxString& tag);

    // Page furniture, in the margins outside the text: every page's number centred at the foot,
    // from a format with two %d (this page, all pages); and at the top of a page onto which the
    // lines below a heading continue, the heading followed by the given suffix. Empty: none.
    void SetPageNumberFormat(const wxString& format);
    void SetContinuationSuffix(const wxString& suffix);

    // The font that mark-up starts from: style "B" is bold, the empty style regular.
    void SetFont(const wxString& family, const wxString& style, double sizePt);
    // Every line of text written from now on takes this height; until it is set, a line takes its
    // font's natural height.
    void SetLineHeight(double heightMm);

    void WriteXml(const wxString& markup, Role role = Role::Body);

    // Finishes the document and writes it to the file. False when it cannot be written or the
    // progress said no; the file is then not left on disk.
    bool SaveAsFile(const wxString& path);

    // The text of a piece of mark-up as a reader sees it: tags dropped, entities as characters.
    // Text that is not well formed comes back as given.
    static wxString PlainText(const wxString& markup);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

#endif // PDFMARKUPDOCUMENT_H
