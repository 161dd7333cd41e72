#include "app/MainFrame.h"

#include <memory>
#include <new>

#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "app/MainApp.h"

// The remembered folders: the one place that knows the preferences file, its keys and defaults.
namespace {

// Only the per-user file, in a folder named after the program.
const long kPreferencesStyle = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_SUBDIR;
const char* const kStartFolderKey = "INIT/LAST_PATHIN";
const char* const kOutputFolderKey = "INIT/LAST_PATHOUT";

std::unique_ptr<wxFileConfig> OpenPreferences()
{
    const MainApp& app = wxGetApp();
    return std::unique_ptr<wxFileConfig>(new (std::nothrow) wxFileConfig(
        app.m_appName, app.m_vendorName, wxString(), wxString(), kPreferencesStyle, wxConvAuto()));
}

// The stored folder (environment references expanded), or the Documents folder when the stored
// one no longer exists.
wxString ReadFolder(const wxFileConfig& config, const char* key, const wxString& fallback)
{
    const wxString folder = config.Read(key, fallback);
    return wxFileName::DirExists(folder) ? folder : wxStandardPaths::Get().GetDocumentsDir();
}

} // namespace

bool MainFrame::LoadPreferences()
{
    const std::unique_ptr<wxFileConfig> config = OpenPreferences();
    if (!config)
        return false;
    m_lastStartFolder = ReadFolder(*config, kStartFolderKey, m_lastStartFolder);
    m_lastOutputFolder = ReadFolder(*config, kOutputFolderKey, m_lastOutputFolder);
    return true;
}

void MainFrame::SavePreferences()
{
    const wxString failure = WritePreferences();
    if (failure.empty())
        return;
    m_keepNotificationOnClose = true;
    DoNotify(failure, wxICON_WARNING);
}

wxString MainFrame::WritePreferences() const
{
    const std::unique_ptr<wxFileConfig> config = OpenPreferences();
    if (!config)
        return "Unable to save preferences. (E4)";

    const wxFileName file = wxFileConfig::GetLocalFile(wxGetApp().m_appName, kPreferencesStyle);
    if (!file.IsOk())
        return "Unable to save preferences. (E3)";
    if (!file.DirExists()) {
        // E2 below is the report; the toolkit's own message about the folder would repeat it.
        wxLogNull quiet;
        wxFileName::Mkdir(file.GetPath(), 0777, 0);
    }
    if (!file.DirExists())
        return "Unable to save preferences. (E2)";

    if (!config->Write(kStartFolderKey, m_lastStartFolder))
        return "Unable to save preferences. (E1)";
    config->Write(kOutputFolderKey, m_lastOutputFolder);
    config->Flush(false);
    return wxString();
}
