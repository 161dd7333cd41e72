// The EXECUTE job driven through the real window: its questions, refusals, searches, the
// notification of long runs and the report handed to the default viewer.
#include "app/MainFrame.h"

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>

#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace gui_testing;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

// An xdg-open first on PATH that notes what it was asked to open, one line per call. (Web pages go
// to the desktop's default browser, which the test program makes an xdg-open too.)
class RecordingViewer
{
public:
    RecordingViewer() : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        std::ofstream(m_dir / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << Log() << "'\n";
        chmod((m_dir / "xdg-open").c_str(), 0755);
        setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    ~RecordingViewer() { setenv("PATH", m_oldPath.c_str(), 1); }
    RecordingViewer(const RecordingViewer&) = delete;
    RecordingViewer& operator=(const RecordingViewer&) = delete;

    // What the viewer was asked to open, once it has been started (it runs on its own).
    std::string Opened(int timeoutMs = 5000) const
    {
        ProcessEventsUntil([this] { return !ReadFileBytes(Log()).empty(); }, timeoutMs);
        return ReadFileBytes(Log());
    }

private:
    std::string Log() const { return m_dir / "opened.log"; }

    TempDir m_dir;
    std::string m_oldPath;
};

// A start folder with a few files, and a separate folder for the reports.
struct JobFixture
{
    TempDir dir;
    wxString start;
    wxString out;

    JobFixture() : start(dir.WxPath() + "/start"), out(dir.WxPath() + "/out")
    {
        for (const char* name : {"a.txt", "b.doc", "c.dat", "x;y", "sub/d.txt"})
            dir.MakeFile(std::string("start/") + name, "data");
        dir.MakeFolder("out");
    }
};

void Execute(MainFrame& frame, const wxString& startFolder, const wxString& outputFile)
{
    frame.m_startFolder = startFolder;
    frame.m_outputFile = outputFile;
    Click(frame.m_executeButton);
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(ListingJob, OverwriteQuestionDecidesWhetherTheReportIsWritten)
{
    for (const int answer : {wxID_NO, wxID_YES}) {
        JobFixture fixture;
        RecordingViewer viewer;
        const wxString report = fixture.out + "/list.csv";
        fixture.dir.MakeFile("out/list.csv", "old");
        FrameUnderTest frame;

        MessageBoxSeen question;
        wxTEST_DIALOG(Execute(*frame, fixture.start, report), ExpectMessageBox(answer, &question));

        EXPECT_EQ(question.caption, "Warning");
        EXPECT_EQ(question.message, "File already exists:\n\n" + report + "\n\nDo you want to Overwrite the file?\n");
        const std::string written = ReadFileBytes(report.utf8_string());
        if (answer == wxID_NO) {
            EXPECT_EQ(written, "old");
        } else {
            EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
            EXPECT_EQ(Count(written, "\"a.txt\""), 1);
            EXPECT_EQ(viewer.Opened(), report.utf8_string() + "\n");
        }
    }
}

TEST(ListingJob, RefusesAnOutputFileInsideTheSearchedFolder)
{
    struct Case
    {
        const char* output; // relative to the fixture's folder
        bool subFolders;
        bool refused;
    };
    const Case cases[] = {
        {"start/list.csv", true, true},
        {"start/sub/list.csv", false, true}, // refused even when sub-folders are not searched
        {"start2/list.csv", true, false},    // a sibling whose name begins alike is another folder
    };
    for (const Case& c : cases) {
        JobFixture fixture;
        fixture.dir.MakeFolder("start2");
        RecordingViewer viewer;
        FrameUnderTest frame;
        frame->m_subFoldersCheck->SetValue(c.subFolders);
        const wxString report = fixture.dir.WxPath() + "/" + c.output;

        if (c.refused) {
            MessageBoxSeen error;
            wxTEST_DIALOG(Execute(*frame, fixture.start, report), ExpectMessageBox(wxID_CANCEL, &error));
            EXPECT_EQ(error.message,
                      "Error: Cannot write into the folders we are searching.\nPlease choose another Output Folder.\n");
            EXPECT_FALSE(wxFileExists(report)) << c.output;
        } else {
            Execute(*frame, fixture.start, report);
            EXPECT_TRUE(wxFileExists(report)) << c.output;
        }
    }
}

TEST(ListingJob, EachFilespecPieceIsOneSearch)
{
    struct Case
    {
        const char* filespec;
        std::vector<std::pair<const char*, int>> rows; // quoted name, times listed
    };
    const Case cases[] = {
        // The empty middle piece lists every file once more.
        {"*.txt;;*.doc", {{"\"a.txt\"", 2}, {"\"b.doc\"", 2}, {"\"c.dat\"", 1}, {"\"d.txt\"", 2}}},
        {"*.txt;", {{"\"a.txt\"", 1}, {"\"b.doc\"", 0}, {"\"d.txt\"", 1}}},
        // Quotes keep a ";" inside one piece.
        {"\"x;y\";*.doc", {{"\"x;y\"", 1}, {"\"b.doc\"", 1}, {"\"a.txt\"", 0}}},
    };
    for (const Case& c : cases) {
        JobFixture fixture;
        RecordingViewer viewer;
        FrameUnderTest frame;
        frame->m_filespecCheck->SetValue(true);
        frame->m_filespecText->ChangeValue(c.filespec);
        const wxString report = fixture.out + "/list.csv";

        Execute(*frame, fixture.start, report);

        const std::string written = ReadFileBytes(report.utf8_string());
        for (const auto& [name, times] : c.rows)
            EXPECT_EQ(Count(written, std::string(",") + name + ","), times) << c.filespec << " " << name;
    }
}

TEST(ListingJob, RunOfElevenSecondsOrMoreEndsWithANotification)
{
    notification_server::CloseAll();
    for (const int seconds : {10, 11}) {
        JobFixture fixture;
        RecordingViewer viewer;
        FrameUnderTest frame;
        const wxDateTime start(1, wxDateTime::Jan, 2026, 12, 0, 0);
        int readings = 0;
        frame->SetClock([&] { return readings++ == 0 ? start : start + wxTimeSpan::Seconds(seconds); });

        // The server keeps the history of the whole test run: count what this run adds to it.
        const int before = Count(notification_server::History(), "Execution complete.");
        Execute(*frame, fixture.start, fixture.out + "/list.csv");

        EXPECT_EQ(notification_server::LiveCount(), seconds >= 11 ? 1 : 0) << seconds << " seconds";
        notification_server::CloseAll();
        EXPECT_EQ(Count(notification_server::History(), "Execution complete.") > before, seconds >= 11)
            << seconds << " seconds";
        viewer.Opened(); // the report still opens
    }
}

TEST(ListingJob, ReportOpensInTheDefaultViewer)
{
    for (const char* name : {"list.csv", "list.txt", "list.htm", "list.html", "noextension"}) {
        JobFixture fixture;
        RecordingViewer viewer;
        FrameUnderTest frame;
        const wxString report = fixture.out + "/" + name;

        Execute(*frame, fixture.start, report);

        EXPECT_TRUE(wxFileExists(report)) << name;
        EXPECT_NE(viewer.Opened().find(report.utf8_string()), std::string::npos) << name;
    }
}

TEST(ListingJob, NoFilesFoundLeavesTheOldReport)
{
    JobFixture fixture;
    fixture.dir.MakeFolder("empty");
    fixture.dir.MakeFile("out/list.csv", "old");
    RecordingViewer viewer;
    FrameUnderTest frame;

    MessageBoxSeen overwrite, error;
    wxTEST_DIALOG(Execute(*frame, fixture.dir.WxPath() + "/empty", fixture.out + "/list.csv"),
                  ExpectMessageBox(wxID_YES, &overwrite), ExpectMessageBox(wxID_CANCEL, &error));

    EXPECT_EQ(error.message, "No Files Found");
    EXPECT_EQ(ReadFileBytes(fixture.dir / "out/list.csv"), "old");
}

TEST(ListingJob, PdfOutputAsksForThePageFormat)
{
    JobFixture fixture;
    RecordingViewer viewer;
    FrameUnderTest frame;

    MessageBoxSeen question;
    wxTEST_DIALOG(Execute(*frame, fixture.start, fixture.out + "/list.pdf"), ExpectMessageBox(wxID_NO, &question));
    EXPECT_EQ(question.message, "Choose PDF page format:");
    EXPECT_EQ(question.caption, "Please confirm");
    EXPECT_TRUE(question.style & wxCANCEL) << "the question can be cancelled";
    EXPECT_EQ(frame->m_pdfOrientation, wxLANDSCAPE);
    EXPECT_TRUE(wxFileExists(fixture.out + "/list.pdf"));

    // The extension is compared without regard to case: "list.PDF" is a PDF too, asked for alike.
    MessageBoxSeen upperCase;
    wxTEST_DIALOG(Execute(*frame, fixture.start, fixture.out + "/list.PDF"), ExpectMessageBox(wxID_YES, &upperCase));
    EXPECT_EQ(upperCase.message, "Choose PDF page format:");
    EXPECT_EQ(ReadFileBytes(fixture.dir / "out/list.PDF").substr(0, 5), "%PDF-");

    // Cancel (as Escape or closing the box gives it) stops the job: nothing is written.
    MessageBoxSeen cancelled;
    wxTEST_DIALOG(Execute(*frame, fixture.start, fixture.out + "/other.pdf"), ExpectMessageBox(wxID_CANCEL, &cancelled));
    EXPECT_FALSE(wxFileExists(fixture.out + "/other.pdf"));
}

// While it lives the process acts as the user nobody, so that a locked folder really cannot be
// read even when the tests run as root; root is taken back at the end.
class ActingAsNobody
{
public:
    ActingAsNobody() : m_switched(geteuid() == 0)
    {
        if (m_switched && (setresgid(-1, 65534, -1) != 0 || setresuid(-1, 65534, -1) != 0))
            ADD_FAILURE() << "cannot act as nobody";
    }
    ~ActingAsNobody()
    {
        if (m_switched && (setresuid(-1, 0, -1) != 0 || setresgid(-1, 0, -1) != 0))
            ADD_FAILURE() << "cannot take root back";
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;

private:
    bool m_switched;
};

TEST(ListingJob, SearchErrorsAskWhetherToWriteAnyway)
{
    for (const int answer : {wxID_NO, wxID_YES}) {
        JobFixture fixture;
        fixture.dir.MakeFile("start/locked/e.txt", "data");
        chmod((fixture.dir / "start/locked").c_str(), 0);
        chmod((fixture.dir / "out").c_str(), 0777);
        RecordingViewer viewer;
        FrameUnderTest frame;
        const wxString report = fixture.out + "/list.csv";

        MessageBoxSeen error, question;
        {
            ActingAsNobody nobody;
            wxTEST_DIALOG(Execute(*frame, fixture.start, report), ExpectMessageBox(wxID_CANCEL, &error),
                          ExpectMessageBox(answer, &question));
        }
        EXPECT_TRUE(error.message.StartsWith("Cannot enumerate files in directory '" + fixture.start + "/locked'"))
            << error.message;
        EXPECT_EQ(question.message, "Errors occured.\nContinue saving to file anyway?");
        EXPECT_EQ(question.caption, "Please confirm");
        EXPECT_EQ(wxFileExists(report), answer == wxID_YES);
        if (answer == wxID_YES) {
            EXPECT_EQ(Count(ReadFileBytes(report.utf8_string()), "\"a.txt\""), 1);
        }
    }
}

} // namespace
