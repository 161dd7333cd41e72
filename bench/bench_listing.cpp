// Runs the listing job on a folder exactly as EXECUTE does (sub-folders and hidden files on, no
// filespec, the writer chosen by the output file's extension, the report written beside its target
// and renamed into place, a progress listener as the window's), and prints what it cost.
//
//   dirscribe_bench START_FOLDER OUTPUT_FILE
//   dirscribe_bench --make-tree ROOT FILES FOLDERS    builds a test tree of empty-but-sized files
//   dirscribe_bench --make-deep ROOT LEVELS FILES     a chain of LEVELS folders, FILES files in each
//
// Memory is told as the peak resident size and its growth over the size before the listing
// started (the libraries' own share is no cost of the listing).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "Common/JobProgress.h"
#include "app/listing/ListingJob.h"

namespace {

int MakeTree(const std::string& root, long files, long folders)
{
    mkdir(root.c_str(), 0755);
    unsigned seed = 12345;
    for (long folder = 0; folder < folders; ++folder) {
        const std::string dir = root + "/folder" + std::to_string(folder / 100) + "/sub" + std::to_string(folder);
        mkdir((root + "/folder" + std::to_string(folder / 100)).c_str(), 0755);
        mkdir(dir.c_str(), 0755);
        for (long file = folder; file < files; file += folders) {
            const std::string path = dir + "/file_" + std::to_string(file) + ".dat";
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) {
                std::perror(path.c_str());
                return 1;
            }
            seed = seed * 1103515245u + 12345u;
            if (ftruncate(fd, static_cast<off_t>(seed % 100000)) != 0)
                std::perror(path.c_str());
            close(fd);
        }
    }
    return 0;
}

int MakeDeep(const std::string& root, long levels, long filesPerLevel)
{
    std::string dir = root;
    mkdir(dir.c_str(), 0755);
    for (long level = 0; level < levels; ++level) {
        dir += "/level" + std::to_string(level);
        if (mkdir(dir.c_str(), 0755) != 0) {
            std::perror(dir.c_str());
            return 1;
        }
        for (long file = 0; file < filesPerLevel; ++file) {
            const std::string path = dir + "/f" + std::to_string(file) + ".dat";
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) {
                std::perror(path.c_str());
                return 1;
            }
            close(fd);
        }
    }
    return 0;
}

// The resident size now, in bytes.
double ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// EXECUTE's answers: replace an existing report, portrait pages, write despite unreadable folders.
class Answers : public ListingQuestions
{
public:
    bool ReplaceExistingOutput(const wxString&) override { return true; }
    std::optional<int> PdfOrientation() override { return wxPORTRAIT; }
    bool WriteDespiteProblems(const std::vector<wxString>&) override { return true; }
};

// A listener as the window's: counts the reports it gets, and never cancels.
class CountingListener : public JobProgressListener
{
public:
    bool OnJobProgress(const JobProgressReport&) override
    {
        ++calls;
        return true;
    }
    long calls = 0;
};

int RunListing(const wxString& start, const wxString& output)
{
    const double residentBefore = ResidentBytes();
    const auto begin = std::chrono::steady_clock::now();
    ListingRequest request;
    request.startFolder = start;
    request.outputFile = output;
    request.appTitle = "Dirscribe bench";
    Answers answers;
    CountingListener listener;
    const ListingOutcome outcome = RunListingJob(request, answers, &listener);
    const auto end = std::chrono::steady_clock::now();
    const bool written = outcome.result == ListingOutcome::Result::Written;
    for (const wxString& message : outcome.messages)
        std::fprintf(stderr, "%s\n", message.utf8_string().c_str());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double seconds = std::chrono::duration<double>(end - begin).count();
    const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    const double growth = peakBytes - residentBefore;
    const auto total = static_cast<unsigned long long>(outcome.files);
    std::printf("files %llu\nwritten %s\nseconds %.4f\nprogress_calls %ld\nfiles_per_second %.0f\n"
                "peak_bytes %.0f\npeak_growth_bytes %.0f\npeak_bytes_per_file %.0f\n",
                total, written ? "yes" : "no", seconds, listener.calls, total / seconds, peakBytes, growth,
                total ? growth / total : 0.0);
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--make-tree")
        return MakeTree(argv[2], std::atol(argv[3]), std::atol(argv[4]));
    if (argc == 5 && std::string(argv[1]) == "--make-deep")
        return MakeDeep(argv[2], std::atol(argv[3]), std::atol(argv[4]));
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s START_FOLDER OUTPUT_FILE\n       %s --make-tree ROOT FILES FOLDERS\n"
                     "       %s --make-deep ROOT LEVELS FILES\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    wxInitializer initializer;
    wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Info); // as the program runs: debug output is dropped
    return RunListing(wxString::FromUTF8(argv[1]), wxString::FromUTF8(argv[2]));
}
