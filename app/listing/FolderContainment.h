#ifndef FOLDERCONTAINMENT_H
#define FOLDERCONTAINMENT_H

#include <wx/string.h>

// True when path lies inside folder (at any depth), comparing absolute paths component by
// component after resolving links of the part that exists, and also when the folder itself, under
// whatever name, is one of the path's existing ancestors. /data does not contain /data2/x; the root
// folder contains every path.
bool IsInsideFolder(const wxString& folder, const wxString& path);

#endif // FOLDERCONTAINMENT_H
