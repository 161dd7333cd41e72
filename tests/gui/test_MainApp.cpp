/*
 * Runs the application's OnInit and checks what it sets up. One check is the splash, an
 * AboutDialog in startup mode that closes itself after about a second, before the main window is
 * shown. The other is a start folder passed in beforehand, which fills the frame as Browse would.
 * ModalWatch records each closed modal dialog with its class, return code, time open and whether
 * the top window was already shown. Each test removes the preferences first and then destroys the
 * frame, waiting on a weak reference until it is gone.
 */
#include "app/MainApp.h"

#include <typeinfo>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "app/AboutDialog.h"
#include "app/MainFrame.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace gui_testing;

namespace {

TEST(MainAppStartup, SplashClosesItselfAfterOneSecondBeforeTheFrameIsShown)
{
    RemovePreferences();
    bool startupMode = false;
    bool okButtonShown = true;
    // This callback reads the dialog's mode and OK button while the dialog is still open.
    ModalWatch watch([&](wxDialog& dialog) {
        const auto& about = dynamic_cast<AboutDialog&>(dialog);
        startupMode = about.m_startupMode;
        okButtonShown = about.m_okButton->IsShown();
    });

    ASSERT_TRUE(wxGetApp().OnInit());
    const wxWeakRef<wxWindow> frame = wxGetApp().GetTopWindow();
    ASSERT_TRUE(frame && dynamic_cast<MainFrame*>(frame.get()));

    ASSERT_EQ(watch.ClosedDialogs().size(), 1u);
    const ModalWatch::Closed& splash = watch.ClosedDialogs()[0];
    EXPECT_EQ(splash.className, typeid(AboutDialog).name());
    EXPECT_TRUE(startupMode);
    EXPECT_FALSE(okButtonShown);
    EXPECT_EQ(splash.returnCode, wxID_OK);
    // The range from 950 to 3000 ms allows for timer slack around the one-second splash.
    EXPECT_GE(splash.openMs, 950);
    EXPECT_LT(splash.openMs, 3000);
    EXPECT_FALSE(splash.topWindowShown) << "the form must wait for the splash";
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(wxGetApp().m_busyCursor.IsOk()) << "the stock wait cursor stands in";

    frame->Destroy();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !frame; }));
}

// dirscribe FOLDER: the window opens with the folder chosen, as Browse chooses it.
TEST(MainAppStartup, StartFolderFromTheCommandLineIsChosen)
{
    RemovePreferences();
    const testing_support::TempDir folder;
    MainApp::SetStartFolderArgument(folder.WxPath());
    const ModalWatch watch;
    const bool started = wxGetApp().OnInit();
    // The argument is cleared before the assertion, so later tests start without it even if OnInit
    // failed.
    MainApp::SetStartFolderArgument(wxString());
    ASSERT_TRUE(started);
    auto* frame = dynamic_cast<MainFrame*>(wxGetApp().GetTopWindow());
    ASSERT_TRUE(frame);
    const wxWeakRef<wxWindow> window = frame;

    EXPECT_EQ(frame->m_startFolder, folder.WxPath());
    EXPECT_EQ(frame->m_lastStartFolder, folder.WxPath());
    EXPECT_EQ(frame->m_startFolderText->GetValue(), folder.WxPath());

    frame->Destroy();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !window; }));
}

} // namespace
