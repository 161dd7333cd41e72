#include "app/listing/ListingWriters.h"

#include "Common/twxFileCommon.h"
#include "app/listing/FileFacts.h"
#include "Common/reports/ReportTextFile.h"

bool WriteCsvListing(const wxArrayString& files, const ListingSettings& settings)
{
    ReportTextFile file(settings.outputFile);
    if (!StartReportFile(file, settings.outputFile))
        return false;

    const std::vector<std::string> rows = SortedLines(files, LineLayout::CsvRow);

    wxString header = "Path,File Name,Date Modified,Size";
    if (settings.HasFilespec())
        header += ",Filespec:," + twFileCommon::QuoteField(settings.filespec);
    file.Write(header + "\n");

    for (auto row = rows.begin(); row != rows.end() && !file.Error(); ++row)
        file.WriteUtf8(*row);
    return FinishReportFile(file, settings.outputFile);
}
