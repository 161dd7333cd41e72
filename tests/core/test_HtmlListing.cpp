/*
 * Checks WriteHtmlListing on a fixed tree whose folder, file and output names all hold
 * HTML-special characters. It checks three things: the exact bytes written, how write failures are
 * reported, and how a headless browser lays out and reads the page. The fixture builds the tree
 * and a ListingSettings pointing at it, and each test then adjusts the filespec fields before
 * calling WriteHtmlListing with the fixture's file list. The browser test appends a measuring
 * script to a copy of the report, dumps the resulting DOM, and compares tag, indentation in em and
 * decoded text against the names on disk.
 */
#include "app/listing/ListingWriters.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/ExpectedHtmlHead.h"
#include "tests/support/TestSupport.h"

using testing_support::FileExists;
using testing_support::LogCapture;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

const std::time_t kModified = 1700000000;
const std::string kDate = "2023-11-14 22:13:20"; // kModified under TZ=UTC
const std::string kGroesse = "Gr\xC3\xB6\xC3\x9F" "e";

// A start folder whose own name and whose files' and folders' names all need escaping, with
// files directly in it, a folder two levels down, and a folder whose parent holds no file.
class HtmlListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each pair is a path below the start folder and its content; the content's length is the
        // size the entry must show, e.g. "0123456789" gives 10 and "" gives 0.
        const std::vector<std::pair<std::string, std::string>> files = {
            {"a/b/c.txt", "cc"},
            {"Sub&Co/deep/z.txt", "z"},
            {"say \"hi\".txt", ""},
            {"Sub&Co/x<y.txt", "0123456789"},
            {"R&amp;D.txt", "abc"},
            {"&lt;b&gt; " + kGroesse + ".txt", "1234"},
        };
        for (const auto& [name, bytes] : files) {
            // Every file gets the same modification time, so every entry shows the same kDate.
            m_root.MakeFile(kStart + "/" + name, bytes, kModified);
            // The list is kept in creation order, which differs from the order the listing shows,
            // so the writer's own ordering is what the expected text checks.
            m_files.Add(wxString::FromUTF8(m_root / (kStart + "/" + name)));
        }
        m_settings.startFolder = wxString::FromUTF8(StartFolder());
        m_settings.outputFile = wxString::FromUTF8(OutputFile());
        m_settings.appTitle = "Dirscribe v1.2";
    }

    std::string StartFolder() const { return m_root / kStart; }
    // The output name needs escaping as well, and lies in a second temporary folder so it is never
    // inside the searched tree.
    std::string OutputFile() const { return m_out / "R&D <list>.htm"; }

    const std::string kStart = "top & <dir>";
    TempDir m_root;
    TempDir m_out;
    wxArrayString m_files;
    ListingSettings m_settings;
};

// The paragraph start carries the indent, followed by name, size and date separated by comma and
// tab; no </p> is added here because the report closes a paragraph only when another one starts.
std::string Entry(int em, const std::string& quotedName, const std::string& size)
{
    return "<p style=\"margin-left:" + std::to_string(em) + "em;\">" + quotedName + ",\t" + size + ",\t" + kDate +
           "\r\n";
}

std::string Heading(int em, const std::string& name)
{
    return "<h3 style=\"margin-left:" + std::to_string(em) + "em;\">" + name + "</h3>\r\n";
}

struct TitleCase
{
    bool useFilespec;
    std::string filespec;
    std::string expectedTitle; // as written into the title line and the h1 row
};

} // namespace

TEST_F(HtmlListingTest, WritesTheWholeDocumentWithEveryTextEscaped)
{
    // With useFilespec off, or with an empty filespec, the title stays bare. Otherwise the
    // filespec is appended with & and < escaped and > left as is, so "*.c&h;<x>*" becomes
    // "*.c&amp;h;&lt;x>*".
    const TitleCase cases[] = {
        {false, "*.c&h;<x>*", "Dirscribe"},
        {true, "", "Dirscribe"},
        {true, "*.c&h;<x>*", "Dirscribe - Filespec: *.c&amp;h;&lt;x>*"},
    };
    // The start folder's own files come first, then each subfolder under a heading, 4 em deeper
    // per level. A </p> follows only an entry that is followed by another entry. Names are quoted
    // with inner quotes doubled, not turned into &quot;, and text that already looks like an
    // entity is escaped again, e.g. "R&amp;D" becomes "R&amp;amp;D".
    const std::string body =
        "<h3>" + m_root.Path() + "/top &amp; &lt;dir></h3>\r\n" +
        Entry(4, "\"&amp;lt;b&amp;gt; " + kGroesse + ".txt\"", "4") + "</p>\r\n" +
        Entry(4, "\"R&amp;amp;D.txt\"", "3") + "</p>\r\n" +
        Entry(4, "\"say \"\"hi\"\".txt\"", "0") +
        Heading(4, "Sub&amp;Co") +
        Entry(8, "\"x&lt;y.txt\"", "10") +
        Heading(8, "deep") +
        Entry(12, "\"z.txt\"", "1") +
        Heading(4, "a") +
        Heading(8, "b") +
        Entry(12, "\"c.txt\"", "2") +
        "<br>\r\n<br>\r\n\r\n</body>\r\n</html>\r\n";

    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.expectedTitle);
        m_settings.useFilespec = c.useFilespec;
        m_settings.filespec = wxString::FromUTF8(c.filespec);
        // LogCapture gathers the errors logged during the write, so a successful write must leave
        // none.
        LogCapture log;
        ASSERT_TRUE(WriteHtmlListing(m_files, m_settings).Written());
        EXPECT_TRUE(log.Errors().empty());
        EXPECT_EQ(ReadFileBytes(OutputFile()),
                  "\xEF\xBB\xBF" + ExpectedHtmlHead("R&amp;D &lt;list>.htm", c.expectedTitle, "Dirscribe v1.2", "#ffffff") +
                      "<h1>" + c.expectedTitle + "</h1>\r\n" + body);
    }
}

TEST_F(HtmlListingTest, AFailedWriteReportsTheOutputFileAndReturnsFalse)
{
    wxArrayString manyEntries; // more than the file's buffer holds: the error shows while entries are written
    for (int i = 0; i < 2000; ++i)
        manyEntries.Add(m_files[0]);
    // The parent folder does not exist, so the open fails before anything is written.
    const wxString missingFolder = wxString::FromUTF8(m_out / "missing/list.htm");
    // /dev/full opens but fails writes with a full-device error. With the short list all bytes sit
    // in the buffer until the flush, while 2000 entries overflow the buffer during writing, so
    // both points where the error can appear are covered.
    const struct
    {
        const char* what;
        wxString outputFile;
        const wxArrayString& files;
        bool openFails;
    } cases[] = {
        {"cannot be opened", missingFolder, m_files, true},
        {"full medium, seen at the flush", "/dev/full", m_files, false},
        {"full medium, seen while writing", "/dev/full", manyEntries, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings.outputFile = c.outputFile;
        const WriteResult result = WriteHtmlListing(c.files, m_settings);
        EXPECT_FALSE(result.Written());
        const std::vector<wxString>& errors = result.errors;
        ASSERT_FALSE(errors.empty());
        // Wherever the failure shows, the errors end with exactly one "Error on output file" line,
        // even when both a write and the flush fail.
        EXPECT_EQ(errors.back(), "Error on output file: " + c.outputFile + "\n");
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [](const wxString& e) { return e.StartsWith("Error on output file: "); }),
                  1);
        if (c.openFails) {
            ASSERT_GE(errors.size(), 2u);
            // A failed open is reported just before the final line, and no file is created for the
            // missing folder.
            EXPECT_EQ(errors[errors.size() - 2], "Error - Failed to open file:\n" + c.outputFile);
            EXPECT_FALSE(FileExists(m_out / "missing/list.htm"));
        }
    }
}

// --- The report as a browser reads it ------------------------------------------------------------

namespace {

// Appended to a copy of the report: replaces the page by one line per title, heading and
// paragraph, with its indentation in em from the start-folder heading (measured in the laid-out
// page) and its text as the browser parsed it, percent-encoded so that nothing needs escaping.
const char* const kMeasureScript = R"(<script>
(function () {
  var base = document.querySelector('h3').getBoundingClientRect().left;
  var lines = ['TITLE 0 ' + encodeURIComponent(document.title)];
  document.querySelectorAll('h1, h3, p').forEach(function (el) {
    var em = (el.getBoundingClientRect().left - base) / parseFloat(getComputedStyle(el).fontSize);
    lines.push(el.tagName + ' ' + em.toFixed(2) + ' ' + encodeURIComponent(el.textContent));
  });
  document.body.textContent = lines.join('\n');
})();
</script>
)";

// Turns each %XX into the byte with that hex value, e.g. "a%26b" gives "a&b"; a '%' among the last
// two characters is copied as is.
std::string PercentDecoded(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The script's encodeURIComponent output always has two hex digits after a '%', so no
        // other form needs handling.
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The first field of an entry: the file name between double quotes, doubled quotes made single.
std::string QuotedName(const std::string& entry)
{
    std::string name;
    for (std::size_t i = 1; i < entry.size(); ++i) {
        if (entry[i] == '"') {
            if (i + 1 < entry.size() && entry[i + 1] == '"')
                ++i;
            else
                break;
        }
        name += entry[i];
    }
    return name;
}

struct Element
{
    std::string tag;
    std::string em;
    std::string text;
    bool operator==(const Element& other) const { return tag == other.tag && em == other.em && text == other.text; }
};

// gtest calls this to print Elements readably in failure messages.
void PrintTo(const Element& e, std::ostream* os)
{
    *os << e.tag << " " << e.em << "em \"" << e.text << "\"";
}

// Loads the page in headless Chromium and returns the lines the measuring script left in it.
std::vector<Element> ReadInBrowser(const std::string& reportPath)
{
    // The scratch folder holds the page copy, the browser's HOME, its profile and its log, and is
    // removed when the function returns.
    const TempDir scratch;
    const std::string page = scratch / "page.html";
    // The script goes after the report's closing tags; the browser still runs it, and it replaces
    // all of the body's content, itself included.
    std::ofstream(page, std::ios::binary) << ReadFileBytes(reportPath) << kMeasureScript;

    // timeout limits a hanging browser to 120 seconds, and its own profile folder keeps it away
    // from any existing one. Stderr goes to a log that is shown only when the exit status is not
    // zero.
    const std::string command = "HOME='" + scratch.Path() + "' timeout 120 chromium --headless --no-sandbox --disable-gpu"
                                " --no-first-run --disable-background-networking --disable-component-update"
                                " --disable-sync --user-data-dir='" + (scratch / "profile") +
                                "' --dump-dom 'file://" + page + "' 2>'" + (scratch / "chromium.log") + "'";
    std::string dom;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            dom.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << "chromium failed:\n" << ReadFileBytes(scratch / "chromium.log");
    }
    // Only the text between the first "<body>" (6 characters) and the last "</body>" is parsed.
    const std::size_t start = dom.find("<body>");
    const std::size_t end = dom.rfind("</body>");
    if (start == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no page from chromium:\n" << dom;
        return {};
    }
    std::vector<Element> elements;
    std::istringstream lines(dom.substr(start + 6, end - start - 6));
    // Each line splits into three whitespace-separated fields. This works because the text is
    // percent-encoded and holds no spaces, and because the em values have no spaces.
    for (Element e; lines >> e.tag >> e.em >> e.text;) {
        e.text = PercentDecoded(e.text);
        elements.push_back(e);
    }
    return elements;
}

} // namespace

TEST_F(HtmlListingTest, ABrowserShowsEveryNameAsOnDiskIndentedFourEmPerLevel)
{
    m_settings.useFilespec = true;
    // The filespec contains "&amp;" so that the browser must show it literally, not as an entity.
    m_settings.filespec = "*.c&h;<x>* &amp;";
    m_settings.appTitle = "Dirscribe & Co v1.2";
    ASSERT_TRUE(WriteHtmlListing(m_files, m_settings).Written());

    std::vector<Element> elements = ReadInBrowser(OutputFile());
    for (Element& e : elements) {
        // A paragraph's text holds name, size and date; only the quoted name is compared with the
        // name on disk.
        if (e.tag == "P")
            e.text = QuotedName(e.text);
    }
    const std::string filespecTitle = "Dirscribe - Filespec: *.c&h;<x>* &amp;";
    // Indentation is measured from the first h3, the start-folder heading, so that heading sits at
    // 0 and each level adds 4 em. The page title joins output file name, title and app title with
    // " - ".
    const std::vector<Element> expected = {
        {"TITLE", "0", "R&D <list>.htm - " + filespecTitle + " - Dirscribe & Co v1.2"},
        {"H1", "0.00", filespecTitle},
        {"H3", "0.00", StartFolder()},
        {"P", "4.00", "&lt;b&gt; " + kGroesse + ".txt"},
        {"P", "4.00", "R&amp;D.txt"},
        {"P", "4.00", "say \"hi\".txt"},
        {"H3", "4.00", "Sub&Co"},
        {"P", "8.00", "x<y.txt"},
        {"H3", "8.00", "deep"},
        {"P", "12.00", "z.txt"},
        {"H3", "4.00", "a"},
        {"H3", "8.00", "b"},
        {"P", "12.00", "c.txt"},
    };
    EXPECT_EQ(elements, expected);
}
