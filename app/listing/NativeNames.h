#ifndef NATIVENAMES_H
#define NATIVENAMES_H

#include <string>

#include <wx/string.h>

// File names on Linux are bytes, not always valid UTF-8. Found paths keep every byte: a byte that
// is not part of valid UTF-8 is held as a private-use character, so that the path converts back
// to exactly the bytes on disk, and reports show it visibly as \xHH.
wxString PathFromBytes(const char* bytes);
std::string PathToBytes(const wxString& path);
// True when the path holds bytes that are not valid UTF-8.
bool HasUndecodableBytes(const wxString& path);
// The path or name as a report shows it.
wxString VisibleName(const wxString& name);

#endif // NATIVENAMES_H
