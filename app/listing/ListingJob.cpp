/*
 * Runs one listing job from the request to the report in place, and returns every exit as a
 * ListingOutcome. Run performs checks in a fixed order, asks the front end's questions, searches
 * with CollectFiles and writes through a ReportReplacement, whose temporary file is put in place
 * only after a complete write. RunListingJob wraps Run and turns any exception into a Failed
 * outcome. filesFound is shared by reference between the two, so a memory failure can still name a
 * count.
 */
#include "app/listing/ListingJob.h"

#include <algorithm>
#include <exception>
#include <new>

#include <sys/stat.h>

#include <wx/dir.h>
#include <wx/filefn.h>

#include "Common/JobProgress.h"
#include "Common/reports/ReportReplacement.h"
#include "Common/twxFileCommon.h"
#include "app/listing/FileSearch.h"
#include "app/listing/FolderContainment.h"
#include "app/listing/ListingWriters.h"

namespace {

using Result = ListingOutcome::Result;

// Only result and messages are set. Problems, file count and elapsed time keep their defaults.
ListingOutcome Ended(Result result, std::vector<wxString> messages = {})
{
    ListingOutcome outcome;
    outcome.result = result;
    outcome.messages = std::move(messages);
    return outcome;
}

// stat follows links, so a link to a folder counts as a folder. A missing path gives false.
bool IsFolder(const wxString& path)
{
    struct stat info;
    return stat(path.fn_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only a regular file can be replaced by a report: writing into a pipe would wait for a reader
// for ever, and a device or a folder is no report.
bool IsOtherThanRegularFile(const wxString& path)
{
    // A missing path gives false, so an output that does not exist yet passes.
    struct stat info;
    return stat(path.fn_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// The checks made before any work, in the order the user meets their messages.
std::optional<ListingOutcome> Refusal(const ListingRequest& request, const wxString& target)
{
    // An empty path is refused with no message.
    if (request.startFolder.empty() || request.outputFile.empty())
        return Ended(Result::Refused);
    if (!IsFolder(request.startFolder))
        return Ended(Result::Refused, {wxString::Format("The start folder does not exist any more:\n%s\n"
                                                        "Please choose another Start Folder.\n",
                                                        request.startFolder)});
    // The target is used after links are resolved, so a link that points into the start folder is
    // caught too.
    if (IsInsideFolder(request.startFolder, target))
        return Ended(Result::Refused, {"Error: Cannot write into the folders we are searching.\n"
                                       "Please choose another Output Folder.\n"});
    if (IsOtherThanRegularFile(target))
        return Ended(Result::Refused, {wxString::Format("The output is not a file that a report can replace:\n%s\n"
                                                        "Please choose another Output File.\n",
                                                        request.outputFile)});
    return std::nullopt;
}

ListingOutcome Run(const ListingRequest& request, ListingQuestions& questions, JobProgress& progress,
                   const std::function<wxDateTime()>& now, std::uint64_t& filesFound)
{
    // Links are followed to the file that will really be written, dangling ones too.
    const wxString target = FinalLinkTarget(request.outputFile);
    if (std::optional<ListingOutcome> refused = Refusal(request, target))
        return *refused;
    // Only an existing target is checked for write problems and leads to the replace question.
    if (wxFileExists(target)) {
        const wxString problem = twFileCommon::WriteProblem(wxFileName(request.outputFile));
        if (!problem.empty())
            return Ended(Result::Refused, {problem});
        if (!questions.ReplaceExistingOutput(request.outputFile))
            return Ended(Result::Declined);
    }

    ListingSettings settings = WriterSettings(request);
    // The format comes from the extension of the path as typed, not from the link's target.
    // Example: "list.PDF" gives Pdf.
    const ReportFormat format = ReportFormatForExtension(twFileCommon::GetExtensionPart(request.outputFile));
    // Only a PDF report asks for an orientation. No answer ends the job as Declined.
    if (format == ReportFormat::Pdf) {
        const std::optional<int> orientation = questions.PdfOrientation();
        if (!orientation)
            return Ended(Result::Declined);
        settings.pdfOrientation = *orientation;
    }

    // The time is taken before the search. If Notify returns false, the job counts as cancelled
    // before any search.
    wxDateTime start = now();
    if (!progress.Notify())
        return Ended(Result::Cancelled);
    // Files are always listed. Subfolders and hidden entries are added only when requested.
    const int flags = wxDIR_FILES | (request.searchSubFolders ? wxDIR_DIRS : 0) |
                      (request.includeHidden ? wxDIR_HIDDEN : 0);
    const wxArrayString pieces = settings.HasFilespec() ? twFileCommon::SplitList(request.filespec) : wxArrayString();
    SearchContext search;
    search.excludes = request.excludes;
    search.progress = &progress;
    FoundFiles found;
    filesFound = CollectFiles(request.startFolder, pieces, flags, found, search);
    // A search cancelled here returns without its problems or count.
    if (progress.Cancelled())
        return Ended(Result::Cancelled);

    ListingOutcome outcome;
    outcome.problems = std::move(search.problems);
    outcome.files = filesFound;
    outcome.pdfOrientation = settings.pdfOrientation;
    // Nothing has been written or replaced yet, so an existing report stays as it was.
    if (filesFound == 0) {
        outcome.result = Result::NoFilesFound;
        outcome.messages = {"No Files Found"};
        return outcome;
    }
    if (!outcome.problems.empty()) {
        const bool writeAnyway = questions.WriteDespiteProblems(outcome.problems);
        start = now(); // the time the question stood open does not count
        if (!writeAnyway) {
            outcome.result = Result::Declined;
            return outcome;
        }
    }

    // Switches the progress to the writing phase, with the total known from the search.
    JobProgressReport& report = progress.Report();
    report.phase = JobProgressReport::Phase::Writing;
    report.entriesTotal = filesFound;
    report.entriesWritten = 0;
    progress.Notify();

    ReportReplacement replacement(request.outputFile);
    WriteResult written;
    if (!replacement.IsOk()) {
        written = ReportOpenFailed(request.outputFile, replacement.ErrorText());
    } else {
        settings.writePath = replacement.TemporaryPath();
        written = WriteListing(format, found, settings, &progress);
        // The temporary file is put in place only when the writer succeeded. A failed commit
        // becomes a failure with the replacement's error text.
        if (written.Written() && !replacement.Commit())
            written = OutputFileError(request.outputFile, {replacement.ErrorText()});
    }
    outcome.elapsed = now() - start;
    // Cancellation is checked before errors, so a cancelled write never counts as Failed.
    if (written.cancelled || progress.Cancelled())
        outcome.result = Result::Cancelled;
    else if (!written.errors.empty())
        outcome.result = Result::Failed;
    else
        outcome.result = Result::Written;
    outcome.messages = std::move(written.errors);
    return outcome;
}

// The cause comes first, then the "Error on output file" line.
ListingOutcome Failure(const ListingRequest& request, const wxString& cause)
{
    return Ended(Result::Failed, OutputFileError(request.outputFile, {cause}).errors);
}

} // namespace

// writePath and pdfOrientation keep their defaults here, and Run fills them in later.
ListingSettings WriterSettings(const ListingRequest& request)
{
    ListingSettings settings;
    settings.outputFile = request.outputFile;
    settings.startFolder = request.startFolder;
    settings.useFilespec = request.useFilespec;
    settings.filespec = request.filespec;
    settings.appTitle = request.appTitle;
    return settings;
}

ListingOutcome RunListingJob(const ListingRequest& request, ListingQuestions& questions,
                             JobProgressListener* progressListener, const std::function<wxDateTime()>& clock)
{
    const auto now = [&clock] { return clock ? clock() : wxDateTime::Now(); };
    JobProgress progress(progressListener);
    // Declared outside the try so that the handlers can read it.
    std::uint64_t filesFound = 0;
    // Nothing that goes wrong inside the job may end the program: the report is not written (the
    // temporary file goes with the stack) and the cause is told.
    try {
        return Run(request, questions, progress, now, filesFound);
    } catch (const std::bad_alloc&) {
        // filesFound is set only when CollectFiles returns, so a failure during the search leaves
        // it at 0. The progress report's count is then the better figure.
        const unsigned long long files = std::max(filesFound, progress.Report().filesFound);
        return Failure(request, wxString::Format("Not enough memory to list %llu files.\n", files));
    } catch (const std::exception& error) {
        return Failure(request, wxString::Format("The listing stopped on an internal error: %s\n", error.what()));
    } catch (...) {
        return Failure(request, "The listing stopped on an internal error.\n");
    }
}
