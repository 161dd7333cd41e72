// The EXECUTE job as the window runs it: gather the form's values, answer the job's questions with
// message boxes, show its progress, then show its outcome (the log window, the notification of
// long runs, the report in its viewer). The job itself is the core's.
#include "app/MainFrame.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notifmsg.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include "Common/twxFileCommon.h"
#include "app/JobProgressDialog.h"
#include "app/MainApp.h"
#include "app/listing/ListingJob.h"
#include "app/listing/ListingWriters.h"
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

// A question of the job, with the program's icon.
int AskQuestion(wxWindow* parent, const wxString& message, long buttons, const wxString& yesLabel = wxString(),
                const wxString& noLabel = wxString())
{
    wxMessageDialog box(parent, message, "Please confirm", buttons | wxICON_WARNING);
    box.SetIcon(ResourceIcon("programicon"));
    if (!yesLabel.empty())
        box.SetYesNoLabels(yesLabel, noLabel);
    return box.ShowModal();
}

void LogErrors(const std::vector<wxString>& messages)
{
    for (const wxString& message : messages)
        wxLogError("%s", message);
}

// The job's questions, asked with the window's message boxes.
class WindowQuestions : public ListingQuestions
{
public:
    WindowQuestions(wxWindow* parent, BusyRun& run) : m_parent(parent), m_run(run) {}

    bool ReplaceExistingOutput(const wxString& outputFile) override
    {
        return m_run.Ask([&] { return twFileCommon::ConfirmOverwrite(m_parent, outputFile); }) == wxID_YES;
    }

    std::optional<int> PdfOrientation() override
    {
        // Cancel, Escape or closing the box stops the job.
        const int answer = m_run.Ask([this] {
            return AskQuestion(m_parent, "Choose PDF page format:", wxYES_NO | wxCANCEL, _("Portrait"), _("Landscape"));
        });
        if (answer == wxID_YES)
            return wxPORTRAIT;
        if (answer == wxID_NO)
            return wxLANDSCAPE;
        return std::nullopt;
    }

    bool WriteDespiteProblems(const std::vector<wxString>& problems) override
    {
        // The problems are shown first; then the user decides whether to go on.
        LogErrors(problems);
        wxLog::FlushActive();
        m_problemsShown = true;
        return m_run.Ask([this] {
            return AskQuestion(m_parent, "Errors occured.\nContinue saving to file anyway?", wxYES_NO);
        }) == wxID_YES;
    }

    bool ProblemsShown() const { return m_problemsShown; }

private:
    wxWindow* m_parent;
    BusyRun& m_run;
    bool m_problemsShown = false;
};

} // namespace

void MainFrame::OnOK(wxCommandEvent&)
{
    // One job at a time: the window answers while a job runs, but starts nothing new.
    if (m_job)
        return;
    TransferDataFromWindow();
    const ListingRequest request = CurrentRequest();

    ListingOutcome outcome;
    {
        BusyRun run;
        WindowQuestions questions(this, run);
        WindowJobProgress progress(this, m_panel, wxGetApp().m_appName, m_progressDelay);
        m_job = &progress;
        const Clock clock = [this] { return m_clock ? m_clock() : wxDateTime::Now(); };
        outcome = RunListingJob(request, questions, &progress, clock);
        m_job = nullptr;
        m_lastJobShowedProgress = progress.DialogShown();
        m_pdfOrientation = outcome.pdfOrientation;

        using Result = ListingOutcome::Result;
        if (!questions.ProblemsShown())
            LogErrors(outcome.problems);
        LogErrors(outcome.messages);
        if (outcome.result == Result::Cancelled)
            wxLogMessage(_("The listing was cancelled: no report was written."));
        const bool completed = outcome.result == Result::Written || outcome.result == Result::Failed;
        if (completed && outcome.elapsed.GetMilliseconds() > kLongRunMilliseconds)
            DoNotify("Execution complete.", wxICON_INFORMATION);
    }

    if (outcome.result == ListingOutcome::Result::Written) {
        const bool opened = twFileCommon::GetExtensionPart(m_outputFile).Lower() == "htm"
                                ? wxLaunchDefaultBrowser(m_outputFile, 0)
                                : wxLaunchDefaultApplication(m_outputFile);
        if (!opened)
            twFileCommon::DefaultViewerFailMessage(m_outputFile);
    }
    if (m_closeAfterJob)
        Close(false);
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

ListingRequest MainFrame::CurrentRequest() const
{
    ListingRequest request;
    request.startFolder = m_startFolder;
    request.outputFile = m_outputFile;
    request.searchSubFolders = m_searchSubFolders;
    request.includeHidden = m_includeHidden;
    request.useFilespec = m_useFilespec;
    request.filespec = m_filespec;
    request.appTitle = wxGetApp().m_appTitle;
    return request;
}

ListingSettings MainFrame::CurrentListingSettings() const
{
    ListingSettings settings = WriterSettings(CurrentRequest());
    settings.pdfOrientation = m_pdfOrientation;
    return settings;
}

bool MainFrame::OutputFiles(ReportFormat format, const wxArrayString& files)
{
    const WriteResult result = WriteListing(format, files, CurrentListingSettings());
    LogErrors(result.errors);
    return result.Written();
}

bool MainFrame::OutputFilesCSV(const wxArrayString& files)
{
    return OutputFiles(ReportFormat::Csv, files);
}

bool MainFrame::OutputFilesTXT(const wxArrayString& files)
{
    return OutputFiles(ReportFormat::Text, files);
}

bool MainFrame::OutputFilesHTM(const wxArrayString& files)
{
    return OutputFiles(ReportFormat::Html, files);
}

bool MainFrame::OutputFilesPDF(const wxArrayString& files)
{
    return OutputFiles(ReportFormat::Pdf, files);
}
