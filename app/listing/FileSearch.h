#ifndef FILESEARCH_H
#define FILESEARCH_H

#include <cstdint>

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/string.h>

// Collects the files below a start folder that match any of the filespec pieces, reading each
// folder once. flags: wxDIR_FILES, plus wxDIR_DIRS to descend, plus wxDIR_HIDDEN for names that
// start with a dot. A file that matches two pieces is appended twice; an empty piece matches
// every file; no pieces at all means one empty piece. Links to folders are not descended into.
// A folder that cannot be read is logged once ("Cannot enumerate files in directory '%s'");
// a missing start folder finds nothing and logs nothing. Returns the number of paths appended.
std::uint64_t CollectFiles(const wxString& startFolder, const wxArrayString& filespecPieces, int flags,
                           wxArrayString& found);

#endif // FILESEARCH_H
