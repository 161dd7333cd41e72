#include "app/listing/FileFacts.h"

#include <gtest/gtest.h>

#include "app/listing/NativeNames.h"
#include "tests/support/TestSupport.h"

using testing_support::TempDir;

namespace {

TEST(FileFacts, ModificationTimeIsLocalTimeWithAFourDigitYear)
{
    const struct
    {
        std::time_t modified;
        const char* text;
    } cases[] = {
        {1700000000, "2023-11-14 22:13:20"},
        {-1, "1969-12-31 23:59:59"},
        {-30641716800, "0999-01-01 12:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModifiedText(c.modified), c.text) << c.modified;
}

// A reader makes each time's text once; the first file it reads must never be taken for one it
// has seen, whatever its time.
TEST(FileFacts, FirstFileReadGetsItsOwnTime)
{
    TempDir dir;
    dir.MakeFile("old.txt", "x", -1);
    EXPECT_EQ(FileFactsReader().Read(dir.WxPath() + "/old.txt").modified, "1969-12-31 23:59:59");
}

// Names that are not valid UTF-8, in the folder or the file name, are shown with the bad bytes
// spelled out, in every layout, among ordinary names.
TEST(FileFacts, NamesThatAreNotUtf8AreShownVisiblyInEveryLine)
{
    TempDir dir;
    dir.MakeFile("ok.txt", "1", 1700000000);
    dir.MakeFile("bad\xFF\xFEname.txt", "22", 1700000000);
    dir.MakeFile("folder\xE9/inner.txt", "333", 1700000000);
    wxArrayString files;
    for (const char* name : {"ok.txt", "bad\xFF\xFEname.txt", "folder\xE9/inner.txt"})
        files.Add(PathFromBytes((dir / name).c_str()));
    const std::string root = "\"" + dir.Path();

    EXPECT_EQ(SortedLines(files, LineLayout::CsvRow),
              (std::vector<std::string>{
                  root + "\",\"bad\\xFF\\xFEname.txt\",2023-11-14 22:13:20,2\n",
                  root + "\",\"ok.txt\",2023-11-14 22:13:20,1\n",
                  root + "/folder\\xE9\",\"inner.txt\",2023-11-14 22:13:20,3\n",
              }));
    EXPECT_EQ(SortedLines(files, LineLayout::RecordLine)[0],
              root + "\",\"bad\\xFF\\xFEname.txt\",\t2,\t2023-11-14 22:13:20\n");
}

} // namespace
