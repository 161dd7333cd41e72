/*
 * Writes an HTML report straight into m_file. WriteHeader expands the fixed head rows with the
 * file name, title, generator and background colour. After that, paragraphs, headings and line
 * breaks follow in the caller's order, and EndDocument closes the body and the document.
 * m_paragraphOpen records a <p> written without its end tag: StartParagraph and EndParagraph use
 * it so that paragraphs never nest and no end tag is doubled, while WriteHeading and EndDocument
 * only clear it.
 */
#include "Common/reports/HTMLReportFile.h"

#include <iterator>

#include "Common/twxFileCommon.h"

namespace {

// The head of every report, row by row. "${name}" marks where a value of the document goes.
// The style sheet's rules stay exactly as reports have always carried them, odd spellings
// ("TP,TD") and spacing included.
const char* const kHeadRows[] = {
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\n",
    "<html>\n",
    "\t<head>\n",
    "\t\t<meta http-equiv=\"CONTENT-TYPE\" content=\"text/html; charset=UTF-8\">\n",
    "\t\t<title>${fileName} - ${title} - ${generator}</title>\n",
    "\t\t<meta name=\"GENERATOR\" content=\"${generator}\">\n",
    "\t\t<meta name=\"ROBOTS\" content=\"NOINDEX,NOFOLLOW\">\n",
    "\t\t<style type=\"text/css\">\n",
    "\t\t<!--\n",
    "\t\t\tbody { background:${background}; color:black; margin-left:80px;}\n",
    "\t\t\ttable { border: solid blue; border-width:1px; padding:0; border-spacing:0; margin-left:auto; margin-right:auto; text-align:center; float:left;}\n",
    "\t\t\ttable.nofrill { border: none;}\n",
    "\t\t\tTP,TD { border: solid black; border-width:1px; padding:2px;}\n",
    "\t\t\tTP.nofrill,TD.nofrill { border: none;}\n",
    "\t\t\tH1 { color: black; background: none; font-weight: bold; font-family: \"Arial\", sans-serif; font-size: 18pt; text-align:left; margin-top:0px; margin-bottom:6pt;}\n",
    "\t\t\tH2 { color: black; background: none; font-weight: bold; font-family: \"Arial\", sans-serif; font-size: 16pt; text-align:left; margin-top:6pt; margin-bottom:6pt; }\n",
    "\t\t\tH3 { color: black; background: none; font-weight: bold; font-family: \"Arial\", sans-serif; font-size: 10pt; text-align:left; margin-top:10pt; margin-bottom:1pt;}\n",
    "\t\t\tP { margin-top:2pt; margin-bottom:2pt; margin-left:6pt; margin-right:6pt; font-family: \"Arial\", sans-serif; font-size: 10pt; text-align:left; }\n",
    "\t\t\tTD P {text-align:left; }\n",
    "\t\t\tTD P.red {text-align:center; background-color:#e00000;}\n",
    "\t\t\tP.mid,TD P.mid {text-align:center; }\n",
    "\t\t\tP.top,TD P.top {text-align:center; font-size: 12pt; font-weight:bold;}\n",
    "\t\t\tP.ver {font-size: 8pt;}\n",
    "\t\t\tP.note {font-size: 8pt; width:700px; text-align:justify; }\n",
    "\t\t\tP.nomarg {margin-left:0px;}\n",
    "\t\t-->\n",
    "\t\t</style>\n",
    "\t</head>\n",
    "<body>\n\n",
};

// Both the start tag and the end tag use this value, so they always agree.
const int kHeadingLevel = 3;

// Holds a reference. In WriteHeader the array points at members and at the parameter, which
// outlive the expansion loop.
struct HeadValue
{
    const char* name;
    const wxString& value;
};

// Replaces each "${name}" of the row by its value, in one pass: a value is never expanded again.
wxString ExpandRow(const wxString& row, const HeadValue* values, std::size_t count)
{
    wxString expanded;
    std::size_t pos = 0;
    for (;;) {
        // With no "${" left, or a "${" with no '}' after it, the loop ends and the rest of the row
        // is copied unchanged by the line after the loop.
        const std::size_t start = row.find("${", pos);
        const std::size_t end = start == wxString::npos ? wxString::npos : row.find('}', start);
        if (end == wxString::npos)
            break;
        // Example: "<title>${fileName} - ..." with m_fileName "a.htm" copies "<title>", then
        // appends "a.htm" and goes on after the '}'.
        expanded += row.substr(pos, start - pos);
        const wxString name = row.substr(start + 2, end - start - 2);
        // A name that matches no value adds nothing, so the marker drops out. A name listed twice
        // would add both values.
        for (std::size_t i = 0; i < count; ++i) {
            if (name == values[i].name)
                expanded += values[i].value;
        }
        pos = end + 1;
    }
    expanded += row.substr(pos);
    return expanded;
}

} // namespace

// m_fileName is the name part of the path, without its folder, and goes into the <title> row.
HTMLReportFile::HTMLReportFile(const wxString& path)
    : m_file(path), m_fileName(twFileCommon::GetNamePart(path))
{
}

void HTMLReportFile::WriteHeader(const wxString& background)
{
    const HeadValue values[] = {
        {"fileName", m_fileName},
        {"title", m_title},
        {"generator", m_generator},
        {"background", background},
    };
    // Each row is a C string, turned into a wxString for ExpandRow.
    for (const char* row : kHeadRows)
        m_file.Write(ExpandRow(row, values, std::size(values)));
    // The title goes into the h1 unescaped, right after the "<body>" row.
    if (!m_title.empty())
        m_file.Write("<h1>" + m_title + "</h1>\n");
}

void HTMLReportFile::StartParagraph(const wxString& cssClass, const wxString& style)
{
    // Closing first keeps a <p> from opening inside another.
    if (m_paragraphOpen)
        EndParagraph();
    m_file.Write("<p");
    if (!cssClass.empty())
        m_file.Write(" class=\"" + cssClass + "\"");
    if (!style.empty())
        m_file.Write(" style=\"" + style + "\"");
    m_file.Write(">");
    m_paragraphOpen = true;
}

void HTMLReportFile::EndParagraph()
{
    // With no paragraph open this writes nothing, so a second call adds no stray end tag.
    if (m_paragraphOpen)
        m_file.Write("</p>\n");
    m_paragraphOpen = false;
}

void HTMLReportFile::Write(const wxString& text)
{
    m_file.Write(text);
}

void HTMLReportFile::WriteHeading(const wxString& text, const wxString& style)
{
    m_file.Write(wxString::Format("<h%i", kHeadingLevel));
    if (!style.empty())
        m_file.Write(wxString::Format(" style=\"%s\"", style));
    m_file.Write(">");
    m_file.Write(text);
    m_file.Write(wxString::Format("</h%i>\n", kHeadingLevel));
    // Only the flag is cleared. A later EndParagraph then writes no </p> for the paragraph the
    // heading ended.
    m_paragraphOpen = false;
}

void HTMLReportFile::WriteLineBreaks()
{
    // The paragraph state is left as it was: breaks inside an open paragraph stay in it.
    m_file.Write("<br>\n");
    m_file.Write("<br>\n");
}

void HTMLReportFile::EndDocument()
{
    m_paragraphOpen = false;
    m_file.Write("\n</body>\n</html>\n");
}
