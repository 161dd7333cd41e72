#ifndef LISTINGWRITERS_H
#define LISTINGWRITERS_H

#include <vector>

#include <wx/arrstr.h>
#include <wx/defs.h>
#include <wx/string.h>

class FoundFiles;
class JobProgress;

// What a writer needs to know besides the found file list: the main window's job settings.
struct ListingSettings
{
    wxString outputFile; // the report's name, as the report and its messages show it
    // Where the bytes go when not straight into outputFile: the job writes a temporary file beside
    // it and puts it in place only once it is complete.
    wxString writePath;
    wxString startFolder;
    bool useFilespec = false;
    wxString filespec;
    int pdfOrientation = wxPORTRAIT;
    wxString appTitle; // the program's name with its version, named in HTML and PDF reports

    // The filespec as the report shows it: only when ticked and not empty.
    bool HasFilespec() const { return useFilespec && !filespec.empty(); }
    const wxString& WritePath() const { return writePath.empty() ? outputFile : writePath; }
};

// How a writer ended. A report that was not written says why: the texts to show, in order, the
// last being "Error on output file: %s\n".
struct WriteResult
{
    bool cancelled = false;
    std::vector<wxString> errors;

    bool Written() const { return !cancelled && errors.empty(); }
};

// The report formats, chosen by the output file's extension compared without regard to case:
// "pdf", "htm" or "html", "csv"; every other extension, none included, gives plain text.
enum class ReportFormat
{
    Pdf,
    Html,
    Csv,
    Text
};
ReportFormat ReportFormatForExtension(const wxString& extension);

// The four report writers. Each takes what the search found (never empty) and writes the whole
// report. progress, when given, is told how far the writing has come and may cancel it.
WriteResult WriteCsvListing(const FoundFiles& files, const ListingSettings& settings,
                            JobProgress* progress = nullptr); // CsvListing.cpp
WriteResult WriteTextListing(const FoundFiles& files, const ListingSettings& settings,
                             JobProgress* progress = nullptr); // TextListing.cpp
WriteResult WriteHtmlListing(const FoundFiles& files, const ListingSettings& settings,
                             JobProgress* progress = nullptr); // HtmlListing.cpp
WriteResult WritePdfListing(const FoundFiles& files, const ListingSettings& settings,
                            JobProgress* progress = nullptr); // PdfListing.cpp
// The writer of the format: the one place that chooses it.
WriteResult WriteListing(ReportFormat format, const FoundFiles& files, const ListingSettings& settings,
                         JobProgress* progress = nullptr);

// The same for a list of full paths (in any order), whose facts are read first.
WriteResult WriteCsvListing(const wxArrayString& files, const ListingSettings& settings,
                            JobProgress* progress = nullptr);
WriteResult WriteTextListing(const wxArrayString& files, const ListingSettings& settings,
                             JobProgress* progress = nullptr);
WriteResult WriteHtmlListing(const wxArrayString& files, const ListingSettings& settings,
                             JobProgress* progress = nullptr);
WriteResult WritePdfListing(const wxArrayString& files, const ListingSettings& settings,
                            JobProgress* progress = nullptr);
WriteResult WriteListing(ReportFormat format, const wxArrayString& files, const ListingSettings& settings,
                         JobProgress* progress = nullptr);

class ReportTextFile;

// The title of an HTML or PDF report: the program, and the filespec when one is in use.
wxString ReportTitle(const ListingSettings& settings);
// Text as mark-up shows it: every "&" escaped first, then every "<".
wxString EscapeMarkup(const wxString& text);

// The failure of a report: the causes given, then "Error on output file: %s\n".
WriteResult OutputFileError(const wxString& outputFile, std::vector<wxString> causes = {});
// The report file could not be opened: the system's reason, "Error - Failed to open file:\n%s",
// then the failure line.
WriteResult ReportOpenFailed(const wxString& outputFile, const wxString& reason);
// The start of a text report: the file is open and holds its byte-order mark, or the result
// says why not.
WriteResult StartReportFile(ReportTextFile& file, const wxString& outputFile);
// The end of a text report: every byte reached the disk and the file is closed, or the result
// says why not. A cancelled job ends here too: the file is closed and the result says so.
WriteResult FinishReportFile(ReportTextFile& file, const wxString& outputFile, const JobProgress* progress = nullptr);

#endif // LISTINGWRITERS_H
