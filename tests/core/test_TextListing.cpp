/*
 * Checks the whole text report byte for byte for the fixture's tree under four header variants.
 * The body is built from entry lines: one tab per nesting level, then the quoted name, size and
 * date separated by a comma and a tab, and a blank line after each. Folders appear as bare
 * indented names. Each case writes the report and compares it with a byte order mark plus the
 * OnDisk form of header and body, with no errors logged.
 */
#include <gtest/gtest.h>

#include "app/listing/ListingWriters.h"
#include "tests/core/ListingFixture.h"

using testing_support::LogCapture;
using testing_support::ReadFileBytes;

namespace {

TEST(TextListing, WholeFileByteForByte)
{
    ListingFixture fixture;
    const std::string date = ListingFixture::kFixtureDate;
    // Example: entry(1, "\"a,b.txt\"", "12") gives a tab, the quoted name, ",\t12,\t", the date
    // and two line feeds.
    const auto entry = [&](int level, const std::string& quotedName, const std::string& size) {
        return std::string(level, '\t') + quotedName + ",\t" + size + ",\t" + date + "\n\n";
    };
    const std::string body = entry(1, "\"R&D.txt\"", "2") + entry(1, "\"R&D.txt\"", "2") +
                             entry(1, "\"Zeta.txt\"", "1") + entry(1, "\"Zeta.txt\"", "1") +
                             entry(1, "\"a,b.txt\"", "12") + entry(1, "\"a,b.txt\"", "12") +
                             entry(1, "\"big.bin\"", "5368709120") +
                             entry(1, "\"line\\x0Afeed.txt\"", "1") + entry(1, "\"line\\x0Afeed.txt\"", "1") +
                             entry(1, "\"q\"\"uote.txt\"", "0") + entry(1, "\"q\"\"uote.txt\"", "0") +
                             entry(1, "\"zeta.txt\"", "1") + entry(1, "\"zeta.txt\"", "1") +
                             "\tsub\n\n\t\tdeeper\n\n" + entry(3, "\"x.doc\"", "3");
    // A name's own line feed is shown as the bytes it is, like every control character.
    const wxArrayString found = fixture.Found("*.txt;*.t*;*.doc;*.bin");

    struct Case
    {
        bool useFilespec;
        const char* filespec;
        std::string header;
    };
    // The "Search Filespec" line appears only when useFilespec is set and the filespec is not
    // empty; otherwise the header is just the start folder and a blank line.
    const Case cases[] = {
        {true, "*.txt;*.t*;*.doc;*.bin", "Search Filespec: *.txt;*.t*;*.doc;*.bin\n\n" + fixture.start + "\n\n"},
        // The filespec is shown exactly as typed.
        {true, "\"q\";x", "Search Filespec: \"q\";x\n\n" + fixture.start + "\n\n"},
        {false, "*.txt", fixture.start + "\n\n"},
        {true, "", fixture.start + "\n\n"},
    };
    for (const Case& c : cases) {
        ListingSettings settings;
        settings.outputFile = wxString::FromUTF8(fixture.dir / "list.txt");
        settings.startFolder = wxString::FromUTF8(fixture.start);
        settings.useFilespec = c.useFilespec;
        settings.filespec = c.filespec;
        LogCapture log;
        ASSERT_TRUE(WriteTextListing(found, settings).Written());
        EXPECT_EQ(ReadFileBytes(fixture.dir / "list.txt"), kByteOrderMark + OnDisk(c.header + body)) << c.filespec;
        EXPECT_TRUE(log.Errors().empty());
    }
}

} // namespace
