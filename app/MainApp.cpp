#include "app/MainApp.h"

#include <wx/convauto.h>

#include "app/AboutDialog.h"
#include "app/MainFrame.h"
#include "app/MyLogGui.h"
#include "app/ProgramIdentity.h"

namespace {

wxString& StartFolderArgument()
{
    static wxString folder;
    return folder;
}

} // namespace

void MainApp::SetStartFolderArgument(const wxString& folder)
{
    StartFolderArgument() = folder;
}

MainApp::MainApp()
    : m_appName(program_identity::kName),
      m_vendorName(program_identity::kVendor),
      m_appTitle(program_identity::Title()),
      m_copyright(program_identity::Copyright()),
      m_licence("Released under the MIT License: free to use, copy, modify and distribute,\n"
                "provided this notice is kept. It comes with no warranty of any kind.")
{
}

void MainApp::RegisterIdentity()
{
    SetVendorName(m_vendorName);
    SetVendorDisplayName(m_vendorName);
    SetAppName(m_appName);
    SetAppDisplayName(m_appName);
}

bool MainApp::OnInit()
{
    // Text that is neither UTF-8 nor marked by a byte-order mark is read in the system's encoding.
    wxConvAuto::SetFallbackEncoding(wxFONTENCODING_SYSTEM);
    RegisterIdentity();

    auto* frame = new MainFrame();
    SetTopWindow(frame);
    if (!StartFolderArgument().empty())
        frame->ChooseStartFolder(StartFolderArgument());

    // There is no animated busy cursor file on this desktop: the stock wait cursor it is.
    m_busyCursor = wxCursor(wxCURSOR_WAIT);

    // Whatever was logged so far is shown now, before the splash.
    wxLog::FlushActive();

    {
        AboutDialog splash(frame, m_appName, m_appTitle, m_copyright, m_licence, m_aboutExtra1,
                           m_aboutExtra2);
        splash.m_startupMode = true;
        splash.ShowModal();
    }

    frame->Show();
    return true;
}

wxAppTraits* MainApp::CreateTraits()
{
    return new MyAppTraits;
}

wxLog* MyAppTraits::CreateLogTarget()
{
    return new MyLogGui;
}
