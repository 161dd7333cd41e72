#include "app/MainApp.h"

#include <wx/convauto.h>
#include <wx/intl.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#ifdef __WXGTK__
#include <gdk/gdk.h>
#endif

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
      // Translated in OnInit, once the catalogs are loaded.
      m_licence(wxTRANSLATE("Released under the MIT License: free to use, copy, modify and distribute,\n"
                            "provided this notice is kept. It comes with no warranty of any kind."))
{
}

void MainApp::RegisterIdentity()
{
    SetVendorName(m_vendorName);
    SetVendorDisplayName(m_vendorName);
    SetAppName(m_appName);
    SetAppDisplayName(m_appName);
    // The window's class (X11's WM_CLASS "dirscribe", "Dirscribe") is the one the desktop entry
    // names in StartupWMClass, whatever the executable is called.
    SetClassName(m_appName);
#ifdef __WXGTK__
    g_set_prgname("dirscribe");
    gdk_set_program_class(m_appName.utf8_str());
#endif
}

bool MainApp::OnInit()
{
    // Text that is neither UTF-8 nor marked by a byte-order mark is read in the system's encoding.
    wxConvAuto::SetFallbackEncoding(wxFONTENCODING_SYSTEM);
    RegisterIdentity();
    // Messages in the user's language where a catalog is installed. (Reports do not depend on
    // the locale: their texts are never translated and they format numbers and dates themselves.)
    wxUILocale::UseDefault();
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->AddStdCatalog();
    translations->AddCatalog("dirscribe");
    m_licence = wxGetTranslation(m_licence);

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
