#include "app/MainApp.h"

#include <wx/convauto.h>

#include "app/AboutDialog.h"
#include "app/MainFrame.h"
#include "app/MyLogGui.h"

namespace {

wxString AppTitle(const wxString& appName)
{
    return wxString::Format("%s v%d.%d", appName, DIRSCRIBE_VERSION_MAJOR, DIRSCRIBE_VERSION_MINOR);
}

} // namespace

MainApp::MainApp()
    : m_appName("Dirscribe"),
      m_vendorName("Tarnwick Software"),
      m_appTitle(AppTitle(m_appName)),
      m_copyright(wxString::FromUTF8("Copyright \xC2\xA9 2026 Tarnwick Software")),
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
