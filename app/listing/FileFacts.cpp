#include "app/listing/FileFacts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/JobProgress.h"
#include "app/listing/NativeNames.h"

namespace {

const std::string kUnknown = "????";

// twFileCommon::QuoteField on UTF-8 text: CR LF becomes LF, quotes are doubled, then wrapped.
std::string Quoted(const char* text, std::size_t length)
{
    std::string quoted;
    quoted.reserve(length + 2);
    quoted += '"';
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < length && text[i + 1] == '\n')
            continue;
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string SizeText(unsigned long long size)
{
    char text[24];
    return std::string(text, std::to_chars(text, text + sizeof text, size).ptr);
}

} // namespace

std::string ModifiedText(std::time_t when)
{
    std::tm local{};
    if (!localtime_r(&when, &local))
        return kUnknown;
    // The year always has four digits, as in 0999-06-01, which strftime's %Y does not give.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

FileFactsReader::~FileFactsReader()
{
    if (m_lastFolderHandle >= 0)
        close(m_lastFolderHandle);
}

void FileFactsReader::ChangeFolder(const std::string& folder)
{
    m_lastFolder = folder;
    m_hasLastFolder = true;
    m_lastFolderReadable = access(folder.c_str(), R_OK) == 0;
    if (m_lastFolderHandle >= 0)
        close(m_lastFolderHandle);
    m_lastFolderHandle = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

FileFacts FileFactsReader::Read(const wxString& path)
{
    const std::string bytes = PathToBytes(path);
    // The bytes on disk are what a report shows, unless a name is not valid UTF-8.
    const std::string visible = HasUndecodableBytes(path) ? VisibleName(path).utf8_string() : std::string();
    const std::string_view shown = visible.empty() ? std::string_view(bytes) : std::string_view(visible);

    // Found paths always use '/'; a file directly in the root keeps the root's separator.
    const std::size_t slash = shown.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view()
                                                                     : shown.substr(0, slash == 0 ? 1 : slash);
    const std::string_view name = slash == std::string_view::npos ? shown : shown.substr(slash + 1);
    FileFacts facts{Quoted(folder.data(), folder.size()), Quoted(name.data(), name.size()), kUnknown, kUnknown};

    // Facts are read only when the folder itself can be read.
    const std::string_view realPath(bytes);
    const std::size_t realSlash = realPath.rfind('/');
    const std::string_view realFolder = realSlash == std::string_view::npos
        ? std::string_view(".")
        : realPath.substr(0, realSlash == 0 ? 1 : realSlash);
    if (!m_hasLastFolder || realFolder != m_lastFolder)
        ChangeFolder(std::string(realFolder));
    if (!m_lastFolderReadable)
        return facts;

    struct stat info;
    const char* const nameInFolder = bytes.c_str() + (realSlash == std::string_view::npos ? 0 : realSlash + 1);
    const bool found = m_lastFolderHandle >= 0 ? fstatat(m_lastFolderHandle, nameInFolder, &info, 0) == 0
                                               : stat(bytes.c_str(), &info) == 0;
    if (found) {
        if (!m_lastModified || info.st_mtime != *m_lastModified) {
            m_lastModified = info.st_mtime;
            m_lastModifiedText = ModifiedText(info.st_mtime);
        }
        facts.modified = m_lastModifiedText;
        facts.size = SizeText(static_cast<unsigned long long>(info.st_size));
    }
    return facts;
}

std::string FormatLine(const FileFacts& facts, LineLayout layout)
{
    const bool csv = layout == LineLayout::CsvRow;
    const std::string& third = csv ? facts.modified : facts.size;
    const std::string& fourth = csv ? facts.size : facts.modified;
    const char* separator = csv ? "," : ",\t";

    std::string line;
    line.reserve(facts.folder.size() + facts.name.size() + third.size() + fourth.size() + 6);
    line.append(facts.folder).append(",").append(facts.name);
    line.append(separator).append(third).append(separator).append(fourth).append("\n");
    return line;
}

std::vector<std::string> SortedLines(const wxArrayString& files, LineLayout layout, JobProgress* progress)
{
    std::vector<std::string> lines;
    lines.reserve(files.size());
    FileFactsReader reader;
    for (const wxString& path : files) {
        if (progress && !progress->KeepGoing())
            return lines;
        lines.push_back(FormatLine(reader.Read(path), layout));
    }
    // UTF-8 byte order is character-code order, the order the toolkit's string comparison gives.
    std::sort(lines.begin(), lines.end());
    return lines;
}
