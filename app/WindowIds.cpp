#include "app/WindowIds.h"

#include <wx/defs.h>

// Constants, not ids drawn at run time: the static event tables of other files read them during
// static initialisation, and constant initialisation always comes first.
const int ID_START_BROWSE = wxID_HIGHEST + 1;
const int ID_OUTPUT_BROWSE = wxID_HIGHEST + 2;
const int ID_FILESPEC_TEXT = wxID_HIGHEST + 3;
const int ID_ABOUT_BASE = wxID_HIGHEST + 4;
const int ID_SYSMENU_ABOUT = (ID_ABOUT_BASE + 16) / 16 * 16;
const int ID_ABOUT_TIMER = ID_SYSMENU_ABOUT + 1;

static_assert(ID_SYSMENU_ABOUT % 16 == 0 && ID_SYSMENU_ABOUT > ID_ABOUT_BASE,
              "the About command must be the next multiple of 16");
static_assert(ID_SYSMENU_ABOUT < 0xF000, "system-menu commands must stay below 0xF000");
