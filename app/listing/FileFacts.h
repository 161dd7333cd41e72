#ifndef FILEFACTS_H
#define FILEFACTS_H

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class JobProgress;

// The four texts a report shows for one found file, in UTF-8. folder and name are quoted fields
// (the quoting of twFileCommon::QuoteField); modified and size hold "????" when they cannot be read.
// UTF-8 rather than wxString: a listing of a million files holds a million lines at once.
struct FileFacts
{
    std::string folder;
    std::string name;
    std::string modified;
    std::string size;
};

// A modification time as a report shows it: local time, "YYYY-MM-DD HH:MM:SS", or "????".
std::string ModifiedText(std::time_t when);

// Reads the facts of found files: one stat per file, and one readability check per folder
// (consecutive files of one folder share it).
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
    // Files written together share their modification time: its text is made once.
    std::optional<std::time_t> m_lastModified;
    std::string m_lastModifiedText;
};

// The two line layouts built from the facts.
enum class LineLayout
{
    CsvRow,     // folder,name,modified,size\n
    RecordLine  // folder,name,\tsize,\tmodified\n
};
std::string FormatLine(const FileFacts& facts, LineLayout layout);

// Every found file as a line of the layout, sorted by whole-line comparison (case-sensitive,
// by character code); duplicates stay, next to each other.
// progress, when given, may stop the reading: the lines are then incomplete and unsorted.
std::vector<std::string> SortedLines(const wxArrayString& files, LineLayout layout, JobProgress* progress = nullptr);

#endif // FILEFACTS_H
