// The EXECUTE job while it runs: the window keeps answering, a progress dialog appears for long
// jobs only, and its Cancel stops the job with the old report untouched.
#include "app/MainFrame.h"

#include <csignal>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "app/JobProgressDialog.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace gui_testing;
using testing_support::LogCapture;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

namespace {

// A start folder of many empty files (made quickly) and an output folder holding an old report.
struct BigTree
{
    // The TempDir is declared first because members are built in declaration order, and start and
    // report are made from its path in the initializer list.
    TempDir dir;
    wxString start;
    wxString report;

    // The files count is rounded down to whole hundreds. For example, 20000 gives 200 folders of
    // 100 files each, while 150 gives only one folder of 100.
    explicit BigTree(int files, const char* reportName = "list.csv")
        : start(dir.WxPath() + "/start"), report(dir.WxPath() + "/out/" + reportName)
    {
        // The old report holds the three bytes "old", which the tests compare against after a
        // cancel or a failure.
        dir.MakeFile(std::string("out/") + reportName, "old");
        for (int folder = 0; folder < files / 100; ++folder) {
            const std::string path = dir / ("start/folder" + std::to_string(folder));
            std::filesystem::create_directories(path);
            // Opening each file with O_CREAT and closing it at once makes an empty file without
            // writing anything, so tens of thousands of files are set up quickly.
            for (int file = 0; file < 100; ++file)
                close(open((path + "/file" + std::to_string(file) + ".dat").c_str(), O_CREAT | O_WRONLY, 0644));
        }
    }

    // Only the out folder itself is scanned, not its sub-folders. Any name that contains
    // ".dirscribe-partial-" counts as a leftover.
    bool NoTemporaryFileLeft() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
            if (entry.path().filename().string().find(".dirscribe-partial-") != std::string::npos)
                return false;
        return true;
    }
};

// The paths are put straight into the frame's members, so no chooser is opened. When the report
// already exists, the overwrite question comes first, so callers wrap this call in wxTEST_DIALOG.
void Execute(MainFrame& frame, const wxString& startFolder, const wxString& outputFile)
{
    frame.m_startFolder = startFolder;
    frame.m_outputFile = outputFile;
    Click(frame.m_executeButton);
}

JobProgressDialog* ProgressDialog()
{
    // Returns null when no window has that name or when the window found is not a
    // JobProgressDialog.
    return dynamic_cast<JobProgressDialog*>(wxWindow::FindWindowByName(JobProgressDialog::kName));
}

TEST(JobProgress, CancelInTheDialogStopsTheJobAndKeepsTheOldReport)
{
    BigTree tree(20000);
    FrameUnderTest frame;
    // With a zero delay the dialog is not held back by time, so the timer below can find it while
    // the job runs.
    frame->SetProgressDelay(std::chrono::milliseconds(0));

    // A timer of the window's event loop: it can only fire while the job lets the loop run.
    int ticks = 0;
    wxString phase;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        JobProgressDialog* const dialog = ProgressDialog();
        // Requiring an empty phase means the clicks happen on the first tick that finds the dialog
        // visible; later ticks only count.
        if (dialog && dialog->IsShown() && phase.empty()) {
            phase = dialog->PhaseText();
            // A second EXECUTE and QUIT do nothing in the middle of a job.
            Click(frame->m_executeButton);
            Click(frame->m_quitButton);
            Click(dialog->FindWindow(wxID_CANCEL));
        }
    });
    timer.Start(5);

    LogCapture log;
    MessageBoxSeen overwrite;
    // The overwrite question is answered Yes. Execute returns only once the job has ended, so
    // every check below sees the finished state.
    wxTEST_DIALOG(Execute(*frame, tree.start, tree.report), ExpectMessageBox(wxID_YES, &overwrite));
    timer.Stop();

    EXPECT_GT(ticks, 0) << "the event loop did not run during the job";
    EXPECT_TRUE(phase.StartsWith("Searching") || phase.StartsWith("Writing")) << phase;
    EXPECT_TRUE(frame->LastJobShowedProgress());
    // Still "old": the cancelled job must not replace the previous report.
    EXPECT_EQ(ReadFileBytes(tree.report.utf8_string()), "old");
    EXPECT_TRUE(tree.NoTemporaryFileLeft());
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(log.Contains("The listing was cancelled: no report was written."));
    EXPECT_TRUE(frame->m_panel->IsEnabled()) << "the form is usable at once";
    // Running the pending events gives the QUIT click made during the job a chance to act late;
    // the frame must survive it.
    ProcessEvents();
    EXPECT_FALSE(frame.IsGone());
}

TEST(JobProgress, ClosingTheWindowCancelsTheJobThenCloses)
{
    BigTree tree(20000);
    FrameUnderTest frame;
    wxTimer timer;
    bool closed = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!closed && !frame.IsGone()) {
            closed = true;
            // Closing while the job runs must first cancel the job.
            frame->Close();
        }
    });
    timer.Start(5);

    LogCapture log;
    MessageBoxSeen overwrite;
    wxTEST_DIALOG(Execute(*frame, tree.start, tree.report), ExpectMessageBox(wxID_YES, &overwrite));
    timer.Stop();
    // The close takes effect once the job stops, so pending events are run before the frame is
    // checked.
    ProcessEvents();

    EXPECT_TRUE(closed);
    EXPECT_TRUE(frame.IsGone());
    EXPECT_EQ(ReadFileBytes(tree.report.utf8_string()), "old");
    EXPECT_TRUE(log.Contains("The listing was cancelled: no report was written."));
}

TEST(JobProgress, ShortJobShowsNoProgressDialog)
{
    // One folder of 100 files: a job this short is expected to finish without a dialog.
    BigTree tree(100);
    FrameUnderTest frame;
    LogCapture log;
    MessageBoxSeen overwrite;
    wxTEST_DIALOG(Execute(*frame, tree.start, tree.report), ExpectMessageBox(wxID_YES, &overwrite));

    EXPECT_FALSE(frame->LastJobShowedProgress());
    // The first three bytes are the UTF-8 byte order mark, which shows a new report replaced
    // "old".
    EXPECT_EQ(ReadFileBytes(tree.report.utf8_string()).substr(0, 3), "\xEF\xBB\xBF");
}

// Writes past a file-size limit fail as on a full medium; the limit is the process's own.
class FileSizeLimit
{
public:
    // The old limits are saved first. SIGXFSZ is ignored so that going over the soft limit makes
    // the write fail with EFBIG rather than end the process. The hard limit is kept as it was.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Restored when the block ends, so the checks and later tests can write freely.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST(JobProgress, FailingJobLeavesTheOldReport)
{
    BigTree tree(1000);
    FrameUnderTest frame;
    LogCapture log;
    {
        const FileSizeLimit limit(4096);
        MessageBoxSeen overwrite;
        wxTEST_DIALOG(Execute(*frame, tree.start, tree.report), ExpectMessageBox(wxID_YES, &overwrite));
    }
    const std::vector<wxString> errors = log.Errors();
    // Two errors are expected: first the system's message for the failed write, then the line that
    // names the output file.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].Contains("File too large")) << errors[0];
    EXPECT_EQ(errors[1], "Error on output file: " + tree.report + "\n");
    EXPECT_EQ(ReadFileBytes(tree.report.utf8_string()), "old");
    EXPECT_TRUE(tree.NoTemporaryFileLeft());
}

} // namespace
