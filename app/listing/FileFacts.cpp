/*
 * Builds the lines of a file listing, each holding the quoted folder, the quoted name, the
 * modification time and the size, in CSV or text layout. FileFactsReader reads one path's facts
 * through a handle on its folder, reopening it only when the folder changes. LineMaker quotes
 * names and appends facts, keeping a small cache of formatted times. LineOrder sorts folders, then
 * each folder's files, so that lines come out in the byte order of the finished text.
 * ForEachSortedLine drives the sorts and hands each line to a callback, stopping early when the
 * progress or the callback says so.
 */
#include "app/listing/FileFacts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/BytePaths.h"
#include "Common/JobProgress.h"

namespace {

// Stands in for any time or size that could not be read.
const std::string kUnknown = "????";

// Whether a key, as it stands in a line, sorts before another. A key is a field's text with its
// quotes doubled; in the line it is followed by the closing quote and a comma. So where one key
// ends inside the other, the closing quote meets the other's next byte, and if that is a quote
// too (the first of a doubled pair), the comma meets the second quote.
bool KeyLess(std::string_view a, std::string_view b)
{
    // Keys that differ within their common length are decided by memcmp alone; only a prefix match
    // needs the quote rule below.
    const std::size_t common = std::min(a.size(), b.size());
    if (common > 0) {
        const int order = std::memcmp(a.data(), b.data(), common);
        if (order != 0)
            return order < 0;
    }
    if (a.size() == b.size())
        return false;
    // Here a is the shorter key, so its closing quote meets b[common]. For example, with a = ab
    // and b = ab! the byte '!' is below '"', so b sorts first. If b[common] is itself a quote, a's
    // following comma meets b's second quote and, being higher, puts a after b.
    if (a.size() < b.size()) {
        const auto next = static_cast<unsigned char>(b[common]);
        return next == '"' ? false : '"' < next;
    }
    // This is the mirror case: b is the shorter key, so a sorts first exactly when a[common] is
    // below the quote or is a quote.
    const auto next = static_cast<unsigned char>(a[common]);
    return next == '"' ? true : next < '"';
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

// Holds the folder, whether it is readable and a path-only handle to it, so that consecutive files
// in one folder cost one access and one open. If the open fails the handle is -1 and Read falls
// back to stat on the whole path.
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
    // Found paths always use '/'; a file directly in the root keeps the root's separator.
    const auto [folder, name] = SplitPath(bytes);
    const LineMaker maker(LineLayout::CsvRow, NameView::Exact);
    FileFacts facts{std::string(), std::string(), kUnknown, kUnknown};
    maker.AppendQuoted(facts.folder, folder);
    maker.AppendQuoted(facts.name, name);

    // Facts are read only when the folder itself can be read.
    const std::string_view realFolder = folder.empty() ? std::string_view(".") : folder;
    if (!m_hasLastFolder || realFolder != m_lastFolder)
        ChangeFolder(std::string(realFolder));
    if (!m_lastFolderReadable)
        return facts;

    struct stat info;
    // The name is the tail of the path bytes, so this points inside bytes and stays valid while
    // bytes lives.
    const char* const nameInFolder = bytes.c_str() + (bytes.size() - name.size());
    const bool found = m_lastFolderHandle >= 0 ? fstatat(m_lastFolderHandle, nameInFolder, &info, 0) == 0
                                               : stat(bytes.c_str(), &info) == 0;
    if (found) {
        facts.modified = ModifiedText(info.st_mtime);
        facts.size = std::to_string(static_cast<unsigned long long>(info.st_size));
    }
    return facts;
}

std::string FormatLine(const FileFacts& facts, LineLayout layout)
{
    const bool csv = layout == LineLayout::CsvRow;
    // CSV puts the time before the size; text puts the size first and uses ",\t" between these two
    // fields, while the folder and the name are always joined by a plain comma.
    const std::string& third = csv ? facts.modified : facts.size;
    const std::string& fourth = csv ? facts.size : facts.modified;
    const char* separator = csv ? "," : ",\t";

    std::string line;
    // The extra 6 bytes cover the text layout's two ",\t" separators, the comma and the line feed;
    // CSV needs only 4.
    line.reserve(facts.folder.size() + facts.name.size() + third.size() + fourth.size() + 6);
    line.append(facts.folder).append(",").append(facts.name);
    line.append(separator).append(third).append(separator).append(fourth).append("\n");
    return line;
}

void LineMaker::AppendQuoted(std::string& out, std::string_view bytes) const
{
    out += '"';
    // The position just past the opening quote, so the doubling step looks only at this field.
    const std::size_t start = out.size();
    if (ShownAsIs(bytes, m_view))
        out.append(bytes);
    else
        AppendVisible(out, bytes, m_view);
    // Quotes doubled in place: rare, so looked for before anything moves.
    if (std::memchr(out.data() + start, '"', out.size() - start)) {
        // The field is copied out and rebuilt with each quote doubled, so a"b becomes "a""b".
        const std::string shown = out.substr(start);
        out.resize(start);
        for (const char c : shown) {
            if (c == '"')
                out += '"';
            out += c;
        }
    }
    out += '"';
}

std::string_view LineMaker::Modified(const FoundFile& file)
{
    if (!file.factsKnown)
        return kUnknown;
    // This is a direct-mapped cache: a time shares its slot with any time equal modulo the table
    // size, and a miss overwrites the slot. The returned view points into the slot, so it stays
    // valid only until the next call.
    CachedTime& cached = m_times[static_cast<std::uint64_t>(file.modified) % std::size(m_times)];
    if (!cached.valid || cached.when != file.modified) {
        const std::string text = ModifiedText(static_cast<std::time_t>(file.modified));
        // The text is cut to the slot's capacity.
        cached.length = static_cast<std::uint8_t>(std::min(text.size(), sizeof cached.text));
        std::memcpy(cached.text, text.data(), cached.length);
        cached.when = file.modified;
        cached.valid = true;
    }
    return {cached.text, cached.length};
}

void LineMaker::AppendFacts(std::string& out, const FoundFile& file)
{
    char size[24];
    const std::string_view sizeText = file.factsKnown
        ? std::string_view(size, static_cast<std::size_t>(std::to_chars(size, size + sizeof size, file.size).ptr - size))
        : std::string_view(kUnknown);
    const std::string_view modified = Modified(file);
    if (m_layout == LineLayout::CsvRow) {
        out += ',';
        out.append(modified);
        out += ',';
        out.append(sizeText);
    } else {
        out.append(",\t");
        out.append(sizeText);
        out.append(",\t");
        out.append(modified);
    }
}

void LineMaker::AppendEntry(std::string& out, const FoundFile& file)
{
    AppendQuoted(out, std::string_view(file.name, file.nameLength));
    AppendFacts(out, file);
}

std::vector<std::uint32_t> LineOrder::SortedFolders(const FoundFiles& found, std::vector<std::string>& fields) const
{
    const std::vector<FoundFolder>& folders = found.Folders();
    // Fields are indexed by folder number. Folders without files keep an empty field and are left
    // out of the order.
    fields.assign(folders.size(), std::string());
    std::vector<std::uint32_t> order;
    for (std::uint32_t f = 0; f < folders.size(); ++f) {
        if (folders[f].fileCount == 0)
            continue;
        m_maker.AppendQuoted(fields[f], found.FolderPath(f));
        order.push_back(f);
    }
    // Compared without their quotes: the key rule supplies the closing quote and comma.
    const auto key = [&fields](std::uint32_t f) {
        // Strips the surrounding quotes, for example "a""b" becomes a""b, which is the key as it
        // stands in the line.
        return std::string_view(fields[f]).substr(1, fields[f].size() - 2);
    };
    std::sort(order.begin(), order.end(),
              [&key](std::uint32_t a, std::uint32_t b) { return KeyLess(key(a), key(b)); });
    return order;
}

void LineOrder::SortFiles(const FoundFiles& found, std::vector<FileRef>& files)
{
    const std::vector<FoundFolder>& folders = found.Folders();
    const NameView view = m_maker.View();
    // The keys of names shown as they are point at the names themselves; the others are made
    // once, into one buffer.
    struct Item
    {
        std::string_view key;
        FileRef ref;
    };
    std::vector<Item> items;
    items.reserve(files.size());
    m_scratch.clear();
    m_keyEnds.clear();
    for (const FileRef& ref : files) {
        const FoundFile& file = found.File(folders[ref.folder], ref.index);
        const std::string_view name(file.name, file.nameLength);
        // For a name shown as it is and without quotes, the quoted field's content equals the
        // name, so the name itself serves as the key with no copy.
        if (ShownAsIs(name, view) && !std::memchr(name.data(), '"', name.size())) {
            items.push_back({name, ref});
        } else {
            const std::size_t start = m_scratch.size();
            m_maker.AppendQuoted(m_scratch, name);
            // The start and end offsets are packed into the upper and lower 32 bits. Views are
            // formed only after the loop because m_scratch may reallocate while it grows.
            m_keyEnds.push_back((static_cast<std::uint64_t>(start) << 32) | m_scratch.size());
            items.push_back({std::string_view(), ref});
        }
    }
    // Placeholders are filled in the order their keys were appended, so the n-th empty key takes
    // the n-th recorded span.
    std::size_t made = 0;
    for (Item& item : items) {
        if (item.key.data() != nullptr)
            continue;
        const std::size_t start = m_keyEnds[made] >> 32, end = m_keyEnds[made] & 0xFFFFFFFFu;
        ++made;
        item.key = std::string_view(m_scratch).substr(start + 1, end - start - 2);
    }
    std::string left, right;
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (KeyLess(a.key, b.key))
            return true;
        if (a.key != b.key)
            return false;
        // Alike names: the rest of the line decides (rare: a file found twice, or names whose
        // bytes are shown alike).
        left.clear();
        right.clear();
        // The facts text (time and size in the layout's order) is compared as plain bytes, which
        // keeps the order total and deterministic for equal names.
        m_maker.AppendFacts(left, found.File(folders[a.ref.folder], a.ref.index));
        m_maker.AppendFacts(right, found.File(folders[b.ref.folder], b.ref.index));
        return left < right;
    });
    for (std::size_t i = 0; i < items.size(); ++i)
        files[i] = items[i].ref;
}

bool ForEachSortedLine(const FoundFiles& found, LineMaker& maker, JobProgress* progress,
                       const std::function<bool(std::string_view line)>& receive)
{
    LineOrder order(maker);
    std::vector<std::string> fields;
    const std::vector<std::uint32_t> folders = order.SortedFolders(found, fields);
    std::vector<LineOrder::FileRef> files;
    std::string line;
    // Progress is checked before each group and before each line, and a stop returns false with
    // the lines sent so far already delivered.
    for (std::size_t group = 0; group < folders.size();) {
        if (progress && !progress->KeepGoing())
            return false;
        // Folders whose fields are alike share one sort: their lines interleave.
        std::size_t end = group + 1;
        // Folders are sorted by key, so equal fields are adjacent and are gathered into one group
        // here.
        while (end < folders.size() && fields[folders[end]] == fields[folders[group]])
            ++end;
        files.clear();
        for (std::size_t g = group; g < end; ++g) {
            const FoundFolder& folder = found.Folders()[folders[g]];
            for (std::uint32_t i = 0; i < folder.fileCount; ++i)
                files.push_back({folders[g], i});
        }
        order.SortFiles(found, files);
        const std::string& field = fields[folders[group]];
        for (const LineOrder::FileRef& ref : files) {
            if (progress && !progress->KeepGoing())
                return false;
            line.assign(field);
            // The line is the field, a comma, the entry and a line feed; receivers get the line
            // feed and strip it themselves if they need to.
            line += ',';
            maker.AppendEntry(line, found.File(found.Folders()[ref.folder], ref.index));
            line += '\n';
            if (!receive(line))
                return false;
        }
        group = end;
    }
    return true;
}

std::vector<std::string> SortedLines(const FoundFiles& found, LineLayout layout, JobProgress* progress)
{
    std::vector<std::string> lines;
    lines.reserve(found.size());
    LineMaker maker(layout, NameView::Exact);
    // The bool result is ignored, so a stopped run returns the lines made so far.
    ForEachSortedLine(found, maker, progress, [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

std::vector<std::string> SortedLines(const wxArrayString& files, LineLayout layout, JobProgress* progress)
{
    return SortedLines(FoundFiles::FromPaths(files), layout, progress);
}
