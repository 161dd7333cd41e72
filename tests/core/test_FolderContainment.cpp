#include "app/listing/FolderContainment.h"

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

using testing_support::TempDir;

TEST(IsInsideFolder, ComparesWholeFolderNames)
{
    TempDir dir;
    dir.MakeFolder("data/sub");
    dir.MakeFolder("data2");
    dir.MakeFolder("other");
    ASSERT_EQ(symlink((dir / "data").c_str(), (dir / "other/into-data").c_str()), 0);
    const wxString root = dir.WxPath();
    struct Case
    {
        wxString folder;
        wxString path;
        bool inside;
    };
    const Case cases[] = {
        {root + "/data", root + "/data/list.csv", true},
        {root + "/data", root + "/data/sub/deeper/list.csv", true},
        {root + "/data/", root + "/data/list.csv", true},
        {root + "/data", root + "/data2/list.csv", false},
        {root + "/data", root + "/Data/list.csv", false},
        {root + "/data", root + "/other/../data/list.csv", true},
        // A link into the listed folder still leads inside it.
        {root + "/data", root + "/other/into-data/list.csv", true},
        {root + "/data/sub", root + "/data/list.csv", false},
        {"/", root + "/anything.csv", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInsideFolder(c.folder, c.path), c.inside) << c.folder << " / " << c.path;
}

// The listed folder reached under another name is still the listed folder: here through a bind
// mount, which needs the right to mount (the tests run as root on CI).
TEST(IsInsideFolder, RecognisesTheFolderUnderAnotherName)
{
    TempDir dir;
    dir.MakeFolder("data/sub");
    dir.MakeFolder("alias");
    dir.MakeFolder("elsewhere");
    if (mount((dir / "data").c_str(), (dir / "alias").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "bind mounts are not permitted here";
    const wxString root = dir.WxPath();
    EXPECT_TRUE(IsInsideFolder(root + "/data", root + "/alias/list.csv"));
    EXPECT_TRUE(IsInsideFolder(root + "/data", root + "/alias/sub/new/list.csv"));
    EXPECT_FALSE(IsInsideFolder(root + "/data", root + "/elsewhere/list.csv"));
    umount((dir / "alias").c_str());
}
