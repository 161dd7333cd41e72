/*
 * Writes the folder outline as a plain-text report. WriteTextListing opens the file through
 * StartReportFile and writes an optional filespec header and the start folder. It then walks the
 * outline with TextOutline, which takes headings and entries as wxString (converted to UTF-8) or
 * as bytes, indents them with tabs and ends each with two CRLFs. FinishReportFile settles the
 * result; it gets the progress only after the walk.
 */
#include "app/listing/ListingWriters.h"

#include "Common/JobProgress.h"
#include "Common/reports/ReportTextFile.h"
#include "app/listing/FolderOutline.h"

namespace {

// Sixteen tabs, the most Indent writes in one call; deeper levels take several calls.
constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// The outline as indented text: one tab per level, an empty line after every heading and entry.
class TextOutline : public OutlineRenderer
{
public:
    explicit TextOutline(ReportTextFile& file) : m_file(file) {}

    void Heading(int level, const wxString& folderName) override { HeadingBytes(level, folderName.utf8_string()); }
    void Entry(int level, const wxString& entryText) override { EntryBytes(level, entryText.utf8_string()); }
    void HeadingBytes(int level, std::string_view folderName) override
    {
        Indent(level);
        m_file.Write(folderName.data(), folderName.size());
        m_file.Write("\r\n\r\n", 4);
    }
    // The entry's names show no line ends of their own: its one "\n" is its end.
    void EntryBytes(int level, std::string_view entryText) override
    {
        Indent(level);
        // size() - 1 assumes entryText ends in that "\n" and drops it, so the CRLFs that follow
        // are the only line end.
        m_file.Write(entryText.data(), entryText.size() - 1);
        m_file.Write("\r\n\r\n", 4);
    }
    bool InError() const override { return m_file.Error(); }

private:
    void Indent(int level)
    {
        // Level 20 writes 16 tabs, then 4; level 0 writes nothing.
        for (int left = level; left > 0; left -= static_cast<int>(sizeof kTabs - 1))
            m_file.Write(kTabs, std::min<std::size_t>(static_cast<std::size_t>(left), sizeof kTabs - 1));
    }

    ReportTextFile& m_file;
};

} // namespace

WriteResult WriteTextListing(const FoundFiles& files, const ListingSettings& settings, JobProgress* progress)
{
    ReportTextFile file(settings.WritePath());
    if (WriteResult start = StartReportFile(file, settings.outputFile); !start.Written())
        return start;

    wxString header;
    if (settings.HasFilespec())
        header = "Search Filespec: " + settings.filespec + "\n\n";
    file.Write(header + settings.startFolder + "\n\n");
    // A header that could not be written ends the job before the walk starts.
    if (file.Error())
        return FinishReportFile(file, settings.outputFile);

    TextOutline outline(file);
    WalkFolderOutline(settings.startFolder, files, outline, progress);
    return FinishReportFile(file, settings.outputFile, progress);
}
