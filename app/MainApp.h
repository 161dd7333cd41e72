#ifndef MAINAPP_H
#define MAINAPP_H

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/cursor.h>
#include <wx/string.h>

// The application object: the program's identity texts, the busy cursor of the listing job and
// the count of log displays (kept for whoever watches the log window; the listing job gets its
// problems as values and counts nothing).
class MainApp : public wxApp
{
public:
    MainApp();

    // Start-up: creates the main window hidden, shows the About box as a one-second splash, then
    // the window. The command line is read in main(), before the toolkit starts.
    bool OnInit() override;

    // The start folder named on the command line (absolute, or empty): the window opens with it
    // chosen. Set before the application object exists.
    static void SetStartFolderArgument(const wxString& folder);

    // Registers the vendor and application names with the toolkit (log captions, preferences).
    void RegisterIdentity();

    wxString m_appName;
    wxString m_vendorName;
    wxString m_appTitle;
    wxString m_copyright;
    wxString m_licence;
    wxString m_aboutExtra1;
    wxString m_aboutExtra2;
    wxCursor m_busyCursor;
    // Rises once per display of flushed log messages; never reset.
    int m_logMessageCount = 0;

protected:
    wxAppTraits* CreateTraits() override;
};

// Installs the program's own log window (MyLogGui) in place of the toolkit's.
class MyAppTraits : public wxGUIAppTraits
{
public:
    wxLog* CreateLogTarget() override;
};

wxDECLARE_APP(MainApp);

#endif // MAINAPP_H
