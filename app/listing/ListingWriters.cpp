#include "app/listing/ListingWriters.h"

#include <wx/log.h>

#include "Common/twxFileCommon.h"
#include "Common/reports/ReportTextFile.h"

ReportFormat ReportFormatForExtension(const wxString& extension)
{
    if (extension == "pdf")
        return ReportFormat::Pdf;
    if (extension == "htm" || extension == "html")
        return ReportFormat::Html;
    if (extension == "csv")
        return ReportFormat::Csv;
    return ReportFormat::Text;
}

bool WriteListing(ReportFormat format, const wxArrayString& files, const ListingSettings& settings)
{
    switch (format) {
    case ReportFormat::Pdf:
        return WritePdfListing(files, settings);
    case ReportFormat::Html:
        return WriteHtmlListing(files, settings);
    case ReportFormat::Csv:
        return WriteCsvListing(files, settings);
    case ReportFormat::Text:
        break;
    }
    return WriteTextListing(files, settings);
}

wxString ReportTitle(const ListingSettings& settings)
{
    return settings.HasFilespec() ? "Dirscribe - Filespec: " + settings.filespec : wxString("Dirscribe");
}

wxString EscapeMarkup(const wxString& text)
{
    return twFileCommon::EscapeLessThan(twFileCommon::EscapeAmpersands(text));
}

void LogOutputFileError(const wxString& outputFile)
{
    wxLogError("Error on output file: %s\n", outputFile);
}

bool ReportOpenFailed(const wxString& outputFile)
{
    twFileCommon::OpenFailedMessage(outputFile);
    LogOutputFileError(outputFile);
    return false;
}

bool StartReportFile(ReportTextFile& file, const wxString& outputFile)
{
    if (!file.IsOpened())
        return ReportOpenFailed(outputFile);
    file.WriteByteOrderMark();
    if (!file.Error())
        return true;
    FinishReportFile(file, outputFile);
    return false;
}

bool FinishReportFile(ReportTextFile& file, const wxString& outputFile)
{
    if (file.Error() || !file.Flush() || !file.Close()) {
        LogOutputFileError(outputFile);
        return false;
    }
    return true;
}
