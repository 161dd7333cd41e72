#ifndef BYTEPATHS_H
#define BYTEPATHS_H

#include <string_view>

// A path as the file system takes it (bytes, '/' between names), split at its last separator.
struct PathSplit
{
    std::string_view folder; // empty when the path has no '/'; "/" for a name in the root
    std::string_view name;
};

inline PathSplit SplitPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {std::string_view(), path};
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

#endif // BYTEPATHS_H
