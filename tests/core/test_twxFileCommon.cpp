/*
 * Tests the twFileCommon text and path helpers with tables of inputs: quoting CSV fields, escaping
 * ampersands and less-than signs, splitting tokens and lists with quote handling, and splitting
 * paths into folder, name and extension. NearestExistingFolder is checked to fall back to the
 * documents folder. CanWriteFile is checked to log its first failing check as one error ending in
 * the full path. Permission cases run as an ordinary user so that folder and file modes take
 * effect.
 */
#include "Common/twxFileCommon.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

using testing_support::LogCapture;
using testing_support::RunUnprivileged;
using testing_support::TempDir;

namespace {

struct TextCase
{
    const char* input;
    const char* expected;
};

// QuoteField wraps the text in double quotes and doubles inner quotes. It turns a CR LF pair into
// a lone line feed and leaves lone line feeds and commas as they are.
TEST(TextServices, QuoteField)
{
    const TextCase cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b", "\"a\"\"b\""},
        {"two\r\nlines", "\"two\nlines\""},
        {"lone\nfeed", "\"lone\nfeed\""},
        {"My,Files", "\"My,Files\""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(twFileCommon::QuoteField(c.input), c.expected) << c.input;
}

// EscapeAmpersands touches only "&", so an existing entity gets escaped again; EscapeLessThan
// touches only "<", leaving ">" and quotes alone.
TEST(TextServices, EscapesShowEveryCharacterAsItIs)
{
    const TextCase ampersands[] = {
        {"", ""},
        {"R&D", "R&amp;D"},
        // A name that really holds "&amp;" must read "&amp;" in the report, not "&".
        {"R&amp;D", "R&amp;amp;D"},
        {"&lt;", "&amp;lt;"},
        {"a<b>c", "a<b>c"},
    };
    for (const TextCase& c : ampersands)
        EXPECT_EQ(twFileCommon::EscapeAmpersands(c.input), c.expected) << c.input;

    const TextCase lessThan[] = {{"", ""}, {"a<b", "a&lt;b"}, {"<<", "&lt;&lt;"}, {"a>b\"", "a>b\""}};
    for (const TextCase& c : lessThan)
        EXPECT_EQ(twFileCommon::EscapeLessThan(c.input), c.expected) << c.input;
}

// NextToken returns the text before the first delimiter outside quotes and leaves what follows
// that delimiter in its argument. A quoted token loses its quotes, and doubled quotes collapse to
// one. Blanks inside an unquoted token stay. With no delimiter the whole text is taken and the
// rest is empty.
TEST(TextServices, NextToken)
{
    struct Case
    {
        const char* text;
        char delimiter;
        const char* token;
        const char* rest;
    };
    const Case cases[] = {
        {"a;b;c", ';', "a", "b;c"},
        {"abc", ';', "abc", ""},
        {";b", ';', "", "b"},
        {"\"x;y\";z", ';', "x;y", "z"},
        {"\"a\"\"b\",rest", ',', "a\"b", "rest"},
        {" lead ;", ';', " lead ", ""},
        {"\"C:\\A B\",\"n.txt\",\t12", ',', "C:\\A B", "\"n.txt\",\t12"},
        {"\"q\"tail", '"', "q", "tail"},
    };
    for (const Case& c : cases) {
        wxString text = c.text;
        EXPECT_EQ(twFileCommon::NextToken(text, c.delimiter), c.token) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

// A trailing empty piece is dropped, but leading and inner empty pieces are kept. Blanks around an
// unquoted piece are trimmed, while a quoted piece keeps its own. Empty input gives no pieces.
TEST(TextServices, SplitList)
{
    struct Case
    {
        const char* text;
        std::vector<const char*> pieces;
    };
    const Case cases[] = {
        {"*.txt;*.doc", {"*.txt", "*.doc"}},
        {"*.txt;", {"*.txt"}},
        {";*.txt", {"", "*.txt"}},
        {"*.txt;;*.doc", {"*.txt", "", "*.doc"}},
        {"\"a;b\";*.c", {"a;b", "*.c"}},
        // Blanks around a piece are how people type lists, not part of a pattern; a quoted piece
        // keeps its own.
        {"*.txt; *.doc", {"*.txt", "*.doc"}},
        {" *.txt ;\t*.doc\t", {"*.txt", "*.doc"}},
        {"*.txt; ", {"*.txt"}},
        {"*.txt; ;*.doc", {"*.txt", "", "*.doc"}},
        {"my file*.txt", {"my file*.txt"}},
        {"\" *.txt \"; *.doc", {" *.txt ", "*.doc"}},
        {" \"a b\"  ;x", {"a b", "x"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const wxArrayString pieces = twFileCommon::SplitList(c.text);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.text;
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i], c.pieces[i]) << c.text;
    }
}

// GetFolderPart resolves "..", so "/out/sub/.." becomes "/out". A file at the root has "/" as its
// folder, and the extension keeps its letter case.
TEST(PathParts, FolderNameAndExtension)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"/out/list.csv", "/out", "list.csv", "csv"},
        {"/out/REPORT.PDF", "/out", "REPORT.PDF", "PDF"},
        {"/out/noext", "/out", "noext", ""},
        {"/out/sub/../a.b.txt", "/out", "a.b.txt", "txt"},
        {"/list.csv", "/", "list.csv", "csv"},
        // "$" is an ordinary character of a Linux file name, not a variable.
        {"/out/price$HOME.csv", "/out", "price$HOME.csv", "csv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(twFileCommon::GetFolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(twFileCommon::GetNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(twFileCommon::GetExtensionPart(c.path), c.extension) << c.path;
    }
}

// A missing path walks up to its nearest existing ancestor, and an existing folder comes back as
// is. Empty, root, relative or wholly missing paths all give AppDocumentsFolder.
TEST(NearestExistingFolder, WalksUpToAnExistingFolder)
{
    TempDir dir;
    dir.MakeFolder("kept");
    EXPECT_EQ(twFileCommon::NearestExistingFolder(dir.WxPath() + "/kept/gone/too"), dir.WxPath() + "/kept");
    EXPECT_EQ(twFileCommon::NearestExistingFolder(dir.WxPath() + "/kept"), dir.WxPath() + "/kept");

    const wxString documents = twFileCommon::AppDocumentsFolder();
    for (const char* unsuitable : {"", "/", "relative/folder", "/no-such-folder-here/x"})
        EXPECT_EQ(twFileCommon::NearestExistingFolder(unsuitable), documents) << unsuitable;
}

// The missing-folder case is checked apart because its message holds the temporary path. Unlike
// NearestExistingFolder, CanWriteFile rejects a missing parent folder. A bare relative name is
// reported as a missing folder, while a new or existing file in an existing folder passes with
// nothing logged.
TEST(CanWriteFile, FirstFailingCheckIsLoggedWithTheFullPath)
{
    TempDir dir;
    dir.MakeFile("existing.csv", "x");
    struct Case
    {
        wxString path;
        const char* message; // null: the file can be written
    };
    const Case cases[] = {
        {"", "Error - invalid filename:\n\n"},
        {"list.csv", "Error - folder does not exist:\nlist.csv\n"},
        {dir.WxPath() + "/missing/list.csv", nullptr},
        {dir.WxPath() + "/new.csv", nullptr},
        {dir.WxPath() + "/existing.csv", nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const bool ok = twFileCommon::CanWriteFile(wxFileName(c.path));
        if (c.path.Contains("/missing/")) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(log.Errors(), std::vector<wxString>{"Error - folder does not exist:\n" + c.path + "\n"});
            continue;
        }
        EXPECT_EQ(ok, c.message == nullptr) << c.path;
        if (c.message)
            EXPECT_EQ(log.Errors(), std::vector<wxString>{c.message}) << c.path;
        else
            EXPECT_TRUE(log.Errors().empty()) << c.path;
    }
}

// The modes block writes only for a non-root user. The folder holding the read-only file is set to
// 0777, so the file's own 0444 mode is what fails, which brings the "in use" message rather than
// the folder one. Both errors are logged in call order.
TEST(CanWriteFile, PermissionChecksRunAsAnOrdinaryUser)
{
    TempDir dir;
    dir.MakeFolder("locked");
    dir.MakeFile("open/readonly.csv", "x");
    chmod((dir / "locked").c_str(), 0555);
    chmod((dir / "open").c_str(), 0777);
    chmod((dir / "open/readonly.csv").c_str(), 0444);
    const wxString lockedTarget = dir.WxPath() + "/locked/list.csv";
    const wxString readOnly = dir.WxPath() + "/open/readonly.csv";

    EXPECT_TRUE(RunUnprivileged([&] {
        LogCapture log;
        EXPECT_FALSE(twFileCommon::CanWriteFile(wxFileName(lockedTarget)));
        EXPECT_FALSE(twFileCommon::CanWriteFile(wxFileName(readOnly)));
        EXPECT_EQ(log.Errors(),
                  (std::vector<wxString>{"Error - no write permission on this folder:\n" + lockedTarget + "\n",
                                         "Error - File is in use, or you do not have write permission:\n" +
                                             readOnly + "\n"}));
    }));
}

} // namespace
