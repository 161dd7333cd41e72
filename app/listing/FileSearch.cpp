#include "app/listing/FileSearch.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include <wx/filefn.h>
#include <wx/log.h>

#include "Common/JobProgress.h"
#include "app/listing/NativeNames.h"

namespace fs = std::filesystem;

namespace {

struct PendingFolder
{
    std::string bytes; // as the file system names it
    wxString path;     // as the found paths show it
};

bool NameMatches(const wxString& name, const wxString& pattern, bool includeHidden)
{
    if (pattern.empty())
        return includeHidden || name[0] != '.';
    // Without hidden files, a wildcard does not match a leading dot.
    return wxMatchWild(pattern, name, !includeHidden);
}

wxString UnreadableFolder(const wxString& folder, const std::error_code& error)
{
    return wxString::Format("Cannot enumerate files in directory '%s' (error %d: %s)", folder, error.value(),
                            wxSysErrorMsgStr(error.value()));
}

bool Excluded(const wxString& name, const wxArrayString& excludes)
{
    for (const wxString& pattern : excludes)
        if (wxMatchWild(pattern, name, false))
            return true;
    return false;
}

wxString WithoutTrailingSeparators(wxString folder)
{
    while (folder.length() > 1 && folder.EndsWith("/"))
        folder.RemoveLast();
    return folder;
}

} // namespace

std::uint64_t CollectFiles(const wxString& startFolder, const wxArrayString& filespecPieces, int flags,
                           wxArrayString& found, SearchContext& context)
{
    if (!(flags & wxDIR_FILES))
        return 0;
    const bool descend = (flags & wxDIR_DIRS) != 0;
    const bool includeHidden = (flags & wxDIR_HIDDEN) != 0;
    const wxArrayString patterns = filespecPieces.empty() ? wxArrayString(1, &wxEmptyString) : filespecPieces;

    const wxString root = WithoutTrailingSeparators(startFolder);
    const std::string rootBytes = PathToBytes(root);
    struct stat rootInfo;
    if (root.empty() || stat(rootBytes.c_str(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode))
        return 0; // a start folder that is not there finds nothing, without a message

    std::uint64_t total = 0;
    std::vector<PendingFolder> pending{{rootBytes, root}};
    while (!pending.empty()) {
        const PendingFolder folder = std::move(pending.back());
        pending.pop_back();
        if (context.progress) {
            JobProgressReport& report = context.progress->Report();
            report.currentFolder = folder.bytes;
            report.filesFound = total;
            ++report.foldersRead;
            if (!context.progress->KeepGoing())
                return total;
        }

        std::error_code error;
        fs::directory_iterator entries(folder.bytes, error);
        if (error) {
            context.problems.push_back(UnreadableFolder(folder.path, error));
            continue;
        }
        const wxString prefix = folder.path.EndsWith("/") ? folder.path : folder.path + "/";
        for (; entries != fs::directory_iterator(); entries.increment(error)) {
            if (context.progress && !context.progress->KeepGoing())
                return total;
            const fs::directory_entry& entry = *entries;
            const fs::path fileName = entry.path().filename();
            const std::string& nameBytes = fileName.native();
            // The entry's type comes with the folder listing; only links cost a look at their target.
            std::error_code typeError;
            if (entry.is_symlink(typeError)) {
                // A link to a folder is neither listed nor followed: a link loop cannot multiply the listing.
                if (fs::is_directory(entry.path(), typeError))
                    continue;
            } else if (entry.is_directory(typeError)) {
                if (descend && (includeHidden || nameBytes[0] != '.') &&
                    (context.excludes.empty() || !Excluded(PathFromBytes(nameBytes.c_str()), context.excludes)))
                    pending.push_back({entry.path().native(), prefix + PathFromBytes(nameBytes.c_str())});
                continue;
            }
            const wxString name = PathFromBytes(nameBytes.c_str());
            if (!context.excludes.empty() && Excluded(name, context.excludes))
                continue;
            for (const wxString& pattern : patterns) {
                if (NameMatches(name, pattern, includeHidden)) {
                    // Built in its place in the list: a million paths are worth one copy less each.
                    found.Add(wxString());
                    found.Last().reserve(prefix.length() + name.length());
                    found.Last().append(prefix).append(name);
                    ++total;
                }
            }
        }
        if (error)
            context.problems.push_back(UnreadableFolder(folder.path, error));
    }
    return total;
}
