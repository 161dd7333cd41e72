#ifndef FILESEARCH_H
#define FILESEARCH_H

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/string.h>

class JobProgress;

// What steers a search beyond its flags, and what it met besides the files.
struct SearchContext
{
    // Wildcards matched against folder and file names: matching folders are not entered,
    // matching files are not listed.
    wxArrayString excludes;
    // Counts the folders read and the files found, and may cancel the search.
    JobProgress* progress = nullptr;
    // One text per folder that could not be read: "Cannot enumerate files in directory '%s'"
    // with the system's reason.
    std::vector<wxString> problems;
};

// Collects the files below a start folder that match any of the filespec pieces, reading each
// folder once. flags: wxDIR_FILES, plus wxDIR_DIRS to descend, plus wxDIR_HIDDEN for names that
// start with a dot. A file that matches two pieces is appended twice; an empty piece matches
// every file; no pieces at all means one empty piece. Links to folders are not descended into.
// A missing start folder finds nothing and meets no problem. Returns the number of paths appended
// (after a cancel, those found so far).
std::uint64_t CollectFiles(const wxString& startFolder, const wxArrayString& filespecPieces, int flags,
                           wxArrayString& found, SearchContext& context);

#endif // FILESEARCH_H
