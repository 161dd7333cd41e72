#ifndef JOBPROGRESSDIALOG_H
#define JOBPROGRESSDIALOG_H

#include <chrono>
#include <functional>

#include <wx/dialog.h>

#include "Common/JobProgress.h"

class wxGauge;
class wxStaticText;

// How far the listing job has come: the phase with its counts, the elapsed time and a Cancel
// button (Escape and the window's close button cancel too).
class JobProgressDialog : public wxDialog
{
public:
    JobProgressDialog(wxWindow* parent, const wxString& title);

    // The name the dialog's window goes by.
    static constexpr const char* kName = "jobProgress";

    void Show(const JobProgressReport& report, std::chrono::steady_clock::duration elapsed);
    bool CancelRequested() const { return m_cancelRequested; }
    wxString PhaseText() const;

private:
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxStaticText* m_phase = nullptr;
    wxStaticText* m_detail = nullptr;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_elapsed = nullptr;
    bool m_cancelRequested = false;
};

// The window's side of the job's progress. The job runs on the window's thread: every report
// lets the event loop run, so the window keeps painting and answering. The dialog appears only
// once the job has run for half a second, and its texts change at most ten times a second.
class WindowJobProgress : public JobProgressListener
{
public:
    // form: the controls that stay closed while the dialog is up; showAfter: how long a job runs
    // before its dialog appears.
    WindowJobProgress(wxWindow* parent, wxWindow* form, wxString title, std::chrono::milliseconds showAfter);
    ~WindowJobProgress() override;
    WindowJobProgress(const WindowJobProgress&) = delete;
    WindowJobProgress& operator=(const WindowJobProgress&) = delete;

    bool OnJobProgress(const JobProgressReport& report) override;
    // Asks the job to stop at its next report (the window is being closed).
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }
    bool DialogShown() const { return m_dialog != nullptr; }

private:
    wxWindow* m_parent;
    wxWindow* m_form;
    wxString m_title;
    std::chrono::milliseconds m_showAfter;
    JobProgressDialog* m_dialog = nullptr; // owned by the toolkit once made; destroyed here
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
    bool m_cancelled = false;
};

#endif // JOBPROGRESSDIALOG_H
