/*
 * Paints a stored bitmap on each paint event; SetBitmap and SetStretch store their value and call
 * Refresh so the next paint uses it. When stretching, a user scale maps the bitmap over the whole
 * client area and is reset after drawing.
 */
#include "controls/wxImagePanel.h"

#include <wx/dcclient.h>
#include <wx/intl.h>

wxIMPLEMENT_CLASS(wxImagePanel, wxPanel);

wxImagePanel::wxImagePanel(wxWindow* parent)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
           wxGetTranslation("ImagePanel"));
    Bind(wxEVT_PAINT, &wxImagePanel::OnPaint, this);
}

void wxImagePanel::SetBitmap(const wxBitmap& bitmap)
{
    m_bitmap = bitmap;
    Refresh();
}

void wxImagePanel::SetStretch(bool stretch)
{
    m_stretch = stretch;
    Refresh();
}

void wxImagePanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.Clear();
    if (!m_bitmap.IsOk())
        return;
    if (m_stretch) {
        const wxSize client = GetClientSize();
        // A bitmap with a zero side would divide by zero, so it is drawn unscaled.
        if (m_bitmap.GetWidth() > 0 && m_bitmap.GetHeight() > 0)
            dc.SetUserScale(double(client.x) / m_bitmap.GetWidth(), double(client.y) / m_bitmap.GetHeight());
    }
    dc.DrawBitmap(m_bitmap, 0, 0, false);
    dc.SetUserScale(1.0, 1.0);
}
