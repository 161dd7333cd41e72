#ifndef SCREENSHOTS_H
#define SCREENSHOTS_H

#include <wx/string.h>

// Photographs the main window and the About box into folder (form.png, about.png) with
// ImageMagick's import; returns 0 when both were taken. Run by scripts/screenshots.sh.
int TakeScreenshots(const wxString& folder);

#endif // SCREENSHOTS_H
