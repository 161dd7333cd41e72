#ifndef TRANSPARENTSTATICTEXT_H
#define TRANSPARENTSTATICTEXT_H

#include <wx/stattext.h>

// A label that paints nothing but its text, so that the picture its parent paints stays visible
// around and between the letters. Colour, font and alignment (wxALIGN_* in the style) come from
// the ordinary window calls.
class TransparentStaticText : public wxStaticText
{
public:
    TransparentStaticText() = default;
    TransparentStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                          long style = 0, const wxString& name = wxASCII_STR(wxStaticTextNameStr));

    virtual void OnPaint(wxPaintEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(TransparentStaticText);
    wxDECLARE_EVENT_TABLE();
};

#endif // TRANSPARENTSTATICTEXT_H
