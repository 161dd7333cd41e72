/*
 * Writes the outline of a FoundFiles listing to an OutlineRenderer, visiting only folders that
 * hold files at or below them. It first takes each folder's name as the outline view shows it and
 * marks the folders that lead to files. Then it builds each folder's sub-folder list sorted by
 * that name, with the roots under one extra slot numbered by the folder count. A depth-first walk
 * then heads each folder below the start folder and writes its own files, in LineOrder's order,
 * before its sub-folders.
 */
#include "app/listing/FolderOutline.h"

#include <algorithm>
#include <cstring>

#include "Common/JobProgress.h"
#include "app/listing/FileFacts.h"
#include "app/listing/FoundFiles.h"

namespace {

// The directory names of a folder; doubled and trailing separators give no empty names.
std::vector<wxString> FolderComponents(const wxString& folder)
{
    // Splits on '/' and keeps only non-empty pieces, so "/a//b/" gives a and b; the count is the
    // start folder's depth.
    std::vector<wxString> components;
    size_t start = 0;
    while (start <= folder.length()) {
        size_t end = folder.find('/', start);
        if (end == wxString::npos)
            end = folder.length();
        if (end > start)
            components.push_back(folder.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// Byte order with a prefix first: "ab" before "abc" before "b".
bool NameLess(std::string_view a, std::string_view b)
{
    const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return order != 0 ? order < 0 : a.size() < b.size();
}

} // namespace

// The defaults turn the UTF-8 bytes into a wxString for the text-taking Heading and Entry.
void OutlineRenderer::HeadingBytes(int level, std::string_view folderName)
{
    Heading(level, wxString::FromUTF8(folderName.data(), folderName.size()));
}

void OutlineRenderer::EntryBytes(int level, std::string_view entryText)
{
    Entry(level, wxString::FromUTF8(entryText.data(), entryText.size()));
}

void WalkFolderOutline(const wxString& startFolder, const FoundFiles& found, OutlineRenderer& renderer,
                       JobProgress* progress)
{
    const std::vector<FoundFolder>& folders = found.Folders();
    const auto startDepth = static_cast<std::int64_t>(FolderComponents(startFolder).size());
    const std::uint32_t count = static_cast<std::uint32_t>(folders.size());

    // The names as the outline shows them, and which folders hold files at or below them.
    LineMaker maker(LineLayout::RecordLine, NameView::Outline);
    std::vector<std::string> shown(count);
    std::vector<char> holdsFiles(count, 0);
    for (std::uint32_t f = 0; f < count; ++f) {
        const std::string_view name = folders[f].Name();
        if (ShownAsIs(name, NameView::Outline))
            shown[f].assign(name);
        else
            AppendVisible(shown[f], name, NameView::Outline);
        // Marks the folder and its ancestors, stopping at the first one already marked, whose
        // ancestors were marked with it, so each folder is marked at most once.
        for (std::uint32_t up = f; folders[f].fileCount > 0 && up != FoundFolder::kNone && !holdsFiles[up];
             up = folders[up].parent)
            holdsFiles[up] = 1;
    }
    // Each folder's sub-folders, sorted by name; the roots first.
    std::vector<std::uint32_t> firstChild(count + 2, 0);
    // Counts the marked folders per parent, with roots in slot count. With count 3, folder 0 a
    // root and folders 1 and 2 its children, firstChild becomes [0,2,0,0,1], and after the running
    // sum [0,2,2,2,3]: slot 0's children sit at 0 and 1, the roots at 2.
    for (std::uint32_t f = 0; f < count; ++f)
        if (holdsFiles[f])
            ++firstChild[(folders[f].parent == FoundFolder::kNone ? count : folders[f].parent) + 1];
    for (std::uint32_t f = 1; f < count + 2; ++f)
        firstChild[f] += firstChild[f - 1];
    std::vector<std::uint32_t> children(firstChild[count + 1]);
    // One write cursor per slot, the roots' slot included.
    std::vector<std::uint32_t> filled(firstChild.begin(), firstChild.end() - 1);
    for (std::uint32_t f = 0; f < count; ++f)
        if (holdsFiles[f])
            children[filled[folders[f].parent == FoundFolder::kNone ? count : folders[f].parent]++] = f;
    const auto byName = [&shown](std::uint32_t a, std::uint32_t b) { return NameLess(shown[a], shown[b]); };
    // f runs up to count inclusive, so the roots are sorted too.
    for (std::uint32_t f = 0; f <= count; ++f)
        std::sort(children.begin() + firstChild[f], children.begin() + firstChild[f + 1], byName);

    LineOrder order(maker);
    std::vector<LineOrder::FileRef> files;
    std::string entry;
    // Depth first, the next sibling kept on the stack: (parent slot, position among its children).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack{{count, firstChild[count]}};
    while (!stack.empty()) {
        auto& [slot, next] = stack.back();
        // This slot's children are used up, so the walk returns to the parent's next sibling.
        if (next == firstChild[slot + 1]) {
            stack.pop_back();
            continue;
        }
        const std::uint32_t f = children[next++];
        const FoundFolder& folder = folders[f];
        if (renderer.InError())
            return;
        if (progress && !progress->KeepGoing())
            return;
        // The start folder itself gets no heading, and a folder one level below it gets level 1.
        if (static_cast<std::int64_t>(folder.depth) > startDepth)
            renderer.HeadingBytes(static_cast<int>(folder.depth - startDepth), shown[f]);
        files.clear();
        for (std::uint32_t i = 0; i < folder.fileCount; ++i)
            files.push_back({f, i});
        order.SortFiles(found, files);
        // Entries sit one level below their folder's heading: with a start folder of depth 1, the
        // files of /data/a (depth 2) are at level 2, and the start folder's own files at level 1.
        const int level = static_cast<int>(std::max<std::int64_t>(folder.depth - startDepth, 0) + 1);
        for (const LineOrder::FileRef& ref : files) {
            if (renderer.InError() || (progress && !progress->NextEntry()))
                return;
            entry.clear();
            // AppendEntry leaves out the line's end, which the renderer expects, so it is added
            // here.
            maker.AppendEntry(entry, found.File(folder, ref.index));
            entry += '\n';
            renderer.EntryBytes(level, entry);
        }
        // The sub-folders are visited right after this folder's own files.
        stack.emplace_back(f, firstChild[f]);
    }
}
