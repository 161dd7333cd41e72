#ifndef FOUNDFILES_H
#define FOUNDFILES_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/arrstr.h>

// What a search found, kept compactly from the walk to the writers: names as bytes in arenas, a
// small fixed record per file with the facts read during the walk, and a table of folders, each
// knowing its parent and where its files are. Nothing is text for the window until asked for.

// One found file. Its name lives in an arena of the same FoundFiles.
struct FoundFile
{
    const char* name;
    std::int64_t modified; // seconds since the epoch
    std::uint64_t size;
    std::uint32_t nameLength;
    bool factsKnown; // false: the facts could not be read, and reports show "????"
};

// One folder that was read. A root holds its whole path as its name (the start folder as given,
// without trailing separators); every other folder its own name, below its parent.
struct FoundFolder
{
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint32_t parent = kNone;
    std::uint32_t depth = 0; // the number of names in its path
    const char* name = nullptr;
    std::uint32_t nameLength = 0;
    std::uint32_t part = 0; // which part holds its files
    std::uint64_t firstFile = 0;
    std::uint32_t fileCount = 0;

    std::string_view Name() const { return {name, nameLength}; }
};

// Bytes that stay where they are put: names are referred to by pointer.
class NameArena
{
public:
    const char* Add(std::string_view bytes);

private:
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
};

// File records in fixed blocks: growing never copies them, and the slack is one block at most.
class FileStore
{
public:
    FoundFile& Add();
    const FoundFile& operator[](std::uint64_t index) const
    {
        return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)];
    }
    std::uint64_t size() const { return m_size; }

private:
    static constexpr unsigned kBlockBits = 12;
    static constexpr std::uint64_t kBlockSize = std::uint64_t(1) << kBlockBits;
    std::vector<std::unique_ptr<FoundFile[]>> m_blocks;
    std::uint64_t m_size = 0;
};

class FoundFiles
{
public:
    // What one thread of a search fills. Its folders name their parents as Ref(part, index).
    struct Part
    {
        std::vector<FoundFolder> folders;
        FileStore files;
        NameArena names;
    };
    static constexpr std::uint32_t kMaxParts = 4;
    static std::uint32_t Ref(std::uint32_t part, std::uint32_t index) { return index * kMaxParts + part; }

    FoundFiles() = default;
    // Takes the parts over; their folder references become indexes of Folders().
    explicit FoundFiles(std::vector<Part> parts);
    // The files of a list of full paths (as found paths hold them), in folders made from the
    // paths' names; the facts are read now, and only where the folder can be read.
    static FoundFiles FromPaths(const wxArrayString& paths);

    std::uint64_t size() const { return m_fileCount; }
    bool empty() const { return m_fileCount == 0; }
    const std::vector<FoundFolder>& Folders() const { return m_folders; }
    const FoundFile& File(const FoundFolder& folder, std::uint32_t index) const
    {
        return m_parts[folder.part].files[folder.firstFile + index];
    }
    // The folder's path as bytes: its root's path, then a separator and a name per level.
    std::string FolderPath(std::uint32_t folder) const;
    // Every file's full path as found paths show it, folder by folder.
    wxArrayString Paths() const;

private:
    std::vector<Part> m_parts;
    std::vector<FoundFolder> m_folders;
    std::uint64_t m_fileCount = 0;
};

// Reads the facts of the file named name in the open folder dirFd (links are followed).
// Returns false when it is not there.
bool ReadFileFacts(int dirFd, const char* name, FoundFile& file);

#endif // FOUNDFILES_H
