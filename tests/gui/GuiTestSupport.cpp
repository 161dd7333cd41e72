/*
 * Helpers that let the GUI tests drive real windows in-process: event pumping with a deadline,
 * synthetic clicks and ticks, real key presses, and hooks around modal dialogs and file choosers.
 * FrameUnderTest holds the main window only through a weak reference, so its destructor waits for
 * the toolkit to delete the window during idle time. Modal dialogs pass through two kinds of hook:
 * ModalWatch lets them run and notes how they closed, while UnexpectedDialogGuard fails the test
 * and cancels them unless a ModalWatch is alive, which it learns from the shared watch count.
 * ScriptedChoosers swaps the chooser seam for queued answers and puts the previous seam back when
 * it is destroyed.
 */
#include "tests/gui/GuiTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/time.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/MainFrame.h"

namespace gui_testing {

void ProcessEvents()
{
    // Yield handles what the display sent, pending events such as those queued by CallAfter run
    // next, and idle processing comes last; windows given to Destroy are deleted in that idle
    // step.
    wxTheApp->Yield();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is tested before the deadline, so one that becomes true on the last pass still
    // wins, and a timeoutMs of 0 still runs one full pass.
    const wxLongLong deadline = wxGetLocalTimeMillis() + timeoutMs;
    for (;;) {
        ProcessEvents();
        if (condition())
            return true;
        if (wxGetLocalTimeMillis() > deadline)
            return false;
        wxMilliSleep(2);
    }
}

// The frame starts hidden and is owned by the toolkit; the weak reference clears itself once the
// window is deleted, which is how IsGone knows.
FrameUnderTest::FrameUnderTest() : m_frame(new MainFrame) {}

FrameUnderTest::~FrameUnderTest()
{
    // A frame the test already closed leaves the reference empty, so nothing is destroyed twice.
    if (m_frame)
        m_frame->Destroy();
    // Destroy only schedules the deletion; waiting for the reference to clear finishes it before
    // the next test starts.
    ProcessEventsUntil([this] { return IsGone(); });
}

void FrameUnderTest::Settle()
{
    m_frame->Show();
    ProcessEvents();
}

void FrameUnderTest::ShowAndFocus(wxWindow* control)
{
    m_frame->Show();
    // Raise and SetFocus are requests to the window manager and take effect asynchronously, hence
    // the wait for both activation and focus.
    m_frame->Raise();
    control->SetFocus();
    const bool focused = ProcessEventsUntil([&] {
        return m_frame->IsActive() && wxWindow::FindFocus() == control;
    });
    // ASSERT_TRUE returns only from this helper: the failure is recorded, and the caller carries
    // on unless it checks for fatal failures.
    ASSERT_TRUE(focused) << "the window did not get the keyboard";
}

void Click(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    // The event goes straight to the button's handlers and propagates to its parents as command
    // events do, with no mouse or display involved; it is handled before Click returns.
    button->HandleWindowEvent(click);
}

void SetTick(wxCheckBox* checkBox, bool ticked)
{
    // SetValue sends no checkbox event by itself, so the state is set first for handlers that read
    // GetValue, and then the event a click would send is delivered with the state in its int.
    checkBox->SetValue(ticked);
    wxCommandEvent click(wxEVT_CHECKBOX, checkBox->GetId());
    click.SetInt(ticked);
    click.SetEventObject(checkBox);
    checkBox->HandleWindowEvent(click);
}

void TypeKey(int keyCode)
{
    // The simulator goes through the display server, so the key lands asynchronously in whichever
    // window has the focus; callers process events afterwards to see its effect.
    wxUIActionSimulator keyboard;
    keyboard.Char(keyCode);
}

ExpectDialog<wxMessageDialog> ExpectMessageBox(int answer, MessageBoxSeen* seen)
{
    // seen must outlive the expectation, because the inspector writes through it when the box is
    // shown.
    return ExpectDialog<wxMessageDialog>(answer, [seen](wxMessageDialog& box) {
        seen->message = box.GetMessage();
        seen->caption = box.GetCaption();
        seen->style = box.GetMessageDialogStyle();
        seen->okLabel = box.GetOKLabel();
        seen->cancelLabel = box.GetCancelLabel();
        seen->hasIcon = !box.GetIcons().IsEmpty();
    });
}

// The number of ModalWatch objects alive; UnexpectedDialogGuard reads it to decide whether to let
// dialogs run.
int ModalWatch::s_watching = 0;

ModalWatch::ModalWatch(std::function<void(wxDialog&)> onOpen) : m_onOpen(std::move(onOpen))
{
    ++s_watching;
    Register();
}

ModalWatch::~ModalWatch()
{
    --s_watching;
}

int ModalWatch::Enter(wxDialog* dialog)
{
    // Exit uses this time to work out openMs: entry at 1000 ms and exit at 1750 ms gives 750.
    m_enteredAt = wxGetLocalTimeMillis();
    // CallAfter queues onOpen, so it runs once the dialog's own modal loop processes events, after
    // ShowModal has begun.
    if (m_onOpen)
        dialog->CallAfter([this, dialog] { m_onOpen(*dialog); });
    return wxID_NONE; // not answered: the dialog runs
}

void ModalWatch::Exit(wxDialog* dialog)
{
    Closed closed;
    // typeid of the dereferenced pointer gives the dynamic class, spelled as the compiler names
    // types.
    closed.className = wxString::FromUTF8(typeid(*dialog).name());
    closed.returnCode = dialog->GetReturnCode();
    closed.openMs = (wxGetLocalTimeMillis() - m_enteredAt).ToLong();
    const wxWindow* top = wxTheApp->GetTopWindow();
    closed.topWindowShown = top && top->IsShown();
    m_closed.push_back(closed);
}

int UnexpectedDialogGuard::Enter(wxDialog* dialog)
{
    // While any watch is alive, the dialog is let through so that it really runs.
    if (ModalWatch::IsWatching())
        return wxID_NONE;
    const auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\""
                  << (box ? ": " + box->GetMessage() : wxString());
    // Returning a button id makes ShowModal return that id without showing the dialog, so the run
    // cannot block.
    return wxID_CANCEL;
}

ScriptedChoosers::ScriptedChoosers()
{
    // Both kinds of chooser are replaced; each call notes what its chooser was set up with, then
    // takes the next queued answer of its own kind.
    twFileCommon::ChooserSeam seam;
    seam.showFileDialog = [this](wxFileDialog& dialog) {
        Seen seen;
        seen.title = dialog.GetMessage();
        seen.folder = dialog.GetDirectory();
        seen.fileName = dialog.GetFilename();
        seen.wildcard = dialog.GetWildcard();
        seen.filterIndex = dialog.GetFilterIndex();
        seen.style = dialog.GetWindowStyle();
        m_fileChoosers.push_back(seen);
        return NextAnswer(m_fileAnswers);
    };
    seam.showDirDialog = [this](wxDirDialog& dialog, const wxString& startFolder) {
        Seen seen;
        seen.title = dialog.GetMessage();
        // The folder chooser's start folder is taken from the argument, not from the dialog.
        seen.folder = startFolder;
        seen.style = dialog.GetWindowStyle();
        m_folderChoosers.push_back(seen);
        return NextAnswer(m_folderAnswers);
    };
    // The earlier seam is kept so that the destructor can restore it.
    m_previous = twFileCommon::SetChooserSeam(seam);
}

ScriptedChoosers::~ScriptedChoosers()
{
    twFileCommon::SetChooserSeam(m_previous);
    // An answer left in a queue means the test scripted a chooser that never appeared.
    EXPECT_TRUE(m_fileAnswers.empty()) << "a scripted file chooser was never shown";
    EXPECT_TRUE(m_folderAnswers.empty()) << "a scripted folder chooser was never shown";
}

void ScriptedChoosers::AnswerFile(int result, const wxString& path)
{
    twFileCommon::ChooserReply reply;
    reply.result = result;
    reply.path = path;
    // The reply's folder is the path's directory: '/tmp/out/list.csv' gives '/tmp/out', and an
    // empty path leaves it empty.
    reply.folder = wxFileName(path).GetPath();
    m_fileAnswers.push_back(reply);
}

void ScriptedChoosers::AnswerFile(const twFileCommon::ChooserReply& reply)
{
    m_fileAnswers.push_back(reply);
}

void ScriptedChoosers::AnswerFolder(int result, const wxString& folder)
{
    twFileCommon::ChooserReply reply;
    reply.result = result;
    reply.path = folder;
    m_folderAnswers.push_back(reply);
}

twFileCommon::ChooserReply ScriptedChoosers::NextAnswer(std::deque<twFileCommon::ChooserReply>& answers)
{
    // A chooser nobody scripted fails the test and gets a default-constructed reply instead of
    // blocking.
    if (answers.empty()) {
        ADD_FAILURE() << "a chooser was shown that the test did not expect";
        return twFileCommon::ChooserReply();
    }
    // Answers are used first in, first out, in the order the test queued them.
    const twFileCommon::ChooserReply reply = answers.front();
    answers.pop_front();
    return reply;
}

AccessChecksAsNobody::AccessChecksAsNobody()
{
    // For a process that is not root, nothing changes and IsOk stays true.
    if (geteuid() != 0)
        return; // already unprivileged
    const gid_t nogroup = 65534;
    const uid_t nobody = 65534;
    // Only the real ids change, since -1 leaves the effective and saved ids alone; the process
    // keeps root's effective rights while access(2), which checks the real ids, sees the
    // unprivileged ones. The group is set first, and if either call fails, IsOk reports false.
    m_ok = setresgid(nogroup, -1, -1) == 0 && setresuid(nobody, -1, -1) == 0;
    // This is set even after a failure, so the destructor still tries to restore the real ids.
    m_switched = true;
}

AccessChecksAsNobody::~AccessChecksAsNobody()
{
    if (!m_switched)
        return;
    // The effective user is still root, which may take its real ids back.
    if (setresuid(0, -1, -1) != 0 || setresgid(0, -1, -1) != 0)
        ADD_FAILURE() << "could not take the real user id back";
}

namespace notification_server {

namespace {

std::string Run(const std::string& arguments)
{
    std::string output;
    // The command runs through the shell with stderr merged into the output, so a failure message
    // can show what dunstctl printed.
    FILE* pipe = popen(("dunstctl " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run dunstctl";
        return output;
    }
    char buffer[4096];
    size_t got;
    // Reads until the end of the stream in pieces of up to 4096 bytes, appending only the bytes
    // actually read.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    // A non-zero exit status fails the test, but the output is still returned.
    if (pclose(pipe) != 0)
        ADD_FAILURE() << "dunstctl " << arguments << " failed: " << output;
    return output;
}

} // namespace

void CloseAll()
{
    Run("close-all");
}

int LiveCount()
{
    // Each count is parsed with atoi, so output that is not a number counts as 0; 1 displayed and
    // 2 waiting give 3.
    return std::atoi(Run("count displayed").c_str()) + std::atoi(Run("count waiting").c_str());
}

std::string History()
{
    return Run("history");
}

} // namespace notification_server

wxString PathIn(const testing_support::TempDir& tree, const std::string& relative)
{
    return wxString::FromUTF8(tree / relative);
}

wxString PreferencesFolder()
{
    // HOME is the temporary home that main sets, so the preferences never touch the real user's
    // folder.
    return wxString::FromUTF8(std::getenv("HOME")) + "/.Dirscribe";
}

wxString PreferencesFile()
{
    return PreferencesFolder() + "/Dirscribe.conf";
}

void RemovePreferences()
{
    std::error_code ignored;
    // The error_code overload keeps a missing folder or a failed removal from throwing; remove_all
    // also deletes a plain file standing where the folder should be.
    std::filesystem::remove_all(PreferencesFolder().utf8_string(), ignored);
}

} // namespace gui_testing
