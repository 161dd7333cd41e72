/*
 * Chooses the report writer from the output's extension and supplies the pieces the writers share:
 * the title, mark-up escaping, failure results, and the start and end of a text report file. The
 * wxArrayString overloads first build a FoundFiles with FromPaths, which reads the facts then, and
 * hand it to the matching FoundFiles writer.
 */
#include "app/listing/ListingWriters.h"

#include "Common/JobProgress.h"
#include "Common/reports/ReportTextFile.h"
#include "Common/twxFileCommon.h"
#include "app/listing/FoundFiles.h"

ReportFormat ReportFormatForExtension(const wxString& extension)
{
    // Lowering the case lets "PDF" and "Html" match. Example: "HTM" gives Html, and "txt" or ""
    // gives Text.
    const wxString lower = extension.Lower();
    if (lower == "pdf")
        return ReportFormat::Pdf;
    if (lower == "htm" || lower == "html")
        return ReportFormat::Html;
    if (lower == "csv")
        return ReportFormat::Csv;
    return ReportFormat::Text;
}

WriteResult WriteListing(ReportFormat format, const FoundFiles& files, const ListingSettings& settings,
                         JobProgress* progress)
{
    // The Text case, and any value not listed, falls through to the plain-text writer.
    switch (format) {
    case ReportFormat::Pdf:
        return WritePdfListing(files, settings, progress);
    case ReportFormat::Html:
        return WriteHtmlListing(files, settings, progress);
    case ReportFormat::Csv:
        return WriteCsvListing(files, settings, progress);
    case ReportFormat::Text:
        break;
    }
    return WriteTextListing(files, settings, progress);
}

wxString ReportTitle(const ListingSettings& settings)
{
    // Example: useFilespec set with "*.txt" gives "Dirscribe - Filespec: *.txt".
    return settings.HasFilespec() ? "Dirscribe - Filespec: " + settings.filespec : wxString("Dirscribe");
}

wxString EscapeMarkup(const wxString& text)
{
    // Ampersands go first, so the "&" of a "&lt;" made by the second step is not escaped again.
    // Example: "a<b&c" gives "a&lt;b&amp;c".
    return twFileCommon::EscapeLessThan(twFileCommon::EscapeAmpersands(text));
}

WriteResult OutputFileError(const wxString& outputFile, std::vector<wxString> causes)
{
    WriteResult result;
    result.errors = std::move(causes);
    // The failure line always comes last, after every cause.
    result.errors.push_back(wxString::Format("Error on output file: %s\n", outputFile));
    return result;
}

WriteResult ReportOpenFailed(const wxString& outputFile, const wxString& reason)
{
    std::vector<wxString> causes;
    // An empty reason is left out rather than shown as a blank message.
    if (!reason.empty())
        causes.push_back(reason);
    causes.push_back(twFileCommon::OpenFailedText(outputFile));
    return OutputFileError(outputFile, std::move(causes));
}

WriteResult StartReportFile(ReportTextFile& file, const wxString& outputFile)
{
    if (!file.IsOpened())
        return ReportOpenFailed(outputFile, file.ErrorText());
    // If the byte-order mark cannot be written, FinishReportFile reports the file's error.
    file.WriteByteOrderMark();
    if (!file.Error())
        return WriteResult();
    return FinishReportFile(file, outputFile);
}

WriteResult FinishReportFile(ReportTextFile& file, const wxString& outputFile, const JobProgress* progress)
{
    // On cancel, the file is closed without checking flush or close errors. The result has no
    // errors, but Written() is still false.
    if (progress && progress->Cancelled()) {
        file.Close();
        WriteResult cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    // The checks run in order, and the first failure stops the rest: Flush is skipped after an
    // error, and Close is skipped after a failed Flush.
    if (file.Error() || !file.Flush() || !file.Close())
        return OutputFileError(outputFile, {file.ErrorText()});
    return WriteResult();
}

WriteResult WriteCsvListing(const wxArrayString& files, const ListingSettings& settings, JobProgress* progress)
{
    return WriteCsvListing(FoundFiles::FromPaths(files), settings, progress);
}

WriteResult WriteTextListing(const wxArrayString& files, const ListingSettings& settings, JobProgress* progress)
{
    return WriteTextListing(FoundFiles::FromPaths(files), settings, progress);
}

WriteResult WriteHtmlListing(const wxArrayString& files, const ListingSettings& settings, JobProgress* progress)
{
    return WriteHtmlListing(FoundFiles::FromPaths(files), settings, progress);
}

WriteResult WritePdfListing(const wxArrayString& files, const ListingSettings& settings, JobProgress* progress)
{
    return WritePdfListing(FoundFiles::FromPaths(files), settings, progress);
}

WriteResult WriteListing(ReportFormat format, const wxArrayString& files, const ListingSettings& settings,
                         JobProgress* progress)
{
    return WriteListing(format, FoundFiles::FromPaths(files), settings, progress);
}
