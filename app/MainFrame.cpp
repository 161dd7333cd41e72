#include "app/MainFrame.h"

#include <initializer_list>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include "Common/twxFileCommon.h"
#include "app/Accessibility.h"
#include "app/MainApp.h"
#include "app/WindowIds.h"
#include "resources/Resources.h"

namespace {

// A group box on the panel; its controls are children of the box.
wxStaticBoxSizer* AddGroup(wxWindow* panel, wxSizer* content, const wxString& caption, int orientation)
{
    auto* group = new wxStaticBoxSizer(
        new wxStaticBox(panel, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0), orientation);
    content->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    return group;
}

// A group holding a Browse button and the read-only display of the path it chooses; the path is
// never typed in.
wxStaticBox* AddPathGroup(wxWindow* panel, wxSizer* content, const wxString& caption, int browseId,
                          wxButton*& browse, wxTextCtrl*& display)
{
    wxStaticBoxSizer* group = AddGroup(panel, content, caption, wxHORIZONTAL);
    wxStaticBox* box = group->GetStaticBox();
    browse = new wxButton(box, browseId, _("Browse..."));
    group->Add(browse, 0, wxALL, 5);
    display = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    group->Add(display, 1, wxALL | wxEXPAND, 5);
    return box;
}

void MakeBold(std::initializer_list<wxWindow*> windows, wxFont font)
{
    font.MakeBold();
    for (wxWindow* window : windows)
        window->SetFont(font);
}

} // namespace

MainFrame::MainFrame()
{
    if (!CreateFrame())
        return;
    const wxString& appName = wxGetApp().m_appName;
    SetIcon(ResourceIcon("programicon"));
    SetTitle(appName);
    m_notification = std::make_unique<FrameNotification>(appName, "message", this, wxICON_INFORMATION);
    m_lastStartFolder = twFileCommon::DocumentsFolder();
    m_lastOutputFolder = m_lastStartFolder;
    LoadPreferences();
}

MainFrame::~MainFrame()
{
    // A preferences-save failure reported while the window closed must outlive the window.
    if (m_notification && m_notification->WasShown() && !m_keepNotificationOnClose)
        m_notification->Close();
    m_notification.reset();
}

wxString MainFrame::AboutItemLabel()
{
    return wxString::Format(_("&About %s..."), wxGetApp().m_appName);
}

bool MainFrame::CreateFrame()
{
    // The default frame style without a resize border and a maximise box: the form has a fixed size.
    const long style = wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCAPTION | wxCLIP_CHILDREN;
    if (!Create(nullptr, wxID_ANY, wxGetApp().m_appName, wxDefaultPosition, wxDefaultSize, style, "frame"))
        return false;
    SetExtraStyle(0);
    CreateControls();

#ifdef __WXMSW__
    if (wxMenu* systemMenu = MSWGetSystemMenu()) {
        systemMenu->AppendSeparator();
        systemMenu->Append(ID_SYSMENU_ABOUT, AboutItemLabel());
    }
#endif
    // Elsewhere there is no window system menu: the About item is on the form's context menu
    // and on F1 (MainFrameCommands.cpp), which send the same command.
    return true;
}

void MainFrame::CreateControls()
{
    SetSizeHints(500, -1);
    m_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);

    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    auto* content = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(content, 0, wxEXPAND | wxALL, 10);

    wxStaticBox* startBox = AddPathGroup(m_panel, content, _("Start Folder:"), ID_START_BROWSE,
                                         m_startBrowseButton, m_startFolderText);

    wxStaticBoxSizer* specGroup = AddGroup(m_panel, content, _("Specifications:"), wxVERTICAL);
    wxStaticBox* specBox = specGroup->GetStaticBox();
    m_subFoldersCheck = new wxCheckBox(specBox, wxID_ANY, _("search in sub-folders"), wxDefaultPosition,
                                       wxDefaultSize, 0, wxGenericValidator(&m_searchSubFolders));
    specGroup->Add(m_subFoldersCheck, 1, wxALL, 5);
    m_hiddenFilesCheck = new wxCheckBox(specBox, wxID_ANY, _("include hidden files"), wxDefaultPosition,
                                        wxDefaultSize, 0, wxGenericValidator(&m_includeHidden));
    specGroup->Add(m_hiddenFilesCheck, 1, wxALL, 5);

    auto* filespecRow = new wxFlexGridSizer(0, 2, 0, 0);
    filespecRow->AddGrowableCol(1, 0);
    filespecRow->SetFlexibleDirection(wxBOTH);
    filespecRow->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    specGroup->Add(filespecRow, 1, wxEXPAND, 5);
    m_filespecCheck = new wxCheckBox(specBox, wxID_ANY, _("matching this filespec:"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxGenericValidator(&m_useFilespec));
    filespecRow->Add(m_filespecCheck, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_filespecText = new wxTextCtrl(specBox, ID_FILESPEC_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                                    0, wxTextValidator(wxFILTER_NONE, &m_filespec));
    filespecRow->Add(m_filespecText, 0, wxALL | wxEXPAND | wxALIGN_CENTER_VERTICAL, 5);

    m_filespecNote = new wxStaticText(
        specBox, wxID_ANY,
        _("     Note: multiple filespecs are allowed here, separated by semicolon, e.g. *.cpp;*.h"));
    m_filespecNote->Wrap(-1);
    specGroup->Add(m_filespecNote, 0, wxALL, 5);

    wxStaticBox* outputBox = AddPathGroup(m_panel, content, _("Output File:"), ID_OUTPUT_BROWSE,
                                          m_outputBrowseButton, m_outputFileText);

    m_buttonSizer = new wxStdDialogButtonSizer();
    content->Add(m_buttonSizer, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    m_executeButton = new wxButton(m_panel, wxID_OK, _("EXECUTE"));
    m_buttonSizer->AddButton(m_executeButton);
    m_quitButton = new wxButton(m_panel, wxID_CANCEL, _("QUIT"));
    m_buttonSizer->AddButton(m_quitButton);
    m_buttonSizer->Realize();

    m_panel->SetSizer(panelSizer, true);
    m_panel->Layout();
    panelSizer->Fit(m_panel);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(m_panel, 1, wxEXPAND, 0);
    SetSizer(frameSizer);
    Layout();
    frameSizer->Fit(this);
    Centre(wxBOTH);

    MakeBold({m_executeButton, m_quitButton}, m_executeButton->GetFont());
    const wxFont normalFont = startBox->GetFont();
    MakeBold({startBox, outputBox, specBox}, normalFont);
    // Only the captions: GTK would pass a box's font on to the controls inside it.
    for (const wxStaticBox* box : {startBox, outputBox, specBox})
        for (wxWindow* control : box->GetChildren())
            control->SetFont(normalFont);

    // What a screen reader says of the form: each group is labelled by its own caption, the path
    // fields are named by theirs and the filespec field by its check box, and the two Browse
    // buttons by what they choose.
    DescribeForScreenReaders({
        {startBox, wxString(), startBox},
        {m_startBrowseButton, _("Browse for the start folder"), nullptr},
        {m_startFolderText, AccessibleNameOfCaption(startBox->GetLabel()), startBox},
        {specBox, wxString(), specBox},
        {m_filespecText, AccessibleNameOfCaption(m_filespecCheck->GetLabel()), m_filespecCheck},
        {outputBox, wxString(), outputBox},
        {m_outputBrowseButton, _("Browse for the output file"), nullptr},
        {m_outputFileText, AccessibleNameOfCaption(outputBox->GetLabel()), outputBox},
    });

    TransferDataToWindow();
}
