#ifndef FILESEARCH_H
#define FILESEARCH_H

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/string.h>

#include "app/listing/FoundFiles.h"

class JobProgress;

// What steers a search beyond its flags, and what it met besides the files.
struct SearchContext
{
    // Wildcards matched against folder and file names: matching folders are not entered,
    // matching files are not listed.
    wxArrayString excludes;
    // Counts the folders read and the files found, and may cancel the search. Only the calling
    // thread reaches it, at least every 20 ms or so while the search runs.
    JobProgress* progress = nullptr;
    // One text per folder that could not be read: "Cannot enumerate files in directory '%s'"
    // with the system's reason.
    std::vector<wxString> problems;
};

// Collects the files below a start folder that match any of the filespec pieces, reading each
// folder once and each file's date and size as it goes. flags: wxDIR_FILES, plus wxDIR_DIRS to
// descend, plus wxDIR_HIDDEN for names that start with a dot. A file that matches two pieces is
// listed twice; an empty piece matches every file; no pieces at all means one empty piece. Links
// to folders are neither listed nor descended into. A missing start folder finds nothing and
// meets no problem. A big tree is read by two threads, which have ended when this returns.
// Returns the number of files found (after a cancel, those found so far; found is then partial).
std::uint64_t CollectFiles(const wxString& startFolder, const wxArrayString& filespecPieces, int flags,
                           FoundFiles& found, SearchContext& context);
// The same, appending the found files' full paths.
std::uint64_t CollectFiles(const wxString& startFolder, const wxArrayString& filespecPieces, int flags,
                           wxArrayString& found, SearchContext& context);

#endif // FILESEARCH_H
