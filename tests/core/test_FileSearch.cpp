/*
 * Tests CollectFiles on small temporary trees. The cases cover how search flags and split filespec
 * pieces choose files, that links to folders are not followed, that names which are not UTF-8 keep
 * their bytes, and how unreadable or missing folders are handled. Results are compared as sorted
 * paths relative to the start folder, and each case also checks the returned count or the problems
 * recorded in the SearchContext.
 */
#include "app/listing/FileSearch.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Common/twxFileCommon.h"
#include "app/listing/FileFacts.h"
#include "app/listing/NativeNames.h"
#include "tests/support/TestSupport.h"

using testing_support::RunUnprivileged;
using testing_support::TempDir;

namespace {

// Found paths relative to the start folder, sorted: the search order is not part of the result.
std::vector<std::string> Relative(const wxArrayString& found, const TempDir& dir)
{
    std::vector<std::string> names;
    for (const wxString& path : found)
        names.push_back(path.Mid(dir.WxPath().length() + 1).utf8_string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CollectFiles, FlagsAndFilespecPieces)
{
    TempDir dir;
    for (const char* file : {"a.txt", "b.doc", ".hidden.txt", "sub/c.txt", "sub/.hdir/d.txt", ".hdir/e.txt"})
        dir.MakeFile(file);
    struct Case
    {
        const char* filespec; // split like the form's entry; null: no filespec
        int flags;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN,
         {".hdir/e.txt", ".hidden.txt", "a.txt", "b.doc", "sub/.hdir/d.txt", "sub/c.txt"}},
        {nullptr, wxDIR_FILES | wxDIR_HIDDEN, {".hidden.txt", "a.txt", "b.doc"}},
        {nullptr, wxDIR_FILES | wxDIR_DIRS, {"a.txt", "b.doc", "sub/c.txt"}},
        {nullptr, wxDIR_FILES, {"a.txt", "b.doc"}},
        // A wildcard matches a leading dot only when hidden files are included.
        {"*.txt", wxDIR_FILES | wxDIR_DIRS, {"a.txt", "sub/c.txt"}},
        {"*.txt", wxDIR_FILES, {"a.txt"}},
        // The empty middle piece lists every file once more.
        {"*.txt;;*.doc", wxDIR_FILES | wxDIR_DIRS, {"a.txt", "a.txt", "b.doc", "b.doc", "sub/c.txt", "sub/c.txt"}},
        {"*.txt;", wxDIR_FILES | wxDIR_DIRS, {"a.txt", "sub/c.txt"}},
        // Blanks after a ';' are how lists are typed; a quoted blank belongs to the pattern.
        {"*.txt; *.doc", wxDIR_FILES | wxDIR_DIRS, {"a.txt", "b.doc", "sub/c.txt"}},
        {"\" *.txt\"", wxDIR_FILES | wxDIR_DIRS, {}},
        {"\"b;x\";?.doc", wxDIR_FILES, {"b.doc"}},
    };
    for (const Case& c : cases) {
        SearchContext context;
        wxArrayString found;
        // A null filespec passes no pieces at all. "*.txt;" finds the same files as "*.txt", while
        // the empty piece in "*.txt;;*.doc" adds every file again.
        const wxArrayString pieces = c.filespec ? twFileCommon::SplitList(c.filespec) : wxArrayString();
        // The returned total must equal found's size, including duplicates from several pieces.
        const std::uint64_t total = CollectFiles(dir.WxPath(), pieces, c.flags, found, context);
        EXPECT_EQ(Relative(found, dir), c.expected) << (c.filespec ? c.filespec : "(none)") << " flags " << c.flags;
        EXPECT_EQ(total, found.size());
        EXPECT_TRUE(context.problems.empty());
    }
}

TEST(CollectFiles, FollowsNoLinkToAFolderButListsLinksToFiles)
{
    TempDir dir;
    dir.MakeFile("a.txt");
    dir.MakeFile("sub/b.txt");
    // sub/loop points back at the start folder, so following it would list the tree again without
    // end; only the link to a file may appear.
    ASSERT_EQ(symlink("..", (dir / "sub/loop").c_str()), 0);
    ASSERT_EQ(symlink("a.txt", (dir / "link.txt").c_str()), 0);
    wxArrayString found;
    SearchContext context;
    // Even given with a trailing slash, the start must yield paths without a doubled separator, or
    // Relative would cut them one character off.
    CollectFiles(dir.WxPath() + "/", wxArrayString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN, found, context);
    EXPECT_EQ(Relative(found, dir), (std::vector<std::string>{"a.txt", "link.txt", "sub/b.txt"}));
}

TEST(CollectFiles, NameThatIsNotUtf8IsListedOnceWithItsRealFacts)
{
    TempDir dir;
    dir.MakeFile("bad\xE9name.txt", "12345", 1700000000);
    wxArrayString found;
    SearchContext context;
    ASSERT_EQ(CollectFiles(dir.WxPath(), wxArrayString(), wxDIR_FILES, found, context), 1u);
    const FileFacts facts = FileFactsReader().Read(found[0]);
    // The shown name spells the bad byte out as \xE9, while size and time come from the real file.
    EXPECT_EQ(facts.name, "\"bad\\xE9name.txt\"");
    EXPECT_EQ(facts.size, "5");
    EXPECT_EQ(facts.modified, "2023-11-14 22:13:20");
    // PathToBytes gives back the exact bytes on disk.
    EXPECT_EQ(PathToBytes(found[0]), dir / "bad\xE9name.txt");
}

TEST(CollectFiles, UnreadableFolderIsReportedOnceAndTheRestIsListed)
{
    TempDir dir;
    dir.MakeFile("a.txt");
    dir.MakeFile("locked/b.txt");
    // Mode 0 on locked; the search runs unprivileged because root would still read it.
    chmod((dir / "locked").c_str(), 0);
    const wxString start = dir.WxPath();
    EXPECT_TRUE(RunUnprivileged([&] {
        SearchContext context;
        wxArrayString found;
        // Two pieces read the tree once: one problem for the folder, not one per piece.
        EXPECT_EQ(CollectFiles(start, twFileCommon::SplitList("*.txt;a*"), wxDIR_FILES | wxDIR_DIRS, found, context),
                  2u);
        // The count of 2 above is a.txt, found once by each piece; b.txt inside locked is never
        // reached.
        ASSERT_EQ(context.problems.size(), 1u);
        EXPECT_TRUE(context.problems[0].StartsWith("Cannot enumerate files in directory '" + start + "/locked'"))
            << context.problems[0];
    }));
}

TEST(CollectFiles, MissingStartFolderFindsNothingSilently)
{
    TempDir dir;
    SearchContext context;
    wxArrayString found;
    // Unlike the unreadable folder above, a missing start adds nothing to context.problems.
    EXPECT_EQ(CollectFiles(dir.WxPath() + "/gone", wxArrayString(), wxDIR_FILES | wxDIR_DIRS, found, context), 0u);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(context.problems.empty());
}

} // namespace
