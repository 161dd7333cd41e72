#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <ctime>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/string.h>

namespace testing_support {

// A temporary folder, removed with everything in it when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    wxString WxPath() const { return wxString::FromUTF8(m_path); }
    // Path of a child, given relative with '/' separators.
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    // Creates the folders on the way and the file with the given bytes; sets its modification time.
    void MakeFile(const std::string& relative, const std::string& bytes = std::string(),
                  std::time_t modified = 0) const;
    void MakeFolder(const std::string& relative) const;

private:
    std::string m_path;
};

std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

// Collects what is logged while it lives, instead of showing it.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Entry
    {
        wxLogLevel level;
        wxString text;
    };
    const std::vector<Entry>& Entries() const;
    // All messages of level wxLOG_Error or more severe, in order.
    std::vector<wxString> Errors() const;
    bool Contains(const wxString& text) const;

private:
    class Target;
    Target* m_target;
    wxLog* m_previous;
};

// True while the tests run as root, where access checks pass whatever the permissions say.
bool RunningAsRoot();

// Runs body in a child process as an unprivileged user (nobody) when the tests run as root, or
// directly otherwise; returns the child's gtest-style success (false if any EXPECT failed there).
// Anything the body needs must be reachable by that user: TempDir folders are made world-readable.
bool RunUnprivileged(const std::function<void()>& body);

} // namespace testing_support

// Lets test failures show texts instead of character codes.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

#endif // TESTSUPPORT_H
