/*
 * Exercises how the main window keeps the last start and output folders in a preferences file. The
 * file is written when the window closes through QUIT and read back when the next window is built.
 * On reading, environment references are expanded, missing folders are replaced, and damaged lines
 * are reported and dropped. A failed save is reported by a notification or, when none can be
 * shown, a message box. All tests share one preferences file on disk, so most begin by removing
 * it, and each new window is built only after the previous one is gone so that it reads what was
 * saved.
 */
#include "app/MainFrame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stdpaths.h>

#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace gui_testing;
using testing_support::LogCapture;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    // Reads the old value before overwriting it so the destructor can put it back; setenv with
    // overwrite 1 replaces any existing value.
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        // m_had is kept apart from m_old because a variable set to an empty value and one not set
        // at all both leave m_old empty; only m_had tells the destructor whether to restore or
        // unset.
        m_had = std::getenv(name) != nullptr;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is stored, so the caller's string must outlive the object; the destructor
    // passes it to setenv or unsetenv again.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

// Creates the preferences folder first so the write succeeds on a fresh setup; the text is written
// exactly as given, which lets tests plant damaged content.
void WritePreferencesFile(const std::string& text)
{
    std::filesystem::create_directories(PreferencesFolder().utf8_string());
    std::ofstream(PreferencesFile().utf8_string()) << text;
}

// Closes the window the way QUIT does and waits until it is gone.
void Quit(FrameUnderTest& frame)
{
    // ProcessEventsUntil pumps events until the frame is gone; a failed ASSERT here returns only
    // from Quit, not from the calling test.
    Click(frame->m_quitButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame.IsGone(); }));
}

// The output chooser is answered with a file, list.csv, but only its folder is stored; next is
// built after the first frame's scope ends, so it reads the file that closing just wrote.
TEST(Preferences, ClosingWritesBothFoldersAndTheNextStartReadsThemBack)
{
    RemovePreferences();
    TempDir tree;
    tree.MakeFolder("in");
    tree.MakeFolder("out");
    {
        FrameUnderTest frame;
        frame->Show();
        ScriptedChoosers choosers;
        choosers.AnswerFolder(wxID_OK, PathIn(tree, "in"));
        Click(frame->m_startBrowseButton);
        choosers.AnswerFile(wxID_OK, PathIn(tree, "out/list.csv"));
        Click(frame->m_outputBrowseButton);
        Quit(frame);
    }
    const std::string stored = ReadFileBytes(PreferencesFile().utf8_string());
    EXPECT_NE(stored.find("[INIT]"), std::string::npos) << stored;
    EXPECT_NE(stored.find("LAST_PATHIN=" + tree / "in"), std::string::npos) << stored;
    EXPECT_NE(stored.find("LAST_PATHOUT=" + tree / "out"), std::string::npos) << stored;

    FrameUnderTest next;
    EXPECT_EQ(next->m_lastStartFolder, PathIn(tree, "in"));
    EXPECT_EQ(next->m_lastOutputFolder, PathIn(tree, "out"));
    EXPECT_TRUE(next->m_startFolder.empty()) << "the paths themselves are not remembered";
    EXPECT_TRUE(next->m_outputFile.empty());
}

TEST(Preferences, StoredFoldersAreExpandedOrReplacedByDocumentsWhenGone)
{
    TempDir tree;
    tree.MakeFolder("kept");
    // The start folder names the tree through an environment reference.
    const ScopedEnvironment reference("DIRSCRIBE_TEST_TREE", tree.Path().c_str());
    // LAST_PATHIN names the tree through the variable set above, while LAST_PATHOUT names a folder
    // that was never created, which the frame replaces with the platform documents folder.
    WritePreferencesFile("[INIT]\nLAST_PATHIN=${DIRSCRIBE_TEST_TREE}/kept\nLAST_PATHOUT=" + tree / "gone" + "\n");

    FrameUnderTest frame;
    EXPECT_EQ(frame->m_lastStartFolder, PathIn(tree, "kept"));
    EXPECT_EQ(frame->m_lastOutputFolder, wxStandardPaths::Get().GetDocumentsDir());
}

// Each name holds a sequence ($, ${...}, %, a backslash, a trailing backslash) that an expander
// could treat specially; the save and load round trip must give back the exact path.
TEST(Preferences, FolderNamesThatLookLikeVariablesReadBackAsTheyWere)
{
    TempDir tree;
    for (const char* name : {"$HOME", "${HOME}x", "50%", "a\\$b", "a\\%b", "tail\\"}) {
        tree.MakeFolder(name);
        tree.MakeFolder(std::string(name) + "/out");
        {
            FrameUnderTest frame;
            // Sets the remembered folders directly instead of through the choosers, then closes so
            // that they are saved.
            frame->m_lastStartFolder = PathIn(tree, name);
            frame->m_lastOutputFolder = PathIn(tree, std::string(name) + "/out");
            frame->Show();
            Quit(frame);
        }
        FrameUnderTest next;
        EXPECT_EQ(next->m_lastStartFolder, PathIn(tree, name));
        EXPECT_EQ(next->m_lastOutputFolder, PathIn(tree, std::string(name) + "/out"));
    }
}

// The file has two bad lines: a section header followed by stray text, and a line with no '='.
// Both must be reported at start, the sound lines must still be read, nothing must be reported at
// quit, and the rewritten file must keep neither bad text.
TEST(Preferences, DamagedFileIsReportedOnceAndRewrittenClean)
{
    RemovePreferences();
    TempDir tree;
    tree.MakeFolder("in");
    tree.MakeFolder("out");
    WritePreferencesFile("[INIT] stray\nLAST_PATHIN=" + tree / "in" + "\nthis line is damaged\nLAST_PATHOUT=" +
                         tree / "out" + "\n");
    // Keeps entries at wxLOG_Warning or more severe; lower wxLogLevel values are more severe, so
    // <= selects errors and warnings together.
    const auto problems = [](const LogCapture& log) {
        std::vector<wxString> seen;
        for (const LogCapture::Entry& entry : log.Entries())
            if (entry.level <= wxLOG_Warning)
                seen.push_back(entry.text);
        return seen;
    };
    {
        LogCapture log;
        FrameUnderTest frame;
        EXPECT_EQ(problems(log).size(), 2u) << "each damaged line is reported at the start";
        EXPECT_EQ(frame->m_lastStartFolder, PathIn(tree, "in")) << "the sound lines still count";
        EXPECT_EQ(frame->m_lastOutputFolder, PathIn(tree, "out"));
        frame->Show();
        // A second capture made just before quitting separates what closing logs from what the
        // start logged.
        LogCapture atQuit;
        Quit(frame);
        // The streamed front() runs only when the expectation fails, that is when the vector is
        // not empty.
        EXPECT_TRUE(problems(atQuit).empty()) << problems(atQuit).front();
    }
    const std::string stored = ReadFileBytes(PreferencesFile().utf8_string());
    EXPECT_EQ(stored.find("damaged"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("stray"), std::string::npos) << stored;

    LogCapture log;
    FrameUnderTest next;
    EXPECT_TRUE(problems(log).empty()) << problems(log).front();
    EXPECT_EQ(next->m_lastStartFolder, PathIn(tree, "in"));
    EXPECT_EQ(next->m_lastOutputFolder, PathIn(tree, "out"));
    RemovePreferences();
}

// After both folders are deleted, the second pair of choosers must open at the nearest ancestor
// that still exists, a for a/b/c and x for x/y/z, and the file chooser still offers list.csv.
TEST(Preferences, DeletedFoldersGiveWayToTheirNearestExistingAncestor)
{
    TempDir tree;
    tree.MakeFolder("a/b/c");
    tree.MakeFolder("x/y/z");
    FrameUnderTest frame;
    ScriptedChoosers choosers;
    choosers.AnswerFolder(wxID_OK, PathIn(tree, "a/b/c"));
    Click(frame->m_startBrowseButton);
    choosers.AnswerFile(wxID_OK, PathIn(tree, "x/y/z/list.csv"));
    Click(frame->m_outputBrowseButton);

    std::filesystem::remove_all(tree / "a/b");
    std::filesystem::remove_all(tree / "x/y");
    choosers.AnswerFolder(wxID_CANCEL);
    Click(frame->m_startBrowseButton);
    choosers.AnswerFile(wxID_CANCEL);
    Click(frame->m_outputBrowseButton);

    // Index 1 is the chooser shown after the deletion; index 0 is the one answered before it.
    ASSERT_EQ(choosers.FolderChoosers().size(), 2u);
    EXPECT_EQ(choosers.FolderChoosers()[1].folder, PathIn(tree, "a"));
    ASSERT_EQ(choosers.FileChoosers().size(), 2u);
    EXPECT_EQ(choosers.FileChoosers()[1].folder, PathIn(tree, "x"));
    EXPECT_EQ(choosers.FileChoosers()[1].fileName, "list.csv");
}

// First, an ordinary notice must close together with the window. Then a plain file sits where the
// preferences folder belongs, so saving fails with E2, and that notice must stay live after the
// window is gone.
TEST(Preferences, FolderThatCannotBeCreatedIsReportedAndTheReportOutlivesTheWindow)
{
    RemovePreferences();
    notification_server::CloseAll();
    {
        // An ordinary notice goes with the window.
        FrameUnderTest frame;
        frame->DoNotify("Execution complete.", wxICON_INFORMATION);
        ASSERT_EQ(notification_server::LiveCount(), 1);
        Quit(frame);
        EXPECT_EQ(notification_server::LiveCount(), 0);
    }

    // A plain file where the preferences folder belongs: no one, not even root, can create it.
    RemovePreferences();
    std::ofstream(PreferencesFolder().utf8_string()) << "in the way";
    {
        FrameUnderTest frame;
        frame->Show();
        Quit(frame);
    }
    // The blocking file still holds its text, so the failed save did not write over it.
    EXPECT_EQ(ReadFileBytes(PreferencesFolder().utf8_string()), "in the way");
    EXPECT_EQ(notification_server::LiveCount(), 1) << "the report must still be on screen";
    notification_server::CloseAll();
    EXPECT_NE(notification_server::History().find("Unable to save preferences. (E2)"), std::string::npos)
        << notification_server::History();
    RemovePreferences();
}

// Pointing the session bus address at a path that does not exist keeps notifications from being
// shown; the probe checks this and skips the test if a notification still appears.
TEST(Preferences, SaveFailureThatCannotBeNotifiedIsShownInTheLogWindow)
{
    // While the test runs, this process cannot reach the notification server.
    const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    FrameUnderTest probe;
    probe->DoNotify("probe", wxICON_INFORMATION);
    if (probe->m_notification->WasShown())
        GTEST_SKIP() << "this process had reached the notification server before; run the test on its own";

    RemovePreferences();
    std::ofstream(PreferencesFolder().utf8_string()) << "in the way";
    FrameUnderTest frame;
    frame->Show();
    MessageBoxSeen seen;
    // With no notification possible, the save failure must appear as a warning message box, which
    // the scripted dialog closes with OK.
    wxTEST_DIALOG(Quit(frame), ExpectMessageBox(wxID_OK, &seen));
    EXPECT_EQ(seen.message, "Unable to save preferences. (E2)");
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    RemovePreferences();
}

} // namespace
