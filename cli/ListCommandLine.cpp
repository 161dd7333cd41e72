/*
 * Parses dirscribe-list's command line with getopt_long into a ListOptions, or into an exit status
 * once help, version or a usage error has been printed. Long options that have no short form get
 * ids from 256 up. After the options come exactly two non-empty operands, which AbsolutePath makes
 * absolute by working on the strings alone: the folders named are never consulted, so symbolic
 * links stay as given.
 */
#include "cli/ListCommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <getopt.h>
#include <unistd.h>

#include "app/ProgramIdentity.h"

namespace {

constexpr const char* kProgram = "dirscribe-list";

const char* const kUsage = "Usage: dirscribe-list [OPTIONS] START_FOLDER OUTPUT_FILE\n";

const char* const kHelp =
    "Lists every file under START_FOLDER (folder, name, date modified, size) into a report.\n"
    "The extension of OUTPUT_FILE chooses the format: .csv, .txt, .htm or .html, .pdf; any\n"
    "other extension gives plain text. The reports are the same as the Dirscribe window's.\n"
    "\n"
    "Options:\n"
    "      --no-subfolders     list the files of START_FOLDER only, not of the folders below\n"
    "      --no-hidden         leave out files and folders whose names start with '.'\n"
    "      --filespec LIST     list only the files whose names match LIST: wildcards separated\n"
    "                          by ';', such as \"*.jpg;*.png\" (a piece in double quotes may hold\n"
    "                          a ';')\n"
    "      --exclude PATTERN   leave out the folders (not entered) and files whose names match\n"
    "                          the wildcard PATTERN; may be given more than once\n"
    "      --orientation portrait|landscape\n"
    "                          the page orientation of a PDF report (default: portrait)\n"
    "      --force             replace OUTPUT_FILE when it exists\n"
    "      --open              open the finished report in the default viewer (xdg-open)\n"
    "  -q, --quiet             show neither progress nor the closing summary\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and exit\n"
    "  --                      ends the options: what follows are the two paths\n"
    "\n"
    "Progress is shown on standard error when it is a terminal; errors and the closing summary\n"
    "go to standard error too. Standard output stays empty.\n"
    "\n"
    "Exit status:\n"
    "  0    the report was written and every folder could be read\n"
    "  1    the report was written, but some folders could not be read (each is named)\n"
    "  2    the command line is wrong\n"
    "  3    no files found: nothing was written, an existing report is left as it was\n"
    "  4    refused or failed: the start folder is missing or cannot be read, the output is\n"
    "       inside the searched folder, the output exists and --force was not given, or the\n"
    "       report could not be written (the cause is shown)\n"
    "  130  interrupted by SIGINT or SIGTERM: nothing was written, an existing report is left\n"
    "       as it was\n";

enum OptionId
{
    // 256 lies above every char value, so getopt_long's return for these options never equals the
    // short letters 'q', 'h' or 'V'.
    kNoSubfolders = 256,
    kNoHidden,
    kFilespec,
    kExclude,
    kOrientation,
    kForce,
    kOpen
};

const option kOptions[] = {
    {"no-subfolders", no_argument, nullptr, kNoSubfolders},
    {"no-hidden", no_argument, nullptr, kNoHidden},
    {"filespec", required_argument, nullptr, kFilespec},
    {"exclude", required_argument, nullptr, kExclude},
    {"orientation", required_argument, nullptr, kOrientation},
    {"force", no_argument, nullptr, kForce},
    {"open", no_argument, nullptr, kOpen},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Prints the problem, the usage line and the hint, and returns no options with kExitUsage.
ParsedCommandLine UsageError(const std::string& problem)
{
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", kProgram, problem.c_str(), kUsage,
                 kProgram);
    return ParsedCommandLine{std::nullopt, kExitUsage};
}

// getopt has already said what is wrong.
ParsedCommandLine UsageAfterGetopt()
{
    std::fprintf(stderr, "%sTry '%s --help' for more information.\n", kUsage, kProgram);
    return ParsedCommandLine{std::nullopt, kExitUsage};
}

} // namespace

ParsedCommandLine ParseListCommandLine(int argc, char** argv)
{
    ListOptions options;
    opterr = 1; // getopt names the unknown option or the missing argument itself
    // Resetting optind makes getopt start again from argv[1], so a second call parses the whole
    // line afresh.
    optind = 1;
    int id;
    while ((id = getopt_long(argc, argv, "qhV", kOptions, nullptr)) != -1) {
        switch (id) {
        case kNoSubfolders:
            options.searchSubFolders = false;
            break;
        case kNoHidden:
            options.includeHidden = false;
            break;
        case kFilespec:
            // A repeated --filespec replaces the earlier list, while each --exclude adds one more
            // pattern.
            options.filespec = optarg;
            break;
        case kExclude:
            options.excludes.emplace_back(optarg);
            break;
        case kOrientation:
            // Only the exact, lower-case words are accepted: "Portrait" is a usage error.
            if (std::strcmp(optarg, "portrait") == 0)
                options.pdfOrientation = wxPORTRAIT;
            else if (std::strcmp(optarg, "landscape") == 0)
                options.pdfOrientation = wxLANDSCAPE;
            else
                return UsageError("--orientation takes portrait or landscape, not '" + std::string(optarg) + "'");
            break;
        case kForce:
            options.force = true;
            break;
        case kOpen:
            options.open = true;
            break;
        case 'q':
            options.quiet = true;
            break;
        // Help and version give no options and status 0, so main exits with success and runs no
        // job.
        case 'h':
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return ParsedCommandLine{std::nullopt, kExitWritten};
        case 'V':
            std::printf("%s (%s) %s\n%s\n", kProgram, program_identity::kName,
                        program_identity::Version().utf8_string().c_str(),
                        program_identity::Copyright().utf8_string().c_str());
            return ParsedCommandLine{std::nullopt, kExitWritten};
        // getopt_long returns '?' for an unknown option or a missing argument, after printing its
        // own message.
        default:
            return UsageAfterGetopt();
        }
    }

    // The operands are argv[optind] onward, whatever is left once the options are consumed.
    const int operands = argc - optind;
    if (operands < 2)
        return UsageError(operands == 0 ? "START_FOLDER and OUTPUT_FILE are missing" : "OUTPUT_FILE is missing");
    if (operands > 2)
        return UsageError("one START_FOLDER and one OUTPUT_FILE, please; '" + std::string(argv[optind + 2]) +
                          "' is one too many");
    const std::string start = argv[optind];
    const std::string output = argv[optind + 1];
    // Empty strings are rejected here because AbsolutePath would turn "" into the current folder.
    if (start.empty() || output.empty())
        return UsageError("START_FOLDER and OUTPUT_FILE must not be empty");
    options.startFolder = AbsolutePath(start);
    options.outputFile = AbsolutePath(output);
    // AbsolutePath is empty only when getcwd fails. That is a refusal (status 4), not a usage
    // error, since the command line itself was well formed.
    if (options.startFolder.empty() || options.outputFile.empty()) {
        std::fprintf(stderr, "%s: the current folder cannot be found; give absolute paths\n", kProgram);
        return ParsedCommandLine{std::nullopt, kExitRefusedOrFailed};
    }
    return ParsedCommandLine{options, kExitWritten};
}

std::string AbsolutePath(const std::string& path)
{
    std::string whole = path;
    // A relative path is joined to the current folder. With the current folder "/work",
    // "x/./y/../z" becomes "/work/x/./y/../z".
    if (whole.empty() || whole[0] != '/') {
        char* current = getcwd(nullptr, 0);
        if (!current)
            return std::string();
        whole = std::string(current) + "/" + whole;
        std::free(current);
    }

    std::vector<std::string> names;
    std::size_t begin = 0;
    // The loop runs while begin <= size, so the text after the last '/' is still taken. A trailing
    // '/' yields one empty name, which is skipped like a doubled '/'.
    while (begin <= whole.size()) {
        std::size_t end = whole.find('/', begin);
        if (end == std::string::npos)
            end = whole.size();
        const std::string name = whole.substr(begin, end - begin);
        // ".." pops the name before it; at the root there is none, so "/../x" gives "/x". The
        // example above leaves work, x and z.
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        begin = end + 1;
    }

    std::string absolute;
    for (const std::string& name : names)
        absolute += "/" + name;
    // When every name is removed, as with "/a/..", the root "/" is returned rather than an empty
    // string.
    return absolute.empty() ? std::string("/") : absolute;
}
