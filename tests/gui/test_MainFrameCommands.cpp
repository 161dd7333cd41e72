#include "app/MainFrame.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "app/AboutDialog.h"
#include "app/WindowIds.h"
#include "tests/gui/GuiTestSupport.h"

using namespace gui_testing;

namespace {

// The About command's box (not the splash), answered at once.
ExpectDialog<AboutDialog> ExpectAboutBox(bool* shown)
{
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
        const wxWeakRef<AboutDialog> about = &dynamic_cast<AboutDialog&>(dialog);
        okShown = about->m_okButton->IsShown();
        // Longer than the splash's second: a box that closed itself would be gone by now.
        later.Bind(wxEVT_TIMER, [&, about](wxTimerEvent&) {
            if (!about)
                return;
            openAfterASecond = about->IsModal();
            Click(about->m_okButton);
        });
        later.StartOnce(1500);
    });

    wxCommandEvent command(wxEVT_MENU, ID_SYSMENU_ABOUT);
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

} // namespace
