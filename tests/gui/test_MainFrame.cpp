/*
 * Checks the main window as first built. Both path displays are empty and read-only, the tick
 * boxes have their defaults, and EXECUTE is disabled. The frame has a fixed size that fits its
 * panel, and bold text is used only for group captions and the two command buttons. Settle lets
 * pending layout events run before anything is measured or read.
 */
#include "app/MainFrame.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "tests/gui/GuiTestSupport.h"

using namespace gui_testing;

namespace {

TEST(MainFrameLayout, StartsWithEmptyPathsAndExecuteDisabled)
{
    RemovePreferences();
    FrameUnderTest frame;
    frame.Settle();

    for (const wxTextCtrl* display : {frame->m_startFolderText, frame->m_outputFileText}) {
        EXPECT_TRUE(display->IsEmpty());
        // The path displays must not accept typing, so a path can only arrive through a chooser.
        EXPECT_FALSE(display->IsEditable()) << "the path displays are filled only by the choosers";
    }
    EXPECT_TRUE(frame->m_subFoldersCheck->IsChecked());
    EXPECT_TRUE(frame->m_hiddenFilesCheck->IsChecked());
    EXPECT_FALSE(frame->m_filespecCheck->IsChecked());
    EXPECT_TRUE(frame->m_filespecText->IsEmpty());
    EXPECT_FALSE(frame->m_filespecText->IsEnabled());
    EXPECT_EQ(frame->m_executeButton->GetLabel(), "EXECUTE");
    EXPECT_FALSE(frame->m_executeButton->IsEnabled());
    EXPECT_EQ(frame->m_quitButton->GetLabel(), "QUIT");
    EXPECT_TRUE(frame->m_quitButton->IsEnabled());
    EXPECT_EQ(frame->GetTitle(), "Dirscribe");
}

TEST(MainFrameLayout, HasAFixedSizeAtLeast500PixelsWide)
{
    FrameUnderTest frame;
    frame.Settle();

    EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER)) << "the user must not resize the form";
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
    // HasFlag with several bits ORed together is checked against the whole mask; each of these
    // styles is expected.
    EXPECT_TRUE(frame->HasFlag(wxMINIMIZE_BOX | wxCLOSE_BOX | wxCAPTION | wxSYSTEM_MENU));
    EXPECT_GE(frame->GetSize().x, 500);
    // A client area at least as wide as the panel's best width means no control is clipped.
    EXPECT_GE(frame->GetClientSize().x, frame->m_panel->GetBestSize().x) << "the controls fit";
}

TEST(MainFrameLayout, OnlyTheGroupCaptionsAndTheCommandButtonsAreBold)
{
    FrameUnderTest frame;
    frame.Settle();

    // Each group box is reached as the parent of one control it holds.
    const wxWindow* groups[] = {frame->m_startBrowseButton->GetParent(), frame->m_subFoldersCheck->GetParent(),
                                frame->m_outputBrowseButton->GetParent()};
    for (const wxWindow* group : groups) {
        EXPECT_EQ(group->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << group->GetLabel();
        // The toolkit may pass a box's font on to what it holds: the controls must stay normal.
        for (const wxWindow* control : group->GetChildren())
            EXPECT_NE(control->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << control->GetLabel();
    }
    EXPECT_EQ(frame->m_executeButton->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(frame->m_quitButton->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
}

} // namespace
