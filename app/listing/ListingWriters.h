#ifndef LISTINGWRITERS_H
#define LISTINGWRITERS_H

#include <wx/arrstr.h>
#include <wx/defs.h>
#include <wx/string.h>

// What a writer needs to know besides the found file list: the main window's job settings.
struct ListingSettings
{
    wxString outputFile;
    wxString startFolder;
    bool useFilespec = false;
    wxString filespec;
    int pdfOrientation = wxPORTRAIT;
    wxString appTitle; // the program's name with its version, named in HTML and PDF reports

    // The filespec as the report shows it: only when ticked and not empty.
    bool HasFilespec() const { return useFilespec && !filespec.empty(); }
};

// The report formats, chosen by the output file's extension compared exactly (case-sensitive):
// "pdf", "htm" or "html", "csv"; every other extension, none included, gives plain text.
enum class ReportFormat
{
    Pdf,
    Html,
    Csv,
    Text
};
ReportFormat ReportFormatForExtension(const wxString& extension);

// The four report writers. Each takes the found file list (full paths, in search order, never
// empty), writes the whole report and returns true; on failure it logs why, always ending with
// "Error on output file: %s\n", and returns false.
bool WriteCsvListing(const wxArrayString& files, const ListingSettings& settings);   // CsvListing.cpp
bool WriteTextListing(const wxArrayString& files, const ListingSettings& settings);  // TextListing.cpp
bool WriteHtmlListing(const wxArrayString& files, const ListingSettings& settings);  // HtmlListing.cpp
bool WritePdfListing(const wxArrayString& files, const ListingSettings& settings);   // PdfListing.cpp
// The writer of the format.
bool WriteListing(ReportFormat format, const wxArrayString& files, const ListingSettings& settings);

class ReportTextFile;

// The title of an HTML or PDF report: the program, and the filespec when one is in use.
wxString ReportTitle(const ListingSettings& settings);
// Text as mark-up shows it: every "&" escaped first, then every "<".
wxString EscapeMarkup(const wxString& text);

// The failure path every writer ends on.
void LogOutputFileError(const wxString& outputFile);
// The report file could not be opened: says so, then takes the failure path; returns false.
bool ReportOpenFailed(const wxString& outputFile);
// The start of a text report: true when the file is open and holds its byte-order mark;
// otherwise the failure path has been taken.
bool StartReportFile(ReportTextFile& file, const wxString& outputFile);
// The end of a text report: true when every byte reached the disk and the file is closed;
// otherwise takes the failure path and returns false.
bool FinishReportFile(ReportTextFile& file, const wxString& outputFile);

#endif // LISTINGWRITERS_H
