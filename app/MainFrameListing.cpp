// The EXECUTE job: check the paths, ask what must be asked, collect the files, hand them to the
// writer of the output file's format, tell about long runs and open the report.
#include "app/MainFrame.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notifmsg.h>
#include <wx/utils.h>

#include "Common/twxFileCommon.h"
#include "app/listing/FileSearch.h"
#include "app/listing/FolderContainment.h"
#include "app/listing/ListingWriters.h"
#include "app/MainApp.h"
#include "resources/Resources.h"

namespace {

// A run of 11 seconds or more (the clock reads whole seconds) ends with a notification.
constexpr long kLongRunMilliseconds = 10999;

// The busy cursor of one run. However the run ends, the cursor goes and whatever the run logged
// is shown at once; a question box is shown without the busy cursor.
class BusyRun
{
public:
    BusyRun() { wxBeginBusyCursor(&wxGetApp().m_busyCursor); }
    ~BusyRun()
    {
        wxEndBusyCursor();
        wxLog::FlushActive();
    }
    BusyRun(const BusyRun&) = delete;
    BusyRun& operator=(const BusyRun&) = delete;

    template <typename Question>
    int Ask(Question&& question)
    {
        wxEndBusyCursor();
        const int answer = question();
        wxBeginBusyCursor(&wxGetApp().m_busyCursor);
        return answer;
    }
};

// A Yes/No question of the job, with the program's icon.
int AskYesNo(wxWindow* parent, const wxString& message, const wxString& yesLabel = wxString(),
             const wxString& noLabel = wxString())
{
    wxMessageDialog box(parent, message, "Please confirm", wxYES_NO | wxICON_WARNING);
    box.SetIcon(ResourceIcon("programicon"));
    if (!yesLabel.empty())
        box.SetYesNoLabels(yesLabel, noLabel);
    return box.ShowModal();
}

} // namespace

void MainFrame::OnOK(wxCommandEvent&)
{
    TransferDataFromWindow();
    BusyRun run;
    const auto now = [this] { return m_clock ? m_clock() : wxDateTime::Now(); };

    if (m_startFolder.empty() || m_outputFile.empty())
        return;
    if (IsInsideFolder(m_startFolder, m_outputFile)) {
        wxLogError("Error: Cannot write into the folders we are searching.\nPlease choose another Output Folder.\n");
        return;
    }
    if (wxFileExists(m_outputFile)) {
        if (!twFileCommon::CanWriteFile(wxFileName(m_outputFile)))
            return;
        if (run.Ask([this] { return twFileCommon::ConfirmOverwrite(this, m_outputFile); }) != wxID_YES)
            return;
    }

    const wxString extension = twFileCommon::GetExtensionPart(m_outputFile);
    const ReportFormat format = ReportFormatForExtension(extension);
    if (format == ReportFormat::Pdf) {
        const int answer = run.Ask(
            [this] { return AskYesNo(this, "Choose PDF page format:", _("Portrait"), _("Landscape")); });
        m_pdfOrientation = answer == wxID_YES ? wxPORTRAIT : wxLANDSCAPE;
    }

    wxDateTime start = now();
    const int flags = wxDIR_FILES | (m_searchSubFolders ? wxDIR_DIRS : 0) | (m_includeHidden ? wxDIR_HIDDEN : 0);
    const wxArrayString pieces = m_useFilespec && !m_filespec.empty() ? twFileCommon::SplitList(m_filespec)
                                                                       : wxArrayString();
    wxArrayString found;
    const std::uint64_t total = CollectFiles(m_startFolder, pieces, flags, found);

    // The search's own messages are shown now; if any were, the user decides whether to go on.
    const int shownBefore = wxGetApp().m_logMessageCount;
    if (total == 0)
        wxLogError("No Files Found");
    wxLog::FlushActive();
    if (total == 0)
        return;
    if (wxGetApp().m_logMessageCount > shownBefore) {
        const int answer = run.Ask([this] { return AskYesNo(this, "Errors occured.\nContinue saving to file anyway?"); });
        start = now(); // the time the question stood open does not count
        if (answer != wxID_YES)
            return;
    }

    using Writer = bool (MainFrame::*)(const wxArrayString&);
    const Writer writer = format == ReportFormat::Pdf    ? &MainFrame::OutputFilesPDF
                          : format == ReportFormat::Html ? &MainFrame::OutputFilesHTM
                          : format == ReportFormat::Csv  ? &MainFrame::OutputFilesCSV
                                                         : &MainFrame::OutputFilesTXT;
    const bool written = (this->*writer)(found);

    if ((now() - start).GetMilliseconds() > kLongRunMilliseconds)
        DoNotify("Execution complete.", wxICON_INFORMATION);
    wxLog::FlushActive();

    if (written && wxFileExists(m_outputFile)) {
        const bool opened = extension == "htm" ? wxLaunchDefaultBrowser(m_outputFile, 0)
                                               : wxLaunchDefaultApplication(m_outputFile);
        if (!opened)
            twFileCommon::DefaultViewerFailMessage(m_outputFile);
    }
}

void MainFrame::DoNotify(const wxString& message, int flags)
{
    if (m_notification) {
        m_notification->SetMessage(message);
        m_notification->SetFlags(flags);
        if (m_notification->Show(5))
            return;
        // No notification server answered: a warning must still reach the user.
    }
    if (flags == wxICON_WARNING)
        wxLogWarning("%s", message);
}

ListingSettings MainFrame::CurrentListingSettings() const
{
    ListingSettings settings;
    settings.outputFile = m_outputFile;
    settings.startFolder = m_startFolder;
    settings.useFilespec = m_useFilespec;
    settings.filespec = m_filespec;
    settings.pdfOrientation = m_pdfOrientation;
    settings.appTitle = wxGetApp().m_appTitle;
    return settings;
}

bool MainFrame::OutputFilesCSV(const wxArrayString& files)
{
    return WriteCsvListing(files, CurrentListingSettings());
}

bool MainFrame::OutputFilesTXT(const wxArrayString& files)
{
    return WriteTextListing(files, CurrentListingSettings());
}

bool MainFrame::OutputFilesHTM(const wxArrayString& files)
{
    return WriteHtmlListing(files, CurrentListingSettings());
}

bool MainFrame::OutputFilesPDF(const wxArrayString& files)
{
    return WritePdfListing(files, CurrentListingSettings());
}
