#include "app/listing/ListingWriters.h"

#include "Common/JobProgress.h"
#include "Common/reports/ReportTextFile.h"
#include "app/listing/FileFacts.h"
#include "app/listing/FolderOutline.h"

namespace {

// The outline as indented text: one tab per level, an empty line after every heading and entry.
class TextOutline : public OutlineRenderer
{
public:
    explicit TextOutline(ReportTextFile& file) : m_file(file) {}

    void Heading(int level, const wxString& folderName) override
    {
        m_file.Write(wxString(level, '\t') + folderName + "\n\n");
    }
    void Entry(int level, const wxString& entryText) override
    {
        m_file.Write(wxString(level, '\t') + entryText + "\n");
    }
    bool InError() const override { return m_file.Error(); }

private:
    ReportTextFile& m_file;
};

} // namespace

WriteResult WriteTextListing(const wxArrayString& files, const ListingSettings& settings, JobProgress* progress)
{
    ReportTextFile file(settings.WritePath());
    if (WriteResult start = StartReportFile(file, settings.outputFile); !start.Written())
        return start;

    wxString header;
    if (settings.HasFilespec())
        header = "Search Filespec: " + settings.filespec + "\n\n";
    file.Write(header + settings.startFolder + "\n\n");
    if (file.Error())
        return FinishReportFile(file, settings.outputFile);

    TextOutline outline(file);
    WalkFolderOutline(settings.startFolder, SortedLines(files, LineLayout::RecordLine, progress), outline, progress);
    return FinishReportFile(file, settings.outputFile, progress);
}
