#ifndef WXIMAGEPANEL_H
#define WXIMAGEPANEL_H

#include <wx/bitmap.h>
#include <wx/panel.h>

// A panel that paints a picture from its top-left corner, at its natural size or stretched over
// the whole client area (aspect ratio not kept).
class wxImagePanel : public wxPanel
{
public:
    explicit wxImagePanel(wxWindow* parent);

    void SetBitmap(const wxBitmap& bitmap);
    void SetStretch(bool stretch);

    void OnPaint(wxPaintEvent& event);

private:
    wxBitmap m_bitmap;
    bool m_stretch = false;

    wxDECLARE_CLASS(wxImagePanel);
};

#endif // WXIMAGEPANEL_H
