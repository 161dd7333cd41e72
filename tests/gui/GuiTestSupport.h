#ifndef GUITESTSUPPORT_H
#define GUITESTSUPPORT_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/string.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include "Common/twxFileCommon.h"
#include "tests/support/TestSupport.h"

class MainFrame;
class wxCheckBox;

namespace gui_testing {

// Runs what the event loop would run now: queued events, then idle time (update-UI handlers, the
// log flush, windows waiting to be deleted).
void ProcessEvents();
// Processes events until the condition holds or the timeout passes; returns the condition.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// The main window as the application creates it (hidden). Destroyed at the end of the test
// unless the test closed it.
class FrameUnderTest
{
public:
    FrameUnderTest();
    ~FrameUnderTest();
    FrameUnderTest(const FrameUnderTest&) = delete;
    FrameUnderTest& operator=(const FrameUnderTest&) = delete;

    MainFrame* operator->() const { return m_frame.get(); }
    MainFrame& operator*() const { return *m_frame; }
    MainFrame* Get() const { return m_frame.get(); }
    bool IsGone() const { return !m_frame; }

    // Shows the window, gives it the keyboard and puts the focus on the given control.
    void ShowAndFocus(wxWindow* control);
    // Brings the window to its start-up state on screen: shown, idle time run.
    void Settle();

private:
    wxWeakRef<MainFrame> m_frame;
};

// Sends a click of the button to its window.
void Click(wxWindow* button);
// Ticks or clears a check box as a click would.
void SetTick(wxCheckBox* checkBox, bool ticked);
// Types a key on the real keyboard of the test display (to whichever window has the focus).
void TypeKey(int keyCode);

// A modal-dialog expectation (wxTEST_DIALOG) for a dialog of class T: lets inspect look at it,
// then answers it with the given button id instead of showing it.
template <class T>
class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>>
{
public:
    ExpectDialog(int answer, std::function<void(T&)> inspect) : m_answer(answer), m_inspect(std::move(inspect)) {}

protected:
    int OnInvoked(T* dialog) const override
    {
        if (m_inspect)
            m_inspect(*dialog);
        return m_answer;
    }

private:
    int m_answer;
    std::function<void(T&)> m_inspect;
};

// What a message box showed.
struct MessageBoxSeen
{
    wxString message;
    wxString caption;
    long style = 0;
    wxString okLabel;
    wxString cancelLabel;
    bool hasIcon = false;
};

// One message box, noted in seen and answered with the given button id.
ExpectDialog<wxMessageDialog> ExpectMessageBox(int answer, MessageBoxSeen* seen);

// Watches the modal dialogs shown while it lives without answering them: they really run.
// onOpen runs inside the dialog's modal loop, once it is on screen.
class ModalWatch : public wxModalDialogHook
{
public:
    struct Closed
    {
        wxString className;
        int returnCode = 0;
        long openMs = 0;          // from ShowModal to its return
        bool topWindowShown = false; // was the application's top window visible by then?
    };

    explicit ModalWatch(std::function<void(wxDialog&)> onOpen = {});
    ~ModalWatch() override;

    const std::vector<Closed>& ClosedDialogs() const { return m_closed; }
    static bool IsWatching() { return s_watching > 0; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    static int s_watching;
    std::function<void(wxDialog&)> m_onOpen;
    wxLongLong m_enteredAt;
    std::vector<Closed> m_closed;
};

// The last resort for a modal dialog that no test expects: fails the test and answers the dialog
// with Cancel, so that it cannot block the run. Dialogs run freely while a ModalWatch lives.
class UnexpectedDialogGuard : public wxModalDialogHook
{
public:
    UnexpectedDialogGuard() { Register(); }

protected:
    int Enter(wxDialog* dialog) override;
};

// Scripted answers in place of the toolkit's choosers, installed while it lives; notes what each
// chooser was asked to show.
class ScriptedChoosers
{
public:
    struct Seen
    {
        wxString title;
        wxString folder;   // the folder the chooser starts in
        wxString fileName; // file chooser: the preset name
        wxString wildcard; // file chooser
        int filterIndex = -1;
        long style = 0;
    };

    ScriptedChoosers();
    ~ScriptedChoosers();
    ScriptedChoosers(const ScriptedChoosers&) = delete;
    ScriptedChoosers& operator=(const ScriptedChoosers&) = delete;

    // The next file chooser answers with result; on wxID_OK the chosen file is path.
    void AnswerFile(int result, const wxString& path = wxString());
    // The next file chooser answers with the whole reply, for a chosen file type or a shown folder
    // other than the chosen file's.
    void AnswerFile(const twFileCommon::ChooserReply& reply);
    // The next folder chooser answers with result; on wxID_OK the chosen folder is folder.
    void AnswerFolder(int result, const wxString& folder = wxString());

    const std::vector<Seen>& FileChoosers() const { return m_fileChoosers; }
    const std::vector<Seen>& FolderChoosers() const { return m_folderChoosers; }

private:
    twFileCommon::ChooserReply NextAnswer(std::deque<twFileCommon::ChooserReply>& answers);

    std::deque<twFileCommon::ChooserReply> m_fileAnswers;
    std::deque<twFileCommon::ChooserReply> m_folderAnswers;
    std::vector<Seen> m_fileChoosers;
    std::vector<Seen> m_folderChoosers;
    twFileCommon::ChooserSeam m_previous;
};

// While it lives, access checks (access(2) asks for the real user) are made as the unprivileged
// user nobody, so that permissions count even when the tests run as root.
class AccessChecksAsNobody
{
public:
    AccessChecksAsNobody();
    ~AccessChecksAsNobody();
    AccessChecksAsNobody(const AccessChecksAsNobody&) = delete;
    AccessChecksAsNobody& operator=(const AccessChecksAsNobody&) = delete;

    bool IsOk() const { return m_ok; }

private:
    bool m_switched = false;
    bool m_ok = true;
};

// The notification server of the test desktop (dunst), asked through dunstctl.
namespace notification_server {
void CloseAll();
// Notifications that are displayed or waiting to be.
int LiveCount();
// The history of closed notifications, as dunst prints it (JSON).
std::string History();
} // namespace notification_server

// A path inside a temporary tree, given relative with '/' separators.
wxString PathIn(const testing_support::TempDir& tree, const std::string& relative);

// The preferences file of the tests' home.
wxString PreferencesFolder();
wxString PreferencesFile();
// Removes the preferences folder (or whatever stands in its place).
void RemovePreferences();

} // namespace gui_testing

#endif // GUITESTSUPPORT_H
