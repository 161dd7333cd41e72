#ifndef REPORTTEXTFILE_H
#define REPORTTEXTFILE_H

#include <cstddef>
#include <memory>
#include <string>

#include <wx/string.h>

// An output report file as the CSV, text and HTML reports write it: created or truncated, UTF-8,
// every line feed written as CR LF on every platform. Nothing is logged: the first failure is kept,
// with the system's reason, and Error() and ErrorText() tell it.
class ReportTextFile
{
public:
    // Opens the file for writing; on failure IsOpened() is false and ErrorText() says why.
    explicit ReportTextFile(const wxString& path);
    ~ReportTextFile();
    ReportTextFile(const ReportTextFile&) = delete;
    ReportTextFile& operator=(const ReportTextFile&) = delete;

    bool IsOpened() const { return m_fd >= 0; }
    bool Error() const { return m_fd < 0 || !m_errorText.empty(); }
    // The first failure, as "<what failed> '<path>' (error N: reason)"; empty while all is well.
    const wxString& ErrorText() const { return m_errorText; }

    // Raw bytes, unchanged.
    void Write(const void* data, std::size_t size);
    void WriteByteOrderMark();
    // Text, converted to UTF-8 with each "\n" written as "\r\n".
    void Write(const wxString& text);
    void WriteUtf8(const std::string& utf8);

    // Both report failure: a report whose last bytes did not reach the disk is not written.
    // Flush hands the buffer to the system; putting the finished report in place (ReportReplacement)
    // is what waits until the disk has it.
    bool Flush();
    bool Close();

private:
    bool WriteOut(const char* data, std::size_t size);
    void Fail(const char* what, int error);

    wxString m_path;
    int m_fd = -1;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    wxString m_errorText;
    std::string m_scratch;
};

#endif // REPORTTEXTFILE_H
