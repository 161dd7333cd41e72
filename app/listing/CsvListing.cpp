#include "app/listing/ListingWriters.h"

#include "Common/JobProgress.h"
#include "Common/reports/ReportTextFile.h"
#include "Common/twxFileCommon.h"
#include "app/listing/FileFacts.h"

WriteResult WriteCsvListing(const FoundFiles& files, const ListingSettings& settings, JobProgress* progress)
{
    ReportTextFile file(settings.WritePath());
    if (WriteResult start = StartReportFile(file, settings.outputFile); !start.Written())
        return start;

    wxString header = "Path,File Name,Date Modified,Size";
    if (settings.HasFilespec())
        header += ",Filespec:," + twFileCommon::QuoteField(settings.filespec);
    file.Write(header + "\n");

    // The rows go into the file's buffer as they come. A name's own line feeds and carriage
    // returns stay as they are inside its quotes; only the row's end is CR LF.
    LineMaker maker(LineLayout::CsvRow, NameView::Exact);
    ForEachSortedLine(files, maker, progress, [&](std::string_view row) {
        if (file.Error())
            return false;
        if (progress)
            ++progress->Report().entriesWritten;
        file.Write(row.data(), row.size() - 1);
        file.Write("\r\n", 2);
        return true;
    });
    return FinishReportFile(file, settings.outputFile, progress);
}
