#include "app/listing/FolderOutline.h"

#include <gtest/gtest.h>

#include "app/listing/FoundFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// Records the walk as "H<level> <name>" and "E<level> <entry>" lines.
class RecordingOutline : public OutlineRenderer
{
public:
    std::vector<std::string> events;
    size_t failAfter = SIZE_MAX; // the renderer's file goes into error after this many events

    void Heading(int level, const wxString& folderName) override
    {
        events.push_back("H" + std::to_string(level) + " " + folderName.utf8_string());
    }
    void Entry(int level, const wxString& entryText) override
    {
        events.push_back("E" + std::to_string(level) + " " + entryText.utf8_string());
    }
    bool InError() const override { return events.size() >= failAfter; }
};

std::string Entry(int level, const std::string& name)
{
    return "E" + std::to_string(level) + " \"" + name + "\",\t????,\t????\n";
}

// The walk of the given file paths.
std::vector<std::string> Walk(const std::string& start, const std::vector<std::string>& paths, size_t failAfter = SIZE_MAX)
{
    wxArrayString found;
    for (const std::string& path : paths)
        found.Add(wxString::FromUTF8(path));
    RecordingOutline outline;
    outline.failAfter = failAfter;
    WalkFolderOutline(wxString::FromUTF8(start), FoundFiles::FromPaths(found), outline);
    return outline.events;
}

TEST(FolderOutline, HeadingsFromTheFirstLevelAFolderDepartsAt)
{
    struct Case
    {
        const char* what;
        std::string start;
        std::vector<std::string> paths;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"files only in the start folder", "/S", {"/S/a", "/S/b"}, {Entry(1, "a"), Entry(1, "b")}},
        {"a folder whose parent has no files", "/S", {"/S/p/q/x"}, {"H1 p", "H2 q", Entry(3, "x")}},
        {"from a/x to b/x", "/S", {"/S/a/x/1", "/S/b/x/2"},
         {"H1 a", "H2 x", Entry(3, "1"), "H1 b", "H2 x", Entry(3, "2")}},
        {"from a/b to a/c", "/S", {"/S/a/b/1", "/S/a/c/2"}, {"H1 a", "H2 b", Entry(3, "1"), "H2 c", Entry(3, "2")}},
        {"from deep back up", "/S", {"/S/a/b/1", "/S/c/2"}, {"H1 a", "H2 b", Entry(3, "1"), "H1 c", Entry(2, "2")}},
        {"the start folder's own files first", "/S", {"/S/a/1", "/S/2"}, {Entry(1, "2"), "H1 a", Entry(2, "1")}},
        {"the root as start folder", "/", {"/r", "/etc/e"}, {Entry(1, "r"), "H1 etc", Entry(2, "e")}},
        {"a start folder with a trailing separator", "/S/", {"/S/a", "/S/t/b"}, {Entry(1, "a"), "H1 t", Entry(2, "b")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(c.start, c.paths), c.events) << c.what;
}

TEST(FolderOutline, StopsOnceTheFileIsInError)
{
    // The first heading fails: nothing follows it.
    EXPECT_EQ(Walk("/S", {"/S/p/q/x", "/S/p/q/y"}, 1), (std::vector<std::string>{"H1 p"}));
    // The first entry fails: nothing follows it.
    EXPECT_EQ(Walk("/S", {"/S/x", "/S/y", "/S/p/z"}, 1), (std::vector<std::string>{Entry(1, "x")}));
}

// Found files are walked with folders compared name by name: "b-x" sorts after "b" and all that
// lies below it, so "b" is headed once, whatever the quote in whole lines would say. Names are
// shown as the outline shows them.
TEST(FolderOutline, FoundFilesHeadEachFolderOnce)
{
    wxArrayString paths;
    for (const char* path : {"/S/b-x/2", "/S/b/c/3", "/S/b/1", "/S/0", "/S/b/c\xE2\x80\xAE/4"})
        paths.Add(wxString::FromUTF8(path));
    const auto entry = [](int level, const std::string& name) {
        return "E" + std::to_string(level) + " \"" + name + "\",\t????,\t????\n";
    };
    RecordingOutline outline;
    WalkFolderOutline("/S", FoundFiles::FromPaths(paths), outline);
    EXPECT_EQ(outline.events, (std::vector<std::string>{entry(1, "0"), "H1 b", entry(2, "1"), "H2 c", entry(3, "3"),
                                                        "H2 c\\xE2\\x80\\xAE", entry(3, "4"), "H1 b-x",
                                                        entry(2, "2")}));
}

} // namespace
