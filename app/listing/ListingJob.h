#ifndef LISTINGJOB_H
#define LISTINGJOB_H

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

class JobProgressListener;
struct ListingSettings;

// What the user asked for: one EXECUTE.
struct ListingRequest
{
    wxString startFolder;
    wxString outputFile;
    bool searchSubFolders = true;
    bool includeHidden = true;
    bool useFilespec = false;
    wxString filespec; // ';'-separated pieces, quotes keep a ';' inside one
    // Wildcards for folder and file names left out of the listing.
    wxArrayString excludes;
    wxString appTitle; // the program's name with its version, named in HTML and PDF reports
};

// The job's questions, answered by the front end.
class ListingQuestions
{
public:
    virtual ~ListingQuestions() = default;
    // The output file exists: may the report replace it?
    virtual bool ReplaceExistingOutput(const wxString& outputFile) = 0;
    // The page orientation of a PDF report, wxPORTRAIT or wxLANDSCAPE; nothing stops the job.
    virtual std::optional<int> PdfOrientation() = 0;
    // Some folders could not be read (each problem's text has been given): write the report anyway?
    virtual bool WriteDespiteProblems(const std::vector<wxString>& problems) = 0;
};

struct ListingOutcome
{
    enum class Result
    {
        Written,      // the report is in place
        Refused,      // a check failed before any work: messages say why (none when a path was empty)
        Declined,     // the user answered a question with no
        NoFilesFound, // nothing to list; an existing report is left as it was
        Failed,       // the report could not be written: messages give the cause
        Cancelled     // stopped through the progress listener; nothing was written
    };
    Result result = Result::Refused;
    // The texts to show as errors, in order: why it was refused, "No Files Found", or why it failed.
    std::vector<wxString> messages;
    // Folders that could not be read, one text each, in the order met.
    std::vector<wxString> problems;
    std::uint64_t files = 0;
    int pdfOrientation = wxPORTRAIT;
    // From the start of the search to the end of writing; the time a question stood open after
    // the search does not count.
    wxTimeSpan elapsed;
};

// What the report writers need of a request (the PDF orientation is the job's to ask).
ListingSettings WriterSettings(const ListingRequest& request);

// Runs one listing job: checks the request, asks what must be asked, searches, writes the report
// of the output file's format beside its target and puts it in place. Every outcome comes back
// as a value; nothing is logged and nothing throws. progress may be null; clock reads the time
// (the system clock when empty).
ListingOutcome RunListingJob(const ListingRequest& request, ListingQuestions& questions,
                             JobProgressListener* progress = nullptr,
                             const std::function<wxDateTime()>& clock = {});

#endif // LISTINGJOB_H
