/*
 * Checks PdfMarkupDocument by rendering markup fragments into a PDF and reading the PDF back with
 * the pdf_reading helpers. The checks cover extracted text, word positions, font names and
 * embedding, page sizes and red colour. Render always sets up the document in one order (margins,
 * page, font, line height) before writing the fragments and saving. Expected positions are worked
 * out from the margins converted to points. Table-driven cases cover markup kinds, line breaks,
 * tabs and indentation, wrapping, page flow in both orientations, save failures that must leave
 * nothing behind, and the static PlainText conversion.
 */
#include "Common/reports/PdfMarkupDocument.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "tests/core/PdfReading.h"
#include "tests/support/TestSupport.h"

using namespace pdf_reading;
using testing_support::TempDir;

namespace {

// Left margin of 20 mm in points, matching the first value given to SetMargins in Render; kRight
// puts the same margin on the right, so a justified line should end at kRight.
constexpr double kLeft = 20 * kPointsPerMm;
constexpr double kRight = kA4PortraitWidth - kLeft;
// One 4 mm line in points, matching SetLineHeight(4); break and page-flow expectations are counted
// in multiples of it.
constexpr double kLine = 4 * kPointsPerMm;

// A document set up like a report's body: margins of 20 mm and 15 mm, 10-point Helvetica,
// lines of 4 mm. Saves it and returns the file's path.
std::string Render(const TempDir& dir, const std::vector<std::string>& fragments, int orientation = wxPORTRAIT)
{
    PdfMarkupDocument document(orientation);
    document.SetMargins(20, 15);
    // Setup follows a report body: margins first, then the page, then font and line height, and
    // only after that the markup fragments, written in the order given.
    document.AddPage(orientation);
    document.SetFont("Helvetica", "", 10);
    document.SetLineHeight(4);
    for (const std::string& fragment : fragments)
        document.WriteXml(wxString::FromUTF8(fragment));
    // Every call writes the same file name inside the given folder, so each test case creates its
    // own TempDir and never reads an earlier case's output.
    const std::string path = dir / "out.pdf";
    // A value-returning function cannot use gtest's ASSERT macros, so a failed save is recorded
    // and the path is returned anyway.
    EXPECT_TRUE(document.SaveAsFile(wxString::FromUTF8(path)));
    return path;
}

// Turns each run of space, line feed, tab or form feed into one space and drops leading and
// trailing blanks, so extracted text compares equal however the reader splits lines and pages.
// Example: "one\n\ftwo\n" gives "one", then one space for the line feed (the form feed is skipped
// because the last character is already a space), then "two", and the final space is trimmed,
// giving "one two".
std::string NormalisedSpace(const std::string& text)
{
    std::string result;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\f') {
            if (!result.empty() && result.back() != ' ')
                result += ' ';
        } else {
            result += c;
        }
    }
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

// Keeps the page-1 words whose top lies within 1 point of the first word's top. On empty input the
// loop body never runs, so front() is not reached and the result is empty.
std::vector<Word> FirstLine(const std::vector<Word>& words)
{
    std::vector<Word> line;
    for (const Word& word : words)
        if (word.page == 1 && std::abs(word.top - words.front().top) < 1)
            line.push_back(word);
    return line;
}

enum class Align { Left, Center, Justify };

// One table row: the fragments written in order, the normalised text a reader should extract, and
// the alignment, first-word point size, boldness and red colour expected.
struct MarkupCase
{
    const char* name;
    std::vector<std::string> fragments;
    const char* text; // as a reader sees it, runs of white space as one space
    Align align;
    double sizePt;
    bool bold;
    bool red;
};

// Where the text column holds a backslash sequence, the PDF is expected to show that sequence
// literally, while the fragment holds the raw bytes. Markup that cannot be parsed is expected back
// verbatim, tags included, and fragments after it must still appear.
const MarkupCase kMarkupCases[] = {
    {"plain", {"<p>plain text</p>"}, "plain text", Align::Left, 10, false, false},
    {"red", {"<p><font color=\"red\">red text</font></p>"}, "red text", Align::Left, 10, false, true},
    {"mid", {"<p align=\"center\">middle text</p>"}, "middle text", Align::Center, 10, false, false},
    {"midred", {"<p align=\"center\"><font color=\"red\">red middle</font></p>"}, "red middle", Align::Center, 10,
     false, true},
    {"top", {"<p align=\"center\"><font size=\"12\"><b>top text</b></font></p>"}, "top text", Align::Center, 12,
     true, false},
    {"ver", {"<p><font size=\"8\">small text</font></p>"}, "small text", Align::Left, 8, false, false},
    {"note",
     {"<p align=\"justify\"><font size=\"8\">"
      "note text that runs on and on and on and on and on and on and on and on and on and on and on and on "
      "and on and on and on and on and on and on and on and on and on and on and on and on to the end</font></p>"},
     "note text that runs on and on and on and on and on and on and on and on and on and on and on and on "
     "and on and on and on and on and on and on and on and on and on and on and on and on to the end",
     Align::Justify, 8, false, false},
    {"heading", {"<p align=\"left\"><font size=\"10\"><b>heading text</b></font></p>"}, "heading text", Align::Left,
     10, true, false},
    {"title", {"<p align=\"left\"><font size=\"18\"><b>title text</b></font></p>"}, "title text", Align::Left, 18,
     true, false},
    {"entities", {"<p>R&amp;D &lt;x&gt; &quot;q&quot; &#x65E5;&#26412;</p>"}, "R&D <x> \"q\" 日本", Align::Left, 10,
     false, false},
    {"a control character in a name", {"<p>bell\x07.txt</p>"}, "bell\\x07.txt", Align::Left, 10, false, false},
    // The drawing library refuses noncharacters and would draw nothing after them.
    {"noncharacters in names",
     {"<p>a\xEF\xB7\x90.txt</p>", "<p>b\xEF\xBF\xBE.txt</p>", "<p>c\xF4\x8F\xBF\xBF.txt</p>", "<p>after</p>"},
     "a\\xEF\\xB7\\x90.txt b\\xEF\\xBF\\xBE.txt c\\xF4\\x8F\\xBF\\xBF.txt after", Align::Left, 10, false, false},
    {"text outside a paragraph", {"loose &amp; text"}, "loose & text", Align::Left, 10, false, false},
    {"unparseable: a bare less-than", {"<p>a < b</p>"}, "<p>a < b</p>", Align::Left, 10, false, false},
    {"unparseable: unclosed elements", {"<p><b>open"}, "<p><b>open", Align::Left, 10, false, false},
    {"unparseable: an entity XML does not know", {"<p>&nbsp;x</p>"}, "<p>&nbsp;x</p>", Align::Left, 10, false,
     false},
    {"unparseable, with a noncharacter", {"<p>a < \xEF\xBF\xBF</p>", "<p>after</p>"}, "<p>a < \\xEF\\xBF\\xBF</p> after",
     Align::Left, 10, false, false},
};

} // namespace

// Each case renders into a fresh folder. Alignment is judged on the first line only: left edge at
// the margin, midpoint at half the page width, or both edges at the margins for the justified
// note. Every font in the file must have "Bold" in its name exactly when the case is bold.
TEST(PdfMarkupDocument, ShowsEachKindOfMarkup)
{
    for (const MarkupCase& c : kMarkupCases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string pdf = Render(dir, c.fragments);
        EXPECT_EQ(NormalisedSpace(Text(pdf)), c.text);

        const std::vector<Word> words = Words(pdf);
        // ASSERT ends the whole test, not just this case, because FirstLine's result and front()
        // below need at least one word.
        ASSERT_FALSE(words.empty());
        const std::vector<Word> line = FirstLine(words);
        const double left = line.front().left;
        const double right = line.back().Right();
        switch (c.align) {
        case Align::Left:
            EXPECT_NEAR(left, kLeft, 0.5);
            break;
        case Align::Center:
            EXPECT_NEAR((left + right) / 2, kA4PortraitWidth / 2, 0.5);
            break;
        case Align::Justify:
            EXPECT_NEAR(left, kLeft, 0.5);
            EXPECT_NEAR(right, kRight, 0.5);
            break;
        }
        EXPECT_NEAR(words.front().FontSize(), c.sizePt, 0.3);
        for (const auto& [font, embedded] : Fonts(pdf))
            EXPECT_EQ(font.find("Bold") != std::string::npos, c.bold) << font;
        EXPECT_EQ(ShowsRed(pdf), c.red);
    }
}

// Where the word "two" stands, counted in lines of 4 mm below "one".
TEST(PdfMarkupDocument, BreaksLinesAtBreaksAndParagraphs)
{
    // linesBelow counts line heights between the tops of "one" and "two". Consecutive paragraphs
    // and a single break each give 1. A closing line feed adds nothing, so with two breaks it
    // gives 3. Each break standing between paragraphs adds one empty line, giving 2 or 3.
    const struct
    {
        const char* name;
        std::vector<std::string> fragments;
        int linesBelow;
    } cases[] = {
        {"paragraphs follow each other without a gap", {"<p>one</p>", "<p>two</p>"}, 1},
        {"two paragraphs in one fragment", {"<p>one</p><p>two</p>"}, 1},
        {"a break inside a paragraph", {"<p>one<br />two</p>"}, 1},
        {"two breaks inside a paragraph", {"<p>one<br /><br />two</p>"}, 2},
        {"a line feed in the text", {"<p>one\ntwo</p>"}, 1},
        {"a closing line feed opens no empty line", {"<p>one\n</p>", "<p>two</p>"}, 1},
        {"a closing line feed and two breaks", {"<p>one\n<br /><br /></p>", "<p>two</p>"}, 3},
        {"a break outside a paragraph", {"<p>one</p>", "<br />", "<p>two</p>"}, 2},
        {"two breaks outside a paragraph", {"<p>one</p>", "<br />", "<br />", "<p>two</p>"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::vector<Word> words = Words(Render(dir, c.fragments));
        EXPECT_NEAR(FindWord(words, "two").top - FindWord(words, "one").top, c.linesBelow * kLine, 0.2);
    }
}

// Eight leading spaces must indent by kEightSpaces even before an entity or inside bold markup,
// and sixteen spaces must indent twice as far. The tab columns must line up although "x1," and
// "x22," differ in width, and the date must start more than 5 points past the size.
TEST(PdfMarkupDocument, KeepsLeadingSpacesAndMovesTabsToTabStops)
{
    const TempDir dir;
    const std::vector<Word> words = Words(Render(dir, {
        "<p>        x1,\t1,\tdate1\n</p>",
        "<p>        x22,\t22,\tdate2\n</p>",
        "<p>                &amp;deeper</p>", // leading spaces before an entity
        "<p align=\"left\"><font size=\"10\"><b>        heading</b></font></p>",
    }));
    EXPECT_NEAR(FindWord(words, "x1,").left, kLeft + kEightSpaces, 0.5);
    EXPECT_NEAR(FindWord(words, "&deeper").left, kLeft + 2 * kEightSpaces, 0.5);
    EXPECT_NEAR(FindWord(words, "heading").left, kLeft + kEightSpaces, 0.5);
    EXPECT_NEAR(FindWord(words, "1,").left, FindWord(words, "22,").left, 0.01);
    EXPECT_NEAR(FindWord(words, "date1").left, FindWord(words, "date2").left, 0.01);
    EXPECT_GT(FindWord(words, "date1").left, FindWord(words, "1,").Right() + 5);
}

// An indented name too long for a line starts on the first line and goes on under its own
// start, inside the margins, with no hyphen added where it breaks.
TEST(PdfMarkupDocument, WrapsLongLinesUnderTheirIndentation)
{
    // Sixty repetitions of the five-character "name_" make a 300-character name with no spaces,
    // too wide for the text area, so it can only break inside the word.
    std::string name;
    for (int i = 0; i < 60; ++i)
        name += "name_";
    const TempDir dir;
    const std::vector<Word> words = Words(Render(dir, {"<p>first</p>", "<p>        \"" + name + ".txt\",\t1,\tdate</p>"}));
    ASSERT_GT(words.size(), 3u);
    // words[0] is "first"; the entry must start exactly one line below it, not be pushed to a
    // later line.
    EXPECT_NEAR(words[1].top - words[0].top, kLine, 0.2);
    std::string shown;
    // Every piece of the entry, continuation pieces included, must lie between the indent and the
    // right margin. Joining the pieces with nothing between them must rebuild the entry without
    // its blanks and tabs, which shows that no hyphen was inserted at a break.
    for (size_t i = 1; i < words.size(); ++i) {
        EXPECT_GE(words[i].left, kLeft + kEightSpaces - 0.5) << words[i].text;
        EXPECT_LE(words[i].Right(), kRight + 0.5) << words[i].text;
        shown += words[i].text;
    }
    EXPECT_EQ(shown, "\"" + name + ".txt\",1,date");
    // The last word lies at least one line below the entry's first piece, so the entry did wrap.
    EXPECT_GT(words.back().top, words[1].top + kLine - 0.2);
}

// However deep the entry, its name, size and date share one line, from at most half-way across.
TEST(PdfMarkupDocument, KeepsDeepEntriesOnOneLine)
{
    // 200 levels of eight spaces would indent far beyond the page; the heading and both entries
    // must instead start at the middle of the text area, all at the same position.
    const std::string deep(8 * 200, ' ');
    const TempDir dir;
    const std::vector<Word> words = Words(Render(dir, {
        "<p align=\"left\"><font size=\"10\"><b>" + deep + "level199</b></font></p>",
        "<p>" + deep + "\"f12.dat\",\t0,\t2026-12-17 05:50:31\n</p>",
        "<p>" + deep + "\"f7.dat\",\t1234567,\t2026-12-17 05:50:31\n</p>",
    }));
    const Word heading = FindWord(words, "level199");
    const Word first = FindWord(words, "\"f12.dat\",");
    const Word second = FindWord(words, "\"f7.dat\",");
    EXPECT_NEAR(heading.left, (kLeft + kRight) / 2, 0.5);
    EXPECT_NEAR(first.left, heading.left, 0.01);
    EXPECT_NEAR(FindWord(words, "0,").top, first.top, 0.01);
    EXPECT_NEAR(FindWord(words, "1234567,").top, second.top, 0.01);
    // The size column lines up although 0 and 1234567 differ in width. The entries are exactly one
    // line apart, so neither wrapped.
    EXPECT_NEAR(FindWord(words, "0,").left, FindWord(words, "1234567,").left, 0.01);
    EXPECT_NEAR(second.top - first.top, kLine, 0.2);
    for (const Word& word : words)
        EXPECT_LE(word.Right(), kRight + 0.5) << word.text;
}

// 150 one-word paragraphs. linesPerPage is the number of 4 mm lines between the margins: portrait
// (297 − 15 − 20) / 4 = 65.5, so 65; landscape (210 − 15 − 20) / 4 = 43.75, so 43. The integer
// ceiling (150 + n − 1) / n then expects 3 and 4 pages.
TEST(PdfMarkupDocument, FlowsOverPagesOfTheChosenOrientation)
{
    const struct
    {
        int orientation;
        const char* pageSize;
        double pageHeight;
        size_t linesPerPage; // between the top margin of 15 mm and the bottom margin of 20 mm
    } cases[] = {
        {wxPORTRAIT, kA4Portrait, 297 * kPointsPerMm, 65},
        {wxLANDSCAPE, kA4Landscape, 210 * kPointsPerMm, 43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageSize);
        std::vector<std::string> fragments;
        std::string expected;
        for (int i = 0; i < 150; ++i) {
            fragments.push_back("<p>line" + std::to_string(i) + "</p>");
            expected += "line" + std::to_string(i) + " ";
        }
        const TempDir dir;
        const std::string pdf = Render(dir, fragments, c.orientation);

        const std::vector<std::string> sizes = PageSizes(pdf);
        EXPECT_EQ(sizes.size(), (150 + c.linesPerPage - 1) / c.linesPerPage);
        for (const std::string& size : sizes)
            EXPECT_EQ(size, c.pageSize);
        // NormalisedSpace trims the trailing blank, while expected ends in a space after
        // "line149", hence the appended space.
        EXPECT_EQ(NormalisedSpace(Text(pdf)) + " ", expected);

        const std::vector<Word> words = Words(pdf);
        size_t onFirstPage = 0;
        for (const Word& word : words) {
            onFirstPage += word.page == 1;
            EXPECT_LT(word.Bottom(), c.pageHeight - 20 * kPointsPerMm) << word.text;
        }
        EXPECT_EQ(onFirstPage, c.linesPerPage);
        // The first word after a full first page must open page 2 at the same top as the page-1
        // first word.
        EXPECT_EQ(words[c.linesPerPage].page, 2);
        EXPECT_NEAR(words[c.linesPerPage].top, words.front().top, 0.01);
    }
}

// A Latin paragraph and a bold Japanese paragraph need at least two fonts, and every font listed
// must be marked embedded.
TEST(PdfMarkupDocument, EmbedsTheFontsOfEveryScript)
{
    const TempDir dir;
    const std::map<std::string, bool> fonts =
        Fonts(Render(dir, {"<p>Latin</p>", "<p><b>日本語のファイル</b></p>"}));
    EXPECT_GE(fonts.size(), 2u);
    for (const auto& [font, embedded] : fonts)
        EXPECT_TRUE(embedded) << font;
}

// No file exists after WriteXml; only SaveAsFile creates it. Even without margins or a font set,
// the text extraction gives "text", a line feed and the form feed that ends the page.
TEST(PdfMarkupDocument, WritesTheFileOnlyWhenSaved)
{
    const TempDir dir;
    const std::string path = dir / "out.pdf";
    PdfMarkupDocument document(wxPORTRAIT);
    document.AddPage(wxPORTRAIT);
    document.WriteXml("<p>text</p>");
    EXPECT_FALSE(testing_support::FileExists(path));
    EXPECT_TRUE(document.SaveAsFile(wxString::FromUTF8(path)));
    EXPECT_EQ(Text(path), "text\n\f");
}

// Each save must return false: into a missing folder (which must not be created), onto a path that
// is a folder, and with an empty name. Then writing to /dev/full, which fails on write, must fail
// without removing the device. A save into a folder without write permission must fail and leave
// no file.
TEST(PdfMarkupDocument, LeavesNothingOnDiskWhenTheFileCannotBeWritten)
{
    const TempDir dir;
    dir.MakeFolder("folder.pdf");
    const std::string cases[] = {
        dir / "missing/out.pdf", // no such folder
        dir / "folder.pdf",      // a folder
        "",                      // no name
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        PdfMarkupDocument document(wxPORTRAIT);
        document.AddPage(wxPORTRAIT);
        document.WriteXml("<p>text</p>");
        EXPECT_FALSE(document.SaveAsFile(wxString::FromUTF8(path)));
    }
    EXPECT_FALSE(testing_support::FileExists(dir / "missing"));

    // A medium that is full: the device itself stays.
    PdfMarkupDocument document(wxPORTRAIT);
    document.AddPage(wxPORTRAIT);
    EXPECT_FALSE(document.SaveAsFile("/dev/full"));
    EXPECT_TRUE(testing_support::FileExists("/dev/full"));

    // A folder without write permission.
    dir.MakeFolder("locked");
    // Mode 0555 takes away write permission, but root would still be allowed to write, so the
    // attempt runs through RunUnprivileged.
    chmod((dir / "locked").c_str(), 0555);
    EXPECT_TRUE(testing_support::RunUnprivileged([&] {
        PdfMarkupDocument locked(wxPORTRAIT);
        locked.AddPage(wxPORTRAIT);
        EXPECT_FALSE(locked.SaveAsFile(wxString::FromUTF8(dir / "locked/out.pdf")));
    }));
    EXPECT_FALSE(testing_support::FileExists(dir / "locked/out.pdf"));
}

// PlainText decodes entities once (so "&amp;amp;" becomes "&amp;") and drops tags. Text that is
// not valid markup, such as a bare less-than, comes back unchanged, and empty input stays empty.
TEST(PdfMarkupDocument, PlainTextOfMarkup)
{
    const struct
    {
        const char* markup;
        const char* text;
    } cases[] = {
        {"R&amp;D &lt;x&gt;", "R&D <x>"},
        {"R&amp;amp;D", "R&amp;D"},
        {"<b>bold</b> text", "bold text"},
        {"a < b", "a < b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfMarkupDocument::PlainText(c.markup), wxString::FromUTF8(c.text)) << c.markup;
}
