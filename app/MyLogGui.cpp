#include "app/MyLogGui.h"

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>

#include "app/MainApp.h"
#include "resources/Resources.h"

namespace {

void CopyToClipboard(const wxString& text)
{
    if (!wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

} // namespace

void MyLogGui::DoShowSingleLogMessage(const wxString& message, const wxString& title, int style)
{
    ++wxGetApp().m_logMessageCount;
    wxWindow* const parent = wxGetApp().GetTopWindow();

    if (style & wxICON_ERROR) {
        // Copy takes the OK role and OK the Cancel role, so that Enter and Escape just close.
        wxMessageDialog box(parent, message, title, style | wxOK | wxCANCEL | wxCANCEL_DEFAULT);
        box.SetIcon(ResourceIcon("programicon"));
        box.SetOKCancelLabels(wxID_COPY, wxID_OK);
        if (box.ShowModal() == wxID_OK)
            CopyToClipboard(message);
        return;
    }

    wxMessageDialog box(parent, message, title, style | wxOK);
    box.SetIcon(ResourceIcon("programicon"));
    box.ShowModal();
}

void MyLogGui::Flush()
{
    // The toolkit's multi-message dialog cannot be reached from a derived class, so a display
    // that DoShowSingleLogMessage did not count was that dialog.
    const bool pending = m_bHasMessages;
    const int countBefore = wxGetApp().m_logMessageCount;
    wxLogGui::Flush();
    if (pending && wxGetApp().m_logMessageCount == countBefore)
        ++wxGetApp().m_logMessageCount;
}
