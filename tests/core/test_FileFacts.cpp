#include "app/listing/FileFacts.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "app/listing/FileSearch.h"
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

// The lines come out in whole-line order without sorting whole lines: random trees of names made
// of the bytes that decide that order (quotes, '-', ' ', ',', '.', capitals, UTF-8 and bytes that
// are not) give the same lines as the plain sort of every file's line.
TEST(FileFacts, SortedPerFolderAsWholeLinesSort)
{
    const std::vector<std::string> pieces = {"a", "b", "B", "-", ".", " ", "\"", ",", "\xC3\xA9", "\xE9",
                                             "\\xE9", "z", "\t", "~"};
    std::mt19937 random(20240601);
    const auto name = [&] {
        std::string text;
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
            text += pieces[random() % pieces.size()];
        // Only dots would name the folder itself or its parent.
        return text.find_first_not_of('.') == std::string::npos ? "d" + text : text;
    };
    for (int round = 0; round < 8; ++round) {
        TempDir dir;
        std::vector<std::string> folders = {""};
        for (int f = 0; f < 12; ++f) {
            const std::string parent = folders[random() % folders.size()];
            folders.push_back(parent + name() + "/");
        }
        for (int i = 0; i < 60; ++i) {
            const std::string file = folders[random() % folders.size()] + name();
            if (std::find(folders.begin(), folders.end(), file + "/") != folders.end())
                continue;
            dir.MakeFile("S/" + file, std::string(random() % 3, 'x'), 1700000000 + static_cast<int>(random() % 2) * 86400);
        }
        FoundFiles found;
        SearchContext context;
        // Two pieces: files whose names start with "a" are found twice.
        wxArrayString filespecPieces;
        filespecPieces.Add(wxString());
        filespecPieces.Add("a*");
        CollectFiles(dir.WxPath() + "/S", filespecPieces, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN, found, context);
        ASSERT_FALSE(found.empty());
        for (const LineLayout layout : {LineLayout::CsvRow, LineLayout::RecordLine}) {
            std::vector<std::string> expected;
            FileFactsReader reader;
            for (const wxString& path : found.Paths())
                expected.push_back(FormatLine(reader.Read(path), layout));
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(SortedLines(found, layout), expected) << "round " << round;
        }
    }
}

} // namespace
