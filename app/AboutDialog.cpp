/*
 * Builds the About box as one image panel that holds every control, so the panel's background
 * picture lies behind all of them. A two-column grid holds the icon, the title and build line, the
 * logo and the maker's lines; centred rows beneath it hold any extra text, the licence and the OK
 * button. The build line is put together from preprocessor tests of the platform, the character
 * set and the architecture. When m_startupMode is set before the dialog is shown, OnInitDialog
 * hides OK, centres the box and starts a one-shot timer whose handler ends the modal loop, so the
 * box serves as a splash.
 */
#include "app/AboutDialog.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "app/WindowIds.h"
#include "controls/TransparentStaticText.h"
#include "controls/wxImagePanel.h"
#include "resources/Resources.h"

namespace {

const char* const kMakerLine = "by TARNWICK SOFTWARE";
const char* const kMakerWebAddress = "https://www.example.com/";

// The build line's pieces name what the compiler built for.
#if defined(__WXMSW__)
const char* const kBuildPlatform = "Windows";
#elif defined(__WXOSX__)
const char* const kBuildPlatform = "macOS";
#elif defined(__linux__)
const char* const kBuildPlatform = "Linux";
#else
const char* const kBuildPlatform = "Unix";
#endif

#if wxUSE_UNICODE
// Each piece after the platform starts with its own hyphen, so BuildInfo can join them by plain
// concatenation: Linux, -unicode and -x64 give Linux-unicode-x64 before the suffix.
const char* const kBuildCharset = "-unicode";
#else
const char* const kBuildCharset = "-ansi";
#endif

#if defined(__x86_64__) || defined(_M_X64)
const char* const kBuildArchitecture = "-x64";
#elif defined(__aarch64__) || defined(_M_ARM64)
const char* const kBuildArchitecture = "-arm64";
#elif defined(__i386__) || defined(_M_IX86)
const char* const kBuildArchitecture = "-x86";
#elif defined(__arm__)
const char* const kBuildArchitecture = "-arm";
#else
// Only one branch is compiled; an unknown architecture adds nothing, so the line ends at the
// charset.
const char* const kBuildArchitecture = "";
#endif

// The Swiss family asks for a sans-serif face; sizes are given in points.
wxFont LabelFont(int points, bool bold)
{
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).Bold(bold));
}

// A label drawn straight over the panel's picture.
TransparentStaticText* AddLabel(wxWindow* parent, const wxString& text, long alignment,
                                const wxColour& colour, int points, bool bold = false)
{
    // wxTRANSPARENT_WINDOW is meant to let the panel's picture show around the text. The alignment
    // is OR-ed into the style, so wxALIGN_CENTRE centres a label within the width its sizer gives
    // it.
    auto* label = new TransparentStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                            wxTRANSPARENT_WINDOW | alignment, "staticText");
    label->SetForegroundColour(colour);
    label->SetFont(LabelFont(points, bold));
    return label;
}

} // namespace

// The init-dialog event comes when ShowModal starts, after the constructor, which is why
// m_startupMode can still be set between construction and showing.
wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
    EVT_INIT_DIALOG(AboutDialog::OnInitDialog)
    EVT_TIMER(ID_ABOUT_TIMER, AboutDialog::OnTimer)
wxEND_EVENT_TABLE()

AboutDialog::AboutDialog(wxWindow* parent, const wxString& appName, const wxString& titleText,
                         const wxString& copyrightText, const wxString& licenceText,
                         const wxString& buildSuffix, const wxString& extraText)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      m_buildInfo(BuildInfo(buildSuffix)),
      m_titleText(titleText),
      m_copyrightText(copyrightText),
      m_licenceText(licenceText),
      m_extraText(extraText)
{
    CreateControls();
    SetIcon(ResourceIcon("programicon"));
    SetTitle(wxString::Format(_("About %s..."), appName));
    // The timer sends its events to this dialog under ID_ABOUT_TIMER, the id the event table
    // routes to OnTimer; it is made here but started only in startup mode.
    m_timer = std::make_unique<wxTimer>(this, ID_ABOUT_TIMER);
}

AboutDialog::~AboutDialog() = default;

wxString AboutDialog::BuildInfo(const wxString& buildSuffix)
{
    // The translated prefix keeps its two leading blanks, giving for example "  Build:
    // Windows-unicode-x64" followed by the suffix.
    return _("  Build: ") + kBuildPlatform + kBuildCharset + kBuildArchitecture + buildSuffix;
}

void AboutDialog::CreateControls()
{
    m_imagePanel = new wxImagePanel(this);
    auto* dialogSizer = new wxBoxSizer(wxHORIZONTAL);
    // The image panel fills the whole dialog; every other control is its child.
    dialogSizer->Add(m_imagePanel, 1, wxEXPAND | wxALL, 0);

    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    // Zero rows and two columns: the grid gains a row for every two items, so the icon and the
    // title box form the first row and the logo and the maker box the second.
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);
    panelSizer->Add(grid, 0, wxALIGN_CENTER | wxLEFT | wxBOTTOM, 10);

    const wxColour makerBlue(0, 128, 255);

    auto* icon = new wxStaticBitmap(m_imagePanel, wxID_ANY, ResourceBitmap("programiconbmp"),
                                    wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    icon->SetMinSize(wxSize(32, 32));
    grid->Add(icon, 0, wxALIGN_CENTER | wxALL, 15);

    auto* titleBox = new wxBoxSizer(wxVERTICAL);
    m_titleLabel = AddLabel(m_imagePanel, m_titleText, 0, wxColour(255, 255, 0), 10, true);
    titleBox->Add(m_titleLabel, 0, wxLEFT, 5);
    m_buildLabel = AddLabel(m_imagePanel, m_buildInfo, 0, wxColour(200, 200, 0), 6);
    titleBox->Add(m_buildLabel, 0, wxLEFT, 4);
    grid->Add(titleBox, 0, wxALL, 10);

    auto* logo = new wxStaticBitmap(m_imagePanel, wxID_ANY, ResourceBitmap("moonmark"),
                                    wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    logo->SetMinSize(wxSize(60, 62));
    grid->Add(logo, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 20);

    auto* makerBox = new wxBoxSizer(wxVERTICAL);
    makerBox->Add(AddLabel(m_imagePanel, kMakerLine, 0, makerBlue, 8), 0, wxRIGHT, 5);
    makerBox->Add(AddLabel(m_imagePanel, kMakerWebAddress, 0, makerBlue, 8), 0, wxRIGHT, 5);
    m_copyrightLabel = AddLabel(m_imagePanel, m_copyrightText, 0, makerBlue, 8);
    makerBox->Add(m_copyrightLabel, 0, wxRIGHT, 0);
    grid->Add(makerBox, 1, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM | wxRIGHT, 15);

    // The extra row is added only when there is text, so without it the licence follows the grid
    // directly.
    if (!m_extraText.empty()) {
        panelSizer->Add(AddLabel(m_imagePanel, m_extraText, wxALIGN_CENTRE, makerBlue, 8),
                        1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 5);
    }

    m_licenceLabel = AddLabel(m_imagePanel, m_licenceText, wxALIGN_CENTRE, wxColour(0, 187, 85), 8);
    panelSizer->Add(m_licenceLabel, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxStdDialogButtonSizer();
    m_okButton = new wxButton(m_imagePanel, wxID_OK, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
    buttons->AddButton(m_okButton);
    buttons->Realize();
    panelSizer->Add(buttons, 1, wxALIGN_CENTER | wxALL, 10);

    m_imagePanel->SetBitmap(ResourceBitmap("aboutback"));
    m_imagePanel->SetStretch(true);

    // The panel is laid out and fitted to its contents first, and only then is the dialog fitted
    // around the panel; in the reverse order the dialog would fit a panel that had not yet been
    // sized.
    m_imagePanel->SetSizer(panelSizer);
    m_imagePanel->Layout();
    panelSizer->Fit(m_imagePanel);

    SetSizer(dialogSizer);
    Layout();
    dialogSizer->Fit(this);
}

void AboutDialog::OnInitDialog(wxInitDialogEvent& event)
{
    // Only the splash hides OK and closes itself; opened from the About command, the box waits for
    // the user.
    if (m_startupMode) {
        m_okButton->Show(false);
        Centre(wxBOTH | wxCENTRE_ON_SCREEN);
        m_timer->Start(1000, wxTIMER_ONE_SHOT);
    }
    // Skip lets the base class's own init-dialog handling run as well.
    event.Skip();
}

void AboutDialog::OnTimer(wxTimerEvent& event)
{
    // The timer is stopped and destroyed before the modal loop ends, so m_timer is empty once the
    // box has closed.
    m_timer->Stop();
    m_timer.reset();
    EndModal(wxID_OK);
    event.Skip();
}
