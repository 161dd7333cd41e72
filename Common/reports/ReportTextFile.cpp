#include "Common/reports/ReportTextFile.h"

#include <cstdio>

#include <wx/log.h>

namespace {
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr std::size_t kBufferSize = 1 << 16;
} // namespace

ReportTextFile::ReportTextFile(const wxString& path)
{
    // A buffer of our own: given none, the C library would keep to one disk block per write.
    if (m_file.Open(path, "w")) {
        m_buffer = std::make_unique<char[]>(kBufferSize);
        std::setvbuf(m_file.fp(), m_buffer.get(), _IOFBF, kBufferSize);
    }
}

ReportTextFile::~ReportTextFile()
{
    if (m_file.IsOpened() && m_file.Error()) {
        wxLogNull quiet;
        Close();
    }
}

bool ReportTextFile::Error() const
{
    return !m_file.IsOpened() || m_file.Error();
}

void ReportTextFile::Write(const void* data, std::size_t size)
{
    if (m_file.IsOpened())
        m_file.Write(data, size);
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
    return m_file.IsOpened() && m_file.Flush() && !m_file.Error();
}

bool ReportTextFile::Close()
{
    if (!m_file.IsOpened())
        return false;
    // wxFFile::Close keeps the FILE* when fclose fails, though fclose has freed it, and closes it
    // again when destroyed: so the stream is taken from it before it is closed.
    FILE* const stream = m_file.fp();
    const wxString name = m_file.GetName();
    m_file.Detach();
    if (std::fclose(stream) != 0) {
        wxLogSysError("can't close file '%s'", name);
        return false;
    }
    return true;
}
