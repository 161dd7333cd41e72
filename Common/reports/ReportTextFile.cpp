/*
 * Buffers report bytes in a 64 KiB block and writes them to a descriptor opened at construction,
 * keeping only the first failure as text. Write collects bytes and sends them out through WriteOut
 * when the buffer would overflow. Text goes through WriteUtf8, which turns each "\n" into "\r\n"
 * in a reused scratch string. Flush and Close push out the buffer, and Close reports both earlier
 * and closing errors. The destructor of a file left open writes what remains only if nothing has
 * failed.
 */
#include "Common/reports/ReportTextFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <wx/log.h>

namespace {
// The UTF-8 encoding of U+FEFF.
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr std::size_t kBufferSize = 1 << 16;
} // namespace

ReportTextFile::ReportTextFile(const wxString& path) : m_path(path)
{
    // With 0666, the user's umask decides the final permissions.
    m_fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        Fail("can't open file", errno);
        return;
    }
    m_buffer = std::make_unique<char[]>(kBufferSize);
}

ReportTextFile::~ReportTextFile()
{
    // A file the caller left open keeps what was written to it.
    if (m_fd < 0)
        return;
    if (m_errorText.empty())
        WriteOut(m_buffer.get(), m_used);
    ::close(m_fd);
}

void ReportTextFile::Fail(const char* what, int error)
{
    // Later failures, such as a close after a write error, keep the first reason.
    if (m_errorText.empty())
        m_errorText = wxString::Format("%s '%s' (error %d: %s)", what, m_path, error, wxSysErrorMsgStr(error));
}

bool ReportTextFile::WriteOut(const char* data, std::size_t size)
{
    // write may take fewer bytes than asked, so the loop carries on from where it stopped and
    // retries an interrupted call.
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("Write error on file", errno);
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void ReportTextFile::Write(const void* data, std::size_t size)
{
    // After any failure further bytes are dropped, so the file never gets data after a gap.
    if (Error())
        return;
    const char* bytes = static_cast<const char*>(data);
    // With 65,000 bytes buffered, 1,000 more first send the buffer out. A single piece of 65,536
    // bytes or more then goes straight to the file, without a copy.
    if (m_used + size > kBufferSize) {
        if (!WriteOut(m_buffer.get(), m_used))
            return;
        m_used = 0;
        if (size >= kBufferSize) {
            WriteOut(bytes, size);
            return;
        }
    }
    std::memcpy(m_buffer.get() + m_used, bytes, size);
    m_used += size;
}

void ReportTextFile::WriteByteOrderMark()
{
    Write(kByteOrderMark, sizeof kByteOrderMark);
}

void ReportTextFile::Write(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    WriteUtf8(std::string(utf8.data(), utf8.length()));
}

void ReportTextFile::WriteUtf8(const std::string& utf8)
{
    // Reports use CR LF on every platform.
    m_scratch.clear();
    std::size_t start = 0;
    // "a\nb" becomes "a\r\nb". The bytes after the last line feed are appended after the loop.
    for (std::size_t lf = utf8.find('\n'); lf != std::string::npos; lf = utf8.find('\n', start)) {
        m_scratch.append(utf8, start, lf - start);
        m_scratch.append("\r\n");
        start = lf + 1;
    }
    m_scratch.append(utf8, start, std::string::npos);
    Write(m_scratch.data(), m_scratch.size());
}

bool ReportTextFile::Flush()
{
    if (Error())
        return false;
    if (!WriteOut(m_buffer.get(), m_used))
        return false;
    m_used = 0;
    return true;
}

bool ReportTextFile::Close()
{
    if (m_fd < 0)
        return false;
    // Flush is skipped when nothing is buffered. The descriptor is set to -1 before close, so the
    // destructor never closes it a second time, even when close fails.
    const bool flushed = m_used == 0 || Flush();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        Fail("can't close file", errno);
        return false;
    }
    return flushed && m_errorText.empty();
}
