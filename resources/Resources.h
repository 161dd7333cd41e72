#ifndef RESOURCES_H
#define RESOURCES_H

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

// The images compiled into the program (resources/*.png), found by name without regard to case:
// "programicon", "programiconbmp", "moonmark", "aboutback". An unknown name gives an invalid
// bitmap or icon.
wxBitmap ResourceBitmap(const wxString& name);
wxIcon ResourceIcon(const wxString& name);

#endif // RESOURCES_H
