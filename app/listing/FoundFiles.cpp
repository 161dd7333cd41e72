/*
 * Keeps what a search found in compact storage and merges it into one folder table. NameArena
 * copies name bytes into large chunks that never move, so names can be held by pointer and length.
 * FileStore hands out file records in fixed blocks. The FoundFiles constructor takes per-thread
 * Parts, rewrites each folder's Ref(part, index) parent into an index of the merged table, and
 * keeps the parts because files and names stay in them. FromPaths builds a single Part from a list
 * of paths, reading file facts folder by folder, and FolderPath and Paths rebuild paths by walking
 * parent links up to a root.
 */
#include "app/listing/FoundFiles.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/listing/NativeNames.h"

namespace {
// A name longer than this gets a chunk of exactly its own size, which is full at once.
constexpr std::size_t kArenaChunk = 256 * 1024;
} // namespace

const char* NameArena::Add(std::string_view bytes)
{
    // When the bytes do not fit in the current chunk, a new one is started and the old chunk's
    // tail stays unused. Earlier pointers stay valid because chunks are never moved or freed. No
    // terminating NUL is stored, so every name is read with its length. Example: with 262144 bytes
    // of capacity and 262140 used, adding 10 bytes starts a new chunk.
    if (m_used + bytes.size() > m_capacity) {
        m_capacity = std::max(kArenaChunk, bytes.size());
        m_chunks.push_back(std::make_unique<char[]>(m_capacity));
        m_used = 0;
    }
    char* const place = m_chunks.back().get() + m_used;
    if (!bytes.empty())
        std::memcpy(place, bytes.data(), bytes.size());
    m_used += bytes.size();
    return place;
}

FoundFile& FileStore::Add()
{
    // kBlockSize is a power of two, so the mask gives m_size modulo 4096. Example: m_size 4096
    // gives 0, so a second block is added and the record goes to its slot 0, which matches
    // operator[]'s index >> 12.
    if ((m_size & (kBlockSize - 1)) == 0)
        m_blocks.push_back(std::make_unique<FoundFile[]>(kBlockSize));
    FoundFile& file = m_blocks.back()[m_size & (kBlockSize - 1)];
    ++m_size;
    return file;
}

bool ReadFileFacts(int dirFd, const char* name, FoundFile& file)
{
    struct stat info;
    // With flags 0, fstatat follows links. On failure, modified and size keep whatever they held.
    file.factsKnown = fstatat(dirFd, name, &info, 0) == 0;
    if (file.factsKnown) {
        file.modified = info.st_mtime;
        file.size = static_cast<std::uint64_t>(info.st_size);
    }
    return file.factsKnown;
}

FoundFiles::FoundFiles(std::vector<Part> parts) : m_parts(std::move(parts))
{
    // Prefix sums of the parts' folder counts: each part's start in m_folders.
    std::vector<std::uint32_t> offsets;
    std::size_t total = 0;
    for (const Part& part : m_parts) {
        offsets.push_back(static_cast<std::uint32_t>(total));
        total += part.folders.size();
    }
    m_folders.reserve(total);
    for (std::uint32_t p = 0; p < m_parts.size(); ++p) {
        // Ref(part, index) is index * 4 + part. Example: parts with 3 and 5 folders give offsets 0
        // and 3, and parent Ref(1, 2) = 9 becomes offsets[9 % 4] + 9 / 4 = 3 + 2 = 5.
        for (FoundFolder folder : m_parts[p].folders) {
            if (folder.parent != FoundFolder::kNone)
                folder.parent = offsets[folder.parent % kMaxParts] + folder.parent / kMaxParts;
            // Records the part so that File() finds the FileStore that holds this folder's files.
            folder.part = p;
            m_fileCount += folder.fileCount;
            m_folders.push_back(folder);
        }
        // Swapping with an empty vector releases the capacity, which clear() would keep. The files
        // and names stay, because File() and the name pointers still use them.
        std::vector<FoundFolder>().swap(m_parts[p].folders);
    }
}

// Collects the chain from the folder up to its root, then joins it root first. A separator is
// added only when the path does not already end in '/'. Example: "/", "usr", "lib" gives
// "/usr/lib", not "//usr/lib".
std::string FoundFiles::FolderPath(std::uint32_t folder) const
{
    std::vector<std::uint32_t> chain;
    for (std::uint32_t f = folder; f != FoundFolder::kNone; f = m_folders[f].parent)
        chain.push_back(f);
    std::string path;
    for (auto f = chain.rbegin(); f != chain.rend(); ++f) {
        if (f != chain.rbegin() && !path.empty() && path.back() != '/')
            path += '/';
        path.append(m_folders[*f].Name());
    }
    return path;
}

wxArrayString FoundFiles::Paths() const
{
    wxArrayString paths;
    paths.reserve(m_fileCount);
    for (std::uint32_t f = 0; f < m_folders.size(); ++f) {
        const FoundFolder& folder = m_folders[f];
        // The whole chain is rebuilt once per folder.
        std::string prefix = FolderPath(f);
        if (prefix.empty() || prefix.back() != '/')
            prefix += '/';
        for (std::uint32_t i = 0; i < folder.fileCount; ++i) {
            const FoundFile& file = File(folder, i);
            paths.Add(PathFromBytes(prefix + std::string(file.name, file.nameLength)));
        }
    }
    return paths;
}

FoundFiles FoundFiles::FromPaths(const wxArrayString& paths)
{
    std::vector<Part> parts(1);
    Part& part = parts[0];
    // Folders by (parent, name); roots: "/" for absolute paths, "" for relative ones.
    std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> known;
    // Finds or adds the folder named name under parent. Its index is the current folder count, so
    // it matches the folder's position once pushed. A parent is stored as Ref(0, parent), which
    // the constructor turns back into the plain index.
    const auto folderOf = [&](std::uint32_t parent, std::string_view name, std::uint32_t depth) {
        const auto [place, added] =
            known.emplace(std::make_pair(parent, std::string(name)), static_cast<std::uint32_t>(part.folders.size()));
        if (added) {
            FoundFolder folder;
            folder.parent = parent == FoundFolder::kNone ? parent : Ref(0, parent);
            folder.depth = depth;
            folder.name = part.names.Add(name);
            folder.nameLength = static_cast<std::uint32_t>(name.size());
            part.folders.push_back(folder);
        }
        return place->second;
    };

    struct Entry
    {
        std::uint32_t folder;
        std::string name;
    };
    std::vector<Entry> entries;
    for (const wxString& path : paths) {
        const std::string bytes = PathToBytes(path);
        const std::size_t slash = bytes.rfind('/');
        const bool absolute = !bytes.empty() && bytes[0] == '/';
        // Every path starts from one of only two roots.
        std::uint32_t folder = folderOf(FoundFolder::kNone, absolute ? "/" : "", 0);
        std::uint32_t depth = 0;
        if (slash != std::string::npos) {
            std::size_t start = 0;
            // Splits the folder part at each '/' and skips empty pieces. Example: for
            // "/a//b/c.txt", the last '/' is at 5, the folders become "a" (depth 1) and "b" (depth
            // 2), and the file name is "c.txt".
            while (start < slash) {
                const std::size_t end = std::min(bytes.find('/', start), slash);
                if (end > start)
                    folder = folderOf(folder, std::string_view(bytes).substr(start, end - start), ++depth);
                start = end + 1;
            }
        }
        // The name after the last '/', or the whole path when it has none.
        entries.push_back({folder, bytes.substr(slash == std::string::npos ? 0 : slash + 1)});
    }
    // Grouping the entries by folder makes each folder's files contiguous in FileStore, as
    // firstFile + index requires. The stable sort keeps the given order within a folder.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.folder < b.folder; });

    // i is advanced by the inner loop, once per file of the current folder.
    for (std::size_t i = 0; i < entries.size();) {
        FoundFolder& folder = part.folders[entries[i].folder];
        folder.firstFile = part.files.size();
        // Facts are read only when the folder itself can be read.
        std::vector<std::uint32_t> chain;
        // Dividing by kMaxParts undoes Ref(0, …).
        for (std::uint32_t f = entries[i].folder;; f = part.folders[f].parent / kMaxParts) {
            chain.push_back(f);
            if (part.folders[f].parent == FoundFolder::kNone)
                break;
        }
        std::string folderPath;
        for (auto f = chain.rbegin(); f != chain.rend(); ++f) {
            if (f != chain.rbegin() && !folderPath.empty() && folderPath.back() != '/')
                folderPath += '/';
            folderPath.append(part.folders[*f].Name());
        }
        // A relative file with no folder is looked up in the current directory.
        if (folderPath.empty())
            folderPath = ".";
        // O_PATH opens without needing read permission, so readability is tested with access
        // first. When either call fails, dirFd is -1 and the folder's facts stay unknown.
        const int dirFd = access(folderPath.c_str(), R_OK) == 0
            ? open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
            : -1;
        const std::uint32_t current = entries[i].folder;
        for (; i < entries.size() && entries[i].folder == current; ++i) {
            FoundFile& file = part.files.Add();
            file.name = part.names.Add(entries[i].name);
            file.nameLength = static_cast<std::uint32_t>(entries[i].name.size());
            // The result of ReadFileFacts is not used: factsKnown already says whether it worked.
            file.factsKnown = false;
            if (dirFd >= 0)
                ReadFileFacts(dirFd, entries[i].name.c_str(), file);
            ++folder.fileCount;
        }
        if (dirFd >= 0)
            close(dirFd);
    }
    // The constructor turns the parents back into plain indexes and totals the file counts.
    return FoundFiles(std::move(parts));
}
