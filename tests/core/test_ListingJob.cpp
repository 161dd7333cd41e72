// The EXECUTE job as a unit: its checks, its questions in order, its outcomes as values, and a
// report that is replaced only when the new one is complete.
#include "app/listing/ListingJob.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Common/JobProgress.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::RunUnprivileged;
using testing_support::TempDir;
using Result = ListingOutcome::Result;

// Answers the job's questions from a script and notes each question asked, in order.
class ScriptedAnswers : public ListingQuestions
{
public:
    // Defaults that let a job run to the end: replace an existing report, portrait for a PDF, and
    // write despite problems.
    bool replace = true;
    // An empty optional plays the user cancelling the orientation question, which the job turns
    // into Declined.
    std::optional<int> orientation = wxPORTRAIT;
    bool writeAnyway = true;
    // Each question appends its name, so tests compare both which questions were asked and their
    // order.
    std::vector<std::string> asked;
    std::vector<wxString> problemsShown;

    bool ReplaceExistingOutput(const wxString&) override
    {
        asked.push_back("replace");
        return replace;
    }
    std::optional<int> PdfOrientation() override
    {
        asked.push_back("orientation");
        return orientation;
    }
    bool WriteDespiteProblems(const std::vector<wxString>& problems) override
    {
        asked.push_back("problems");
        // The problems are kept so a test can check that the user saw exactly what the outcome
        // reports.
        problemsShown = problems;
        return writeAnyway;
    }
};

// A start folder with a few files and an output folder beside it.
struct JobTree
{
    TempDir dir;
    ListingRequest request;

    // Three files, one in a subfolder, so every run that searches counts 3. The output folder lies
    // beside the start folder, not inside it, so the default request is allowed.
    JobTree()
    {
        for (const char* name : {"start/a.txt", "start/b.doc", "start/sub/c.txt"})
            dir.MakeFile(name, "data");
        dir.MakeFolder("out");
        request.startFolder = dir.WxPath() + "/start";
        request.outputFile = dir.WxPath() + "/out/list.csv";
        request.appTitle = "Dirscribe v1.2";
    }
    std::string Out(const std::string& name = "list.csv") const { return dir / ("out/" + name); }
    // Files in the output folder other than the report: a temporary file must not stay behind.
    std::vector<std::string> Strays() const
    {
        // Only names holding the partial-file marker count, so the links, pipes and reports that
        // tests place in out are not strays.
        std::vector<std::string> strays;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
            if (entry.path().filename().string().find(".dirscribe-partial-") != std::string::npos)
                strays.push_back(entry.path().filename());
        return strays;
    }
};

// Stops the job at its first report of the given phase; may throw instead.
class StopAt : public JobProgressListener
{
public:
    explicit StopAt(JobProgressReport::Phase phase, bool throwOutOfMemory = false)
        : m_phase(phase), m_throw(throwOutOfMemory)
    {
    }
    bool OnJobProgress(const JobProgressReport& report) override
    {
        // Reports of other phases let the job go on. At the chosen phase, returning false asks it
        // to stop, or throwing bad_alloc makes memory run out at that moment.
        if (report.phase != m_phase)
            return true;
        if (m_throw)
            throw std::bad_alloc();
        return false;
    }

private:
    JobProgressReport::Phase m_phase;
    bool m_throw;
};

TEST(ListingJobUnit, OutcomesAndTheQuestionsAskedOnTheWay)
{
    struct Case
    {
        const char* what;
        std::function<void(JobTree&, ScriptedAnswers&)> setUp;
        Result result;
        std::vector<std::string> asked;
        std::vector<wxString> messages; // "{out}" and "{start}" stand for the paths
    };
    // Refusals ask nothing: an empty start folder is refused without a message, while a missing
    // one, or an output inside the tree, gets one message.
    const Case cases[] = {
        {"a new report", [](JobTree&, ScriptedAnswers&) {}, Result::Written, {}, {}},
        {"an empty start folder", [](JobTree& t, ScriptedAnswers&) { t.request.startFolder.clear(); },
         Result::Refused, {}, {}},
        {"a start folder that is gone",
         [](JobTree& t, ScriptedAnswers&) { t.request.startFolder += "/gone"; }, Result::Refused, {},
         {"The start folder does not exist any more:\n{start}\nPlease choose another Start Folder.\n"}},
        {"an output inside the searched folder",
         [](JobTree& t, ScriptedAnswers&) { t.request.outputFile = t.request.startFolder + "/sub/list.csv"; },
         Result::Refused, {},
         {"Error: Cannot write into the folders we are searching.\nPlease choose another Output Folder.\n"}},
        {"an existing report, kept",
         [](JobTree& t, ScriptedAnswers& a) {
             // The existing report triggers the replace question; declining must leave "old" in
             // place, which the check below confirms.
             t.dir.MakeFile("out/list.csv", "old");
             a.replace = false;
         },
         Result::Declined, {"replace"}, {}},
        {"an existing PDF report, replaced in landscape",
         [](JobTree& t, ScriptedAnswers& a) {
             // A PDF output asks replace, then orientation, and the written file starts with
             // "%PD".
             t.request.outputFile = wxString::FromUTF8(t.Out("list.pdf"));
             t.dir.MakeFile("out/list.pdf", "old");
             a.orientation = wxLANDSCAPE;
         },
         Result::Written, {"replace", "orientation"}, {}},
        {"the orientation question cancelled",
         [](JobTree& t, ScriptedAnswers& a) {
             // The PDF is new here, so only the orientation question comes, and cancelling it
             // writes nothing.
             t.request.outputFile = wxString::FromUTF8(t.Out("list.pdf"));
             a.orientation.reset();
         },
         Result::Declined, {"orientation"}, {}},
        {"no file matches",
         [](JobTree& t, ScriptedAnswers&) {
             t.request.useFilespec = true;
             t.request.filespec = "*.none";
         },
         Result::NoFilesFound, {}, {"No Files Found"}},
        {"the output folder is gone",
         [](JobTree& t, ScriptedAnswers&) { t.request.outputFile = t.dir.WxPath() + "/gone/list.csv"; },
         Result::Failed, {},
         {"can't open file '{out}' (error 2: No such file or directory)", "Error - Failed to open file:\n{out}",
          "Error on output file: {out}\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobTree tree;
        ScriptedAnswers answers;
        c.setUp(tree, answers);

        const ListingOutcome outcome = RunListingJob(tree.request, answers);

        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(answers.asked, c.asked);
        std::vector<wxString> expected;
        // The placeholders are filled in after setUp ran, because setUp may change both paths.
        for (wxString message : c.messages) {
            message.Replace("{out}", tree.request.outputFile);
            message.Replace("{start}", tree.request.startFolder);
            expected.push_back(message);
        }
        EXPECT_EQ(outcome.messages, expected);
        // Only a job that searched and had files to write counts them: Written and Failed get 3,
        // refusals and declines 0, and NoFilesFound 0 because the filespec matched nothing.
        EXPECT_EQ(outcome.files, c.result == Result::Written || c.result == Result::Failed ? 3u : 0u);
        // Any job that did not write must leave an existing report untouched.
        if (c.result != Result::Written && FileExists(tree.Out())) {
            EXPECT_EQ(ReadFileBytes(tree.Out()), "old");
        }
        if (c.result == Result::Written) {
            // Only the PDF case among the written ones asks a question here, so an empty question
            // list means a text report with its three leading bytes.
            EXPECT_EQ(ReadFileBytes(tree.request.outputFile.utf8_string()).substr(0, 3),
                      c.asked.empty() ? "\xEF\xBB\xBF" : "%PD");
        }
        EXPECT_TRUE(tree.Strays().empty());
    }
}

TEST(ListingJobUnit, UnreadableFolderIsAProblemAndTheUserDecides)
{
    for (const bool writeAnyway : {false, true}) {
        JobTree tree;
        tree.dir.MakeFile("start/locked/x.txt", "data");
        // Mode 0 keeps a non-root user out of the folder, hence RunUnprivileged. out is opened to
        // everyone so that user can still write the report.
        chmod((tree.dir / "start/locked").c_str(), 0);
        chmod((tree.dir / "out").c_str(), 0777);
        EXPECT_TRUE(RunUnprivileged([&] {
            ScriptedAnswers answers;
            answers.writeAnyway = writeAnyway;
            const ListingOutcome outcome = RunListingJob(tree.request, answers);

            // The output is new, so the problems question is the only one asked.
            EXPECT_EQ(answers.asked, std::vector<std::string>{"problems"});
            ASSERT_EQ(outcome.problems.size(), 1u);
            EXPECT_TRUE(outcome.problems[0].StartsWith("Cannot enumerate files in directory '" +
                                                       tree.request.startFolder + "/locked' (error 13: "))
                << outcome.problems[0];
            EXPECT_EQ(answers.problemsShown, outcome.problems);
            // Declining writes nothing at all, while accepting writes a report despite the folder
            // that could not be listed.
            EXPECT_EQ(outcome.result, writeAnyway ? Result::Written : Result::Declined);
            EXPECT_EQ(FileExists(tree.Out()), writeAnyway);
        }));
    }
}

TEST(ListingJobUnit, OutputsThatAreNoRegularFileOrLeadIntoTheTreeAreRefused)
{
    JobTree tree;
    // A FIFO, a folder, a device and a link into the tree are each refused with exactly one
    // message and no question.
    mkfifo(tree.Out("pipe.csv").c_str(), 0644);
    // A dangling link whose target would land inside the searched folder.
    symlink((tree.dir / "start/new.csv").c_str(), tree.Out("link.csv").c_str());
    const struct
    {
        std::string output;
        const char* startOfMessage;
    } cases[] = {
        {tree.Out("pipe.csv"), "The output is not a file that a report can replace:\n"},
        {tree.dir / "out", "The output is not a file that a report can replace:\n"},
        {"/dev/null", "The output is not a file that a report can replace:\n"},
        {tree.Out("link.csv"), "Error: Cannot write into the folders we are searching."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        ScriptedAnswers answers;
        tree.request.outputFile = wxString::FromUTF8(c.output);
        const ListingOutcome outcome = RunListingJob(tree.request, answers);
        EXPECT_EQ(outcome.result, Result::Refused);
        ASSERT_EQ(outcome.messages.size(), 1u);
        EXPECT_TRUE(outcome.messages[0].StartsWith(c.startOfMessage)) << outcome.messages[0];
        EXPECT_TRUE(answers.asked.empty());
    }
    // The link's target was never created, so the refusal came before any write through the link.
    EXPECT_FALSE(FileExists(tree.dir / "start/new.csv"));
}

TEST(ListingJobUnit, ReplacingKeepsLinksHardLinksAndPermissions)
{
    JobTree tree;
    tree.dir.MakeFile("out/real.csv", "old");
    chmod(tree.Out("real.csv").c_str(), 0640);
    // list.csv is a symbolic link to real.csv with mode 0640. After replacement the link itself
    // remains, and its target holds the new report with its mode unchanged.
    symlink("real.csv", tree.Out("list.csv").c_str());
    // A hard link of a file in the searched tree: the tree's file keeps its content.
    link((tree.dir / "start/a.txt").c_str(), tree.Out("hard.csv").c_str());

    ScriptedAnswers answers;
    EXPECT_EQ(RunListingJob(tree.request, answers).result, Result::Written);
    struct stat info;
    ASSERT_EQ(lstat(tree.Out("list.csv").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link itself stays";
    EXPECT_EQ(ReadFileBytes(tree.Out("real.csv")).substr(0, 3), "\xEF\xBB\xBF");
    ASSERT_EQ(stat(tree.Out("real.csv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    tree.request.outputFile = wxString::FromUTF8(tree.Out("hard.csv"));
    // Writing to hard.csv is allowed although the same file lies in the searched tree, and it must
    // leave start/a.txt with its old content.
    EXPECT_EQ(RunListingJob(tree.request, answers).result, Result::Written);
    EXPECT_EQ(ReadFileBytes(tree.dir / "start/a.txt"), "data");
    EXPECT_TRUE(tree.Strays().empty());
}

TEST(ListingJobUnit, CancelFailureAndExhaustedMemoryLeaveTheOldReport)
{
    struct Case
    {
        const char* what;
        const char* output;
        JobProgressReport::Phase phase;
        bool throws;
        Result result;
        const char* firstMessage;
    };
    // Cancelling at either phase gives no message. Running out of memory gives a message with the
    // number of files found, 3, followed by the output error. In every case the old report keeps
    // its content and no partial file remains.
    const Case cases[] = {
        {"cancelled while searching", "list.csv", JobProgressReport::Phase::Searching, false, Result::Cancelled, ""},
        {"cancelled while writing text", "list.txt", JobProgressReport::Phase::Writing, false, Result::Cancelled, ""},
        {"cancelled while writing a page", "list.pdf", JobProgressReport::Phase::Writing, false, Result::Cancelled,
         ""},
        {"memory runs out", "list.htm", JobProgressReport::Phase::Writing, true, Result::Failed,
         "Not enough memory to list 3 files.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobTree tree;
        tree.dir.MakeFile(std::string("out/") + c.output, "old");
        tree.request.outputFile = wxString::FromUTF8(tree.Out(c.output));
        ScriptedAnswers answers;
        StopAt stop(c.phase, c.throws);

        const ListingOutcome outcome = RunListingJob(tree.request, answers, &stop);

        EXPECT_EQ(outcome.result, c.result);
        // The cancel cases have an empty firstMessage, whose first character is the terminating
        // zero.
        if (*c.firstMessage) {
            ASSERT_EQ(outcome.messages.size(), 2u);
            EXPECT_EQ(outcome.messages[0], c.firstMessage);
            EXPECT_EQ(outcome.messages[1], "Error on output file: " + tree.request.outputFile + "\n");
        } else {
            EXPECT_TRUE(outcome.messages.empty());
        }
        EXPECT_EQ(ReadFileBytes(tree.Out(c.output)), "old");
        EXPECT_TRUE(tree.Strays().empty());
    }

    // A medium that fills up: writes past a file-size limit fail.
    JobTree tree;
    tree.dir.MakeFile("out/list.csv", "old");
    // 200 files with long names make a report larger than the 4096-byte size limit set below.
    for (int i = 0; i < 200; ++i)
        tree.dir.MakeFile("start/many/file-with-a-long-name-" + std::to_string(i) + ".txt");
    // The limit is set in a child so that it does not bind the test process; the child reports its
    // result only through its exit status.
    const pid_t child = fork();
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit returns an error ("File too large") instead
        // of ending the process.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        ScriptedAnswers answers;
        const ListingOutcome outcome = RunListingJob(tree.request, answers);
        const bool failed = outcome.result == Result::Failed && outcome.messages.size() == 2 &&
                            outcome.messages[0].Contains("File too large");
        // _exit leaves the child without running the test framework's exit handling, so only the
        // parent reports results.
        _exit(failed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the full medium was not reported";
    EXPECT_EQ(ReadFileBytes(tree.Out()), "old");
    EXPECT_TRUE(tree.Strays().empty());
}

// A job killed at any moment leaves the previous report whole: the new one only ever replaces it
// complete. (A killed run may leave its temporary file behind, which says what it is.)
TEST(ListingJobUnit, KilledAtAnyMomentTheOldReportIsIntact)
{
    JobTree tree;
    // 3000 files over 30 folders make each run long enough for a kill 5 to 150 ms in to land while
    // the job is working.
    for (int i = 0; i < 3000; ++i)
        tree.dir.MakeFile("start/f" + std::to_string(i % 30) + "/file-" + std::to_string(i) + ".txt");
    const std::string old = "old report\r\n";
    // A fixed seed gives the same kill times on every run.
    std::mt19937 random(12345);
    for (const char* output : {"list.csv", "list.htm", "list.csv", "list.txt", "list.htm"}) {
        tree.dir.MakeFile(std::string("out/") + output, old);
        tree.request.outputFile = wxString::FromUTF8(tree.Out(output));
        const pid_t child = fork();
        if (child == 0) {
            // The child repeats the job until it is killed, so the kill can land in any step,
            // including a replacement of a report the child itself wrote.
            for (;;) {
                ScriptedAnswers answers;
                RunListingJob(tree.request, answers);
            }
        }
        usleep(std::uniform_int_distribution<int>(5000, 150000)(random));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string now = ReadFileBytes(tree.Out(output));
        // Either the old report or a whole new one: a new report ends with its last line.
        EXPECT_TRUE(now == old || (now.size() > 1000 && now.substr(0, 3) == "\xEF\xBB\xBF")) << output;
        if (now != old) {
            // A whole HTML report ends with "</html>" and CR LF, and a text report with CR LF; a
            // cut-off new file would fail this check.
            const std::string ending = std::string(output).find(".htm") != std::string::npos ? "</html>\r\n" : "\r\n";
            EXPECT_EQ(now.substr(now.size() - ending.size()), ending) << output;
        }
    }
}

} // namespace
