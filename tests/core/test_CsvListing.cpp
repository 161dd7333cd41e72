/*
 * Checks the CSV listing writer byte for byte against rows built in the test. The cases cover
 * header variants, names that need quoting, a sparse large file, files whose facts cannot be read,
 * and the output failures shared with the plain-text writer. Each test builds a ListingFixture
 * tree, collects or hand-picks the files, fills ListingSettings through CsvSettings, and compares
 * what lands on disk, BOM and CR LF included.
 */
#include <algorithm>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/listing/ListingWriters.h"
#include "tests/core/ListingFixture.h"

using testing_support::LogCapture;
using testing_support::ReadFileBytes;
using testing_support::RunUnprivileged;

namespace {

// Writes list.csv beside the fixture's S folder and starts at S; the filespec settings come from
// the caller.
ListingSettings CsvSettings(const ListingFixture& fixture, bool useFilespec, const wxString& filespec)
{
    ListingSettings settings;
    settings.outputFile = wxString::FromUTF8(fixture.dir / "list.csv");
    settings.startFolder = wxString::FromUTF8(fixture.start);
    settings.useFilespec = useFilespec;
    settings.filespec = filespec;
    return settings;
}

TEST(CsvListing, WholeFileByteForByte)
{
    ListingFixture fixture;
    // Each row for a file directly in S starts with the quoted start folder and a comma.
    const std::string s = "\"" + fixture.start + "\",";
    const std::string date = ListingFixture::kFixtureDate;
    // Every .txt file matches two pieces and is listed twice; capitals sort first; the rows of a
    // folder come before those of its sub-folders. A name's own line feed stays a bare line feed
    // inside its quotes (written here as \x01, which OnDisk leaves alone): the CSV gives the name back.
    const std::string rows = s + "\"R&D.txt\"," + date + ",2\n" + s + "\"R&D.txt\"," + date + ",2\n" +
                             s + "\"Zeta.txt\"," + date + ",1\n" + s + "\"Zeta.txt\"," + date + ",1\n" +
                             s + "\"a,b.txt\"," + date + ",12\n" + s + "\"a,b.txt\"," + date + ",12\n" +
                             s + "\"big.bin\"," + date + ",5368709120\n" +
                             s + "\"line\x01" "feed.txt\"," + date + ",1\n" + s + "\"line\x01" "feed.txt\"," + date + ",1\n" +
                             s + "\"q\"\"uote.txt\"," + date + ",0\n" + s + "\"q\"\"uote.txt\"," + date + ",0\n" +
                             s + "\"zeta.txt\"," + date + ",1\n" + s + "\"zeta.txt\"," + date + ",1\n" +
                             "\"" + fixture.start + "/sub/deeper\",\"x.doc\"," + date + ",3\n";
    // Collected once for all cases; the settings' filespec does not change this list, only the
    // header. a,b.txt matches both *.txt and *.t*, so it is listed twice, while big.bin and x.doc
    // appear once.
    const wxArrayString found = fixture.Found("*.txt;*.t*;*.doc;*.bin");

    struct Case
    {
        bool useFilespec;
        const char* filespec;
        std::string header;
    };
    // A used, non-empty filespec adds two header cells with its quotes doubled, so "quoted" in
    // quotes becomes """quoted""". An empty filespec, or useFilespec false, gives the plain
    // four-column header.
    const Case cases[] = {
        {true, "*.txt;*.t*;*.doc;*.bin", "Path,File Name,Date Modified,Size,Filespec:,\"*.txt;*.t*;*.doc;*.bin\"\n"},
        {true, "\"quoted\"", "Path,File Name,Date Modified,Size,Filespec:,\"\"\"quoted\"\"\"\n"},
        {true, "", "Path,File Name,Date Modified,Size\n"},
        {false, "*.txt", "Path,File Name,Date Modified,Size\n"},
    };
    for (const Case& c : cases) {
        const ListingSettings settings = CsvSettings(fixture, c.useFilespec, c.filespec);
        LogCapture log;
        ASSERT_TRUE(WriteCsvListing(found, settings).Written()) << c.filespec;
        std::string expected = kByteOrderMark + OnDisk(c.header + rows);
        // Runs after OnDisk, so the \x01 markers become bare LFs that OnDisk never turned into CR
        // LF.
        std::replace(expected.begin(), expected.end(), '\x01', '\n');
        EXPECT_EQ(ReadFileBytes(fixture.dir / "list.csv"), expected) << c.filespec;
        EXPECT_TRUE(log.Errors().empty());
    }
}

TEST(CsvListing, UnreadableFactsBecomePlaceholders)
{
    ListingFixture fixture;
    fixture.dir.MakeFile("locked/hidden-facts.txt", "data");
    fixture.dir.MakeFolder("out");
    chmod((fixture.dir / "locked").c_str(), 0311); // can be passed through, not read
    chmod((fixture.dir / "out").c_str(), 0777);
    wxArrayString files;
    files.Add(wxString::FromUTF8(fixture.dir / "locked/hidden-facts.txt"));
    files.Add(wxString::FromUTF8(fixture.start + "/vanished.txt"));
    ListingSettings settings = CsvSettings(fixture, false, "");
    settings.outputFile = wxString::FromUTF8(fixture.dir / "out/list.csv");

    // Runs unprivileged because permission bits do not hold back root.
    EXPECT_TRUE(RunUnprivileged([&] { EXPECT_TRUE(WriteCsvListing(files, settings).Written()); }));
    // Rows sort by whole line, so the S folder comes before locked: capital S sorts before
    // lower-case l.
    EXPECT_EQ(ReadFileBytes(fixture.dir / "out/list.csv"),
              kByteOrderMark + OnDisk("Path,File Name,Date Modified,Size\n"
                                      "\"" + fixture.start + "\",\"vanished.txt\",????,????\n"
                                      "\"" + fixture.dir.Path() + "/locked\",\"hidden-facts.txt\",????,????\n"));
}

// The failure path is shared by the CSV and the plain-text writers.
TEST(ListingFailures, FileThatCannotBeCreatedOrFillsUp)
{
    ListingFixture fixture;
    const wxArrayString found = fixture.Found();
    fixture.dir.MakeFolder("readonly");
    // With 0555, nobody but root can create files in readonly.
    chmod((fixture.dir / "readonly").c_str(), 0555);
    const wxString blocked = wxString::FromUTF8(fixture.dir / "readonly/list.csv");

    using Writer = WriteResult (*)(const wxArrayString&, const ListingSettings&, JobProgress*);
    for (const Writer writer : {Writer(&WriteCsvListing), Writer(&WriteTextListing)}) {
        ListingSettings settings = CsvSettings(fixture, false, "");
        // Writes to /dev/full fail with ENOSPC. The file opens but filling it fails, giving two
        // errors: the system's cause, then the writer's summary.
        settings.outputFile = "/dev/full";
        const WriteResult full = writer(found, settings, nullptr);
        EXPECT_FALSE(full.Written());
        ASSERT_EQ(full.errors.size(), 2u);
        EXPECT_TRUE(full.errors[0].Contains("No space left on device")) << full.errors[0]; // the cause
        EXPECT_EQ(full.errors.back(), "Error on output file: /dev/full\n");

        settings.outputFile = blocked;
        EXPECT_TRUE(RunUnprivileged([&] {
            const WriteResult result = writer(found, settings, nullptr);
            EXPECT_FALSE(result.Written());
            const std::vector<wxString>& errors = result.errors;
            // A file that cannot be created gives three errors: the system's reason naming the
            // path, the open failure, and the same summary.
            ASSERT_EQ(errors.size(), 3u);
            EXPECT_TRUE(errors[0].Contains(blocked)) << errors[0]; // the system's own reason
            EXPECT_EQ(errors[1], "Error - Failed to open file:\n" + blocked);
            EXPECT_EQ(errors[2], "Error on output file: " + blocked + "\n");
        }));
    }
}

} // namespace
