#ifndef PDFREPORTFILE_H
#define PDFREPORTFILE_H

#include <memory>

#include <wx/string.h>

class JobProgress;
class PdfMarkupDocument;

// A report as an A4 PDF file: a bold title, then headings, paragraphs of a few named classes and
// line breaks, built in memory and written to the file only when it is saved.
//
// Texts go into the mark-up unchanged: the caller escapes "&" and "<". Everything written while a
// paragraph is open is collected and handed to the mark-up writer as one whole paragraph.
class PDFReportFile
{
public:
    // orientation: wxPORTRAIT or wxLANDSCAPE, for every page. The progress, when given, is asked
    // whether to go on for every paragraph and every page made; once it says no, nothing more is
    // made and Save fails without writing anything.
    PDFReportFile(const wxString& filePath, int orientation, JobProgress* progress = nullptr);
    // Saves the document if it has not been saved yet.
    ~PDFReportFile();
    PDFReportFile(const PDFReportFile&) = delete;
    PDFReportFile& operator=(const PDFReportFile&) = delete;

    bool IsOk() const;
    // Document information, the title paragraph, then the body font and line height.
    void WriteHeader();
    void StartParagraph(const wxString& paragraphClass);
    void Write(wxString text);
    void EndParagraph();
    // A heading is listed in the document's outline, nested by its indentation, and never ends a
    // page: it begins the next one with the line after it.
    void WriteHeading(const wxString& text);
    void WriteLineBreaks();
    void EndDocument();
    // For long reports, in the margins: "Page N of M" at the foot of every page, and at the top of
    // a page onto which the lines below a heading continue, that heading and "(continued)".
    void AddPageFurniture();
    // Writes the file once: later calls return false.
    bool Save();
    // Why Save failed, with the system's reason where there is one.
    const wxString& ErrorText() const { return m_errorText; }
    // Drops the document unsaved: nothing is written, not even when the object goes.
    void Discard() { m_filePath.clear(); }

    // Set them before WriteHeader. The title is mark-up text: the title paragraph, and the Title
    // and Subject of the document information; the generator is its Creator and Author.
    wxString m_title = "REPORT TITLE";
    wxString m_generator;

private:
    // Ends an open paragraph and starts one with the given mark-up; the flags say which of its
    // elements EndParagraph must close.
    void OpenParagraph(const wxString& startMarkup, bool fontOpen, bool boldOpen);
    // One whole left-aligned bold paragraph: a heading or the title.
    void WriteBoldParagraph(const wxString& startMarkup, const wxString& text, bool heading);

    wxString m_filePath;
    std::unique_ptr<PdfMarkupDocument> m_document;
    bool m_paragraphOpen = false;
    bool m_fontOpen = false;
    bool m_boldOpen = false;
    bool m_headingOpen = false; // the open paragraph is a heading
    wxString m_pending;
    wxString m_errorText;
};

#endif // PDFREPORTFILE_H
