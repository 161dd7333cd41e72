#ifndef HTMLREPORTFILE_H
#define HTMLREPORTFILE_H

#include <wx/string.h>

#include "Common/reports/ReportTextFile.h"

// Builds an HTML 4.01 Transitional report in a file: a fixed head with its style sheet and a
// level-1 title, then headings, paragraphs and line breaks in the order asked for, then the end.
//
// Every text is written unchanged: callers escape what they put into the mark-up. No operation
// reports an error; the caller reads m_file's error state where it chooses, and flushes and
// closes m_file itself. The file closes with the object if the caller has not closed it.
class HTMLReportFile
{
public:
    // Opens the file; if that fails, m_file is not open and nothing else may be called.
    explicit HTMLReportFile(const wxString& path);

    // The head, the style sheet, the body start and, unless m_title is empty, the h1 title.
    void WriteHeader(const wxString& background);
    // Ends an open paragraph, then starts one; an empty class or style adds no attribute.
    void StartParagraph(const wxString& cssClass, const wxString& style);
    void EndParagraph();
    void Write(const wxString& text);
    // A level-3 heading. An open paragraph is ended by the heading's start tag alone.
    void WriteHeading(const wxString& text, const wxString& style);
    void WriteLineBreaks();
    // The end of the body and the document; an open paragraph gets no end tag.
    void EndDocument();

    ReportTextFile m_file;
    wxString m_title = "HTML REPORT FORMAT";
    wxString m_generator;
    // The output file's name with extension, shown first in the title line.
    wxString m_fileName;

private:
    bool m_paragraphOpen = false;
};

#endif // HTMLREPORTFILE_H
