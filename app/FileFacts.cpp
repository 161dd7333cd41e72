#include "app/FileFacts.h"

#include <algorithm>
#include <cinttypes>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#include "Common/twxFileCommon.h"
#include "app/NativeNames.h"

namespace {

const wxString kUnknown = "????";

wxString DateTimeText(std::time_t when)
{
    std::tm local{};
    // localtime_r fills the local copy rather than a shared static buffer.
    if (!localtime_r(&when, &local))
        return kUnknown;
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
        return kUnknown;
    return wxString::FromAscii(text);
}

wxString SizeText(std::uint64_t size)
{
    char text[24];
    // PRIu64 prints the full 64-bit size, whatever width long has on the platform.
    std::snprintf(text, sizeof text, "%" PRIu64, size);
    return wxString::FromAscii(text);
}

} // namespace

FileFacts FileFactsReader::Read(const wxString& path)
{
    // Found paths are absolute or start-folder relative, always with '/' separators.
    const size_t slash = path.rfind('/');
    // A slash at position 0 keeps the root as the folder: "/a.txt" gives folder "/" and name
    // "a.txt". A path with no slash has an empty folder.
    const wxString folder = slash == wxString::npos ? wxString() : path.substr(0, slash == 0 ? 1 : slash);
    const wxString name = slash == wxString::npos ? path : path.substr(slash + 1);

    FileFacts facts{twFileCommon::QuoteField(VisibleName(folder)),
                    twFileCommon::QuoteField(VisibleName(name)), kUnknown, kUnknown};

    // Facts are read only when the folder itself can be read.
    if (folder != m_lastFolder || m_lastFolder.empty()) {
        // An empty folder is never cached, so it is checked each time, as "." (the current
        // folder).
        m_lastFolder = folder;
        m_lastFolderReadable = access(PathToBytes(folder.empty() ? wxString(".") : folder), R_OK) == 0;
    }
    if (!m_lastFolderReadable)
        return facts;

    struct stat info;
    if (stat(PathToBytes(path), &info) == 0) {
        facts.modified = DateTimeText(info.st_mtime);
        facts.size = SizeText(static_cast<std::uint64_t>(info.st_size));
    }
    return facts;
}

std::string FormatLine(const FileFacts& facts, LineLayout layout)
{
    // The CSV row puts the time before the size; the other layout puts the size first, and each of
    // those two fields follows a tab.
    const wxString line = layout == LineLayout::CsvRow
        ? facts.folder + "," + facts.name + "," + facts.modified + "," + facts.size + "\n"
        : facts.folder + "," + facts.name + ",\t" + facts.size + ",\t" + facts.modified + "\n";
    const wxScopedCharBuffer utf8 = line.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

std::vector<std::string> SortedLines(const wxArrayString& files, LineLayout layout)
{
    std::vector<std::string> lines;
    lines.reserve(files.size());
    // One reader serves the whole list, so its folder cache carries over between consecutive
    // paths.
    FileFactsReader reader;
    for (const wxString& path : files)
        lines.push_back(FormatLine(reader.Read(path), layout));
    // UTF-8 byte order is character-code order, the order the toolkit's string comparison gives.
    std::sort(lines.begin(), lines.end());
    return lines;
}
