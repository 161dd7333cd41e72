/*
 * Tests WritePdfListing end to end. A Tree helper makes files under a temporary start folder with
 * a fixed time and chosen size and records their paths. Each test writes the listing and reads the
 * PDF back. It checks the mark-up per paragraph, the lines and word positions drawn, document
 * information, fonts, page sizes and count, page numbers, continued-folder notes, the outline, and
 * the errors returned when the output cannot be written. Entry and Heading build the expected
 * mark-up so that whole paragraphs can be compared.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/regex.h>

#include "app/listing/ListingWriters.h"
#include "tests/core/PdfReading.h"
#include "tests/support/TestSupport.h"

using namespace pdf_reading;
using testing_support::FileExists;
using testing_support::LogCapture;
using testing_support::RunUnprivileged;
using testing_support::TempDir;

namespace {

// Every file gets this modification time, and kDate is that time as each entry prints it, so all
// entries share one date string.
constexpr std::time_t kFixtureTime = 1700000000;
const std::string kDate = "2023-11-14 22:13:20";

std::vector<std::string> Lines(const std::string& text)
{
    // Splits on newlines and drops any text after the last one, so "a\nb" gives just "a".
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

struct Tree
{
    TempDir dir;
    std::string start = dir / "S";
    wxArrayString found;

    // Makes the file with size bytes and the fixture time, and records its full path in found in
    // the order added. The listing itself decides where each entry appears.
    void Add(const std::string& relative, size_t size = 0)
    {
        dir.MakeFile("S/" + relative, std::string(size, 'x'), kFixtureTime);
        found.Add(wxString::FromUTF8(start + "/" + relative));
    }

    ListingSettings Settings(int orientation = wxPORTRAIT) const
    {
        // The PDF goes to list.pdf beside the start folder, outside the tree being listed.
        // appTitle is what Author and Creator show.
        ListingSettings settings;
        settings.outputFile = wxString::FromUTF8(dir / "list.pdf");
        settings.startFolder = wxString::FromUTF8(start);
        settings.pdfOrientation = orientation;
        settings.appTitle = "Dirscribe v1.2";
        return settings;
    }
};

wxString Heading(const std::string& text)
{
    // Mark-up of a folder heading; the text must already be escaped and indented as the listing
    // writes it.
    return wxString::FromUTF8("<p align=\"left\"><font size=\"10\"><b>" + text + "</b></font></p>");
}

wxString Entry(int level, const std::string& quotedName, const std::string& size, const std::string& close = "</p>")
{
    // Eight spaces per level, the quoted name, then size and date separated by comma and tab, and
    // a newline before close. At level 2 the name is preceded by 16 spaces. The last entry passes
    // its own close to carry the trailing line breaks.
    return wxString::FromUTF8("<p>" + std::string(8 * level, ' ') + quotedName + ",\t" + size + ",\t" + kDate + "\n" +
                              close);
}

} // namespace

TEST(PdfListing, NestedTreeWithNamesThatNeedEscaping)
{
    Tree tree;
    tree.Add("a.txt", 1);
    // Names containing &, <, > and ]]> and non-Latin names check both escaping in the mark-up and
    // unescaped drawing.
    tree.Add("R&amp;D.txt", 22);
    tree.Add("x<y]]>z.txt", 333);
    tree.Add("日本語.txt", 4444);
    tree.Add("b<]]>dir/w.txt", 5);
    tree.Add("sub & co/deeper/z.doc", 66);
    tree.Add("写真/京都.jpg", 7);
    const std::string pdf = tree.dir / "list.pdf";

    LogCapture log;
    ASSERT_TRUE(WritePdfListing(tree.found, tree.Settings()).Written());
    EXPECT_TRUE(log.Errors().empty());

    // One whole paragraph per hand-over; the last entry keeps the two line breaks.
    const std::vector<wxString> expected = {
        "<p align=\"left\"><font size=\"18\"><b>Dirscribe</b></font></p>",
        Heading(tree.start),
        Entry(1, "\"R&amp;amp;D.txt\"", "22"),
        Entry(1, "\"a.txt\"", "1"),
        Entry(1, "\"x&lt;y]]&gt;z.txt\"", "333"),
        Entry(1, "\"日本語.txt\"", "4444"),
        Heading("        b&lt;]]&gt;dir"),
        Entry(2, "\"w.txt\"", "5"),
        Heading("        sub &amp; co"),
        Heading("                deeper"),
        Entry(3, "\"z.doc\"", "66"),
        Heading("        写真"),
        Entry(2, "\"京都.jpg\"", "7", "<br /><br /></p>"),
        "",
    };
    // Within a folder, entries come in byte order, not the order added: 'R' sorts before 'a', and
    // the UTF-8 name after 'x'. Files come before subfolders. Each folder on a path gets its own
    // heading indented by its depth, even one holding only a folder, such as sub & co. The
    // trailing empty string is the end of the document.
    EXPECT_EQ(HandOvers(log), expected);

    // The page number is furniture, outside the listing's own lines.
    EXPECT_EQ(BodyLines(pdf), (std::vector<std::string>{
                                    "Dirscribe",
                                    tree.start,
                                    "\"R&amp;D.txt\", 22, " + kDate,
                                    "\"a.txt\", 1, " + kDate,
                                    "\"x<y]]>z.txt\", 333, " + kDate,
                                    "\"日本語.txt\", 4444, " + kDate,
                                    "b<]]>dir",
                                    "\"w.txt\", 5, " + kDate,
                                    "sub & co",
                                    "deeper",
                                    "\"z.doc\", 66, " + kDate,
                                    "写真",
                                    "\"京都.jpg\", 7, " + kDate,
                                }));

    // Eight spaces of indentation per level, inside the left margin of 20 mm.
    const std::vector<Word> words = Words(pdf);
    const double left = 20 * kPointsPerMm;
    // Indentation is measured from the 20 mm margin in units of kEightSpaces. Files in the start
    // folder and headings of its direct subfolders sit one unit in, and each level deeper adds
    // one.
    EXPECT_NEAR(FindWord(words, "Dirscribe").left, left, 0.5);
    EXPECT_NEAR(FindWord(words, "\"a.txt\",").left, left + kEightSpaces, 0.5);
    EXPECT_NEAR(FindWord(words, "b<]]>dir").left, left + kEightSpaces, 0.5);
    EXPECT_NEAR(FindWord(words, "deeper").left, left + 2 * kEightSpaces, 0.5);
    EXPECT_NEAR(FindWord(words, "\"z.doc\",").left, left + 3 * kEightSpaces, 0.5);
    EXPECT_NEAR(FindWord(words, "写真").left, left + kEightSpaces, 0.5);
    EXPECT_NEAR(FindWord(words, "Dirscribe").FontSize(), 18, 0.3);
    EXPECT_NEAR(FindWord(words, "deeper").FontSize(), 10, 0.3);

    std::map<std::string, std::string> info = Info(pdf);
    EXPECT_EQ(info["Title"], "Dirscribe");
    EXPECT_EQ(info["Subject"], "Dirscribe");
    // appTitle goes unchanged into Author and Creator; the title does not follow it, as the next
    // test shows with a different appTitle.
    EXPECT_EQ(info["Author"], "Dirscribe v1.2");
    EXPECT_EQ(info["Creator"], "Dirscribe v1.2");
    const std::map<std::string, bool> fonts = Fonts(pdf);
    EXPECT_GE(fonts.size(), 3u); // regular, bold and a face with Japanese glyphs
    for (const auto& [font, embedded] : fonts)
        EXPECT_TRUE(embedded) << font;
}

// The filespec reaches the title's mark-up escaped like every other text; the document
// information shows the title and the program as plain text.
TEST(PdfListing, TitleNamesTheFilespecInUse)
{
    const struct
    {
        bool useFilespec;
        const char* filespec;
        const char* appTitle;
        const char* titleMarkup;
        const char* title;
        const char* author;
    } cases[] = {
        {false, "*.cpp", "Dirscribe v1.2", "Dirscribe", "Dirscribe", "Dirscribe v1.2"},
        {true, "", "Dirscribe v1.2", "Dirscribe", "Dirscribe", "Dirscribe v1.2"},
        {true, "*.cpp;*.h", "Dirscribe v1.2", "Dirscribe - Filespec: *.cpp;*.h", "Dirscribe - Filespec: *.cpp;*.h",
         "Dirscribe v1.2"},
        {true, "R&D*;<x>*;&amp;", "Dirscribe & Co", "Dirscribe - Filespec: R&amp;D*;&lt;x&gt;*;&amp;amp;",
         "Dirscribe - Filespec: R&D*;<x>*;&amp;", "Dirscribe & Co"},
    };
    // The filespec is ignored when useFilespec is false, left out when empty, and otherwise
    // appended after " - Filespec: ". In the last case each &, < and > is escaped once in the
    // mark-up, so the literal text &amp; becomes &amp;amp;. The document information and drawn
    // text show the filespec exactly as typed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filespec);
        Tree tree;
        tree.Add("a.txt");
        ListingSettings settings = tree.Settings();
        settings.useFilespec = c.useFilespec;
        settings.filespec = c.filespec;
        settings.appTitle = c.appTitle;
        LogCapture log;
        ASSERT_TRUE(WritePdfListing(tree.found, settings).Written());
        EXPECT_TRUE(log.Errors().empty());

        const std::string pdf = tree.dir / "list.pdf";
        ASSERT_FALSE(HandOvers(log).empty());
        // The first hand-over is the title paragraph.
        EXPECT_EQ(HandOvers(log).front(),
                  wxString("<p align=\"left\"><font size=\"18\"><b>") + c.titleMarkup + "</b></font></p>");
        EXPECT_EQ(BodyLines(pdf).front(), c.title);
        std::map<std::string, std::string> info = Info(pdf);
        EXPECT_EQ(info["Title"], c.title);
        EXPECT_EQ(info["Subject"], c.title);
        EXPECT_EQ(info["Author"], c.author);
        EXPECT_EQ(info["Creator"], c.author);
    }
}

TEST(PdfListing, FiveHundredFilesFlowOverPagesOfTheChosenOrientation)
{
    Tree tree;
    // Zero-padded names f000 to f499 sort in the order they are added, so the drawn order can be
    // checked against i.
    for (int i = 0; i < 500; ++i)
        tree.Add(wxString::Format("f%03d.txt", i).utf8_string());
    const struct
    {
        int orientation;
        const char* pageSize;
    } cases[] = {{wxPORTRAIT, kA4Portrait}, {wxLANDSCAPE, kA4Landscape}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageSize);
        LogCapture log;
        ASSERT_TRUE(WritePdfListing(tree.found, tree.Settings(c.orientation)).Written());

        // Files only in the start folder: every paragraph starts with one indentation unit.
        const std::vector<wxString> handOvers = HandOvers(log);
        // Title, start folder heading, 500 entries and the empty end-of-document hand-over.
        ASSERT_EQ(handOvers.size(), 2u + 500u + 1u);
        for (size_t i = 2; i < 502; ++i)
            EXPECT_TRUE(handOvers[i].StartsWith("<p>        \"f")) << handOvers[i];

        const std::string pdf = tree.dir / "list.pdf";
        const std::vector<std::string> sizes = PageSizes(pdf);
        // 500 lines at 4 mm come to 2000 mm, about 6.7 full portrait heights before margins, and
        // more in landscape. At least eight pages are required, each of the chosen size.
        EXPECT_GE(sizes.size(), 8u);
        for (const std::string& size : sizes)
            EXPECT_EQ(size, c.pageSize);

        std::vector<std::string> shown;
        // Takes the eight characters after the first quote of each entry line, such as f042.txt,
        // to check that no entry is lost or reordered across page breaks.
        for (const std::string& line : Lines(Text(pdf)))
            if (line.find(".txt\"") != std::string::npos)
                shown.push_back(line.substr(line.find('"') + 1, 8));
        ASSERT_EQ(shown.size(), 500u);
        for (int i = 0; i < 500; ++i)
            EXPECT_EQ(shown[i], wxString::Format("f%03d.txt", i).utf8_string());
    }
}

TEST(PdfListing, OutputThatCannotBeWrittenLeavesNoFile)
{
    Tree tree;
    tree.Add("a.txt");
    tree.dir.MakeFolder("readonly");
    // 0555 leaves the folder readable but not writable.
    chmod((tree.dir / "readonly").c_str(), 0555);

    ListingSettings settings = tree.Settings();
    const std::string missing = tree.dir / "missing/list.pdf";
    settings.outputFile = wxString::FromUTF8(missing);
    // The cause comes first, with the system's reason, then the failure line.
    const WriteResult noFolder = WritePdfListing(tree.found, settings);
    EXPECT_FALSE(noFolder.Written());
    ASSERT_EQ(noFolder.errors.size(), 2u);
    // The system's reason is checked by its text, followed by the fixed failure line naming the
    // output path.
    EXPECT_TRUE(noFolder.errors[0].Contains("No such file or directory")) << noFolder.errors[0];
    EXPECT_EQ(noFolder.errors[1], "Error on output file: " + settings.outputFile + "\n");
    EXPECT_FALSE(FileExists(missing));

    settings.outputFile = wxString::FromUTF8(tree.dir / "readonly/list.pdf");
    // Runs without privileges, since a privileged user could write into the read-only folder
    // regardless of its mode.
    EXPECT_TRUE(RunUnprivileged([&] {
        const WriteResult denied = WritePdfListing(tree.found, settings);
        EXPECT_FALSE(denied.Written());
        ASSERT_EQ(denied.errors.size(), 2u);
        EXPECT_TRUE(denied.errors[0].Contains("Permission denied")) << denied.errors[0];
        EXPECT_EQ(denied.errors[1], "Error on output file: " + settings.outputFile + "\n");
    }));
    EXPECT_FALSE(FileExists(tree.dir / "readonly/list.pdf"));

    // No output path at all: the report cannot be made.
    settings.outputFile.clear();
    // With an empty path the open fails, and both messages are fixed strings with no path to name.
    EXPECT_EQ(WritePdfListing(tree.found, settings).errors,
              (std::vector<wxString>{"Error - Failed to open file:\n", "Error on output file: \n"}));
}

// A folder's sizes and dates stand in columns after its longest name; every page is numbered;
// a page onto which a folder's files continue names it; no heading ends a page; the outline
// lists the folders nested as they are; the document's language is set.
TEST(PdfListing, LongListingHasColumnsPageFurnitureAndAnOutline)
{
    for (const int orientation : {wxPORTRAIT, wxLANDSCAPE}) {
        SCOPED_TRACE(orientation);
        Tree tree;
        tree.Add("top.txt", 1);
        // File i gets i * 37 bytes, so the largest size is 79 * 37 = 2923. Only file 7 has the
        // long name, so it alone sets where the size column starts.
        for (int i = 0; i < 80; ++i)
            tree.Add(wxString::Format("alpha/%s%02d.txt", i == 7 ? "a_much_longer_name_" : "f", i).utf8_string(),
                     static_cast<size_t>(i * 37));
        tree.Add("alpha/inner/deep.txt", 123456);
        for (int i = 0; i < 3; ++i)
            tree.Add(wxString::Format("beta/b%d.txt", i).utf8_string(), 5);
        ASSERT_TRUE(WritePdfListing(tree.found, tree.Settings(orientation)).Written());
        const std::string pdf = tree.dir / "list.pdf";

        // Columns: in alpha, every size starts at one place past the longest name, every date
        // at one place past the longest size.
        const std::vector<Word> words = Words(pdf);
        const Word longName = FindWord(words, "\"a_much_longer_name_07.txt\",");
        double sizeLeft = -1, dateLeft = -1;
        // Only the f-files are checked. For each one, the words to its right on the same page and
        // line are gathered and sorted, giving the size and then the date. The first such line
        // fixes the column positions, and every other line must match them within 0.05 points.
        for (const Word& name : words) {
            if (name.text.rfind("\"f", 0) != 0)
                continue;
            // pdftotext may give the columns as blocks of their own: the line is found by place.
            std::vector<Word> rest;
            for (const Word& word : words)
                if (word.page == name.page && std::abs(word.top - name.top) < 0.5 && word.left > name.left)
                    rest.push_back(word);
            std::sort(rest.begin(), rest.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
            ASSERT_GE(rest.size(), 2u) << name.text;
            if (sizeLeft < 0) {
                sizeLeft = rest[0].left;
                dateLeft = rest[1].left;
            }
            EXPECT_NEAR(rest[0].left, sizeLeft, 0.05) << name.text;
            EXPECT_NEAR(rest[1].left, dateLeft, 0.05) << name.text;
        }
        // The size column starts between 5 and 12 points past the end of the longest name, and the
        // date column more than 5 points past the largest size.
        EXPECT_GT(sizeLeft, longName.Right() + 5);
        EXPECT_LT(sizeLeft, longName.Right() + 12);
        EXPECT_GT(dateLeft, FindWord(words, "2923,").Right() + 5);

        // The page count comes from the document information and must be at least two, so that
        // alpha's files can run onto a second page.
        const int pages = std::stoi(Info(pdf)["Pages"]);
        ASSERT_GE(pages, 2);
        // Every page, first to last, carries "Page n of total".
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const std::string text = PageLayoutText(pdf, page);
            EXPECT_NE(text.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos);
        }
        // Page 2 goes on with alpha's files.
        EXPECT_NE(PageLayoutText(pdf, 2).find("alpha (continued)"), std::string::npos);
        // The heading "inner" and its file begin the same page.
        EXPECT_EQ(FindWord(words, "inner").page, FindWord(words, "\"deep.txt\",").page);

        // The outline nests folders two spaces per level under the start folder: inner under
        // alpha, beta beside alpha.
        EXPECT_EQ(Outline(pdf), (std::vector<std::string>{tree.start, "  alpha", "    inner", "  beta"}));
        EXPECT_NE(Catalog(pdf).find("/Lang (en)"), std::string::npos) << Catalog(pdf);
    }
}
