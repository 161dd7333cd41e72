#ifndef FILEFACTS_H
#define FILEFACTS_H

#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// The four texts a report shows for one found file. folder and name are quoted fields;
// modified and size hold "????" when they cannot be read.
struct FileFacts
{
    wxString folder;
    wxString name;
    wxString modified;
    wxString size;
};

// Reads the facts of found files: one stat per file, and one readability check per folder
// (consecutive files of one folder share it).
class FileFactsReader
{
public:
    FileFacts Read(const wxString& path);

private:
    wxString m_lastFolder;
    bool m_lastFolderReadable = false;
};

// The two line layouts built from the facts. Lines are kept as UTF-8: a report of a million
// files holds a million of them at once.
enum class LineLayout
{
    CsvRow,     // folder,name,modified,size\n
    RecordLine  // folder,name,\tsize,\tmodified\n
};
std::string FormatLine(const FileFacts& facts, LineLayout layout);

// Every found file as a line of the layout, sorted by whole-line comparison (case-sensitive,
// by character code); duplicates stay, next to each other.
std::vector<std::string> SortedLines(const wxArrayString& files, LineLayout layout);

#endif // FILEFACTS_H
