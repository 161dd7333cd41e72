#include "app/Accessibility.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

wxString AccessibleNameOfCaption(const wxString& caption)
{
    wxString name = wxStripMenuCodes(caption, wxStrip_Mnemonics);
    name.Trim();
    if (name.EndsWith(":"))
        name.RemoveLast();
    return name.Trim();
}

#ifdef __WXGTK__

namespace {

// The widget whose text labels: a group box's caption label, or the widget itself.
GtkWidget* LabelWidget(wxWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    if (GTK_IS_FRAME(widget))
        if (GtkWidget* caption = gtk_frame_get_label_widget(GTK_FRAME(widget)))
            return caption;
    return widget;
}

AtkObject* Accessible(GtkWidget* widget)
{
    return gtk_widget_get_accessible(widget);
}

} // namespace

void DescribeForScreenReaders(std::initializer_list<AccessibleControl> controls)
{
    for (const AccessibleControl& described : controls) {
        GtkWidget* widget = described.control->GetHandle();
        if (!described.name.empty())
            atk_object_set_name(Accessible(widget), described.name.utf8_str());
        if (!described.labelledBy)
            continue;
        GtkWidget* label = LabelWidget(described.labelledBy);
        // A group box's caption labels its own group (GTK would otherwise guess a neighbour).
        if (GTK_IS_LABEL(label) && GTK_IS_FRAME(described.labelledBy->GetHandle()))
            gtk_label_set_mnemonic_widget(GTK_LABEL(label), described.labelledBy->GetHandle());
        if (label != widget)
            atk_object_add_relationship(Accessible(widget), ATK_RELATION_LABELLED_BY, Accessible(label));
    }
}

#else

void DescribeForScreenReaders(std::initializer_list<AccessibleControl>)
{
}

#endif
