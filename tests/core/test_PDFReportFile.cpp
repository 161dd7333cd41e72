/*
 * Tests PDFReportFile in two ways. One is the mark-up it hands over, read back from a captured
 * log. The other is the saved file, read through pdf_reading for page sizes, text, word positions,
 * fonts, document information and catalog. A report is built with a path and an orientation,
 * filled paragraph by paragraph, closed with EndDocument and written by Save or by its destructor.
 * The tests pin the mark-up per paragraph class, when an open paragraph closes, page layout,
 * single saving, failure on bad paths, and cancelling through a progress listener.
 */
#include "Common/reports/PDFReportFile.h"

#include "Common/JobProgress.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "tests/core/PdfReading.h"
#include "tests/support/TestSupport.h"

using namespace pdf_reading;
using testing_support::FileExists;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// Runs the given calls on a report while the log is captured and returns the logged hand-overs.
// Capture starts after the report is built and ends before the report is destroyed. So neither
// construction nor the destructor's save adds to the result.
std::vector<wxString> HandOversOf(const std::function<void(PDFReportFile&)>& actions)
{
    const TempDir dir;
    PDFReportFile report(dir.WxPath() + "/out.pdf", wxPORTRAIT);
    const LogCapture log;
    actions(report);
    return HandOvers(log);
}

} // namespace

TEST(PDFReportFile, HandsOverEachParagraphClassWhole)
{
    const struct
    {
        const char* paragraphClass;
        const char* handOver;
    } cases[] = {
        {"red", "<p><font color=\"red\">x</font></p>"},
        {"mid", "<p align=\"center\">x</p>"},
        {"midred", "<p align=\"center\"><font color=\"red\">x</font></p>"},
        {"top", "<p align=\"center\"><font size=\"12\"><b>x</b></font></p>"},
        {"ver", "<p><font size=\"8\">x</font></p>"},
        {"note", "<p align=\"justify\"><font size=\"8\">x</font></p>"},
        {"Red", "<p>x</p>"},
        {"MID", "<p>x</p>"},
        {"", "<p>x</p>"},
    };
    // Class names match exactly: "Red" and "MID" differ from known classes only in case and, like
    // the empty class, get a bare paragraph.
    for (const auto& c : cases) {
        const std::vector<wxString> handOvers = HandOversOf([&](PDFReportFile& report) {
            report.StartParagraph(c.paragraphClass);
            report.Write("x");
            report.EndParagraph();
        });
        EXPECT_EQ(handOvers, std::vector<wxString>{c.handOver}) << c.paragraphClass;
    }
}

TEST(PDFReportFile, HandsOverWholeParagraphsLineBreaksAndHeadings)
{
    const struct
    {
        const char* name;
        std::function<void(PDFReportFile&)> actions;
        std::vector<wxString> handOvers;
    } cases[] = {
        {"two paragraph starts in a row",
         [](PDFReportFile& report) {
             // A second StartParagraph closes the first, so each paragraph is handed over whole.
             // EndDocument then hands over an empty string.
             report.StartParagraph("red");
             report.Write("a");
             report.StartParagraph("mid");
             report.Write("b");
             report.EndDocument();
         },
         {"<p><font color=\"red\">a</font></p>", "<p align=\"center\">b</p>", ""}},
        {"line breaks inside a paragraph",
         [](PDFReportFile& report) {
             // Inside a paragraph the two breaks become part of its mark-up; with no paragraph
             // open, each break is handed over by itself.
             report.StartParagraph("");
             report.Write("x");
             report.WriteLineBreaks();
             report.EndParagraph();
         },
         {"<p>x<br /><br /></p>"}},
        {"line breaks with no paragraph open", [](PDFReportFile& report) { report.WriteLineBreaks(); },
         {"<br />", "<br />"}},
        {"a heading closes the open paragraph",
         [](PDFReportFile& report) {
             // WriteHeading closes the open paragraph before handing over its own left-aligned
             // 10-point bold heading.
             report.StartParagraph("");
             report.Write("x");
             report.WriteHeading("H");
         },
         {"<p>x</p>", "<p align=\"left\"><font size=\"10\"><b>H</b></font></p>"}},
        {"the header hands over the title",
         [](PDFReportFile& report) {
             // The title is handed over as given, so entities already in it stay as written. An
             // empty title produces no hand-over at all.
             report.m_title = "T &amp; U";
             report.WriteHeader();
         },
         {"<p align=\"left\"><font size=\"18\"><b>T &amp; U</b></font></p>"}},
        {"an empty title hands over nothing",
         [](PDFReportFile& report) {
             report.m_title.clear();
             report.WriteHeader();
         },
         {}},
        {"saving ends the open paragraph",
         [](PDFReportFile& report) {
             // Save closes the open paragraph and ends the document, which hands over the same
             // empty string EndDocument does.
             report.StartParagraph("");
             report.Write("x");
             EXPECT_TRUE(report.Save());
         },
         {"<p>x</p>", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandOversOf(c.actions), c.handOvers) << c.name;
}

TEST(PDFReportFile, DefaultReportIsOneA4PageWithItsTitleAndDisplayMode)
{
    const TempDir dir;
    const std::string path = dir / "report.pdf";
    PDFReportFile report(wxString::FromUTF8(path), wxPORTRAIT);
    // IsOk holds from construction until Save, after which it is false.
    ASSERT_TRUE(report.IsOk());
    report.WriteHeader();
    report.EndDocument();
    ASSERT_TRUE(report.Save());
    EXPECT_FALSE(report.IsOk());

    // With only a header written, one A4 portrait page holds the default title. The extracted text
    // ends the page with a form feed.
    EXPECT_EQ(PageSizes(path), std::vector<std::string>{kA4Portrait});
    EXPECT_EQ(Text(path), "REPORT TITLE\n\f");
    const Word title = FindWord(Words(path), "REPORT");
    // The title starts at the 20 mm left and 15 mm top margins in 18-point type. With only the
    // bold title drawn, every listed font must be bold, and each must be embedded.
    EXPECT_NEAR(title.left, 20 * kPointsPerMm, 0.5);
    EXPECT_NEAR(title.top, 15 * kPointsPerMm, 0.5);
    EXPECT_NEAR(title.FontSize(), 18, 0.3);
    for (const auto& [font, embedded] : Fonts(path)) {
        EXPECT_NE(font.find("Bold"), std::string::npos) << font;
        EXPECT_TRUE(embedded) << font;
    }

    // Title and Subject both carry the title, while Author and Creator stay empty for a report
    // made directly.
    std::map<std::string, std::string> info = Info(path);
    EXPECT_EQ(info["Title"], "REPORT TITLE");
    EXPECT_EQ(info["Subject"], "REPORT TITLE");
    EXPECT_EQ(info["Author"], "");
    EXPECT_EQ(info["Creator"], "");

    // The catalog asks for a single column, opens on the first page fitted to the window, and
    // names English as the language.
    const std::string catalog = Catalog(path);
    EXPECT_NE(catalog.find("/PageLayout /OneColumn"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("/OpenAction [ " + FirstPageReference(path) + " /Fit ]"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("/Lang (en)"), std::string::npos) << catalog;
}

TEST(PDFReportFile, BodyIsTenPointTextInLinesOfFourMillimetres)
{
    // Runs with and without a title. With none, the heading takes the title's place at the 15 mm
    // top margin; with one, the heading starts where the title ends.
    for (const char* title : {"REPORT TITLE", ""}) {
        SCOPED_TRACE(title);
        const TempDir dir;
        const std::string path = dir / "report.pdf";
        {
            // The inner block lets the destructor save the file before it is read.
            PDFReportFile report(wxString::FromUTF8(path), wxPORTRAIT);
            report.m_title = title;
            report.WriteHeader();
            // Text is given as mark-up, so the entities are drawn as the characters they stand
            // for.
            report.WriteHeading("R&amp;D &lt;x&gt;");
            report.StartParagraph("");
            report.Write("first");
            report.StartParagraph("");
            report.Write("second");
            report.EndDocument();
        } // the destructor saves

        const std::vector<Word> words = Words(path);
        const Word heading = FindWord(words, "R&D");
        const Word first = FindWord(words, "first");
        EXPECT_EQ(Text(path), std::string(*title ? "REPORT TITLE\n" : "") + "R&D <x>\nfirst\nsecond\n\f");
        EXPECT_NEAR(heading.top, *title ? FindWord(words, "REPORT").Bottom() : 15 * kPointsPerMm, 0.5);
        // Heading and body lines follow each other every 4 mm, and both are set in 10-point type.
        EXPECT_NEAR(first.top - heading.top, 4 * kPointsPerMm, 0.1);
        EXPECT_NEAR(FindWord(words, "second").top - first.top, 4 * kPointsPerMm, 0.1);
        EXPECT_NEAR(first.FontSize(), 10, 0.3);
        EXPECT_NEAR(heading.FontSize(), 10, 0.3);
    }
}

TEST(PDFReportFile, EveryPageHasTheOrientationGiven)
{
    const struct
    {
        int orientation;
        const char* pageSize;
    } cases[] = {{wxPORTRAIT, kA4Portrait}, {wxLANDSCAPE, kA4Landscape}};
    for (const auto& c : cases) {
        const TempDir dir;
        const std::string path = dir / "report.pdf";
        PDFReportFile report(wxString::FromUTF8(path), c.orientation);
        report.WriteHeader();
        // 150 lines at 4 mm need 600 mm, over twice the 297 mm height of an A4 portrait page. So
        // at least three pages are expected in either orientation, and each page must keep the
        // size chosen.
        for (int i = 0; i < 150; ++i) {
            report.StartParagraph("");
            report.Write("line");
        }
        report.EndDocument();
        ASSERT_TRUE(report.Save());
        const std::vector<std::string> sizes = PageSizes(path);
        EXPECT_GE(sizes.size(), 3u);
        for (const std::string& size : sizes)
            EXPECT_EQ(size, c.pageSize);
    }
}

TEST(PDFReportFile, SavesOnce)
{
    const TempDir dir;
    const std::string path = dir / "report.pdf";
    PDFReportFile report(wxString::FromUTF8(path), wxPORTRAIT);
    // Nothing reaches the disk before Save. Removing the file first shows that a second Save
    // returns false and writes nothing.
    report.WriteHeader();
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(report.Save());
    ASSERT_TRUE(FileExists(path));
    std::remove(path.c_str());
    EXPECT_FALSE(report.Save());
    EXPECT_FALSE(FileExists(path));
}

TEST(PDFReportFile, SaveFailsWithoutAWritablePath)
{
    const TempDir dir;
    // An empty path makes the report not OK from the start. A path in a missing folder is found
    // bad only when Save tries to write it. The failure then shows in Save's result alone, with no
    // error logged.
    PDFReportFile unnamed(wxString(), wxPORTRAIT);
    EXPECT_FALSE(unnamed.IsOk());
    EXPECT_FALSE(unnamed.Save());

    const LogCapture log;
    const std::string path = dir / "missing/report.pdf";
    PDFReportFile report(wxString::FromUTF8(path), wxPORTRAIT);
    EXPECT_TRUE(report.IsOk());
    report.WriteHeader();
    EXPECT_FALSE(report.Save());
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(log.Errors().empty());
}

namespace {

// Says no once it has been asked the given number of times.
class StopAfter : public JobProgressListener
{
public:
    explicit StopAfter(int answers) : m_answers(answers) {}
    // Answers yes while the count is above zero and counts down on each call. With answers = 3,
    // calls one to three return true, the fourth returns false, and m_answers is then -1.
    bool OnJobProgress(const JobProgressReport&) override { return m_answers-- > 0; }
    int m_answers;
};

} // namespace

// Cancelled while paragraphs are laid out or while the pages are finished: nothing is written.
// Not cancelled: the progress is asked often and the file is written.
TEST(PDFReportFile, ProgressThatSaysNoStopsTheSave)
{
    for (const int answers : {0, 3, 1000000}) {
        SCOPED_TRACE(answers);
        const TempDir dir;
        const std::string path = dir / "report.pdf";
        StopAfter listener(answers);
        JobProgress progress(&listener, std::chrono::milliseconds(0));
        PDFReportFile report(wxString::FromUTF8(path), wxPORTRAIT, &progress);
        report.AddPageFurniture();
        report.WriteHeader();
        for (int i = 0; i < 2000; ++i) {
            report.StartParagraph("");
            report.Write(wxString::Format("line %d,\t%d,\tend", i, i));
        }
        report.EndDocument();
        // The save should succeed exactly when the listener never said no, which the count still
        // being above zero shows. With 0 the first question already fails. With 3, whether it
        // fails depends on how often progress is asked, and both outcomes are checked
        // consistently.
        EXPECT_EQ(report.Save(), answers > 0 && listener.m_answers > 0);
        EXPECT_EQ(FileExists(path), answers > 0 && listener.m_answers > 0);
        if (answers > 0 && listener.m_answers > 0) {
            // On success, more than 2000 / 16 = 125 questions were asked for 2000 paragraphs.
            EXPECT_GT(1000000 - listener.m_answers, 2000 / 16);
        }
    }
}
