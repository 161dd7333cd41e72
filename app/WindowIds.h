#ifndef WINDOWIDS_H
#define WINDOWIDS_H

// Window ids of the program's own controls and commands. Buttons with a stock role (EXECUTE,
// QUIT, OK) use the stock ids instead.
extern const int ID_START_BROWSE;
extern const int ID_OUTPUT_BROWSE;
extern const int ID_FILESPEC_TEXT;
extern const int ID_ABOUT_BASE;
// The About command. A multiple of 16: Windows delivers a system-menu command with its low four
// bits cleared.
extern const int ID_SYSMENU_ABOUT;
extern const int ID_ABOUT_TIMER;

#endif // WINDOWIDS_H
