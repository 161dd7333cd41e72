#include "app/listing/ListingWriters.h"

#include "Common/JobProgress.h"
#include "Common/reports/ReportTextFile.h"
#include "Common/twxFileCommon.h"
#include "app/listing/FileFacts.h"

WriteResult WriteCsvListing(const wxArrayString& files, const ListingSettings& settings, JobProgress* progress)
{
    ReportTextFile file(settings.WritePath());
    if (WriteResult start = StartReportFile(file, settings.outputFile); !start.Written())
        return start;

    const std::vector<std::string> rows = SortedLines(files, LineLayout::CsvRow, progress);

    wxString header = "Path,File Name,Date Modified,Size";
    if (settings.HasFilespec())
        header += ",Filespec:," + twFileCommon::QuoteField(settings.filespec);
    file.Write(header + "\n");

    for (auto row = rows.begin(); row != rows.end() && !file.Error(); ++row) {
        if (progress) {
            if (!progress->KeepGoing())
                break;
            ++progress->Report().entriesWritten;
        }
        file.WriteUtf8(*row);
    }
    return FinishReportFile(file, settings.outputFile, progress);
}
