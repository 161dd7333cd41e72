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

// Makes target the one object of the relation. GTK fills a label's relations once, with its own
// guess (a group's caption came out as the label of the next group), and keeps what it finds there.
void SetRelation(AtkObject* source, AtkRelationType type, AtkObject* target)
{
    AtkRelationSet* set = atk_object_ref_relation_set(source);
    while (AtkRelation* old = atk_relation_set_get_relation_by_type(set, type))
        atk_relation_set_remove(set, old);
    atk_relation_set_add_relation_by_type(set, type, target);
    g_object_unref(set);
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
        if (label == widget)
            continue;
        SetRelation(Accessible(widget), ATK_RELATION_LABELLED_BY, Accessible(label));
        // A group box's caption labels its own group.
        if (described.control == described.labelledBy)
            SetRelation(Accessible(label), ATK_RELATION_LABEL_FOR, Accessible(widget));
    }
}

#else

void DescribeForScreenReaders(std::initializer_list<AccessibleControl>)
{
}

#endif
