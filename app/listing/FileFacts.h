#ifndef FILEFACTS_H
#define FILEFACTS_H

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "app/listing/FoundFiles.h"
#include "app/listing/NativeNames.h"

class JobProgress;

// The four texts a report shows for one found file, in UTF-8. folder and name are quoted fields
// (quotes doubled, the whole wrapped in quotes); modified and size hold "????" when they cannot be read.
struct FileFacts
{
    std::string folder;
    std::string name;
    std::string modified;
    std::string size;
};

// A modification time as a report shows it: local time, "YYYY-MM-DD HH:MM:SS", or "????".
std::string ModifiedText(std::time_t when);

// Reads the facts of one found path on its own, as the CSV shows them: one stat per file, and
// one readability check per folder (consecutive files of one folder share it). The listing
// itself reads facts during the search; this is the plain per-path form of the same rules.
class FileFactsReader
{
public:
    FileFactsReader() = default;
    ~FileFactsReader();
    FileFactsReader(const FileFactsReader&) = delete;
    FileFactsReader& operator=(const FileFactsReader&) = delete;

    FileFacts Read(const wxString& path);

private:
    void ChangeFolder(const std::string& folder);

    std::string m_lastFolder;
    bool m_hasLastFolder = false;
    bool m_lastFolderReadable = false;
    // The last folder, held open: its files are looked up by name, not by their whole path.
    int m_lastFolderHandle = -1;
};

// The two line layouts built from the facts.
enum class LineLayout
{
    CsvRow,     // folder,name,modified,size\n
    RecordLine  // folder,name,\tsize,\tmodified\n
};
std::string FormatLine(const FileFacts& facts, LineLayout layout);

// Makes the texts of lines without a string per line: fields are appended to a buffer the caller
// reuses. Files written together mostly share their modification time, so its text is kept.
class LineMaker
{
public:
    LineMaker(LineLayout layout, NameView view) : m_layout(layout), m_view(view) {}

    // A quoted field of the line: the bytes as the view shows them, quotes doubled.
    void AppendQuoted(std::string& out, std::string_view bytes) const;
    // Everything after the folder field's comma: the quoted name and the facts, without the
    // line's end.
    void AppendEntry(std::string& out, const FoundFile& file);
    // The facts part alone: what follows the name field.
    void AppendFacts(std::string& out, const FoundFile& file);
    LineLayout Layout() const { return m_layout; }
    NameView View() const { return m_view; }

private:
    std::string_view Modified(const FoundFile& file);

    LineLayout m_layout;
    NameView m_view;
    struct CachedTime
    {
        std::int64_t when = 0;
        bool valid = false;
        char text[24];
        std::uint8_t length = 0;
    };
    CachedTime m_times[64];
};

// The order of whole lines of a layout, had without sorting them: folders are sorted once by
// their field as it stands in the line (the closing quote and the comma included, which is why
// "b-x" sorts between "b" and "b/c"), then the files of each folder by their name field, and
// files whose fields are alike by the rest of their lines.
class LineOrder
{
public:
    struct FileRef
    {
        std::uint32_t folder;
        std::uint32_t index;
    };
    explicit LineOrder(LineMaker& maker) : m_maker(maker) {}

    // The folders in the order of their lines; folders whose fields are alike are neighbours.
    std::vector<std::uint32_t> SortedFolders(const FoundFiles& found, std::vector<std::string>& fields) const;
    // Sorts files that share a folder field into the order of their lines.
    void SortFiles(const FoundFiles& found, std::vector<FileRef>& files);

private:
    LineMaker& m_maker;
    std::string m_scratch;
    std::vector<std::uint64_t> m_keyEnds;
};

// Every found file as a line of the layout, in the order of whole lines (case-sensitive, by
// byte, which for UTF-8 is the order of character codes); line calls the receiver with each
// line (its "\n" included). Returns false when progress stopped it.
bool ForEachSortedLine(const FoundFiles& found, LineMaker& maker, JobProgress* progress,
                       const std::function<bool(std::string_view line)>& receive);
// The same lines collected, as the CSV shows names.
std::vector<std::string> SortedLines(const FoundFiles& found, LineLayout layout, JobProgress* progress = nullptr);
std::vector<std::string> SortedLines(const wxArrayString& files, LineLayout layout, JobProgress* progress = nullptr);

#endif // FILEFACTS_H
