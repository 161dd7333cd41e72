#include "app/FolderContainment.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/NativeNames.h"

namespace fs = std::filesystem;

namespace {

// The absolute path's names, with links and "." and ".." of the existing part resolved.
// Linux file systems compare names exactly, so the names are compared as they are.
std::vector<std::string> ResolvedComponents(const wxString& path)
{
    const fs::path given(PathToBytes(path));
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(given, error), error);
    if (error)
        resolved = fs::absolute(given, error).lexically_normal();

    std::vector<std::string> components;
    for (const fs::path& component : resolved.relative_path())
        if (!component.empty())
            components.push_back(component.native());
    return components;
}

} // namespace

bool IsInsideFolder(const wxString& folder, const wxString& path)
{
    const std::vector<std::string> folderNames = ResolvedComponents(folder);
    const std::vector<std::string> pathNames = ResolvedComponents(path);
    return pathNames.size() >= folderNames.size() &&
           std::equal(folderNames.begin(), folderNames.end(), pathNames.begin());
}
