#include "app/listing/FolderContainment.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "app/listing/NativeNames.h"

namespace fs = std::filesystem;

namespace {

// The absolute path, with links and "." and ".." of its existing part resolved.
fs::path Resolved(const wxString& path)
{
    const fs::path given(PathToBytes(path));
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(given, error), error);
    if (error)
        resolved = fs::absolute(given, error).lexically_normal();
    return resolved;
}

std::vector<std::string> Components(const fs::path& path)
{
    std::vector<std::string> components;
    for (const fs::path& component : path.relative_path())
        if (!component.empty())
            components.push_back(component.native());
    return components;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Names alone miss the folder reached under another name: in other letter case on a file system
// that ignores case, or through a bind mount. The folder itself is looked for among the path's
// existing ancestors.
bool HasAncestor(const fs::path& path, const fs::path& folder)
{
    struct stat folderInfo;
    if (stat(folder.c_str(), &folderInfo) != 0)
        return false;
    for (fs::path ancestor = path;; ancestor = ancestor.parent_path()) {
        struct stat info;
        if (stat(ancestor.c_str(), &info) == 0 && SameFile(info, folderInfo))
            return true;
        if (!ancestor.has_relative_path())
            return false;
    }
}

} // namespace

bool IsInsideFolder(const wxString& folder, const wxString& path)
{
    const fs::path resolvedFolder = Resolved(folder);
    const fs::path resolvedPath = Resolved(path);
    const std::vector<std::string> folderNames = Components(resolvedFolder);
    const std::vector<std::string> pathNames = Components(resolvedPath);
    const bool namedInside = pathNames.size() >= folderNames.size() &&
                             std::equal(folderNames.begin(), folderNames.end(), pathNames.begin());
    return namedInside || HasAncestor(resolvedPath, resolvedFolder);
}
