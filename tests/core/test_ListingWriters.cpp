/*
 * Checks that every listing format lists each hostile file name exactly once and produces
 * well-formed UTF-8. A temporary tree gets one file per case and is gathered with CollectFiles.
 * WriteListing then writes it once per extension. CSV, TXT and HTML output is searched byte for
 * byte, while the PDF is checked through the text read back from it. Two small helpers validate
 * UTF-8 and count occurrences.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/listing/FileSearch.h"
#include "app/listing/ListingWriters.h"
#include "tests/core/ListingFixture.h"
#include "tests/core/PdfReading.h"

using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

// Strict UTF-8, written out from the standard's table of well-formed byte sequences.
bool IsStrictUtf8(const std::string& text)
{
    // Reads the bytes as unsigned so that the range comparisons below see values 0x80 to 0xFF
    // rather than negative chars.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte sets how many continuation bytes follow (more). For a few leads it also
        // narrows the allowed range of the first continuation byte only (low..high); every later
        // one must lie in 0x80..0xBF. For example 0xC3 0xA9 takes the 0xC2..0xDF branch, giving
        // more = 1; 0xA9 passes, so i moves on by 2.
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c == 0xE0)
            more = 2, low = 0xA0;
        else if (c == 0xED)
            more = 2, high = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF)
            more = 2;
        else if (c == 0xF0)
            more = 3, low = 0x90;
        else if (c == 0xF4)
            more = 3, high = 0x8F;
        else if (c >= 0xF1 && c <= 0xF3)
            more = 3;
        else
            return false;
        // A sequence cut short by the end of the text fails before any read past the end. With n =
        // 2, i = 0 and more = 2, the byte at index 2 does not exist, and 0 + 2 >= 2 returns false.
        if (i + more >= n && more > 0)
            return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char next = s[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += 1 + more;
    }
    return true;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    // Counts overlapping matches, since each search resumes one byte after the last hit:
    // Count("aaa", "aa") is 2. The test expects exactly 1, so a name written twice fails it.
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Names that broke reports: forms strict UTF-8 forbids, line ends, characters that turn text
// around, and text that merely looks like an escape. Each report lists each file once, with its
// facts, and is valid UTF-8; the CSV gives back every name that is valid UTF-8.
TEST(ListingWriters, HostileNamesAreListedOnceInValidUtf8)
{
    struct Case
    {
        std::string name;    // on disk, below the start folder
        std::string csv;     // the name field as the CSV shows it
        std::string outline; // as the TXT, HTML and PDF reports show it
    };
    const std::vector<Case> cases = {
        {"five\xF8\x88\x80\x80\x80.txt", "five\\xF8\\x88\\x80\\x80\\x80.txt", "five\\xF8\\x88\\x80\\x80\\x80.txt"},
        {"six\xFC\x84\x80\x80\x80\x80.txt", "six\\xFC\\x84\\x80\\x80\\x80\\x80.txt",
         "six\\xFC\\x84\\x80\\x80\\x80\\x80.txt"},
        {"big\xF4\x90\x80\x80.txt", "big\\xF4\\x90\\x80\\x80.txt", "big\\xF4\\x90\\x80\\x80.txt"},
        {"sur\xED\xA0\x80.txt", "sur\\xED\\xA0\\x80.txt", "sur\\xED\\xA0\\x80.txt"},
        {"over\xC0\xAF.txt", "over\\xC0\\xAF.txt", "over\\xC0\\xAF.txt"},
        {"cr\r.txt", "cr\r.txt", "cr\\x0D.txt"},
        {"lf\n.txt", "lf\n.txt", "lf\\x0A.txt"},
        {"crlf\r\n.txt", "crlf\r\n.txt", "crlf\\x0D\\x0A.txt"},
        {"invoice_\xE2\x80\xAE" "fdp.exe", "invoice_\xE2\x80\xAE" "fdp.exe", "invoice_\\xE2\\x80\\xAEfdp.exe"},
        {"iso\xE2\x81\xA6.txt", "iso\xE2\x81\xA6.txt", "iso\\xE2\\x81\\xA6.txt"},
        {"\\x41.txt", "\\x41.txt", "\\x41.txt"},
        {"dir\xF8\x88\x80\x80\x80/in1.txt", "in1.txt", "in1.txt"},
        {"dir\xE2\x80\xAE/in2.txt", "in2.txt", "in2.txt"},
    };
    TempDir dir;
    // File i holds i + 1 bytes, so the size column tells which case an entry belongs to. All files
    // share the fixture time, so every entry carries the same date.
    for (std::size_t i = 0; i < cases.size(); ++i)
        dir.MakeFile("S/" + cases[i].name, std::string(i + 1, 'x'), ListingFixture::kFixtureTime);
    FoundFiles found;
    SearchContext context;
    // Hidden files and folders are included, and the returned count must equal the number of cases
    // before any report is written.
    ASSERT_EQ(CollectFiles(wxString::FromUTF8(dir / "S"), wxArrayString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN,
                           found, context),
              cases.size());

    ListingSettings settings;
    settings.startFolder = wxString::FromUTF8(dir / "S");
    for (const char* extension : {"csv", "txt", "html", "pdf"}) {
        const std::string path = dir / (std::string("list.") + extension);
        settings.outputFile = wxString::FromUTF8(path);
        ASSERT_TRUE(WriteListing(ReportFormatForExtension(extension), found, settings).Written()) << extension;
        const std::string report = ReadFileBytes(path);
        const std::string format = extension;
        // The PDF is judged on the text read back from it rather than on its bytes, using the same
        // escaped outline form that TXT and HTML show.
        if (format == "pdf") {
            // The PDF's text as drawn: every shown name once.
            const std::string text = pdf_reading::Text(path);
            EXPECT_TRUE(IsStrictUtf8(text));
            for (const Case& c : cases)
                EXPECT_EQ(Count(text, c.outline), 1u) << c.outline;
            // The folder whose name is not valid UTF-8 appears once, in its escaped form.
            EXPECT_EQ(Count(text, "dir\\xF8\\x88\\x80\\x80\\x80"), 1u);
            continue;
        }
        EXPECT_TRUE(IsStrictUtf8(report)) << format;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string size = std::to_string(i + 1);
            // A CSV row is quoted name, date, size; the other reports give quoted name, size and
            // date separated by comma and tab. Every row ends in CR LF. Inside the CSV quotes,
            // line ends and valid UTF-8 bytes stay as they are, while the other reports write them
            // as \xNN.
            const std::string entry = format == "csv"
                ? "\"" + cases[i].csv + "\"," + ListingFixture::kFixtureDate + "," + size + "\r\n"
                : "\"" + cases[i].outline + "\",\t" + size + ",\t" + ListingFixture::kFixtureDate + "\r\n";
            EXPECT_EQ(Count(report, entry), 1u) << format << ": " << cases[i].outline;
        }
        if (format == "txt") {
            // In the TXT report each subfolder is a heading line that opens with a tab, and it is
            // shown once in its escaped form.
            EXPECT_EQ(Count(report, "\tdir\\xF8\\x88\\x80\\x80\\x80\r\n"), 1u);
            EXPECT_EQ(Count(report, "\tdir\\xE2\\x80\\xAE\r\n"), 1u);
        }
        if (format == "csv") {
            // The CSV puts the folder's full path before each name. Of the two folders, only the
            // one whose name is not valid UTF-8 is escaped.
            EXPECT_EQ(Count(report, "\"" + dir / "S/dir\\xF8\\x88\\x80\\x80\\x80\",\"in1.txt\""), 1u);
            EXPECT_EQ(Count(report, "\"" + dir / "S/dir\xE2\x80\xAE\",\"in2.txt\""), 1u);
        }
    }
}

} // namespace
