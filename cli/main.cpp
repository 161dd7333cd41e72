// dirscribe-list: the window's listing job from the command line, for scripts and schedules. It
// links only the headless core: no display is ever needed.
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/datetime.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>

#include "Common/JobProgress.h"
#include "app/ProgramIdentity.h"
#include "app/listing/ListingJob.h"
#include "app/listing/NativeNames.h"
#include "cli/ListCommandLine.h"

extern char** environ;

namespace {

using Result = ListingOutcome::Result;

// Set by SIGINT or SIGTERM; the job's progress listener reads it and cancels the job.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int)
{
    g_interrupted = 1;
}

// The first SIGINT or SIGTERM cancels the job, which removes its temporary file; a second one
// ends the program at once (the handler is reset after one use).
void CatchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// One message of the job on standard error, after the program's name. A name's undecodable bytes
// are printed as they are on disk; the core's texts end in line feeds of their own, or not.
void PrintError(const wxString& message)
{
    std::string text = PathToBytes(message);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::fprintf(stderr, "dirscribe-list: %s\n", text.c_str());
}

// The job's questions, answered by the command line's options.
class CommandLineQuestions : public ListingQuestions
{
public:
    explicit CommandLineQuestions(const ListOptions& options) : m_options(options) {}

    bool ReplaceExistingOutput(const wxString&) override
    {
        m_replaceRefused = !m_options.force;
        return m_options.force;
    }
    std::optional<int> PdfOrientation() override { return m_options.pdfOrientation; }
    // A script cannot be asked: the report is written and the exit status tells of the problems.
    bool WriteDespiteProblems(const std::vector<wxString>&) override { return true; }

    bool ReplaceRefused() const { return m_replaceRefused; }

private:
    const ListOptions& m_options;
    bool m_replaceRefused = false;
};

// Cancels the job once a signal came, and shows its progress on one line of a terminal.
class TerminalProgress : public JobProgressListener
{
public:
    explicit TerminalProgress(bool show) : m_show(show) {}

    bool OnJobProgress(const JobProgressReport& report) override
    {
        if (g_interrupted)
            return false;
        if (m_show)
            Show(report);
        return true;
    }

    // Takes the progress line away before the closing lines are printed.
    void Clear()
    {
        if (m_shown)
            std::fputs("\r\033[K", stderr);
        m_shown = false;
    }

private:
    void Show(const JobProgressReport& report)
    {
        using namespace std::chrono;
        const auto now = steady_clock::now();
        if (m_shown && now - m_lastShown < milliseconds(100))
            return;
        m_lastShown = now;
        m_shown = true;
        const long long seconds = duration_cast<std::chrono::seconds>(now - m_start).count();
        const auto files = static_cast<unsigned long long>(report.filesFound);
        const auto folders = static_cast<unsigned long long>(report.foldersRead);
        if (report.phase == JobProgressReport::Phase::Searching)
            std::fprintf(stderr, "\rSearching: %llu files, %llu folders, %lld s\033[K", files, folders, seconds);
        else
            std::fprintf(stderr, "\rWriting: %llu of %llu files, %llu folders, %lld s\033[K",
                         static_cast<unsigned long long>(report.entriesWritten),
                         static_cast<unsigned long long>(report.entriesTotal), folders, seconds);
        std::fflush(stderr);
    }

    const bool m_show;
    bool m_shown = false;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_lastShown;
};

// Hands the report to the desktop's default viewer, without a shell, and waits for xdg-open (which
// returns once the viewer is started). Its output is dropped: standard output stays empty.
bool OpenInDefaultViewer(const std::string& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    std::string argument = path;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, "xdg-open", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ListingRequest RequestFor(const ListOptions& options)
{
    ListingRequest request;
    request.startFolder = PathFromBytes(options.startFolder.c_str());
    request.outputFile = PathFromBytes(options.outputFile.c_str());
    request.searchSubFolders = options.searchSubFolders;
    request.includeHidden = options.includeHidden;
    request.useFilespec = options.filespec.has_value();
    if (options.filespec)
        request.filespec = PathFromBytes(options.filespec->c_str());
    for (const std::string& pattern : options.excludes)
        request.excludes.Add(PathFromBytes(pattern.c_str()));
    request.appTitle = program_identity::Title();
    return request;
}

bool CanReadFolder(const std::string& folder)
{
    DIR* const opened = opendir(folder.c_str());
    if (opened)
        closedir(opened);
    return opened != nullptr;
}

int ExitStatusOf(const ListingOutcome& outcome, const ListOptions& options)
{
    switch (outcome.result) {
    case Result::Written:
        return outcome.problems.empty() ? kExitWritten : kExitWrittenWithProblems;
    case Result::NoFilesFound:
        // A start folder that cannot be read is a failure, not an empty folder (its problem has
        // been named).
        if (!outcome.problems.empty() && !CanReadFolder(options.startFolder))
            return kExitRefusedOrFailed;
        return kExitNoFilesFound;
    case Result::Cancelled:
        return kExitInterrupted;
    case Result::Refused:
    case Result::Declined:
    case Result::Failed:
        break;
    }
    return kExitRefusedOrFailed;
}

int Run(const ListOptions& options)
{
    CatchInterrupts();
    const ListingRequest request = RequestFor(options);
    CommandLineQuestions questions(options);
    TerminalProgress progress(!options.quiet && isatty(STDERR_FILENO));
    // Milliseconds: the job's default clock reads whole seconds, which would report most jobs as 0.0 s.
    const ListingOutcome outcome = RunListingJob(request, questions, &progress, [] { return wxDateTime::UNow(); });
    progress.Clear();

    for (const wxString& problem : outcome.problems)
        PrintError(problem);
    for (const wxString& message : outcome.messages)
        PrintError(message);
    if (questions.ReplaceRefused())
        PrintError("The output file exists: " + request.outputFile + "\nGive --force to replace it.");
    if (outcome.result == Result::Cancelled)
        PrintError("Interrupted: no report was written.");

    const int status = ExitStatusOf(outcome, options);
    if (outcome.result != Result::Written)
        return status;
    if (!options.quiet) {
        const unsigned long long files = outcome.files;
        std::fprintf(stderr, "Listed %llu %s in %.1f s: %s\n", files, files == 1 ? "file" : "files",
                     outcome.elapsed.GetMilliseconds().ToDouble() / 1000.0, options.outputFile.c_str());
    }
    if (options.open && !OpenInDefaultViewer(options.outputFile))
        PrintError("Failed to open file in default viewer:\n" + request.outputFile);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const ParsedCommandLine parsed = ParseListCommandLine(argc, argv);
    if (!parsed.options)
        return parsed.exitStatus;

    // Failed toolkit assertions are not the user's business; the core logs nothing of its own,
    // and whatever the toolkit logs goes to standard error without a time stamp.
    wxSetAssertHandler(nullptr);
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fputs("dirscribe-list: the toolkit's base library could not be initialised\n", stderr);
        return kExitRefusedOrFailed;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::DisableTimestamp();
    wxLog::SetLogLevel(wxLOG_Warning);
    return Run(*parsed.options);
}
