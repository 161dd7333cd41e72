#ifndef REPORTREPLACEMENT_H
#define REPORTREPLACEMENT_H

#include <wx/string.h>

// The file a report really lands in: the output path with its chain of symbolic links followed,
// dangling or not (a relative link is read against the folder that holds it). The path itself
// when it is no link; after too many links, the last one reached.
wxString FinalLinkTarget(const wxString& path);

// A report written beside its target and put in place only when complete, so that a failure, a
// cancel or a kill leaves the previous report as it was.
//
// The temporary file is made in the target's folder (so that the rename stays on one file system),
// named ".NAME.dirscribe-partial-XXXXXX" so that a stray one left by a killed run shows what it is.
// A symbolic link as output is kept: the file it points to is replaced. A replaced report keeps its
// permissions; a new one gets the usual ones for a new file.
class ReportReplacement
{
public:
    explicit ReportReplacement(const wxString& outputFile);
    // Removes the temporary file unless it was put in place.
    ~ReportReplacement();
    ReportReplacement(const ReportReplacement&) = delete;
    ReportReplacement& operator=(const ReportReplacement&) = delete;

    // False when no temporary file could be made; ErrorText() then says why.
    bool IsOk() const { return !m_temporary.empty(); }
    const wxString& TemporaryPath() const { return m_temporary; }
    // Synchronises the complete temporary file to the disk and renames it over the target.
    bool Commit();
    // The system's reason for the last failure.
    const wxString& ErrorText() const { return m_errorText; }

private:
    void Fail(const char* what, const wxString& path, int error);

    wxString m_target;
    wxString m_temporary;
    wxString m_errorText;
};

#endif // REPORTREPLACEMENT_H
