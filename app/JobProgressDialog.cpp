/*
 * Shows a running listing job's progress in a dialog and passes a Cancel back to the job.
 * WindowJobProgress gets each report on the window's thread. Once showAfter has passed, it
 * disables the form, creates the dialog and refreshes it through JobProgressDialog::Show at most
 * every 100 ms. After every report it yields to the event loop and then reads the dialog's cancel
 * flag. Its destructor destroys the dialog and re-enables the form.
 */
#include "app/JobProgressDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/numformatter.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr auto kTextInterval = std::chrono::milliseconds(100);
// The writing phase's fraction is scaled to this range; 250 of 1,000 entries written gives 0.25 *
// 1000 = 250.
constexpr int kGaugeRange = 1000;

wxString Count(std::uint64_t n)
{
    return wxNumberFormatter::ToString(static_cast<wxLongLong_t>(n), wxNumberFormatter::Style_WithThousandsSep);
}

wxString ElapsedText(std::chrono::steady_clock::duration elapsed)
{
    // Truncated to whole seconds, and minutes never roll into hours: 125 s shows "2:05", 3725 s
    // shows "62:05".
    const long seconds = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    return wxString::Format(_("Elapsed time: %ld:%02ld"), seconds / 60, seconds % 60);
}

} // namespace

JobProgressDialog::JobProgressDialog(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX, kName)
{
    auto* const sizer = new wxBoxSizer(wxVERTICAL);
    m_phase = new wxStaticText(this, wxID_ANY, _("Searching"));
    m_detail = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(420, -1),
                                wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    m_gauge = new wxGauge(this, wxID_ANY, kGaugeRange, wxDefaultPosition, wxSize(420, -1));
    // A zero duration, so the dialog opens showing "0:00".
    m_elapsed = new wxStaticText(this, wxID_ANY, ElapsedText({}));
    sizer->Add(m_phase, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(m_detail, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(m_elapsed, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_CANCEL);
    // OnCancel does not skip the event, so the dialog's default Cancel handling never runs and the
    // dialog stays up until WindowJobProgress destroys it.
    Bind(wxEVT_BUTTON, &JobProgressDialog::OnCancel, this, wxID_CANCEL);
    // The close button becomes a cancel request; the event is not skipped, so the window is not
    // closed here.
    Bind(wxEVT_CLOSE_WINDOW, &JobProgressDialog::OnClose, this);
    CentreOnParent();
}

void JobProgressDialog::Show(const JobProgressReport& report, std::chrono::steady_clock::duration elapsed)
{
    if (report.phase == JobProgressReport::Phase::Searching) {
        m_phase->SetLabel(wxString::Format(_("Searching: %s files found in %s folders"),
                                           Count(report.filesFound), Count(report.foldersRead)));
        m_detail->SetLabel(wxString::FromUTF8Unchecked(report.currentFolder));
        // The number of files is unknown while searching, so the gauge only pulses.
        m_gauge->Pulse();
    } else {
        m_phase->SetLabel(_("Writing the report"));
        m_detail->SetLabel(wxString::Format(_("%s of %s entries written"), Count(report.entriesWritten),
                                            Count(report.entriesTotal)));
        // With no entries to write the fraction is 0, so there is no division by zero.
        const double done = report.entriesTotal ? static_cast<double>(report.entriesWritten) / report.entriesTotal : 0;
        m_gauge->SetValue(static_cast<int>(done * kGaugeRange));
    }
    m_elapsed->SetLabel(ElapsedText(elapsed));
    // Only the first call shows the dialog; later calls just update its texts.
    if (!IsShown())
        wxDialog::Show();
}

wxString JobProgressDialog::PhaseText() const
{
    return m_phase->GetLabel();
}

void JobProgressDialog::OnCancel(wxCommandEvent&)
{
    m_cancelRequested = true;
    // Disabled so that a cancel request is only made once.
    FindWindow(wxID_CANCEL)->Disable();
    m_phase->SetLabel(_("Cancelling..."));
}

void JobProgressDialog::OnClose(wxCloseEvent&)
{
    wxCommandEvent cancel;
    OnCancel(cancel);
}

WindowJobProgress::WindowJobProgress(wxWindow* parent, wxWindow* form, wxString title,
                                     std::chrono::milliseconds showAfter)
    : m_parent(parent), m_form(form), m_title(std::move(title)), m_showAfter(showAfter),
      m_start(std::chrono::steady_clock::now())
{
}

WindowJobProgress::~WindowJobProgress()
{
    if (!m_dialog)
        return;
    m_dialog->Destroy();
    m_form->Enable();
}

bool WindowJobProgress::OnJobProgress(const JobProgressReport& report)
{
    const auto now = std::chrono::steady_clock::now();
    // m_lastShown starts at the clock's epoch, so the first report after showAfter passes the
    // interval test.
    if (now - m_start >= m_showAfter && now - m_lastShown >= kTextInterval) {
        if (!m_dialog) {
            // This is matched by Enable in the destructor, which only runs this path when the
            // dialog exists.
            m_form->Disable();
            m_dialog = new JobProgressDialog(m_parent, m_title);
        }
        m_dialog->Show(report, now - m_start);
        m_lastShown = now;
    }
    // The window paints, moves and answers while the job works; its commands are closed to a
    // second job meanwhile.
    wxTheApp->Yield(true);
    // Once set, m_cancelled is never cleared, so every later report also returns false.
    if (m_dialog && m_dialog->CancelRequested())
        m_cancelled = true;
    return !m_cancelled;
}
