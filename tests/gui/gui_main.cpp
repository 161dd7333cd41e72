// In-process GUI tests: the real windows on the display the tests run on (scripts/with-test-desktop.sh).
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/MainApp.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/Screenshots.h"
#include "tests/support/TestSupport.h"

// The application object of the tests: the program's own, without its start-up.
wxIMPLEMENT_APP_NO_MAIN(MainApp);

namespace {

// A failed toolkit assertion fails the test that caused it; so does a modal-dialog expectation
// that was not met.
void FailTestOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                      const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion in " << func << ": " << cond << " " << msg;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // Fixed time zone and locale, whoever runs the tests.
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("LC_ALL", "C.UTF-8", 1);

    // The tests' own home: the preferences file and the Documents folder are looked up there,
    // never in the real one.
    const testing_support::TempDir home;
    setenv("HOME", home.Path().c_str(), 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        unsetenv(variable);
    setenv("NO_AT_BRIDGE", "1", 1);
    // Web pages open through xdg-open (whichever is first on PATH) here too, whatever browser the
    // machine's desktop database names: the toolkit asks that database for pages.
    home.MakeFile(".local/share/applications/dirscribe-tests-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=xdg-open %u\n"
                  "MimeType=text/html;application/xhtml+xml;x-scheme-handler/http;x-scheme-handler/https;\n");
    home.MakeFile(".config/mimeapps.list",
                  "[Default Applications]\ntext/html=dirscribe-tests-viewer.desktop\n"
                  "application/xhtml+xml=dirscribe-tests-viewer.desktop\n"
                  "x-scheme-handler/http=dirscribe-tests-viewer.desktop\n"
                  "x-scheme-handler/https=dirscribe-tests-viewer.desktop\n");

    wxLog::SetLogLevel(wxLOG_Info);
    if (!wxEntryStart(argc, argv))
        return 1;
    wxGetApp().RegisterIdentity();
    wxSetAssertHandler(FailTestOnAssert);
    const gui_testing::UnexpectedDialogGuard dialogGuard;

    // scripts/screenshots.sh: gui_tests --screenshots=FOLDER photographs the windows instead.
    const wxString screenshots = "--screenshots=";
    const wxString firstArgument = argc > 1 ? wxString(argv[1]) : wxString();
    const int result = firstArgument.StartsWith(screenshots)
                           ? TakeScreenshots(firstArgument.Mid(screenshots.length()))
                           : RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
