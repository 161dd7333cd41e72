#include <cstdio>
#include <cstdlib>
#include <optional>

#include <getopt.h>
#include <sys/stat.h>

#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/MainApp.h"
#include "app/ProgramIdentity.h"
#include "app/listing/NativeNames.h"

wxIMPLEMENT_APP_NO_MAIN(MainApp);

namespace {

constexpr int kExitUsage = 2;

const char* const kHelp =
    "Usage: dirscribe [FOLDER]\n"
    "Opens the Dirscribe window, which lists every file under a start folder into a CSV,\n"
    "plain-text, HTML or PDF report. FOLDER, when given, is chosen as the start folder.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "For scripts and schedules, dirscribe-list writes the same reports without a window.\n";

// problem is null when getopt has already said what is wrong.
int UsageError(const char* problem = nullptr, const char* detail = "")
{
    if (problem)
        std::fprintf(stderr, "dirscribe: %s%s\n", problem, detail);
    std::fputs("Usage: dirscribe [FOLDER]\nTry 'dirscribe --help' for more information.\n", stderr);
    return kExitUsage;
}

// Reads the command line before the toolkit starts, so that --help and --version need no display.
// Returns the exit status when the program ends here; otherwise folder holds the start folder
// given (absolute), or stays empty.
std::optional<int> ReadCommandLine(int argc, char** argv, wxString& folder)
{
    static const option options[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    int id;
    while ((id = getopt_long(argc, argv, "hV", options, nullptr)) != -1) {
        switch (id) {
        case 'h':
            std::fputs(kHelp, stdout);
            return 0;
        case 'V':
            std::printf("dirscribe (%s) %s\n%s\n", program_identity::kName,
                        program_identity::Version().utf8_string().c_str(),
                        program_identity::Copyright().utf8_string().c_str());
            return 0;
        default:
            return UsageError();
        }
    }
    if (argc - optind > 1)
        return UsageError("one FOLDER at most, please; one too many: ", argv[optind + 1]);
    if (argc - optind == 1) {
        char* const resolved = realpath(argv[optind], nullptr);
        struct stat info;
        const bool isFolder = resolved && stat(resolved, &info) == 0 && S_ISDIR(info.st_mode);
        if (isFolder)
            folder = PathFromBytes(resolved);
        std::free(resolved);
        if (!isFolder)
            return UsageError("not a folder: ", argv[optind]);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    wxString startFolder;
    if (const std::optional<int> status = ReadCommandLine(argc, argv, startFolder))
        return *status;
    MainApp::SetStartFolderArgument(startFolder);

    // Failed toolkit assertions are not reported to the user; debug and trace messages are dropped.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    // The toolkit sees no argument of the program's.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    return wxEntry(toolkitArgc, toolkitArgv);
}
