/*
 * Checks the program's log target, MyLogGui, which shows flushed log messages as dialogs. A single
 * error becomes a message box with Copy and OK buttons, while warnings and information get one OK
 * button. Several pending messages produce the toolkit's own dialog for many messages. The fixture
 * records the application's display counter at setup so Displays() counts only what the current
 * test showed, and the clipboard helpers reveal whether Copy put the message there.
 */
#include "app/MyLogGui.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/msgdlg.h>

#include "app/MainApp.h"
#include "tests/gui/GuiTestSupport.h"

using namespace gui_testing;

namespace {

void PutOnClipboard(const wxString& text)
{
    // A failed ASSERT here ends only this helper; the clipboard takes ownership of the data object
    // given to SetData.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

wxString ClipboardText()
{
    wxTextDataObject data;
    // When the clipboard cannot be opened, the returned text is empty, so the caller's comparison
    // fails rather than crashing.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
    }
    return data.GetText();
}

// The labels a message box shows for the given stock buttons on this port.
MessageBoxSeen LabelsFor(int okRole, int cancelRole)
{
    // An unshown dialog with the same label roles supplies the expected labels, so the test does
    // not depend on this port's wording.
    wxMessageDialog reference(nullptr, "", "", wxOK | wxCANCEL);
    reference.SetOKCancelLabels(okRole, cancelRole);
    MessageBoxSeen labels;
    labels.okLabel = reference.GetOKLabel();
    labels.cancelLabel = reference.GetCancelLabel();
    return labels;
}

class LogWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<MyLogGui*>(wxLog::GetActiveTarget()), nullptr)
            << "the application's traits install the program's log window";
        m_countBefore = wxGetApp().m_logMessageCount;
    }

    // Difference from the count taken at SetUp; for example, 7 then and 8 now gives 1.
    int Displays() const { return wxGetApp().m_logMessageCount - m_countBefore; }

private:
    int m_countBefore = 0;
};

TEST_F(LogWindow, OneErrorOffersCopyWhichCopiesOnlyTheMessage)
{
    PutOnClipboard("before");
    wxLogError("Error - folder does not exist:\n%s\n", "/gone/list.csv");
    MessageBoxSeen seen;
    // The error box puts Copy in the OK role and OK in the Cancel role, so answering wxID_OK
    // presses Copy.
    wxTEST_DIALOG(wxLog::FlushActive(), ExpectMessageBox(wxID_OK, &seen)); // wxID_OK: Copy

    EXPECT_EQ(seen.message, "Error - folder does not exist:\n/gone/list.csv\n");
    EXPECT_EQ(seen.caption, "Dirscribe Error");
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    // wxCANCEL_DEFAULT makes the Cancel-role button, labelled OK, the default, so the default
    // action does not copy.
    EXPECT_EQ(seen.style & (wxOK | wxCANCEL | wxCANCEL_DEFAULT), wxOK | wxCANCEL | wxCANCEL_DEFAULT)
        << "OK, in the Cancel role, is the default";
    const MessageBoxSeen copyAndOK = LabelsFor(wxID_COPY, wxID_OK);
    EXPECT_EQ(seen.okLabel, copyAndOK.okLabel);
    EXPECT_EQ(seen.cancelLabel, copyAndOK.cancelLabel);
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_EQ(ClipboardText(), seen.message);
    EXPECT_EQ(Displays(), 1);
}

TEST_F(LogWindow, ClosingAnErrorWithOKLeavesTheClipboardAlone)
{
    PutOnClipboard("before");
    wxLogError("Error - Failed to open file:\n%s", "/x/list.csv");
    MessageBoxSeen seen;
    // Answering wxID_CANCEL presses the button labelled OK, which closes the box without copying.
    wxTEST_DIALOG(wxLog::FlushActive(), ExpectMessageBox(wxID_CANCEL, &seen)); // wxID_CANCEL: OK

    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(Displays(), 1);
}

TEST_F(LogWindow, WarningsAndInformationHaveOneOKButton)
{
    struct Case
    {
        wxLogLevel level;
        const char* caption;
        long icon;
    };
    const Case cases[] = {
        {wxLOG_Warning, "Dirscribe Warning", wxICON_WARNING},
        {wxLOG_Message, "Dirscribe Information", wxICON_INFORMATION},
    };
    for (const Case& c : cases) {
        wxLogGeneric(c.level, "Unable to save preferences. (E2)");
        MessageBoxSeen seen;
        wxTEST_DIALOG(wxLog::FlushActive(), ExpectMessageBox(wxID_OK, &seen));
        EXPECT_EQ(seen.message, "Unable to save preferences. (E2)");
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_TRUE(seen.style & c.icon) << c.caption;
        EXPECT_TRUE(seen.style & wxOK);
        EXPECT_FALSE(seen.style & wxCANCEL) << c.caption;
        EXPECT_TRUE(seen.hasIcon);
    }
    EXPECT_EQ(Displays(), 2);
}

TEST_F(LogWindow, SeveralMessagesShowTheToolkitsDialogCountedOnce)
{
    wxLogError("Error - no write permission on this folder:\n%s\n", "/a");
    wxLogError("Error - no write permission on this folder:\n%s\n", "/b");
    wxLogWarning("Unable to save preferences. (E2)");
    bool wasMessageBox = true;
    // ExpectDialog<wxDialog> accepts any dialog; the callback records whether it was a
    // wxMessageDialog, which three pending messages must not produce.
    wxTEST_DIALOG(wxLog::FlushActive(), ExpectDialog<wxDialog>(wxID_OK, [&](wxDialog& dialog) {
                      wasMessageBox = dynamic_cast<wxMessageDialog*>(&dialog) != nullptr;
                  }));

    EXPECT_FALSE(wasMessageBox);
    EXPECT_EQ(Displays(), 1) << "once per display, not per message";

    // A second flush with nothing queued must neither show nor count anything.
    wxLog::FlushActive(); // nothing pending: nothing shown, nothing counted
    EXPECT_EQ(Displays(), 1);
}

} // namespace
