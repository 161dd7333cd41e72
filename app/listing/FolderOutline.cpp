#include "app/listing/FolderOutline.h"

#include "Common/JobProgress.h"
#include "Common/twxFileCommon.h"

namespace {

// The directory names of a folder; doubled and trailing separators give no empty names.
std::vector<wxString> FolderComponents(const wxString& folder)
{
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

} // namespace

void WalkFolderOutline(const wxString& startFolder, const std::vector<std::string>& sortedRecordLines,
                       OutlineRenderer& renderer, JobProgress* progress)
{
    const size_t startDepth = FolderComponents(startFolder).size();
    wxString previousFolder = startFolder;
    std::vector<wxString> previousComponents = FolderComponents(startFolder);

    for (const std::string& line : sortedRecordLines) {
        if (renderer.InError())
            return;
        if (progress) {
            if (!progress->KeepGoing())
                return;
            ++progress->Report().entriesWritten;
        }
        wxString entry = wxString::FromUTF8(line.data(), line.size());
        const wxString folder = twFileCommon::NextToken(entry, ',');

        if (folder != previousFolder) {
            std::vector<wxString> components = FolderComponents(folder);
            size_t firstDiffering = startDepth;
            while (firstDiffering < previousComponents.size() && firstDiffering < components.size() &&
                   components[firstDiffering] == previousComponents[firstDiffering])
                ++firstDiffering;
            for (size_t level = firstDiffering; level < components.size(); ++level) {
                if (renderer.InError())
                    break;
                renderer.Heading(static_cast<int>(level - startDepth + 1), components[level]);
            }
            previousComponents = std::move(components);
            previousFolder = folder;
        }
        renderer.Entry(static_cast<int>(previousComponents.size() - startDepth + 1), entry);
    }
}
