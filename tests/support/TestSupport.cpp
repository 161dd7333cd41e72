/*
 * Implements the test helpers: a temporary folder that removes itself, small file readers, a log
 * target that records messages instead of showing them, and a way to run a body as an unprivileged
 * user when tests run as root. LogCapture installs its target as the active wx log target for its
 * lifetime and puts the previous target back when destroyed. Captures must therefore be destroyed
 * in reverse order of creation.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "dirscribe-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so pattern then holds the real folder
    // name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    // World-readable, so that cases run as an unprivileged user can reach their files.
    chmod(m_path.c_str(), 0755);
}

TempDir::~TempDir()
{
    // Give every folder back its permissions first: a test may have locked one.
    std::error_code ec;
    // The top folder is unlocked first so the iterator can enter it. Errors go to ec instead of
    // throwing, so the destructor never throws. Symlinked folders are skipped because chmod would
    // change their targets outside the tree.
    chmod(m_path.c_str(), 0755);
    for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Stops at the first iteration error; remove_all still runs, though it may leave behind
        // what stays locked.
        if (ec)
            break;
        if (it->is_directory(ec) && !it->is_symlink(ec))
            chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(m_path, ec);
}

void TempDir::MakeFolder(const std::string& relative) const
{
    fs::create_directories(*this / relative);
}

void TempDir::MakeFile(const std::string& relative, const std::string& bytes, std::time_t modified) const
{
    const fs::path path = *this / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    // Zero keeps the time the write gave the file; any other value sets both access and
    // modification times.
    if (modified != 0) {
        const utimbuf times{modified, modified};
        utime(path.c_str(), &times);
    }
}

std::string ReadFileBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty string, since nothing is read.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

class LogCapture::Target : public wxLog
{
public:
    std::vector<Entry> entries;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        entries.push_back({level, msg});
    }
};

// m_target is declared before m_previous, so it is built first and can be passed to
// SetActiveTarget. wxLOG_Max lets messages of every level reach the target.
LogCapture::LogCapture() : m_target(new Target), m_previous(wxLog::SetActiveTarget(m_target))
{
    wxLog::SetLogLevel(wxLOG_Max);
}

// The previous target is restored before this one is deleted, so nothing logs into a freed target.
LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(m_previous);
    delete m_target;
}

const std::vector<LogCapture::Entry>& LogCapture::Entries() const
{
    return m_target->entries;
}

std::vector<wxString> LogCapture::Errors() const
{
    std::vector<wxString> errors;
    for (const Entry& entry : m_target->entries)
        if (entry.level <= wxLOG_Error)
            errors.push_back(entry.text);
    return errors;
}

bool LogCapture::Contains(const wxString& text) const
{
    for (const Entry& entry : m_target->entries)
        if (entry.text.Contains(text))
            return true;
    return false;
}

bool RunningAsRoot()
{
    return geteuid() == 0;
}

bool RunUnprivileged(const std::function<void()>& body)
{
    if (!RunningAsRoot()) {
        body();
        return !::testing::Test::HasFailure();
    }
    // Flushes before fork so output still buffered is not written twice, once by the parent and
    // once by the child.
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const uid_t nobody = 65534;
        const gid_t nogroup = 65534;
        // Supplementary groups and the group are dropped before the user, because after setresuid
        // the process can no longer change them; exit status 3 reports a failed drop, which the
        // parent counts as failure.
        if (setgroups(0, nullptr) != 0 || setresgid(nogroup, nogroup, nogroup) != 0 ||
            setresuid(nobody, nobody, nobody) != 0)
            _exit(3);
        body();
        fflush(nullptr);
        // _exit skips the parent's copies of exit handlers and static destructors; status 1
        // carries any EXPECT failure back to the parent.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that exits non-zero or is ended by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testing_support
