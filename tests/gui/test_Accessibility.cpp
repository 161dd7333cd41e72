// The main window as a screen reader sees it: the accessibility objects GTK builds for the
// controls (the tree its AT-SPI bridge serves), read in-process through ATK.
#include "app/Accessibility.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xutil.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "app/MainFrame.h"
#include "tests/gui/GuiTestSupport.h"

using namespace gui_testing;

namespace {

// ATK gives null for a missing name; this turns it into an empty string that can be compared and
// printed.
std::string Utf8(const char* text)
{
    return text ? text : "";
}

void Dump(AtkObject* object, int depth)
{
    // The relation set and each child are referenced and released here; relation targets are
    // borrowed from their array and are not released.
    AtkRelationSet* set = atk_object_ref_relation_set(object);
    std::string relations;
    for (int i = 0; set && i < atk_relation_set_get_n_relations(set); ++i) {
        AtkRelation* relation = atk_relation_set_get_relation(set, i);
        relations += std::string(" ") + atk_relation_type_get_name(atk_relation_get_relation_type(relation)) + "->";
        GPtrArray* targets = atk_relation_get_target(relation);
        for (guint t = 0; t < targets->len; ++t)
            relations += "'" + Utf8(atk_object_get_name(ATK_OBJECT(g_ptr_array_index(targets, t)))) + "'";
    }
    if (set)
        g_object_unref(set);
    // Prints one line per object, indented two spaces per level (depth 2 gives four spaces), then
    // the role, the quoted name and each relation with its quoted targets.
    printf("%*s%s '%s'%s\n", depth * 2, "", atk_role_get_name(atk_object_get_role(object)),
           Utf8(atk_object_get_name(object)).c_str(), relations.c_str());
    for (int i = 0; i < atk_object_get_n_accessible_children(object); ++i) {
        AtkObject* child = atk_object_ref_accessible_child(object, i);
        Dump(child, depth + 1);
        g_object_unref(child);
    }
}

// The text a relation of the object points at, one entry per target.
std::vector<AtkObject*> Targets(AtkObject* object, AtkRelationType type)
{
    std::vector<AtkObject*> targets;
    AtkRelationSet* set = atk_object_ref_relation_set(object);
    // Only the first relation of the given type is read; no such relation, or no set at all, gives
    // an empty list. The pointers are not referenced, so they stay valid only as long as the
    // widgets do.
    if (AtkRelation* relation = set ? atk_relation_set_get_relation_by_type(set, type) : nullptr) {
        GPtrArray* found = atk_relation_get_target(relation);
        for (guint i = 0; i < found->len; ++i)
            targets.push_back(ATK_OBJECT(g_ptr_array_index(found, i)));
    }
    if (set)
        g_object_unref(set);
    return targets;
}

AtkObject* Accessible(wxWindow* window)
{
    // On GTK a window's handle is its GtkWidget, whose accessible object is what the AT-SPI bridge
    // serves.
    return gtk_widget_get_accessible(window->GetHandle());
}

AtkObject* Caption(wxWindow* group)
{
    // The group's handle must be a GtkFrame; the caption is the accessible object of the frame's
    // label widget.
    return gtk_widget_get_accessible(gtk_frame_get_label_widget(GTK_FRAME(group->GetHandle())));
}

std::string Names(const std::vector<AtkObject*>& objects)
{
    std::string names;
    // Produces quoted names joined by commas, such as 'Start Folder:', 'Output File:'; an empty
    // list gives an empty string, which matches a row without labelledBy.
    for (AtkObject* object : objects)
        names += (names.empty() ? "'" : ", '") + Utf8(atk_object_get_name(object)) + "'";
    return names;
}

struct ControlRow
{
    wxWindow* control;
    AtkRole role;
    std::string name;
    std::string labelledBy; // the name of the label the control is labelled by; empty: none
};

// Every focusable control of the form in visual order (the order Tab visits them).
std::vector<ControlRow> ExpectedControls(const MainFrame& frame)
{
    // The order of this list is also the tab order that the keyboard test expects.
    return {
        {frame.m_startBrowseButton, ATK_ROLE_PUSH_BUTTON, "Browse for the start folder", ""},
        {frame.m_startFolderText, ATK_ROLE_TEXT, "Start Folder", "Start Folder:"},
        {frame.m_subFoldersCheck, ATK_ROLE_CHECK_BOX, "search in sub-folders", ""},
        {frame.m_hiddenFilesCheck, ATK_ROLE_CHECK_BOX, "include hidden files", ""},
        {frame.m_filespecCheck, ATK_ROLE_CHECK_BOX, "matching this filespec:", ""},
        {frame.m_filespecText, ATK_ROLE_TEXT, "matching this filespec", "matching this filespec:"},
        {frame.m_outputBrowseButton, ATK_ROLE_PUSH_BUTTON, "Browse for the output file", ""},
        {frame.m_outputFileText, ATK_ROLE_TEXT, "Output File", "Output File:"},
        // The desktop's button order: the affirmative button last.
        {frame.m_quitButton, ATK_ROLE_PUSH_BUTTON, "QUIT", ""},
        {frame.m_executeButton, ATK_ROLE_PUSH_BUTTON, "EXECUTE", ""},
    };
}

TEST(Accessibility, EveryControlHasARoleAndANameThatSaysWhatItIsFor)
{
    FrameUnderTest frame;
    frame.Settle();

    std::set<std::string> names;
    for (const ControlRow& row : ExpectedControls(*frame)) {
        AtkObject* object = Accessible(row.control);
        const std::string name = Utf8(atk_object_get_name(object));
        // Roles are compared by name so that a mismatch prints readably.
        EXPECT_EQ(atk_role_get_name(atk_object_get_role(object)), std::string(atk_role_get_name(row.role))) << name;
        EXPECT_EQ(name, row.name);
        // Inserting each name into the set catches two controls that share an accessible name.
        EXPECT_TRUE(names.insert(name).second) << "two controls are both called '" << name << "'";
        const std::string labels = Names(Targets(object, ATK_RELATION_LABELLED_BY));
        // The expected label is quoted the way Names formats it, so exactly one labelling target
        // with that name must be found.
        EXPECT_EQ(labels, row.labelledBy.empty() ? "" : "'" + row.labelledBy + "'") << name;
    }
    // What the eye sees is unchanged.
    EXPECT_EQ(frame->m_startBrowseButton->GetLabel(), "Browse...");
    EXPECT_EQ(frame->m_outputBrowseButton->GetLabel(), "Browse...");
    // The whole accessible tree is printed only after a failure, to show what a screen reader
    // would get.
    if (HasFailure())
        Dump(Accessible(frame.Get()), 0);
}

TEST(Accessibility, EachGroupCaptionLabelsItsOwnGroup)
{
    FrameUnderTest frame;
    frame.Settle();

    // Each control's parent is taken as its group box, giving one window per group.
    wxWindow* const groups[] = {frame->m_startBrowseButton->GetParent(), frame->m_subFoldersCheck->GetParent(),
                                frame->m_outputBrowseButton->GetParent()};
    for (wxWindow* group : groups) {
        AtkObject* caption = Caption(group);
        const std::string text = Utf8(atk_object_get_name(caption));
        const std::vector<AtkObject*> labelled = Targets(caption, ATK_RELATION_LABEL_FOR);
        // The caption must label exactly its own group, and the group must name exactly that
        // caption as its label; both directions are checked.
        EXPECT_EQ(labelled, std::vector<AtkObject*>{Accessible(group)})
            << "'" << text << "' labels " << Names(labelled);
        EXPECT_EQ(Targets(Accessible(group), ATK_RELATION_LABELLED_BY), std::vector<AtkObject*>{caption}) << text;
    }
    if (HasFailure())
        Dump(Accessible(frame.Get()), 0);
}

TEST(Accessibility, TabVisitsTheControlsInVisualOrder)
{
    FrameUnderTest frame;
    // Every control enabled, so that none is skipped.
    SetTick(frame->m_filespecCheck, true);
    frame->m_startFolder = "/";
    frame->m_outputFile = "/tmp/list.csv";
    const std::vector<ControlRow> rows = ExpectedControls(*frame);
    frame.ShowAndFocus(rows.front().control);
    ProcessEvents();
    ASSERT_TRUE(frame->m_executeButton->IsEnabled());

    std::vector<std::string> visited;
    // The loop makes one pass more than there are rows: ten controls give eleven entries, the last
    // being where Tab wraps round to.
    for (size_t i = 0; i <= rows.size(); ++i) {
        const wxWindow* focus = wxWindow::FindFocus();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ControlRow& r) { return r.control == focus; });
        // Focus on a window outside the list is recorded as '(other)', so the comparison shows
        // where Tab strayed.
        visited.push_back(row == rows.end() ? "(other)" : row->name);
        TypeKey(WXK_TAB);
        // Waits up to a second for the focus to move; if it does not move, the same control is
        // recorded again on the next pass.
        ProcessEventsUntil([&] { return wxWindow::FindFocus() != focus; }, 1000);
    }
    std::vector<std::string> expected;
    for (size_t i = 0; i < rows.size(); ++i) {
        expected.push_back(rows[i].name);
        if (i == 0)
            continue;
        // Visual order: to the right on the same line, or on a line further down.
        const wxRect before = rows[i - 1].control->GetScreenRect();
        const wxRect now = rows[i].control->GetScreenRect();
        // Two controls share a line when their vertical extents overlap, for example tops 10 and
        // 12 with bottoms 30 and 32. On a shared line the later control must start to the right of
        // the earlier one's right edge; otherwise it must start below the earlier one's bottom.
        const bool sameLine = now.GetTop() < before.GetBottom() && before.GetTop() < now.GetBottom();
        EXPECT_TRUE(sameLine ? now.GetLeft() > before.GetRight() : now.GetTop() > before.GetBottom())
            << rows[i].name << " is not after " << rows[i - 1].name << " on screen";
    }
    expected.push_back(rows.front().name); // and round again
    EXPECT_EQ(visited, expected);
}

TEST(DesktopEntry, WindowClassIsTheOneTheEntryNames)
{
    FrameUnderTest frame;
    frame.Settle();
    // The X11 window is obtained through GDK so that its class hint can be read straight from the
    // X server.
    GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
    ASSERT_TRUE(window && GDK_IS_X11_WINDOW(window));
    XClassHint hint{};
    // XGetClassHint returns 0 when it cannot read the window's class hint.
    ASSERT_NE(XGetClassHint(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &hint), 0);
    // Either string may be null, which counts as empty.
    const std::string instance = hint.res_name ? hint.res_name : "";
    const std::string windowClass = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    // resources/dirscribe.desktop: StartupWMClass=Dirscribe
    EXPECT_EQ(windowClass, "Dirscribe");
    EXPECT_EQ(instance, "dirscribe");
}

} // namespace
