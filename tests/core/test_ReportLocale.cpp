// Reports do not depend on the user's locale: the same listing written under C.UTF-8, de_DE.UTF-8
// and fr_FR.UTF-8 gives the same bytes (header texts, dates, sizes and the sort stay put).
#include <clocale>
#include <cstdlib>
#include <locale>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/listing/ListingWriters.h"
#include "tests/core/ListingFixture.h"
#include "tests/core/PdfReading.h"

using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

const char* const kOtherLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8"};

// The locales the test needs. Those the system lacks are compiled into a folder of the test's
// own (localedef, from the sources of the locales package), which LOCPATH points at.
class TestLocales
{
public:
    TestLocales()
    {
        for (const char* name : kOtherLocales) {
            if (std::setlocale(LC_ALL, name))
                continue;
            const std::string base = std::string(name).substr(0, std::string(name).find('.'));
            const std::string command = "localedef -c -i " + base + " -f UTF-8 " + m_dir / name + " 2>&1";
            m_log += command + "\n";
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char buffer[256];
                while (fgets(buffer, sizeof buffer, pipe))
                    m_log += buffer;
                pclose(pipe);
            }
            m_private = true;
        }
        if (m_private) {
            // The system's own locales (C.UTF-8 among them) stay reachable beside the private ones.
            setenv("LOCPATH", (m_dir.Path() + ":/usr/lib/locale").c_str(), 1);
        }
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    ~TestLocales()
    {
        std::setlocale(LC_ALL, "C.UTF-8");
        std::locale::global(std::locale::classic());
        if (m_private)
            unsetenv("LOCPATH");
    }
    const std::string& Log() const { return m_log; }

private:
    TempDir m_dir;
    std::string m_log;
    bool m_private = false;
};

// Makes the locale the process's, for the C library and the C++ streams alike, as a program
// that follows the user's locale does; C.UTF-8 again when it goes.
class LocaleInUse
{
public:
    explicit LocaleInUse(const char* name)
    {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
        if (m_ok)
            std::locale::global(std::locale(name));
    }
    ~LocaleInUse()
    {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    bool IsOk() const { return m_ok; }

private:
    bool m_ok = false;
};

const char* const kFormats[] = {"csv", "txt", "htm", "pdf"};

// Every report of the fixture's tree, written in the locale in use as TAG/list.EXTENSION (the
// HTML report names its file: the name stays the same).
void WriteEveryReport(const ListingFixture& fixture, const wxArrayString& found, const std::string& tag)
{
    fixture.dir.MakeFolder(tag);
    for (const char* extension : kFormats) {
        ListingSettings settings;
        settings.outputFile = wxString::FromUTF8(fixture.dir / (tag + "/list." + extension));
        settings.startFolder = wxString::FromUTF8(fixture.start);
        settings.useFilespec = true;
        settings.filespec = "*.txt;*.bin;*.doc";
        settings.appTitle = "Dirscribe v1.2";
        EXPECT_TRUE(WriteListing(ReportFormatForExtension(extension), found, settings).Written()) << extension;
    }
}

// The reports written with the tag: the text formats as their bytes, the PDF as what a reader
// finds in it (its words, where they stand, and its document information; the file itself
// carries its creation time). Read in C.UTF-8: the reading tools' numbers follow the locale.
std::map<std::string, std::string> ReadEveryReport(const ListingFixture& fixture, const std::string& tag)
{
    std::map<std::string, std::string> reports;
    for (const char* extension : kFormats) {
        const std::string path = fixture.dir / (tag + "/list." + extension);
        if (std::string(extension) != "pdf") {
            reports[extension] = ReadFileBytes(path);
            continue;
        }
        std::string seen = pdf_reading::Text(path);
        for (const pdf_reading::Word& word : pdf_reading::Words(path))
            seen += std::to_string(word.page) + " " + std::to_string(word.left) + " " + std::to_string(word.top) +
                    " " + std::to_string(word.width) + " " + word.text + "\n";
        for (const auto& [entry, value] : pdf_reading::Info(path))
            if (entry != "CreationDate" && entry != "ModDate")
                seen += entry + ": " + value + "\n";
        reports[extension] = seen;
    }
    return reports;
}

TEST(ReportLocale, EveryFormatIsTheSameUnderEveryLocale)
{
    const TestLocales locales;
    ListingFixture fixture;
    // Names whose order a locale's collation would change (accents, letter case), and a size
    // that a locale would group into thousands.
    fixture.dir.MakeFile("S/\xC3\x84pfel.txt", "apple", ListingFixture::kFixtureTime);
    fixture.dir.MakeFile("S/\xC3\xA9t\xC3\xA9.txt", "summer", ListingFixture::kFixtureTime);
    fixture.dir.MakeFile("S/b.txt", std::string(123456, 'b'), ListingFixture::kFixtureTime);
    const wxArrayString found = fixture.Found("*.txt;*.bin;*.doc");

    {
        const LocaleInUse c("C.UTF-8");
        ASSERT_TRUE(c.IsOk());
        WriteEveryReport(fixture, found, "C");
    }
    std::map<std::string, std::string> expected = ReadEveryReport(fixture, "C");
    ASSERT_NE(expected["csv"].find(",123456\r\n"), std::string::npos) << "sizes are plain digits";
    ASSERT_NE(expected["csv"].find("\"Zeta.txt\""), std::string::npos);
    EXPECT_LT(expected["csv"].find("\"Zeta.txt\""), expected["csv"].find("\"b.txt\""))
        << "the sort compares bytes: capitals first";

    for (const char* name : kOtherLocales) {
        {
            const LocaleInUse other(name);
            ASSERT_TRUE(other.IsOk()) << name << " cannot be made:\n" << locales.Log();
            ASSERT_STREQ(localeconv()->decimal_point, ",") << "the locale is really in use";
            WriteEveryReport(fixture, found, name);
        }
        const std::map<std::string, std::string> written = ReadEveryReport(fixture, name);
        for (const auto& [format, report] : expected)
            EXPECT_EQ(written.at(format), report) << format << " report under " << name;
    }
}

} // namespace
