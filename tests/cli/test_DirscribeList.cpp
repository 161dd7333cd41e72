// dirscribe-list and dirscribe's command line, run as built, as a script or a schedule runs them:
// without a display, output collected, exit status read.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/log.h>

#include "app/ProgramIdentity.h"
#include "app/listing/ListingJob.h"
#include "tests/core/ListingFixture.h"
#include "tests/core/PdfReading.h"
#include "tests/support/TestSupport.h"

// The process environment, walked in Child to build each program's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// Options for one run; the defaults mean the test's own folder, the current user and PATH
// unchanged.
struct RunSettings
{
    std::string workingFolder;     // the current folder of the program, when not this one's
    bool unprivileged = false;     // as nobody, when the tests run as root
    std::string pathPrefix;        // a folder put first on PATH
};

// Changes only the working folder, so that relative paths in the arguments resolve against a test
// folder.
RunSettings InFolder(const std::string& folder)
{
    RunSettings settings;
    settings.workingFolder = folder;
    return settings;
}

// A started program whose standard output and error go to anonymous files.
class Child
{
public:
    // argv and envp are built before fork, so the forked child only redirects, changes folder or
    // user and calls execve. m_out and m_err are tmpfile streams whose descriptors become the
    // child's standard output and error, so its output lands in files this object reads after
    // Wait.
    Child(const std::string& program, const std::vector<std::string>& arguments, const RunSettings& settings = {})
        : m_out(std::tmpfile()), m_err(std::tmpfile())
    {
        std::vector<std::string> environment;
        // Drops DISPLAY and WAYLAND_DISPLAY; with a prefix, PATH is rebuilt with it first, e.g.
        // prefix /tmp/bin and PATH=/usr/bin give PATH=/tmp/bin:/usr/bin.
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            // No display: the programs must not need one.
            if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
                continue;
            if (entry.rfind("PATH=", 0) == 0 && !settings.pathPrefix.empty())
                environment.push_back("PATH=" + settings.pathPrefix + ":" + entry.substr(5));
            else
                environment.push_back(entry);
        }
        // execve takes non-const char pointers; these point into program, arguments and
        // environment, which outlive the exec in the child.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        // Privileges are dropped only when asked for and when RunningAsRoot reports root;
        // otherwise the run goes ahead as the current user.
        const bool dropPrivileges = settings.unprivileged && testing_support::RunningAsRoot();
        // Flushes every stdio buffer before fork so pending output is not written twice, once by
        // each process.
        std::fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            // Standard input is /dev/null so a program that reads it gets end of file instead of
            // waiting.
            const int devNull = open("/dev/null", O_RDONLY);
            dup2(devNull, STDIN_FILENO);
            dup2(fileno(m_out), STDOUT_FILENO);
            dup2(fileno(m_err), STDERR_FILENO);
            // Status 126 marks a failure to set up the child, 127 a failed exec.
            if (!settings.workingFolder.empty() && chdir(settings.workingFolder.c_str()) != 0)
                _exit(126);
            // Supplementary groups and the group id are changed before the user id, since after
            // giving up root the process could no longer change them.
            if (dropPrivileges &&
                (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
                _exit(126);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
    }
    // A child not yet waited for is killed and reaped so no process outlives the test; closing the
    // tmpfile streams deletes them.
    ~Child()
    {
        if (m_pid > 0 && !m_waited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        std::fclose(m_out);
        std::fclose(m_err);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Lets a test send a signal to the running program.
    pid_t Pid() const { return m_pid; }

    struct Ended
    {
        int status = -1; // the exit status; -1 when the program did not exit by itself
        std::string out;
        std::string err;
    };
    // Blocks until the program ends, then reads both files; m_waited keeps the destructor from
    // killing a pid already reaped.
    Ended Wait()
    {
        Ended ended;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_waited = true;
        if (WIFEXITED(status))
            ended.status = WEXITSTATUS(status);
        ended.out = Contents(m_out);
        ended.err = Contents(m_err);
        return ended;
    }

private:
    // Rewinds first because the child's writes through the shared descriptor left the offset at
    // the end; reads in 4096-byte blocks until fread returns 0.
    static std::string Contents(std::FILE* file)
    {
        std::string text;
        std::rewind(file);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        return text;
    }

    std::FILE* m_out;
    std::FILE* m_err;
    pid_t m_pid = -1;
    bool m_waited = false;
};

// Runs dirscribe-list to completion; the temporary Child is destroyed only after Wait has copied
// its output.
Child::Ended RunList(const std::vector<std::string>& arguments, const RunSettings& settings = {})
{
    return Child(DIRSCRIBE_LIST_PROGRAM, arguments, settings).Wait();
}

// The window's questions, answered as a user who replaces, picks the orientation and writes
// despite problems.
class YesQuestions : public ListingQuestions
{
public:
    explicit YesQuestions(int orientation = wxPORTRAIT) : m_orientation(orientation) {}
    bool ReplaceExistingOutput(const wxString&) override { return true; }
    // Answers with the orientation given, so the reference PDF has the orientation the command
    // line asks for.
    std::optional<int> PdfOrientation() override { return m_orientation; }
    bool WriteDespiteProblems(const std::vector<wxString>&) override { return true; }

private:
    int m_orientation;
};

// The request the window makes for these choices.
ListingRequest WindowRequest(const std::string& start, const std::string& output)
{
    // Other fields keep ListingRequest's defaults unless a test's choices change them.
    ListingRequest request;
    request.startFolder = wxString::FromUTF8(start);
    request.outputFile = wxString::FromUTF8(output);
    request.appTitle = program_identity::Title();
    return request;
}

// What the job writes in-process for the request, read back; the output file is removed again so
// that the program can write the same path (HTML and PDF reports name their file).
std::string ReferenceReport(const ListingRequest& request, int orientation = wxPORTRAIT,
                            const std::string& keepAs = std::string())
{
    YesQuestions questions(orientation);
    const wxLogNull quiet; // the PDF document's debug messages
    // With every question answered yes the outcome should be Written; EXPECT rather than ASSERT
    // still lets the bytes be read and compared.
    const ListingOutcome outcome = RunListingJob(request, questions);
    EXPECT_EQ(outcome.result, ListingOutcome::Result::Written);
    const std::string path = request.outputFile.utf8_string();
    const std::string bytes = ReadFileBytes(path);
    // keepAs keeps the file under another name for a test that reads it again rather than
    // comparing bytes.
    if (!keepAs.empty())
        fs::rename(path, keepAs);
    else
        fs::remove(path);
    return bytes;
}

// The fixture's names that trouble reports, and a few more for the options.
struct CliFixture : ListingFixture
{
    // Adds a hidden file, a hidden folder, two names with non-ASCII bytes and a name holding a
    // semicolon, all with kFixtureTime so both runs see the same file times.
    CliFixture()
    {
        dir.MakeFile("S/.hidden.txt", "h", kFixtureTime);
        dir.MakeFile("S/.dot/inner.txt", "i", kFixtureTime);
        dir.MakeFile("S/sub/\xE6\x97\xA5\xE6\x9C\xAC.txt", "j", kFixtureTime);
        dir.MakeFile("S/odd\xFF.txt", "o", kFixtureTime);
        dir.MakeFile("S/x;y.doc", "xy", kFixtureTime);
    }
};

// Each case writes the report in-process with the window's choices, then runs the program with the
// matching options on the same path, and demands identical bytes.
TEST(DirscribeList, WritesTheWindowsReportsByteForByte)
{
    const CliFixture fixture;
    struct Case
    {
        std::string output;
        std::vector<std::string> options;
        std::function<void(ListingRequest&)> choose; // the same choices in the window
    };
    // The output's extension picks the format; the filespec text is the same on both sides, and
    // its quoted part holds a semicolon.
    const std::vector<Case> cases = {
        {"all.csv", {}, [](ListingRequest&) {}},
        {"all.txt", {}, [](ListingRequest&) {}},
        {"all.htm", {}, [](ListingRequest&) {}},
        {"flat.csv", {"--no-subfolders"}, [](ListingRequest& r) { r.searchSubFolders = false; }},
        {"visible.txt", {"--no-hidden"}, [](ListingRequest& r) { r.includeHidden = false; }},
        {"matching.html",
         {"--filespec", "*.txt;\"x;y.doc\"", "--no-hidden"},
         [](ListingRequest& r) {
             r.useFilespec = true;
             r.filespec = "*.txt;\"x;y.doc\"";
             r.includeHidden = false;
         }},
        {"R&D <list>.htm", {"--filespec", "*.doc"}, [](ListingRequest& r) {
             r.useFilespec = true;
             r.filespec = "*.doc";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string output = fixture.dir / c.output;
        ListingRequest request = WindowRequest(fixture.start, output);
        c.choose(request);
        // The reference file is removed before the run, so the program finds no existing output
        // and needs no --force.
        const std::string expected = ReferenceReport(request);

        std::vector<std::string> arguments = c.options;
        // The paths go after the options, start folder first.
        arguments.insert(arguments.end(), {fixture.start, output});
        const Child::Ended run = RunList(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        // Standard output must stay empty; messages go to standard error.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFileBytes(output), expected);
        // Removed so the next case starts without the file.
        fs::remove(output);
    }
}

// Compares the program's PDF with a kept reference by extracted text, page count and first page
// size, for portrait and for landscape.
TEST(DirscribeList, WritesTheWindowsPdfReports)
{
    const CliFixture fixture;
    for (const int orientation : {wxPORTRAIT, wxLANDSCAPE}) {
        const bool landscape = orientation == wxLANDSCAPE;
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const std::string output = fixture.dir / "list.pdf";
        const std::string reference = fixture.dir / "reference.pdf";
        // The reference is kept under another name, freeing list.pdf for the program while staying
        // readable afterwards.
        ReferenceReport(WindowRequest(fixture.start, output), orientation, reference);

        std::vector<std::string> arguments = {fixture.start, output};
        if (landscape)
            arguments.insert(arguments.begin(), {"--orientation", "landscape"});
        const Child::Ended run = RunList(arguments);
        // ASSERT ends the test here, as the PDF reads below need a written file.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(pdf_reading::Text(output), pdf_reading::Text(reference));
        EXPECT_EQ(pdf_reading::Info(output)["Pages"], pdf_reading::Info(reference)["Pages"]);
        const std::vector<std::string> sizes = pdf_reading::PageSizes(output);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.front(), landscape ? pdf_reading::kA4Landscape : pdf_reading::kA4Portrait);
        fs::remove(output);
        fs::remove(reference);
    }
}

// Every run has the work folder as its current folder, so relative paths resolve there; each case
// checks the status, text in standard error and whether the report is absent, untouched or new.
TEST(DirscribeList, ExitStatusesAndTheirMessages)
{
    const CliFixture fixture;
    const TempDir work;
    work.MakeFolder("empty");
    work.MakeFolder("-dash");
    work.MakeFile("-dash/f.txt", "f");
    // Rewritten before each case; a new report is recognised only by differing from this text.
    const std::string old = "the previous report\r\n";
    const std::string existing = work / "existing.csv";
    const std::string fresh = work / "fresh.csv";
    const std::string S = fixture.start;

    enum class Report
    {
        Absent,   // nothing written
        Old,      // the previous report, untouched
        New       // a report was written
    };
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::string err; // in standard error ("" when it must be empty)
        std::string output;
        Report report;
    };
    // Statuses here: 0 written, 2 usage errors, 3 no files found, 4 other failures. With '--',
    // -dash is read as a folder, not an option. The no-files case gives --force yet leaves the old
    // report as it was.
    const std::vector<Case> cases = {
        {"written", {S, fresh}, 0, "Listed 13 files in ", fresh, Report::New},
        {"quiet", {"--quiet", S, fresh}, 0, "", fresh, Report::New},
        {"replaced with --force", {S, existing, "--force"}, 0, ": " + existing + "\n", existing, Report::New},
        {"'--' ends the options; relative paths", {"-q", "--", "-dash", "fresh.csv"}, 0, "", fresh, Report::New},
        {"usage: no paths", {}, 2, "Usage: dirscribe-list [OPTIONS] START_FOLDER OUTPUT_FILE", fresh, Report::Absent},
        {"usage: one path", {S}, 2, "OUTPUT_FILE is missing", fresh, Report::Absent},
        {"usage: three paths", {S, fresh, "more"}, 2, "'more' is one too many", fresh, Report::Absent},
        {"usage: unknown option", {"--bogus", S, fresh}, 2, "unrecognized option '--bogus'", fresh, Report::Absent},
        {"usage: missing argument", {S, fresh, "--exclude"}, 2, "requires an argument", fresh, Report::Absent},
        {"usage: orientation", {"--orientation", "sideways", S, fresh}, 2, "portrait or landscape", fresh,
         Report::Absent},
        {"no files found", {work / "empty", existing, "--force"}, 3, "dirscribe-list: No Files Found\n", existing,
         Report::Old},
        {"output exists", {S, existing}, 4, "The output file exists: " + existing + "\nGive --force", existing,
         Report::Old},
        {"start folder missing", {work / "gone", fresh}, 4,
         "dirscribe-list: The start folder does not exist any more:\n" + work / "gone", fresh, Report::Absent},
        {"output inside the searched folder", {S, S + "/sub/list.csv"}, 4,
         "Error: Cannot write into the folders we are searching.", S + "/sub/list.csv", Report::Absent},
        {"report cannot be written", {S, work / "no/such/folder/list.csv"}, 4,
         "Error on output file: " + work / "no/such/folder/list.csv", work / "no/such/folder/list.csv",
         Report::Absent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recreated each time because the --force cases replace it.
        work.MakeFile("existing.csv", old);
        const Child::Ended run = RunList(c.arguments, InFolder(work.Path()));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        // An empty expected text means standard error must be wholly empty; otherwise the text
        // need only appear somewhere in it.
        if (c.err.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        switch (c.report) {
        case Report::Absent:
            EXPECT_FALSE(FileExists(c.output));
            break;
        case Report::Old:
            EXPECT_EQ(ReadFileBytes(c.output), old);
            break;
        case Report::New:
            EXPECT_TRUE(FileExists(c.output));
            EXPECT_NE(ReadFileBytes(c.output), old);
            break;
        }
        // fresh is removed so a later case's Absent check is not fooled by an earlier run.
        fs::remove(fresh);
        // Nothing is left beside the reports.
        for (const auto& entry : fs::directory_iterator(work.Path()))
            EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos) << entry.path();
    }
}

// --version exits 0 even with two extra words, which as paths would otherwise be a usage error.
TEST(DirscribeList, HelpAndVersionOnStandardOutput)
{
    const Child::Ended help = RunList({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* text : {"Usage: dirscribe-list [OPTIONS] START_FOLDER OUTPUT_FILE", "--exclude PATTERN",
                             "Exit status:", "  130  interrupted by SIGINT or SIGTERM"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;

    const Child::Ended version = RunList({"--version", "ignored", "paths"});
    EXPECT_EQ(version.status, 0);
    // Only the first line is compared; more lines may follow.
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')),
              "dirscribe-list (Dirscribe) " + program_identity::Version().utf8_string());
}

// A tree whose PDF report takes long enough to write that a signal meets the job at work.
class Interruption : public ::testing::TestWithParam<int>
{
protected:
    // Built once for the suite and shared by both signal runs: 100 folders of 100 files, 10 000 in
    // all.
    static void SetUpTestSuite()
    {
        s_tree = new TempDir;
        for (int folder = 0; folder < 100; ++folder)
            for (int file = 0; file < 100; ++file)
                s_tree->MakeFile("S/folder " + std::to_string(folder) + "/file " + std::to_string(file) + ".txt");
    }
    static void TearDownTestSuite()
    {
        delete s_tree;
        s_tree = nullptr;
    }
    // Lives only between SetUpTestSuite and TearDownTestSuite.
    static TempDir* s_tree;
};
TempDir* Interruption::s_tree = nullptr;

// --force makes the program set out to replace list.pdf, so the test can see that an interrupted
// job leaves it unchanged.
TEST_P(Interruption, CancelsTheJobAndLeavesTheOldReport)
{
    const TempDir out;
    const std::string old = "%PDF- the previous report";
    out.MakeFile("list.pdf", old);
    Child child(DIRSCRIBE_LIST_PROGRAM, {"--force", *s_tree / "S", out / "list.pdf"});

    // The temporary report beside the old one shows that the job is writing.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every millisecond, for at most 60 seconds, for a name containing dirscribe-partial;
    // the signal is sent only once one is seen.
    bool writing = false;
    while (!writing && std::chrono::steady_clock::now() < giveUp) {
        for (const auto& entry : fs::directory_iterator(out.Path()))
            writing = writing || entry.path().filename().string().find("dirscribe-partial") != std::string::npos;
        if (!writing)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(writing) << "the job never started writing";
    // GetParam is SIGINT or SIGTERM; both must end the program with status 130.
    kill(child.Pid(), GetParam());

    const Child::Ended run = child.Wait();
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_NE(run.err.find("dirscribe-list: Interrupted: no report was written."), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(out / "list.pdf"), old);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out.Path()))
        left.push_back(entry.path().filename().string());
    // The partial file must be gone as well: only the old report remains.
    EXPECT_EQ(left, std::vector<std::string>{"list.pdf"});
}

// The name generator turns the signal numbers into readable test names.
INSTANTIATE_TEST_SUITE_P(Signals, Interruption, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

// Exclusions match whole names: node_modules removes both such folders at any depth but keeps the
// file node_modules.txt, and *.tmp removes both .tmp files.
TEST(DirscribeList, ExcludesFoldersAndFilesByName)
{
    const TempDir dir;
    for (const char* name : {"S/a.txt", "S/b.tmp", "S/keep/c.txt", "S/keep/d.tmp", "S/node_modules/e.js",
                             "S/keep/node_modules/f.js", "S/keep/node_modules.txt"})
        dir.MakeFile(name, "x", ListingFixture::kFixtureTime);
    const std::string output = dir / "list.csv";
    ListingRequest request = WindowRequest(dir / "S", output);
    request.excludes.Add("node_modules");
    request.excludes.Add("*.tmp");
    const std::string expected = ReferenceReport(request);

    // --exclude is given once as a separate argument and once as --exclude=VALUE, and an option
    // stands between the two paths.
    const Child::Ended run = RunList({"--exclude", "node_modules", dir / "S", "--exclude=*.tmp", output});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string report = ReadFileBytes(output);
    EXPECT_EQ(report, expected);
    // The CSV report quotes names, so these quoted forms match only whole file names.
    for (const char* listed : {"\"a.txt\"", "\"c.txt\"", "\"node_modules.txt\""})
        EXPECT_NE(report.find(listed), std::string::npos) << listed;
    for (const char* left : {".tmp", ".js"})
        EXPECT_EQ(report.find(left), std::string::npos) << left;
}

// Unreadable subfolders give status 1 and a message each, yet the readable file is listed; an
// unreadable start folder gives 4 and no report.
TEST(DirscribeList, NamesEachUnreadableFolderAndStillWrites)
{
    const TempDir dir;
    dir.MakeFile("S/open/a.txt", "a");
    dir.MakeFile("S/locked/b.txt", "b");
    dir.MakeFile("S/open/shut/c.txt", "c");
    dir.MakeFolder("out");
    // Writable by all, so the unprivileged child can create the report here.
    chmod((dir / "out").c_str(), 0777);
    // Mode 0 denies reading once privileges are dropped; root would read these folders anyway, so
    // the run uses the unprivileged setting.
    chmod((dir / "S/locked").c_str(), 0);
    chmod((dir / "S/open/shut").c_str(), 0);

    RunSettings unprivileged;
    unprivileged.unprivileged = true;
    const Child::Ended run = RunList({dir / "S", dir / "out/list.txt"}, unprivileged);
    EXPECT_EQ(run.status, 1) << run.err;
    for (const char* folder : {"S/locked", "S/open/shut"})
        EXPECT_NE(run.err.find("dirscribe-list: Cannot enumerate files in directory '" + dir / folder +
                               "' (error 13: Permission denied)\n"),
                  std::string::npos)
            << run.err;
    // Only S/open/a.txt can be read, hence 1 file.
    EXPECT_NE(run.err.find("Listed 1 file in "), std::string::npos) << run.err;
    EXPECT_NE(ReadFileBytes(dir / "out/list.txt").find("a.txt"), std::string::npos);

    // A start folder that cannot be read is no empty folder.
    const Child::Ended locked = RunList({dir / "S/locked", dir / "out/locked.txt"}, unprivileged);
    EXPECT_EQ(locked.status, 4) << locked.err;
    EXPECT_NE(locked.err.find("dirscribe-list: Cannot enumerate files in directory '" + dir / "S/locked" + "'"),
              std::string::npos)
        << locked.err;
    EXPECT_FALSE(FileExists(dir / "out/locked.txt"));
}

// A fake xdg-open put first on PATH records its arguments and prints chatter; the program must
// pass the report path and keep its own standard output empty.
TEST(DirscribeList, OpensTheReportInTheDefaultViewer)
{
    const CliFixture fixture;
    const TempDir bin;
    // The script writes its arguments to the file opened, then prints chatter.
    bin.MakeFile("xdg-open", "#!/bin/sh\necho \"$@\" > '" + bin / "opened" + "'\necho chatter\n");
    chmod((bin / "xdg-open").c_str(), 0755);
    const std::string output = fixture.dir / "list.htm";

    RunSettings withViewer;
    withViewer.pathPrefix = bin.Path();
    const Child::Ended run = RunList({"--open", fixture.start, output}, withViewer);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Exactly one argument: the output path as given.
    EXPECT_EQ(ReadFileBytes(bin / "opened"), output + "\n");
}

// On a terminal the progress is one line, rewritten in place and taken away before the summary;
// elsewhere (a log file, a pipe) there is none.
TEST(DirscribeList, ShowsProgressOnlyOnATerminal)
{
    const CliFixture fixture;
    const std::string output = fixture.dir / "list.csv";

    int terminal = -1;
    std::fflush(nullptr);
    // forkpty makes a terminal the child's standard streams; the reads below collect everything
    // the program shows on it.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO); // standard error alone is the terminal
        // The program is run directly, without Child, so its standard error stays the terminal.
        execl(DIRSCRIBE_LIST_PROGRAM, DIRSCRIBE_LIST_PROGRAM, fixture.start.c_str(), output.c_str(), nullptr);
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    ssize_t n;
    while ((n = read(terminal, buffer, sizeof buffer)) > 0) // ends with EIO once the program is gone
        shown.append(buffer, static_cast<std::size_t>(n));
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    // The output must begin with a carriage return, a Searching or Writing count, and ESC [K
    // clearing the rest of the line.
    EXPECT_TRUE(std::regex_search(
        shown, std::regex("^\r(Searching: [0-9]+|Writing: [0-9]+ of 13) files, [0-9]+ folders, [0-9]+ s\033\\[K")))
        << shown;
    // Before the summary, the progress line is cleared with a carriage return and ESC [K.
    const std::string erased = "\r\033[KListed 13 files in ";
    EXPECT_NE(shown.find(erased), std::string::npos) << shown;
    // The first newline is the last character: progress never ends a line.
    EXPECT_EQ(shown.find('\n'), shown.size() - 1) << "one line of summary, at the end";

    // Through RunList standard error is a file, so no carriage return may appear; --force because
    // the terminal run left the same report behind.
    const Child::Ended piped = RunList({"--force", fixture.start, output});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err.find('\r'), std::string::npos) << piped.err;
}

// dirscribe reads its command line before the toolkit starts: no display is needed for these.
TEST(DirscribeCommandLine, AnswersWithoutADisplay)
{
    // Child drops DISPLAY and WAYLAND_DISPLAY, so each case shows dirscribe answering without a
    // display.
    const TempDir dir;
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    };
    // Only the start of standard output is compared; standard error must contain the expected
    // text, or be empty when none is given.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: dirscribe [FOLDER]\n", ""},
        {{"-V"}, 0, "dirscribe (Dirscribe) " + program_identity::Version().utf8_string() + "\n", ""},
        {{"--bogus"}, 2, "", "unrecognized option '--bogus'"},
        {{dir / "missing"}, 2, "", "dirscribe: not a folder: " + dir / "missing"},
        {{dir.Path(), dir.Path()}, 2, "", "one FOLDER at most"},
    };
    for (const Case& c : cases) {
        // The first argument names the case; every case has at least one.
        SCOPED_TRACE(c.arguments.front());
        const Child::Ended run = Child(DIRSCRIBE_PROGRAM, c.arguments).Wait();
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
        if (c.err.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

} // namespace
