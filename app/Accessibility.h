#ifndef ACCESSIBILITY_H
#define ACCESSIBILITY_H

#include <initializer_list>

#include <wx/string.h>

class wxWindow;

// What a screen reader is told about one control of a form, beyond what the toolkit tells it.
struct AccessibleControl
{
    wxWindow* control = nullptr;
    // Says what the control is for; empty keeps the name the toolkit gives (a button's or check
    // box's own label).
    wxString name;
    // The window whose visible text labels the control (a group box: its caption); none if null.
    wxWindow* labelledBy = nullptr;
};

// Gives the controls their accessible names and label relations. The toolkit has no portable
// call for either, so this is the one place that speaks to the native widgets' accessibility
// objects; elsewhere it does nothing.
void DescribeForScreenReaders(std::initializer_list<AccessibleControl> controls);

// The visible text of a caption as a name: without its mnemonic mark and its trailing colon.
wxString AccessibleNameOfCaption(const wxString& caption);

#endif // ACCESSIBILITY_H
