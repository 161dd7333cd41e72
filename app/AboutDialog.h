#ifndef ABOUTDIALOG_H
#define ABOUTDIALOG_H

#include <memory>

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/timer.h>

class TransparentStaticText;
class wxButton;
class wxImagePanel;

// The About box: the program's name, version and build, the maker, the copyright notice and the
// licence, all drawn over a dark blue gradient. Shown at every start as a one-second splash
// (m_startupMode set before ShowModal: no OK button, centred on the screen, closes itself) and by
// the About command (stays until the user closes it).
class AboutDialog : public wxDialog
{
public:
    AboutDialog(wxWindow* parent, const wxString& appName, const wxString& titleText,
                const wxString& copyrightText, const wxString& licenceText,
                const wxString& buildSuffix, const wxString& extraText);
    ~AboutDialog() override;

    // The build line: the platform and architecture the program was built for, plus the suffix.
    static wxString BuildInfo(const wxString& buildSuffix);

    bool m_startupMode = false;

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnTimer(wxTimerEvent& event);

public:
    wxImagePanel* m_imagePanel = nullptr;
    TransparentStaticText* m_titleLabel = nullptr;
    TransparentStaticText* m_buildLabel = nullptr;
    TransparentStaticText* m_copyrightLabel = nullptr;
    TransparentStaticText* m_licenceLabel = nullptr;
    wxButton* m_okButton = nullptr;

private:
    std::unique_ptr<wxTimer> m_timer;
    wxString m_buildInfo;
    wxString m_titleText;
    wxString m_copyrightText;
    wxString m_licenceText;
    wxString m_extraText;

    wxDECLARE_EVENT_TABLE();
};

#endif // ABOUTDIALOG_H
