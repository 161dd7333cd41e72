/*
 * Drives the main window's commands through their controls and checks what each one leaves behind.
 * These cover the About box by menu command, F1 and context menu, and the start-folder and
 * output-file choosers with their remembered folders. They also cover the refusal of a read-only
 * report, the rules that enable EXECUTE and the filespec entry, and closing by Escape.
 * ScriptedChoosers answers each chooser with a reply queued before the click and records the
 * title, folder, file name, wildcard and style it was opened with. ModalWatch and wxTEST_DIALOG
 * answer modal boxes, so every click returns once the box has closed.
 */
#include "app/MainFrame.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "app/AboutDialog.h"
#include "app/WindowIds.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace gui_testing;
using testing_support::TempDir;

namespace {

// The About command's box (not the splash), answered at once.
ExpectDialog<AboutDialog> ExpectAboutBox(bool* shown)
{
    // Only a box not in startup mode sets *shown. A splash would still be answered OK but would
    // leave the flag false.
    return ExpectDialog<AboutDialog>(wxID_OK, [shown](AboutDialog& about) { *shown = !about.m_startupMode; });
}

TEST(AboutCommand, BoxStaysOpenUntilItsOKButtonIsPressed)
{
    FrameUnderTest frame;
    frame.Settle();

    wxTimer later;
    bool okShown = false;
    bool openAfterASecond = false;
    ModalWatch watch([&](wxDialog& dialog) {
        // A weak reference lets the timer's handler see null if the box has already been destroyed
        // when it fires.
        const wxWeakRef<AboutDialog> about = &dynamic_cast<AboutDialog&>(dialog);
        okShown = about->m_okButton->IsShown();
        // Longer than the splash's second: a box that closed itself would be gone by now.
        later.Bind(wxEVT_TIMER, [&, about](wxTimerEvent&) {
            if (!about)
                return;
            openAfterASecond = about->IsModal();
            Click(about->m_okButton);
        });
        // 1500 ms is longer than the splash's one second, so the box must still be modal here and
        // is then closed through its OK button.
        later.StartOnce(1500);
    });

    wxCommandEvent command(wxEVT_MENU, ID_SYSMENU_ABOUT);
    // The command is delivered at once. The modal box runs inside this call, so it has closed by
    // the next line.
    frame->HandleWindowEvent(command);

    ASSERT_EQ(watch.ClosedDialogs().size(), 1u);
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(openAfterASecond);
    EXPECT_EQ(watch.ClosedDialogs()[0].returnCode, wxID_OK);
}

TEST(AboutCommand, F1OpensIt)
{
    FrameUnderTest frame;
    frame.ShowAndFocus(frame->m_outputBrowseButton);

    bool shown = false;
    wxTEST_DIALOG(
        {
            TypeKey(WXK_F1);
            ProcessEventsUntil([&] { return shown; });
        },
        ExpectAboutBox(&shown));
    EXPECT_TRUE(shown);
}

TEST(AboutCommand, TheFormsContextMenuOffersIt)
{
    FrameUnderTest frame;
    frame.ShowAndFocus(frame->m_startBrowseButton);

    wxString itemLabel;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        if (const wxMenuItem* item = event.GetMenu()->FindItem(ID_SYSMENU_ABOUT))
            itemLabel = item->GetItemLabel();
        // Choose the item with the keyboard once the menu is up.
        frame->CallAfter([] {
            TypeKey(WXK_DOWN);
            TypeKey(WXK_RETURN);
        });
        event.Skip();
    });

    bool shown = false;
    wxTEST_DIALOG(
        {
            // What a right-click on the form's background sends.
            wxContextMenuEvent rightClick(wxEVT_CONTEXT_MENU, frame->m_panel->GetId(),
                                          frame->m_panel->GetScreenPosition());
            rightClick.SetEventObject(frame->m_panel);
            frame->m_panel->HandleWindowEvent(rightClick);
            ProcessEventsUntil([&] { return shown; });
        },
        ExpectAboutBox(&shown));
    EXPECT_EQ(itemLabel, "&About Dirscribe...");
    EXPECT_TRUE(shown);
}

TEST(StartFolderBrowse, OpensInTheRememberedFolderAndRemembersTheChoice)
{
    TempDir tree;
    tree.MakeFolder("remembered");
    tree.MakeFolder("chosen");
    FrameUnderTest frame;
    frame->m_lastStartFolder = PathIn(tree, "remembered");
    ScriptedChoosers choosers;

    // The queued reply is used by the next folder chooser; each chooser opened is recorded in
    // order.
    choosers.AnswerFolder(wxID_OK, PathIn(tree, "chosen"));
    Click(frame->m_startBrowseButton);
    ASSERT_EQ(choosers.FolderChoosers().size(), 1u);
    EXPECT_EQ(choosers.FolderChoosers()[0].title, "Choose Starting Folder...");
    EXPECT_EQ(choosers.FolderChoosers()[0].folder, PathIn(tree, "remembered"));
    EXPECT_EQ(frame->m_startFolder, PathIn(tree, "chosen"));
    EXPECT_EQ(frame->m_startFolderText->GetValue(), PathIn(tree, "chosen"));
    // The chosen folder also becomes the remembered one, which the next chooser opens in.
    EXPECT_EQ(frame->m_lastStartFolder, PathIn(tree, "chosen")) << "the choice is what the preferences keep";

    // Cancel leaves everything as it was; the chooser opened in the chosen folder.
    choosers.AnswerFolder(wxID_CANCEL);
    Click(frame->m_startBrowseButton);
    ASSERT_EQ(choosers.FolderChoosers().size(), 2u);
    EXPECT_EQ(choosers.FolderChoosers()[1].folder, PathIn(tree, "chosen"));
    EXPECT_EQ(frame->m_startFolder, PathIn(tree, "chosen"));
    EXPECT_EQ(frame->m_startFolderText->GetValue(), PathIn(tree, "chosen"));
}

TEST(StartFolderBrowse, CancelLeavesNoHiddenStartFolderBehind)
{
    TempDir tree;
    tree.MakeFolder("out");
    FrameUnderTest frame;
    frame.Settle();
    const wxString remembered = frame->m_lastStartFolder;
    ScriptedChoosers choosers;
    choosers.AnswerFile(wxID_OK, PathIn(tree, "out/list.csv"));
    Click(frame->m_outputBrowseButton);

    choosers.AnswerFolder(wxID_CANCEL);
    Click(frame->m_startBrowseButton);
    ProcessEvents();

    // The start folder was never chosen. Cancel must not fill it with the remembered folder, which
    // the empty display would not show.
    EXPECT_TRUE(frame->m_startFolder.empty()) << "EXECUTE would list a folder the form does not show";
    EXPECT_TRUE(frame->m_startFolderText->IsEmpty());
    EXPECT_EQ(frame->m_lastStartFolder, remembered);
    EXPECT_FALSE(frame->m_executeButton->IsEnabled());
}

TEST(OutputFileBrowse, OpensInTheRememberedFolderThenInTheChosenFilesFolder)
{
    TempDir tree;
    tree.MakeFolder("remembered");
    tree.MakeFolder("reports");
    FrameUnderTest frame;
    frame->m_lastOutputFolder = PathIn(tree, "remembered");
    ScriptedChoosers choosers;

    choosers.AnswerFile(wxID_OK, PathIn(tree, "reports/list.txt"));
    Click(frame->m_outputBrowseButton);
    ASSERT_EQ(choosers.FileChoosers().size(), 1u);
    const ScriptedChoosers::Seen& first = choosers.FileChoosers()[0];
    EXPECT_EQ(first.title, "Output File Name...");
    EXPECT_EQ(first.folder, PathIn(tree, "remembered"));
    EXPECT_EQ(first.fileName, "");
    EXPECT_EQ(first.wildcard, "Comma Separated (*.csv)|*.csv|Plain Text (*.txt)|*.txt|"
                              "HTML Format (*.htm)|*.htm|PDF Format (*.pdf)|*.pdf||");
    EXPECT_EQ(first.filterIndex, 0);
    // Other style bits are masked off, so only the save and overwrite-prompt flags are compared.
    EXPECT_EQ(first.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(frame->m_outputFile, PathIn(tree, "reports/list.txt"));
    EXPECT_EQ(frame->m_outputFileText->GetValue(), PathIn(tree, "reports/list.txt"));
    // After OK, the remembered folder is the chosen file's folder.
    EXPECT_EQ(frame->m_lastOutputFolder, PathIn(tree, "reports"));

    // The next chooser starts at the chosen file; Cancel changes nothing.
    choosers.AnswerFile(wxID_CANCEL);
    Click(frame->m_outputBrowseButton);
    ASSERT_EQ(choosers.FileChoosers().size(), 2u);
    EXPECT_EQ(choosers.FileChoosers()[1].folder, PathIn(tree, "reports"));
    // The second chooser starts with the chosen file's folder and name.
    EXPECT_EQ(choosers.FileChoosers()[1].fileName, "list.txt");
    EXPECT_EQ(frame->m_outputFile, PathIn(tree, "reports/list.txt"));
    EXPECT_EQ(frame->m_outputFileText->GetValue(), PathIn(tree, "reports/list.txt"));
    EXPECT_EQ(frame->m_lastOutputFolder, PathIn(tree, "reports"));
}

TEST(OutputFileBrowse, TypedPathGetsTheChosenTypeAndItsFolderIsRemembered)
{
    TempDir tree;
    tree.MakeFolder("remembered");
    tree.MakeFolder("reports");
    FrameUnderTest frame;
    frame->m_lastOutputFolder = PathIn(tree, "remembered");
    ScriptedChoosers choosers;

    // "PDF Format" chosen, and a full path without extension typed while the chooser showed the
    // remembered folder.
    twFileCommon::ChooserReply reply;
    reply.result = wxID_OK;
    reply.path = PathIn(tree, "reports/list");
    // The chooser was showing the remembered folder, but the typed path points elsewhere. The
    // remembered folder must follow the path.
    reply.folder = PathIn(tree, "remembered");
    // Index 3 is the fourth wildcard entry, PDF Format, so "list" gains ".pdf".
    reply.filterIndex = 3;
    choosers.AnswerFile(reply);
    Click(frame->m_outputBrowseButton);

    EXPECT_EQ(frame->m_outputFile, PathIn(tree, "reports/list.pdf"));
    EXPECT_EQ(frame->m_outputFileText->GetValue(), PathIn(tree, "reports/list.pdf"));
    EXPECT_EQ(frame->m_lastOutputFolder, PathIn(tree, "reports"));
}

TEST(OutputFileBrowse, ReadOnlyFileIsRefusedWithItsMessage)
{
    TempDir tree;
    tree.MakeFile("shared/locked.csv", "old report");
    // The folder is writable by everyone, so the refusal can come only from the file's 0444 mode.
    ASSERT_EQ(chmod((tree / "shared").c_str(), 0777), 0);
    ASSERT_EQ(chmod((tree / "shared/locked.csv").c_str(), 0444), 0);
    const wxString locked = PathIn(tree, "shared/locked.csv");
    FrameUnderTest frame;
    frame.Settle();
    ScriptedChoosers choosers;
    choosers.AnswerFile(wxID_OK, locked);
    {
        // Checks are made as an unprivileged user, because root would pass a write check on a 0444
        // file.
        const AccessChecksAsNobody unprivileged;
        ASSERT_TRUE(unprivileged.IsOk()) << "cannot check permissions as an unprivileged user";
        Click(frame->m_outputBrowseButton);
    }
    MessageBoxSeen seen;
    // The error box appears while pending events run after the click, so it is answered here with
    // Cancel.
    wxTEST_DIALOG(ProcessEvents(), ExpectMessageBox(wxID_CANCEL, &seen));

    EXPECT_EQ(seen.message, "Error - File is in use, or you do not have write permission:\n" + locked + "\n");
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    // A refused choice sets nothing, so the output path stays empty and EXECUTE stays disabled.
    EXPECT_TRUE(frame->m_outputFile.empty());
    EXPECT_TRUE(frame->m_outputFileText->IsEmpty());
    EXPECT_FALSE(frame->m_executeButton->IsEnabled());
}

TEST(WindowState, ExecuteIsEnabledExactlyWhenBothPathsAreSet)
{
    TempDir tree;
    tree.MakeFolder("in");
    FrameUnderTest frame;
    frame.Settle();
    ScriptedChoosers choosers;
    EXPECT_FALSE(frame->m_executeButton->IsEnabled());

    choosers.AnswerFile(wxID_OK, PathIn(tree, "list.csv"));
    Click(frame->m_outputBrowseButton);
    ProcessEvents();
    EXPECT_FALSE(frame->m_executeButton->IsEnabled()) << "output file alone";

    choosers.AnswerFolder(wxID_OK, PathIn(tree, "in"));
    Click(frame->m_startBrowseButton);
    ProcessEvents();
    EXPECT_TRUE(frame->m_executeButton->IsEnabled()) << "both paths set";

    choosers.AnswerFile(wxID_CANCEL);
    Click(frame->m_outputBrowseButton);
    ProcessEvents();
    // A cancelled chooser keeps the output file chosen before, so both paths remain set.
    EXPECT_TRUE(frame->m_executeButton->IsEnabled()) << "a cancelled choice takes nothing away";
}

TEST(WindowState, FilespecEntryFollowsItsTickBox)
{
    FrameUnderTest frame;
    frame.Settle();
    EXPECT_FALSE(frame->m_filespecText->IsEnabled());

    SetTick(frame->m_filespecCheck, true);
    ProcessEvents();
    EXPECT_TRUE(frame->m_filespecText->IsEnabled());
    // ChangeValue sets the text without sending a text-changed event.
    frame->m_filespecText->ChangeValue("*.cpp;*.h");

    SetTick(frame->m_filespecCheck, false);
    ProcessEvents();
    EXPECT_FALSE(frame->m_filespecText->IsEnabled());
    EXPECT_EQ(frame->m_filespecText->GetValue(), "*.cpp;*.h") << "the text is kept";
    // Unticking clears m_useFilespec but keeps m_filespec, so ticking again brings the pattern
    // back.
    EXPECT_FALSE(frame->m_useFilespec);
    EXPECT_EQ(frame->m_filespec, "*.cpp;*.h") << "the members mirror the controls";
}

TEST(Closing, EscapeFromAFocusedControlClosesAndSavesThePreferences)
{
    RemovePreferences();
    FrameUnderTest frame;
    frame.ShowAndFocus(frame->m_outputFileText);

    TypeKey(WXK_ESCAPE);
    EXPECT_TRUE(ProcessEventsUntil([&] { return frame.IsGone(); }));
    // Closing by Escape goes through the normal close path, which writes the preferences file.
    EXPECT_TRUE(wxFileExists(PreferencesFile()));
}

TEST(Closing, EscapeInAModalBoxLeavesTheWindowOpen)
{
    FrameUnderTest frame;
    frame.ShowAndFocus(frame->m_startBrowseButton);

    wxTimer rescue;
    ModalWatch watch([&](wxDialog& dialog) {
        // Should the key not reach the box, it must not stay open for ever.
        rescue.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) { dialog.EndModal(wxID_ABORT); });
        rescue.StartOnce(5000);
        TypeKey(WXK_ESCAPE);
    });
    wxCommandEvent about(wxEVT_MENU, ID_SYSMENU_ABOUT);
    frame->HandleWindowEvent(about);
    // Stopped once the box is closed, so the timer cannot fire later on a dialog reference that is
    // no longer valid.
    rescue.Stop();
    ProcessEvents();

    ASSERT_EQ(watch.ClosedDialogs().size(), 1u);
    EXPECT_NE(watch.ClosedDialogs()[0].returnCode, wxID_ABORT) << "Escape went to the box";
    EXPECT_FALSE(frame.IsGone()) << "Escape closed the box, not the window";
}

} // namespace
