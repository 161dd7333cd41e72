/*
 * Runs poppler's and qpdf's command-line tools on a PDF and parses what they print into strings,
 * lines, words, maps and outlines that tests assert on. Each reader goes through Run, which
 * collects standard output and drops standard error. Most then split the output with Lines and
 * pick fields by regular expression or by column position. When a tool cannot be started or an
 * expected piece is missing, the current test fails through ADD_FAILURE, but an empty or zeroed
 * value is still returned so the test can go on.
 */
#include "tests/core/PdfReading.h"

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace pdf_reading {

namespace {

std::string Quoted(const std::string& path)
{
    // The single quotes make the shell pass the path as one word, spaces included.
    return "'" + path + "'";
}

std::string Run(const std::string& command)
{
    std::string output;
    // pclose is the deleter, so the pipe is closed on every return; a null pipe means popen itself
    // failed.
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    size_t count;
    // Reads until fread returns 0, at end of output or on an error, and appends only the bytes
    // actually read.
    while ((count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        output.append(buffer, count);
    return output;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// Liberation Sans: ascent 0.905 and descent 0.212 of the size.
double Word::FontSize() const
{
    // 0.905 + 0.212 = 1.117, so a word box 11.17 points tall gives a 10-point size.
    return height / 1.117;
}

std::string Text(const std::string& pdf)
{
    return Run("pdftotext -raw -enc UTF-8 " + Quoted(pdf) + " -");
}

std::vector<std::string> BodyLines(const std::string& pdf)
{
    // The pattern must match the whole line: "Page 3 of 12" and "Totals (continued)" are dropped,
    // but "Page 3 of 12 x" is kept.
    const std::regex furniture(R"(^Page \d+ of \d+$|.* \(continued\)$)");
    std::vector<std::string> lines;
    for (std::string line : Lines(Text(pdf))) {
        line.erase(0, line.find_first_not_of('\f')); // pages begin with a form feed
        if (!line.empty() && !std::regex_match(line, furniture))
            lines.push_back(line);
    }
    return lines;
}

std::string PageLayoutText(const std::string& pdf, int page)
{
    const std::string number = std::to_string(page);
    return Run("pdftotext -layout -enc UTF-8 -f " + number + " -l " + number + " " + Quoted(pdf) + " -");
}

std::vector<std::string> Outline(const std::string& pdf)
{
    // qpdf writes its JSON two spaces per level, an entry's keys 6 + 4 per nesting level in, and
    // an entry's title after its kids: the entries come children first.
    struct Entry
    {
        size_t depth;
        std::string title;
        std::vector<Entry> kids;
    };
    std::vector<Entry> done;
    const std::regex title(R"re(^( *)"title": "(.*)",?$)re");
    for (const std::string& line : Lines(Run("qpdf --json --json-key=outlines " + Quoted(pdf)))) {
        std::smatch match;
        if (!std::regex_match(line, match, title))
            continue;
        // With 14 leading spaces the depth is (14 - 6) / 4 = 2, and a top-level title 6 spaces in
        // gets 0.
        Entry entry{static_cast<size_t>(match[1].length() - 6) / 4, match[2].str(), {}};
        auto firstKid = done.end();
        // Kids come out before their parent, so the run of deeper entries at the end of done is
        // this entry's kids. They move into it, so done keeps only entries still waiting for a
        // parent, and finally the top level. For example, A and B at depth 1 followed by P at
        // depth 0 leave done as just P, with kids A and B.
        while (firstKid != done.begin() && std::prev(firstKid)->depth > entry.depth)
            --firstKid;
        entry.kids.assign(firstKid, done.end());
        done.erase(firstKid, done.end());
        done.push_back(std::move(entry));
    }
    std::vector<std::string> entries;
    // Lists each entry before its kids, two spaces per depth, which turns qpdf's children-first
    // order back into reading order.
    const std::function<void(const Entry&)> list = [&](const Entry& entry) {
        entries.push_back(std::string(2 * entry.depth, ' ') + entry.title);
        for (const Entry& kid : entry.kids)
            list(kid);
    };
    for (const Entry& entry : done)
        list(entry);
    return entries;
}

std::vector<Word> Words(const std::string& pdf)
{
    // level page par block line word left top width height conf text
    std::vector<Word> words;
    for (const std::string& line : Lines(Run("pdftotext -tsv -enc UTF-8 " + Quoted(pdf) + " -"))) {
        std::istringstream fields(line);
        int level = 0;
        Word word{};
        int ignored;
        std::string conf;
        // Only level-5 rows are words. The header row does not read as a number, and page, block
        // and line rows have lower levels.
        if (!(fields >> level) || level != 5)
            continue;
        fields >> word.page >> ignored >> ignored >> ignored >> ignored >> word.left >> word.top >> word.width >>
            word.height >> conf;
        // Drops the tab before the text, so getline keeps the rest of the line, spaces included,
        // as the word.
        fields.get();
        std::getline(fields, word.text);
        words.push_back(word);
    }
    return words;
}

Word FindWord(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& word : words)
        if (word.text == text)
            return word;
    ADD_FAILURE() << "no word " << text;
    // An all-zero word with empty text, so the failing test can go on.
    return Word{};
}

std::map<std::string, std::string> Info(const std::string& pdf)
{
    std::map<std::string, std::string> info;
    // The key is everything before the first colon, letters and spaces only, and blanks before the
    // value are dropped. For example, "Page size:   595 x 842 pts" gives "Page size" mapped to
    // "595 x 842 pts".
    const std::regex entry(R"(^([A-Za-z ]+):\s*(.*)$)");
    for (const std::string& line : Lines(Run("pdfinfo -enc UTF-8 " + Quoted(pdf)))) {
        std::smatch match;
        if (std::regex_match(line, match, entry))
            info[match[1]] = match[2];
    }
    return info;
}

std::vector<std::string> PageSizes(const std::string& pdf)
{
    std::vector<std::string> sizes;
    const std::regex entry(R"(^Page\s+\d+ size:\s*(.*)$)");
    // With -f 1 -l 100000, pdfinfo prints one size line per page instead of one for the document.
    for (const std::string& line : Lines(Run("pdfinfo -f 1 -l 100000 " + Quoted(pdf)))) {
        std::smatch match;
        if (std::regex_match(line, match, entry))
            sizes.push_back(match[1]);
    }
    return sizes;
}

std::map<std::string, bool> Fonts(const std::string& pdf)
{
    // name type... encoding emb sub uni object ID: the last six columns are fixed.
    std::map<std::string, bool> fonts;
    const std::vector<std::string> lines = Lines(Run("pdffonts " + Quoted(pdf)));
    // Starts at 2 to skip pdffonts's heading and rule lines.
    for (size_t i = 2; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::vector<std::string> columns;
        for (std::string column; fields >> column;)
            columns.push_back(column);
        if (columns.size() >= 7)
            fonts[columns.front()] = columns[columns.size() - 5] == "yes";
    }
    return fonts;
}

std::string Catalog(const std::string& pdf)
{
    std::smatch match;
    const std::string trailer = Run("qpdf --show-object=trailer " + Quoted(pdf));
    // The trailer's /Root reference gives the catalog's object number, which qpdf is then asked to
    // show.
    if (!std::regex_search(trailer, match, std::regex(R"(/Root (\d+) 0 R)"))) {
        ADD_FAILURE() << "no catalog in " << trailer;
        return std::string();
    }
    return Run("qpdf --show-object=" + match[1].str() + " " + Quoted(pdf));
}

std::string FirstPageReference(const std::string& pdf)
{
    std::smatch match;
    const std::string pages = Run("qpdf --show-pages " + Quoted(pdf));
    // Empty when qpdf lists no page 1.
    return std::regex_search(pages, match, std::regex(R"(page 1: (\d+ \d+ R))")) ? match[1].str() : std::string();
}

bool ShowsRed(const std::string& pdf)
{
    // A binary PPM: "P6", width, height, maximum value, then RGB bytes.
    const std::string image = Run("pdftoppm -r 60 -f 1 -l 1 " + Quoted(pdf));
    std::istringstream in(image);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Skips the single whitespace byte after the maximum; the RGB bytes start right after it.
    in.get();
    if (magic != "P6" || maximum != 255) {
        ADD_FAILURE() << "no image of " << pdf;
        return false;
    }
    const size_t start = static_cast<size_t>(in.tellg());
    for (size_t i = start; i + 2 < image.size(); i += 3) {
        const int red = static_cast<unsigned char>(image[i]);
        const int green = static_cast<unsigned char>(image[i + 1]);
        const int blue = static_cast<unsigned char>(image[i + 2]);
        // A pixel counts as red when red exceeds both green and blue by more than 80: (224, 0, 0)
        // counts, (200, 150, 150) does not.
        if (red - green > 80 && red - blue > 80)
            return true;
    }
    return false;
}

std::vector<wxString> HandOvers(const testing_support::LogCapture& log)
{
    const wxString separator = "\n=====================================\n";
    std::vector<wxString> handOvers;
    const auto& entries = log.Entries();
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        // A debug entry holding only the separator marks a hand-over, and the entry after it is
        // the text. i then skips past that text, so it is never itself tested as a separator.
        if (entries[i].level == wxLOG_Debug && entries[i].text == separator) {
            handOvers.push_back(entries[i + 1].text);
            ++i;
        }
    }
    return handOvers;
}

} // namespace pdf_reading
