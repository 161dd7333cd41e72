#include "app/MainFrame.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "app/AboutDialog.h"
#include "app/JobProgressDialog.h"
#include "app/MainApp.h"
#include "app/WindowIds.h"
#include "Common/twxFileCommon.h"

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_BUTTON(ID_START_BROWSE, MainFrame::OnStartBrowse)
    EVT_BUTTON(ID_OUTPUT_BROWSE, MainFrame::OnOutputBrowse)
    EVT_BUTTON(wxID_OK, MainFrame::OnOK)
    EVT_BUTTON(wxID_CANCEL, MainFrame::OnQuit)
    EVT_MENU(wxID_EXIT, MainFrame::OnQuit)
    EVT_MENU(ID_SYSMENU_ABOUT, MainFrame::OnAbout)
    EVT_UPDATE_UI(wxID_OK, MainFrame::OnUpdateUI)
    EVT_UPDATE_UI(ID_FILESPEC_TEXT, MainFrame::OnUpdateUI)
    EVT_CLOSE(MainFrame::OnCloseWindow)
    EVT_CHAR_HOOK(MainFrame::OnCharHook)
    EVT_SHOW(MainFrame::OnShow)
    EVT_CONTEXT_MENU(MainFrame::OnContextMenu)
wxEND_EVENT_TABLE()

void MainFrame::OnStartBrowse(wxCommandEvent&)
{
    TransferDataFromWindow();
    // The chooser's starting folder stays a local: Cancel leaves the start folder as it was.
    wxString folder = m_startFolder;
    if (folder.empty())
        folder = m_lastStartFolder;
    if (folder.empty())
        folder = twFileCommon::DocumentsFolder();
    folder = twFileCommon::NearestExistingFolder(folder);

    if (twFileCommon::SelectFolder(this, folder, _("Choose Starting Folder...")) != wxID_OK)
        return;
    ChooseStartFolder(folder);
}

void MainFrame::ChooseStartFolder(const wxString& folder)
{
    m_startFolder = folder;
    m_lastStartFolder = folder;
    m_startFolderText->SetValue(m_startFolder);
}

void MainFrame::OnOutputBrowse(wxCommandEvent&)
{
    TransferDataFromWindow();
    const wxString wildcard = _("Comma Separated (*.csv)|*.csv|Plain Text (*.txt)|*.txt|"
                                "HTML Format (*.htm)|*.htm|PDF Format (*.pdf)|*.pdf||");
    wxString path = m_outputFile;
    wxString extension = "csv";
    wxString folder = m_lastOutputFolder;
    // The folder of the current output file wins over the remembered one.
    if (!path.empty())
        folder = twFileCommon::GetFolderPart(path);
    if (folder.empty())
        folder = twFileCommon::DocumentsFolder();
    folder = twFileCommon::NearestExistingFolder(folder);

    if (twFileCommon::SelectOutputFile(this, wildcard, folder, path, extension, _("Output File Name...")) != wxID_OK)
        return;
    m_outputFile = path;
    m_lastOutputFolder = folder;
    m_outputFileText->SetValue(m_outputFile);
}

void MainFrame::OnQuit(wxCommandEvent&)
{
    if (m_job)
        return;
    Close(false);
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    if (m_job)
        return;
    const MainApp& app = wxGetApp();
    AboutDialog about(this, app.m_appName, app.m_appTitle, app.m_copyright, app.m_licence,
                      app.m_aboutExtra1, app.m_aboutExtra2);
    about.ShowModal();
}

void MainFrame::OnCloseWindow(wxCloseEvent& event)
{
    // Closing the window while a job runs cancels the job; the window closes when it has stopped.
    if (m_job && event.CanVeto()) {
        m_job->Cancel();
        m_closeAfterJob = true;
        event.Veto();
        return;
    }
    SavePreferences();
    event.Skip();
}

void MainFrame::OnCharHook(wxKeyEvent& event)
{
    // Queued, not processed at once: the command runs after the key has been dealt with.
    // Escape quits and F1 opens the About box from whichever control has the focus.
    if (IsEnabled()) {
        const int key = event.GetKeyCode();
        const int command = key == WXK_ESCAPE ? wxID_EXIT : key == WXK_F1 ? ID_SYSMENU_ABOUT : wxID_NONE;
        if (command != wxID_NONE) {
            wxCommandEvent menuEvent(wxEVT_MENU, command);
            wxPostEvent(this, menuEvent);
            return;
        }
    }
    event.Skip();
}

void MainFrame::OnShow(wxShowEvent& event)
{
    if (event.IsShown()) {
        Raise();
        Refresh(true);
    }
    event.Skip();
}

void MainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    TransferDataFromWindow();
    if (event.GetId() == wxID_OK)
        m_executeButton->Enable(!m_startFolder.empty() && !m_outputFile.empty());
    else if (event.GetId() == ID_FILESPEC_TEXT)
        m_filespecText->Enable(m_useFilespec);
}

void MainFrame::OnContextMenu(wxContextMenuEvent& event)
{
    // Only the form's background offers the About item; controls keep their own menus.
    wxObject* const origin = event.GetEventObject();
    if (origin != m_panel && origin != this && !wxDynamicCast(origin, wxStaticBox)) {
        event.Skip();
        return;
    }
    wxMenu menu;
    menu.Append(ID_SYSMENU_ABOUT, AboutItemLabel());
    PopupMenu(&menu);
}
