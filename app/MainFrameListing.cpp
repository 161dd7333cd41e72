#include "app/MainFrame.h"

#include <wx/log.h>
#include <wx/notifmsg.h>

#include "app/ListingWriters.h"
#include "app/MainApp.h"

// The listing job lands here; until then EXECUTE does nothing.
void MainFrame::OnOK(wxCommandEvent&) {}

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

bool MainFrame::OutputFilesCSV(const wxArrayString& files) { return WriteCsvListing(files, CurrentListingSettings()); }
bool MainFrame::OutputFilesTXT(const wxArrayString& files) { return WriteTextListing(files, CurrentListingSettings()); }
bool MainFrame::OutputFilesHTM(const wxArrayString& files) { return WriteHtmlListing(files, CurrentListingSettings()); }
bool MainFrame::OutputFilesPDF(const wxArrayString& files) { return WritePdfListing(files, CurrentListingSettings()); }
