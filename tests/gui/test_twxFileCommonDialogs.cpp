/*
 * Drives the file helper dialogs through scripted answers: the overwrite confirmation, the output
 * file chooser and the folder chooser. SelectOutputFile takes folder, path and extension by
 * reference; on OK it rewrites all three from the chooser's reply, and on Cancel it leaves them
 * unchanged. The tests check both what each chooser was opened with and what came back to the
 * caller.
 */
#include "Common/twxFileCommon.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace gui_testing;
using testing_support::TempDir;

namespace {

TEST(ConfirmOverwrite, AsksWithThePathAndReturnsTheAnswer)
{
    struct Case
    {
        const char* path;
        int answer;
        const char* message;
    };
    const Case cases[] = {
        {"/out/list.csv", wxID_YES, "File already exists:\n\n/out/list.csv\n\nDo you want to Overwrite the file?\n"},
        {"", wxID_NO, "File already exists!\n\nDo you want to Overwrite the file?\n"},
    };
    for (const Case& c : cases) {
        MessageBoxSeen seen;
        int result = 0;
        wxTEST_DIALOG(result = twFileCommon::ConfirmOverwrite(nullptr, c.path), ExpectMessageBox(c.answer, &seen));
        EXPECT_EQ(result, c.answer);
        EXPECT_EQ(seen.message, c.message);
        EXPECT_EQ(seen.caption, "Warning");
        EXPECT_EQ(seen.style & (wxYES_NO | wxICON_WARNING), wxYES_NO | wxICON_WARNING);
        EXPECT_FALSE(seen.style & wxNO_DEFAULT) << "Yes is the default";
        EXPECT_TRUE(seen.hasIcon);
    }
}

TEST(SelectOutputFile, ExtensionComesBackInLowerCaseWhileThePathKeepsItsCase)
{
    TempDir tree;
    tree.MakeFolder("reports");
    const wxString chosen = wxString::FromUTF8(tree / "reports/LIST.CSV");
    ScriptedChoosers choosers;
    choosers.AnswerFile(wxID_OK, chosen);

    // The folder passed in does not exist below reports. The chooser must open in reports, its
    // nearest existing ancestor, and offer old.pdf from the previous path while ignoring that
    // path's folder.
    wxString folder = wxString::FromUTF8(tree / "reports/gone/deeper");
    wxString path = "/elsewhere/old.pdf";
    wxString extension;
    // With an empty last argument the chooser gets the default title checked below.
    EXPECT_EQ(twFileCommon::SelectOutputFile(nullptr, "CSV (*.csv)|*.csv", folder, path, extension, ""), wxID_OK);
    // The path keeps LIST.CSV as chosen, the extension comes back lowered to csv, and the folder
    // becomes the chosen file's folder.
    EXPECT_EQ(path, chosen);
    EXPECT_EQ(extension, "csv");
    EXPECT_EQ(folder, wxString::FromUTF8(tree / "reports"));

    ASSERT_EQ(choosers.FileChoosers().size(), 1u);
    EXPECT_EQ(choosers.FileChoosers()[0].title, "Select Output File Name...");
    EXPECT_EQ(choosers.FileChoosers()[0].folder, wxString::FromUTF8(tree / "reports"));
    EXPECT_EQ(choosers.FileChoosers()[0].fileName, "old.pdf");
}

TEST(SelectOutputFile, TypedNameWithoutExtensionGetsTheChosenTypes)
{
    const char* const types = "Comma Separated (*.csv)|*.csv|Plain Text (*.txt)|*.txt|"
                              "HTML Format (*.htm)|*.htm|PDF Format (*.pdf)|*.pdf||";
    struct Case
    {
        const char* wildcard;
        const char* typed;
        int filterIndex;
        const char* written;
        const char* extension;
    };
    // filterIndex counts description and pattern pairs from zero, so 3 is PDF and 1 is Plain Text.
    // With -1 the chooser's opening type, here the first, is used. A typed extension, even an
    // unlisted one like tar, is kept, while a bare trailing dot takes the type's extension.
    // Patterns with no fixed extension, * and log*, add nothing and give an empty extension.
    const Case cases[] = {
        {types, "report", 3, "report.pdf", "pdf"},
        {types, "report", 1, "report.txt", "txt"},
        {types, "report", -1, "report.csv", "csv"}, // the type the chooser opened with
        {types, "report.", 3, "report.pdf", "pdf"},
        {types, "Report.CSV", 3, "Report.CSV", "csv"}, // a typed extension wins
        {types, "archive.tar", 2, "archive.tar", "tar"},
        {"HTML (*.htm;*.html)|*.htm;*.html", "page", 0, "page.htm", "htm"},
        {"All files (*)|*", "notes", 0, "notes", ""},
        {"Logs (log*)|log*", "notes", 0, "notes", ""},
    };
    TempDir tree;
    for (const Case& c : cases) {
        ScriptedChoosers choosers;
        twFileCommon::ChooserReply reply;
        reply.result = wxID_OK;
        // The reply path is the tree plus exactly what was typed, so each case varies only the
        // name part.
        reply.path = tree.WxPath() + "/" + c.typed;
        reply.folder = tree.WxPath();
        reply.filterIndex = c.filterIndex;
        choosers.AnswerFile(reply);

        wxString folder = tree.WxPath();
        wxString path;
        wxString extension;
        EXPECT_EQ(twFileCommon::SelectOutputFile(nullptr, c.wildcard, folder, path, extension, ""), wxID_OK);
        EXPECT_EQ(path, tree.WxPath() + "/" + c.written) << c.typed << " " << c.filterIndex;
        EXPECT_EQ(extension, c.extension) << c.typed << " " << c.filterIndex;
    }
}

TEST(SelectOutputFile, FolderIsTheChosenFilesEvenWhenTheChooserShowedAnother)
{
    TempDir tree;
    tree.MakeFolder("shown");
    tree.MakeFolder("typed");
    ScriptedChoosers choosers;
    // A full path typed into the name field while the chooser showed another folder.
    twFileCommon::ChooserReply reply;
    reply.result = wxID_OK;
    reply.path = PathIn(tree, "typed/list.csv");
    reply.folder = PathIn(tree, "shown");
    choosers.AnswerFile(reply);

    wxString folder = PathIn(tree, "shown");
    wxString path;
    wxString extension;
    // The folder must come from the returned path's parent, typed, not from the reply's folder,
    // shown.
    EXPECT_EQ(twFileCommon::SelectOutputFile(nullptr, "CSV (*.csv)|*.csv", folder, path, extension, ""), wxID_OK);
    EXPECT_EQ(path, PathIn(tree, "typed/list.csv"));
    EXPECT_EQ(folder, PathIn(tree, "typed"));
}

TEST(SelectOutputFile, CancelLeavesTheArgumentsAlone)
{
    ScriptedChoosers choosers;
    choosers.AnswerFile(wxID_CANCEL);
    wxString folder = "/tmp";
    wxString path = "/tmp/a.txt";
    wxString extension = "txt";
    EXPECT_EQ(twFileCommon::SelectOutputFile(nullptr, "*.txt", folder, path, extension, "T"), wxID_CANCEL);
    EXPECT_EQ(folder, "/tmp");
    EXPECT_EQ(path, "/tmp/a.txt");
    EXPECT_EQ(extension, "txt");
}

TEST(SelectFolder, FolderThatIsGoneOpensInTheApplicationDocumentsFolder)
{
    ScriptedChoosers choosers;
    choosers.AnswerFolder(wxID_CANCEL);
    wxString folder = "/no/such/folder";
    EXPECT_EQ(twFileCommon::SelectFolder(nullptr, folder, "T"), wxID_CANCEL);
    EXPECT_EQ(folder, "/no/such/folder");
    ASSERT_EQ(choosers.FolderChoosers().size(), 1u);
    // A missing folder opens the chooser in the application's documents folder rather than at an
    // existing ancestor; on Cancel the caller's string is left as it was.
    EXPECT_EQ(choosers.FolderChoosers()[0].folder, twFileCommon::AppDocumentsFolder());
    EXPECT_EQ(choosers.FolderChoosers()[0].title, "T");
}

} // namespace
