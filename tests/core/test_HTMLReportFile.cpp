/*
 * Drives HTMLReportFile through its public members and compares the bytes it writes with a whole
 * expected document. Each case sets the title and generator fields, calls WriteHeader, runs its
 * body lambda and then EndDocument. The file must then equal ExpectedHtmlHead, followed by the
 * case's body and the fixed closing tags. A second test lets the report leave scope after
 * WriteHeader alone, with no Flush or Close, and checks that the head still reaches the file.
 */
#include "Common/reports/HTMLReportFile.h"

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/core/ExpectedHtmlHead.h"
#include "tests/support/TestSupport.h"

using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

// Closing tags expected after every body, with CR LF line ends as in the rest of the report.
const std::string kEnd = "\r\n</body>\r\n</html>\r\n";

struct DocumentCase
{
    const char* what;
    // Only an engaged optional is assigned to m_title; an empty string is a real title that
    // suppresses the h1 row.
    std::optional<std::string> title; // none: the builder's default
    std::string generator;
    std::function<void(HTMLReportFile&)> body;
    std::string expectedTitleLine; // the title line's middle: what stands between the file name and the generator
    std::string expectedBody;      // everything between the body start and the document end
};

// Together the cases show that a paragraph is closed only by the next StartParagraph or by an
// EndParagraph, never by a heading or by EndDocument, and that title, generator and texts pass
// through unescaped.
const DocumentCase kDocumentCases[] = {
    {"default title", std::nullopt, "", [](HTMLReportFile&) {},
     "HTML REPORT FORMAT", "<h1>HTML REPORT FORMAT</h1>\r\n"},
    {"empty title: no h1, the title line keeps both separators", std::string(), "Gen 1",
     [](HTMLReportFile&) {}, "", ""},
    {"two paragraph starts: the second ends the first; none ends the last", std::string("T"), "G",
     [](HTMLReportFile& report) {
         report.StartParagraph("", "");
         report.Write("one");
         report.StartParagraph("note", "margin-left:4em;");
         report.Write("two");
     },
     "T",
     "<h1>T</h1>\r\n<p>one</p>\r\n<p class=\"note\" style=\"margin-left:4em;\">two"},
    {"a heading after an open paragraph writes no end tag, nor does the next start", std::string("T"), "G",
     [](HTMLReportFile& report) {
         report.StartParagraph("", "color:red;");
         report.Write("one");
         report.WriteHeading("Head", "margin-left:8em;");
         report.StartParagraph("", "");
         report.Write("two");
         // Of these two EndParagraph calls only the first writes a tag: the expected body holds a
         // single </p> after "two".
         report.EndParagraph();
         report.EndParagraph();
     },
     "T",
     "<h1>T</h1>\r\n<p style=\"color:red;\">one<h3 style=\"margin-left:8em;\">Head</h3>\r\n<p>two</p>\r\n"},
    {"empty class and style give bare tags", std::string("T"), "G",
     [](HTMLReportFile& report) {
         report.WriteHeading("H", "");
         report.StartParagraph("", "");
         report.EndParagraph();
     },
     "T", "<h1>T</h1>\r\n<h3>H</h3>\r\n<p></p>\r\n"},
    {"texts go in unchanged, as UTF-8 with CR LF", std::string("a&b <c> \"d\" &amp;"), "x&y",
     [](HTMLReportFile& report) {
         // The text's LF comes out as CR LF, and WriteLineBreaks adds two <br> lines, as the
         // expected body shows.
         report.Write(wxString::FromUTF8("Gr\xC3\xB6\xC3\x9F" "e & <b> \"q\"\nnext"));
         report.WriteLineBreaks();
     },
     "a&b <c> \"d\" &amp;",
     "<h1>a&b <c> \"d\" &amp;</h1>\r\nGr\xC3\xB6\xC3\x9F" "e & <b> \"q\"\r\nnext<br>\r\n<br>\r\n"},
};

} // namespace

TEST(HTMLReportFile, BuildsTheDocumentTheCallerAsksFor)
{
    for (const DocumentCase& c : kDocumentCases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const std::string path = dir / "report.htm";
        {
            HTMLReportFile report(wxString::FromUTF8(path));
            // Opening happens in the constructor, so a failed open would make every later
            // comparison meaningless.
            ASSERT_TRUE(report.m_file.IsOpened());
            if (c.title)
                report.m_title = wxString::FromUTF8(*c.title);
            report.m_generator = wxString::FromUTF8(c.generator);
            report.WriteHeader("#e0e0e0");
            c.body(report);
            report.EndDocument();
            // Flush and Close are checked on their own so that a failed write shows as a failed
            // expectation, not as a short file.
            EXPECT_TRUE(report.m_file.Flush());
            EXPECT_TRUE(report.m_file.Close());
        }
        EXPECT_EQ(ReadFileBytes(path),
                  ExpectedHtmlHead("report.htm", c.expectedTitleLine, c.generator, "#e0e0e0") + c.expectedBody + kEnd);
    }
}

TEST(HTMLReportFile, ClosesItsFileWhenTheCallerDoesNot)
{
    const TempDir dir;
    const std::string path = dir / "left open.html";
    {
        HTMLReportFile report(wxString::FromUTF8(path));
        // m_fileName keeps only the last path component, which is what ExpectedHtmlHead puts into
        // the title line.
        EXPECT_EQ(report.m_fileName, "left open.html");
        report.m_title.clear();
        report.WriteHeader("#ffffff");
    }
    // The bytes are read after the block closes, so they can only have reached the disk through
    // the report's destructor.
    EXPECT_EQ(ReadFileBytes(path), ExpectedHtmlHead("left open.html", "", "", "#ffffff"));
}
