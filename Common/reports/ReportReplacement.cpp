/*
 * Writes a report into a temporary file beside its target and renames it over the target once it
 * is complete. The constructor resolves the output path through its links with FinalLinkTarget and
 * creates an empty temporary file in the target's folder. The caller writes to TemporaryPath() and
 * then calls Commit, which gives the file the target's permissions, syncs it and renames it. Until
 * Commit succeeds, the destructor unlinks the temporary file. Failures are kept as text by Fail
 * and never logged.
 */
#include "Common/reports/ReportReplacement.h"

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/log.h>

#include "Common/BytePaths.h"

namespace {

constexpr int kMostLinksFollowed = 40; // as the kernel's own limit for a path

std::string Bytes(const wxString& path)
{
    // When the conversion gives no data, the path becomes an empty string.
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

wxString FromBytes(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}

std::string FolderOf(std::string_view path)
{
    const std::string_view folder = SplitPath(path).folder;
    // A bare name such as "report.csv" has an empty folder, so "." is used and joined paths read
    // "./...".
    return folder.empty() ? std::string(".") : std::string(folder);
}

// The permissions a new file gets here: the user's mask applied to rw for everyone.
mode_t NewFileMode()
{
    // The mask can only be read by setting it, so it is set to 0 and put back at once; a mask of
    // 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

wxString FinalLinkTarget(const wxString& path)
{
    std::string current = Bytes(path);
    // Each pass replaces current with what its link points to. The loop ends when readlink fails
    // or after kMostLinksFollowed links, keeping the last path reached.
    for (int links = 0; links < kMostLinksFollowed; ++links) {
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = readlink(current.c_str(), target.data(), target.size() - 1);
        if (length < 0)
            break; // not a link, or nothing there: this is the file written
        std::string next(target.data(), static_cast<size_t>(length));
        if (next.empty())
            break;
        // For the link "/a/b/link", a relative target "../out.csv" becomes "/a/b/../out.csv", read
        // against the link's own folder.
        if (next[0] != '/')
            next = FolderOf(current) + "/" + next;
        current = std::move(next);
    }
    return FromBytes(current);
}

ReportReplacement::ReportReplacement(const wxString& outputFile) : m_target(FinalLinkTarget(outputFile))
{
    const std::string target = Bytes(m_target);
    const std::string name(SplitPath(target).name);
    // For "/home/u/list.csv" this gives "/home/u/.list.csv.dirscribe-partial-XXXXXX". mkostemp
    // rewrites the six X's in place, so the pattern ends up holding the real name.
    std::string pattern = FolderOf(target) + "/." + name + ".dirscribe-partial-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail("can't open file", outputFile, errno);
        return;
    }
    // Only the name is kept, and the writer reopens the file by path. mkostemp made it readable by
    // its owner alone, which Commit's fchmod later changes.
    close(fd);
    m_temporary = FromBytes(pattern);
}

ReportReplacement::~ReportReplacement()
{
    // The name is empty after a failed construction or a successful Commit, so only an uncommitted
    // file is removed.
    if (!m_temporary.empty())
        unlink(Bytes(m_temporary).c_str());
}

void ReportReplacement::Fail(const char* what, const wxString& path, int error)
{
    m_errorText = wxString::Format("%s '%s' (error %d: %s)", what, path, error, wxSysErrorMsgStr(error));
}

bool ReportReplacement::Commit()
{
    // A failed construction or an earlier Commit leaves nothing to put in place.
    if (m_temporary.empty())
        return false;
    const std::string temporary = Bytes(m_temporary);
    const std::string target = Bytes(m_target);

    struct stat old;
    // The old file's permission bits, setuid and sticky included, are kept. With no file there
    // yet, the mode a new file would get is used.
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
    const int fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail("can't open file", m_temporary, errno);
        return false;
    }
    // The data reaches the disk before the name does: after a crash the target holds either the
    // old report or the whole new one.
    const bool synced = fchmod(fd, mode) == 0 && (fsync(fd) == 0 || errno == EINVAL);
    const int syncError = errno;
    close(fd);
    if (!synced) {
        Fail("Write error on file", m_target, syncError);
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        Fail("can't rename file", m_target, errno);
        return false;
    }
    // Clearing the name marks the file as committed, so the destructor leaves the renamed file
    // alone.
    m_temporary.clear();
    return true;
}
