/*
 * Drives the program's own start-up, then photographs its main window, its About box and a
 * progress dialog in two phases. Each picture is saved as a PNG by running import on the root
 * window, cropped to the window's screen rectangle. Dialogs open under a ModalWatch so that they
 * really run instead of being cancelled by the unexpected-dialog guard. The About box is
 * photographed from inside its modal loop before its OK button is clicked. The result is 0 only
 * when every picture was taken.
 */
#include "tests/gui/Screenshots.h"

#include <wx/button.h>
#include <wx/crt.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/time.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/AboutDialog.h"
#include "app/JobProgressDialog.h"
#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "tests/gui/GuiTestSupport.h"

using namespace gui_testing;

namespace {

// Lets the window reach the screen with the keyboard, as a window manager would give it, and
// finish painting.
void LetPaint(wxTopLevelWindow& window)
{
    window.Raise();
    // Waits up to the default 5 seconds for the window to be on screen and active; the photograph
    // is taken either way.
    ProcessEventsUntil([&] { return window.IsShownOnScreen() && window.IsActive(); });
    window.Update();
    // Update paints what is pending now; the fixed 300 ms of event passes, about 30 at 10 ms each,
    // gives later paints time to reach the screen.
    const wxLongLong until = wxGetLocalTimeMillis() + 300;
    while (wxGetLocalTimeMillis() < until) {
        ProcessEvents();
        wxMilliSleep(10);
    }
}

bool Photograph(wxTopLevelWindow& window, const wxString& file)
{
    LetPaint(window);
    const wxRect rect = window.GetScreenRect();
    // The window's rectangle becomes the crop, so 640x480 at (100, 50) gives -crop 640x480+100+50;
    // +repage drops that offset from the saved image, and only exit code 0 of the synchronous run
    // counts as taken.
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage %s", rect.width,
                                              rect.height, rect.x, rect.y, file);
    // Without NODISABLE the toolkit would grey the windows out while import runs.
    const bool taken = wxExecute(command, wxEXEC_SYNC | wxEXEC_NODISABLE) == 0;
    wxPrintf("%s %s\n", taken ? "wrote" : "FAILED", file);
    return taken;
}

} // namespace

int TakeScreenshots(const wxString& folder)
{
    // Creates the folder together with any missing parents.
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);

    // The program's own start: the splash, then the form.
    {
        // The splash shown during OnInit is a modal dialog; the watch lets it run as in a normal
        // start, and the watch is gone before the next step.
        const ModalWatch splash;
        wxGetApp().OnInit();
    }
    const wxWeakRef<wxTopLevelWindow> frame = wxDynamicCast(wxGetApp().GetTopWindow(), wxTopLevelWindow);
    // With no top-level window after OnInit, there is nothing to photograph.
    if (!frame)
        return 1;
    const bool formTaken = Photograph(*frame, folder + "/form.png");

    // The About command, as F1 gives it.
    bool aboutTaken = false;
    {
        // Runs inside the About box's modal loop: the picture is taken while the box is on screen,
        // then clicking OK ends it.
        ModalWatch watch([&](wxDialog& dialog) {
            aboutTaken = Photograph(dialog, folder + "/about.png");
            Click(dynamic_cast<AboutDialog&>(dialog).m_okButton);
        });
        // Focusing the start browse button makes the simulated F1 arrive in the main window.
        static_cast<MainFrame*>(frame.get())->m_startBrowseButton->SetFocus();
        ProcessEvents();
        TypeKey(WXK_F1);
        // The About step is done once the watch has noted the close; if the box never opens, this
        // gives up after 5 seconds with aboutTaken still false.
        ProcessEventsUntil([&] { return !watch.ClosedDialogs().empty(); });
    }

    // The progress dialog of a long job, over the form.
    bool progressTaken = false;
    {
        JobProgressReport report;
        report.phase = JobProgressReport::Phase::Writing;
        report.filesFound = 200000;
        report.foldersRead = 1101;
        report.entriesTotal = 200000;
        report.entriesWritten = 73412;
        // The dialog is parented to the frame so that it shows over the form, and it is destroyed
        // explicitly after both pictures.
        JobProgressDialog* const progress = new JobProgressDialog(frame, wxGetApp().m_appName);
        progress->Show(report, std::chrono::seconds(7));
        progressTaken = Photograph(*progress, folder + "/progress.png");
        report.phase = JobProgressReport::Phase::Searching;
        report.currentFolder = "/srv/share/projects/2026/reports/quarterly";
        progress->Show(report, std::chrono::seconds(3));
        // Both progress pictures must succeed for progressTaken to stay true.
        progressTaken = Photograph(*progress, folder + "/progress-searching.png") && progressTaken;
        progress->Destroy();
    }

    frame->Destroy();
    // Destroy only schedules the deletion, so this waits for the frame's weak reference to clear.
    ProcessEventsUntil([&] { return !frame; });
    return formTaken && aboutTaken && progressTaken ? 0 : 1;
}
