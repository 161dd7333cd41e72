/*
 * Handles output-file failures for the report writers: an open failure gets a message and a log
 * entry, and a report's end checks its state, flushes it and closes it.
 */
#include "app/ListingWriters.h"

#include <wx/log.h>

#include "Common/twxFileCommon.h"
#include "app/ReportTextFile.h"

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

bool FinishReportFile(ReportTextFile& file, const wxString& outputFile)
{
    // The file's error flag is checked first, then the flush, then the close, stopping at the
    // first that fails.
    if (file.Error() || !file.Flush() || !file.Close()) {
        LogOutputFileError(outputFile);
        return false;
    }
    return true;
}
