#ifndef PDFREADING_H
#define PDFREADING_H

#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

#include "tests/support/TestSupport.h"

// Reads produced PDF files with poppler's and qpdf's command-line tools.
namespace pdf_reading {

// The text in the order it was drawn (pdftotext -raw), lines ending in "\n".
std::string Text(const std::string& pdf);

// The text lines without the page furniture ("Page N of M" and "... (continued)").
std::vector<std::string> BodyLines(const std::string& pdf);
// The text of one page as pdftotext -layout places it.
std::string PageLayoutText(const std::string& pdf, int page);
// The outline as qpdf gives it: one line per entry, "  " per level of nesting, then its title.
std::vector<std::string> Outline(const std::string& pdf);

// One word as pdftotext places it; positions in points from the page's top left corner.
struct Word
{
    int page;
    double left;
    double top;
    double width;
    double height;
    std::string text;

    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
    // The font size that gives a word of this height in the report's face.
    double FontSize() const;
};
std::vector<Word> Words(const std::string& pdf);
// The first word with this text; fails the test when there is none.
Word FindWord(const std::vector<Word>& words, const std::string& text);

// pdfinfo's entries: "Title", "Author", "Pages", ... (absent entries are empty).
std::map<std::string, std::string> Info(const std::string& pdf);
// Every page's size as pdfinfo gives it, such as "595.276 x 841.89 pts (A4)".
std::vector<std::string> PageSizes(const std::string& pdf);
// Names of the fonts pdffonts lists, and whether each is embedded.
std::map<std::string, bool> Fonts(const std::string& pdf);

// The document catalog (qpdf --show-object) and the reference of the first page ("3 0 R").
std::string Catalog(const std::string& pdf);
std::string FirstPageReference(const std::string& pdf);

// Whether page 1, rendered, shows any clearly red pixel.
bool ShowsRed(const std::string& pdf);

// What PDFReportFile handed to its mark-up writer, one text per hand-over, as its debug log shows.
std::vector<wxString> HandOvers(const testing_support::LogCapture& log);

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kA4PortraitWidth = 210 * kPointsPerMm;
constexpr double kEightSpaces = 8 * 0.2778 * 10; // the space of the 10-point face
// A4 pages as pdfinfo gives their size.
constexpr const char* kA4Portrait = "595.276 x 841.89 pts (A4)";
constexpr const char* kA4Landscape = "841.89 x 595.276 pts (A4)";

} // namespace pdf_reading

#endif // PDFREADING_H
