#ifndef PDFFINISHING_H
#define PDFFINISHING_H

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/string.h>

class Buffer;

// The last steps of a PDF document, on qpdf: what cairo does not write is added to the file it
// made, and the finished file is written out whole.
namespace pdf_document {

// "Page N of M" laid over the foot of every page, centred.
struct PageNumbers
{
    wxString format; // with two %d: this page, all pages
    // A one-page PDF whose one font holds every character the numbers need: a simple font in the
    // standard Latin encoding, where a character's code is its own. Pages stay unnumbered when
    // the font is not of that kind.
    std::string fontPdf;
    double sizePt = 8;
    double grey = 0;       // from 0, black, to 1, white
    double baselinePt = 0; // above the page's bottom edge
};

struct Finishing
{
    bool fitFirstPageInOneColumn = false; // /PageLayout /OneColumn, /OpenAction the first page /Fit
    std::string language;                 // the catalog's /Lang; empty: none
    std::optional<PageNumbers> pageNumbers;
    std::function<bool()> keepGoing; // asked for every page numbered and while the file is written
};

// The finished file. Nothing when qpdf cannot read or write it, or when keepGoing says no.
std::shared_ptr<Buffer> FinishPdf(const std::string& pdf, const Finishing& finishing);

// Writes the whole file in one go; an empty document is no file. A file this call created or
// truncated is removed again when any step fails; only regular files are removed (the path may
// name a device).
bool WriteWholeFile(const wxString& path, const Buffer& bytes);

} // namespace pdf_document

#endif // PDFFINISHING_H
