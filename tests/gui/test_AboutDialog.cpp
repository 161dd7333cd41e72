/*
 * Checks the About dialog built from the application's texts: the build line, the labels under the
 * title, and that the optional extra line adds one label and extra height.
 */
#include "app/AboutDialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>

#include "app/MainApp.h"
#include "controls/TransparentStaticText.h"
#include "controls/wxImagePanel.h"

namespace {

int CountLabels(const AboutDialog& about)
{
    int labels = 0;
    // Only direct children of the image panel that are TransparentStaticText are counted; other
    // child windows add nothing.
    for (const wxWindow* child : about.m_imagePanel->GetChildren())
        labels += dynamic_cast<const TransparentStaticText*>(child) != nullptr;
    return labels;
}

TEST(AboutDialog, BuildLineNamesWhatTheProgramWasBuiltFor)
{
#if defined(__linux__) && defined(__x86_64__)
    // On 64-bit x86 Linux the line is checked exactly, with any suffix appended after it;
    // elsewhere only its prefix is checked.
    EXPECT_EQ(AboutDialog::BuildInfo(""), "  Build: Linux-unicode-x64");
    EXPECT_EQ(AboutDialog::BuildInfo(" beta"), "  Build: Linux-unicode-x64 beta");
#else
    EXPECT_TRUE(AboutDialog::BuildInfo("").StartsWith("  Build: "));
#endif
}

TEST(AboutDialog, ShowsTheProgramsTextsUnderItsTitle)
{
    const MainApp& app = wxGetApp();
    // The dialog is built from the application's own texts, so its labels can be compared with
    // those same fields.
    const AboutDialog about(nullptr, app.m_appName, app.m_appTitle, app.m_copyright, app.m_licence,
                            app.m_aboutExtra1, app.m_aboutExtra2);

    EXPECT_EQ(about.GetTitle(), "About Dirscribe...");
    EXPECT_EQ(about.m_titleLabel->GetLabel(), "Dirscribe v1.2");
    EXPECT_EQ(about.m_buildLabel->GetLabel(), AboutDialog::BuildInfo(""));
    EXPECT_EQ(about.m_copyrightLabel->GetLabel(), app.m_copyright);
    EXPECT_EQ(about.m_licenceLabel->GetLabel(), app.m_licence);
    EXPECT_EQ(about.m_okButton->GetId(), wxID_OK);
    EXPECT_FALSE(about.m_startupMode);
}

TEST(AboutDialog, ExtraLineOnlyWhenGiven)
{
    const AboutDialog without(nullptr, "Dirscribe", "Dirscribe v1.2", "c", "l", "", "");
    // The two dialogs differ only in the last text, so the extra label and the extra height come
    // from it alone.
    const AboutDialog with(nullptr, "Dirscribe", "Dirscribe v1.2", "c", "l", "", "Registered copy");

    // Title, build, maker, web address, copyright and licence; the extra line makes seven.
    EXPECT_EQ(CountLabels(without), 6);
    EXPECT_EQ(CountLabels(with), 7);
    EXPECT_LT(without.GetSize().y, with.GetSize().y) << "no room is kept for a missing extra line";
}

} // namespace
