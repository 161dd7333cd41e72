#ifndef MAINFRAME_H
#define MAINFRAME_H

#include <chrono>
#include <functional>
#include <memory>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/notifmsg.h>
#include <wx/string.h>

class wxButton;
class wxCheckBox;
class wxCloseEvent;
class wxContextMenuEvent;
class wxKeyEvent;
class wxPanel;
class wxShowEvent;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;
class wxUpdateUIEvent;
struct ListingRequest;
struct ListingSettings;
class WindowJobProgress;
enum class ReportFormat;

// The window's desktop notification. It remembers whether it has been on screen: only then can
// the window take it back when it closes (the toolkit refuses to close one never shown).
class FrameNotification : public wxNotificationMessage
{
public:
    using wxNotificationMessage::wxNotificationMessage;

    // Stands in for the toolkit's Show, which is not virtual, to note the showing.
    bool Show(int timeout = Timeout_Auto)
    {
        const bool shown = wxNotificationMessage::Show(timeout);
        m_wasShown = m_wasShown || shown;
        return shown;
    }
    bool WasShown() const { return m_wasShown; }

private:
    bool m_wasShown = false;
};

// The program's only window: a fixed-size form that gathers the job settings and runs the
// listing job. Handlers gather settings and call the headless core; nothing here writes a report.
//
//   MainFrame.cpp             construction, layout, destruction
//   MainFrameCommands.cpp     event table and window commands
//   MainFramePreferences.cpp  remembered folders
//   MainFrameListing.cpp      the EXECUTE job as the window runs it (questions, outcome, notification)
//                             and the four writers
//   JobProgressDialog.cpp     the job's progress dialog and the window's side of its progress
class MainFrame : public wxFrame
{
public:
    MainFrame();
    ~MainFrame() override;

    // The listing job (EXECUTE) and its completion notice.
    void OnOK(wxCommandEvent& event);
    void DoNotify(const wxString& message, int flags);

    // The four writers: each takes the found file list, writes the report straight into the output
    // file and returns true when it was written; a failure is shown in the log window.
    bool OutputFilesCSV(const wxArrayString& files);
    bool OutputFilesTXT(const wxArrayString& files);
    bool OutputFilesHTM(const wxArrayString& files);
    bool OutputFilesPDF(const wxArrayString& files);

    // Makes the folder the start folder, as choosing it with Browse does (also remembered).
    void ChooseStartFolder(const wxString& folder);

    // The job's clock; tests replace it to check the long-run notice without waiting.
    using Clock = std::function<wxDateTime()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // How long a job runs before its progress dialog appears; tests shorten it.
    void SetProgressDelay(std::chrono::milliseconds delay) { m_progressDelay = delay; }
    // Whether the last job ran long enough to show its progress dialog.
    bool LastJobShowedProgress() const { return m_lastJobShowedProgress; }

private:
    bool CreateFrame();
    void CreateControls();
    bool LoadPreferences();
    void SavePreferences();
    // Writes the remembered folders; returns the failure to report, or an empty string.
    wxString WritePreferences() const;
    static wxString AboutItemLabel();
    // The form's job settings as the job takes them, and as the writers take them.
    ListingRequest CurrentRequest() const;
    ListingSettings CurrentListingSettings() const;
    bool OutputFiles(ReportFormat format, const wxArrayString& files);

    void OnStartBrowse(wxCommandEvent& event);
    void OnOutputBrowse(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnShow(wxShowEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

public:
    // Remembered folders (preferences).
    wxString m_lastStartFolder;
    wxString m_lastOutputFolder;

    wxPanel* m_panel = nullptr;
    wxButton* m_startBrowseButton = nullptr;
    wxTextCtrl* m_startFolderText = nullptr;
    wxCheckBox* m_subFoldersCheck = nullptr;
    wxCheckBox* m_hiddenFilesCheck = nullptr;
    wxCheckBox* m_filespecCheck = nullptr;
    wxTextCtrl* m_filespecText = nullptr;
    wxStaticText* m_filespecNote = nullptr;
    wxButton* m_outputBrowseButton = nullptr;
    wxTextCtrl* m_outputFileText = nullptr;
    wxStdDialogButtonSizer* m_buttonSizer = nullptr;
    wxButton* m_executeButton = nullptr;
    wxButton* m_quitButton = nullptr;

    // Job settings.
    wxString m_startFolder;
    wxString m_outputFile;
    std::unique_ptr<FrameNotification> m_notification;
    bool m_searchSubFolders = true;
    bool m_includeHidden = true;
    bool m_useFilespec = false;
    wxString m_filespec;
    int m_pdfOrientation = wxPORTRAIT;

private:
    Clock m_clock;
    std::chrono::milliseconds m_progressDelay{500};
    bool m_lastJobShowedProgress = false;
    // The job that runs, while one does: the window's commands wait for it, closing cancels it.
    WindowJobProgress* m_job = nullptr;
    bool m_closeAfterJob = false;
    // Set when closing reported a preferences-save failure: the notice must outlive the window.
    bool m_keepNotificationOnClose = false;

    wxDECLARE_EVENT_TABLE();
};

#endif // MAINFRAME_H
