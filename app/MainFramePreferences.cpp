#include "app/MainFrame.h"

#include <memory>
#include <new>

#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "Common/twxFileCommon.h"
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

// Notes, without showing them, the problems the reader logs while it lives: the load has shown
// them already.
class ReaderProblems : public wxLog
{
public:
    ReaderProblems() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ReaderProblems() override { wxLog::SetActiveTarget(m_previous); }
    ReaderProblems(const ReaderProblems&) = delete;
    ReaderProblems& operator=(const ReaderProblems&) = delete;

    bool Any() const { return m_any; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            m_any = true;
    }

private:
    wxLog* m_previous;
    bool m_any = false;
};

// For the save: the file read again without showing its problems once more (the load showed
// them); damaged tells whether there were any.
std::unique_ptr<wxFileConfig> OpenPreferencesQuietly(bool& damaged)
{
    const ReaderProblems problems;
    std::unique_ptr<wxFileConfig> config = OpenPreferences();
    damaged = problems.Any();
    return config;
}

// The stored folder (environment references expanded), or the Documents folder when there is none
// or it no longer exists. The fallback is not a stored value: it is taken as it stands.
wxString ReadFolder(const wxFileConfig& config, const char* key, const wxString& fallback)
{
    wxString folder;
    if (!config.Read(key, &folder))
        folder = fallback;
    return wxFileName::DirExists(folder) ? folder : twFileCommon::DocumentsFolder();
}

// A folder as it must be stored to read back unchanged: the reader expands "$" references (and
// "%" ones elsewhere) but takes a backslash before either as an escape, and a backslash before
// anything else as itself.
wxString StoredFolder(const wxString& folder)
{
    wxString stored;
    stored.reserve(folder.length());
    for (const wxUniChar c : folder) {
        if (c == '$' || c == '%')
            stored += '\\';
        stored += c;
    }
    return stored;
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
    bool damaged = false;
    std::unique_ptr<wxFileConfig> config = OpenPreferencesQuietly(damaged);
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

    // The reader keeps lines it could not understand and would complain about them at every
    // start: a damaged file is replaced by a clean one that holds what the program keeps.
    if (damaged) {
        config.reset();
        {
            wxLogNull quiet;
            wxRemoveFile(file.GetFullPath());
        }
        config = OpenPreferencesQuietly(damaged);
        if (!config)
            return "Unable to save preferences. (E4)";
    }
    if (!config->Write(kStartFolderKey, StoredFolder(m_lastStartFolder)))
        return "Unable to save preferences. (E1)";
    config->Write(kOutputFolderKey, StoredFolder(m_lastOutputFolder));
    config->Flush(false);
    return wxString();
}
