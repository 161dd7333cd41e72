#ifndef REPORTTEXTFILE_H
#define REPORTTEXTFILE_H

#include <cstddef>
#include <memory>
#include <string>

#include <wx/ffile.h>
#include <wx/string.h>

// An output report file as the CSV, text and HTML reports write it: created or truncated, UTF-8,
// every line feed written as CR LF on every platform. Write errors are sticky: Error() tells.
class ReportTextFile
{
public:
    // Opens the file for writing; on failure the toolkit logs the system error and IsOpened() is false.
    explicit ReportTextFile(const wxString& path);
    // A file already in error is closed quietly: its failure has been reported once.
    ~ReportTextFile();
    ReportTextFile(const ReportTextFile&) = delete;
    ReportTextFile& operator=(const ReportTextFile&) = delete;

    bool IsOpened() const { return m_file.IsOpened(); }
    bool Error() const;

    // Raw bytes, unchanged.
    void Write(const void* data, std::size_t size);
    void WriteByteOrderMark();
    // Text, converted to UTF-8 with each "\n" written as "\r\n".
    void Write(const wxString& text);
    void WriteUtf8(const std::string& utf8);

    // Both report failure: a report whose last bytes did not reach the disk is not written.
    bool Flush();
    bool Close();

private:
    // The stream's buffer must outlive the stream, which flushes into the file when it closes.
    std::unique_ptr<char[]> m_buffer;
    wxFFile m_file;
    std::string m_scratch;
};

#endif // REPORTTEXTFILE_H
