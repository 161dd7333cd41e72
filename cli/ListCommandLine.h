#ifndef LISTCOMMANDLINE_H
#define LISTCOMMANDLINE_H

#include <optional>
#include <string>
#include <vector>

#include <wx/defs.h>

// The exit statuses of dirscribe-list; the help text and the manual page list the same.
enum ExitStatus
{
    kExitWritten = 0,          // written, every folder read
    kExitWrittenWithProblems = 1, // written, some folders could not be read
    kExitUsage = 2,
    kExitNoFilesFound = 3,
    kExitRefusedOrFailed = 4,
    kExitInterrupted = 130     // SIGINT or SIGTERM
};

// What the command line asked for. Paths are the bytes given, made absolute.
struct ListOptions
{
    std::string startFolder;
    std::string outputFile;
    bool searchSubFolders = true;
    bool includeHidden = true;
    std::optional<std::string> filespec;
    std::vector<std::string> excludes;
    int pdfOrientation = wxPORTRAIT;
    bool force = false;
    bool open = false;
    bool quiet = false;
};

// How parsing ended: with options to run, or with an exit status (after --help, --version or a
// usage error, whose texts have been printed: help and version on standard output, errors and the
// usage on standard error).
struct ParsedCommandLine
{
    std::optional<ListOptions> options;
    int exitStatus = kExitWritten;
};

ParsedCommandLine ParseListCommandLine(int argc, char** argv);

// The path as the window would hold it: absolute (against the current folder), without "." and
// ".." components or doubled and trailing '/'. ".." takes away the name before it, as a shell's
// cd does. Empty when the current folder cannot be found.
std::string AbsolutePath(const std::string& path);

#endif // LISTCOMMANDLINE_H
