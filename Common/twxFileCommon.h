#ifndef TWXFILECOMMON_H
#define TWXFILECOMMON_H

#include <functional>

#include <wx/arrstr.h>
#include <wx/defs.h>
#include <wx/filename.h>
#include <wx/string.h>

class wxDirDialog;
class wxFileDialog;
class wxWindow;

// Stateless file and text services shared by the main window, the listing job and the report
// writers. Failures are logged with wxLogError; nothing throws.
//
// The text and path services (twxFileCommon.cpp) are headless; the services that show a dialog
// (twxFileCommonDialogs.cpp) belong to the GUI.
class twFileCommon
{
public:
    // --- Output file checks and messages ---------------------------------------------------
    // Name valid, folder exists, folder writable, existing file writable: logs the first failure.
    static bool CanWriteFile(wxFileName fileName);
    // The same checks: the text of the first failure, or an empty text.
    static wxString WriteProblem(wxFileName fileName);
    // Asks whether an existing file may be overwritten; returns the box's result (wxID_YES goes on).
    static int ConfirmOverwrite(wxWindow* parent, wxString path);
    static void OpenFailedMessage(wxString path);
    static wxString OpenFailedText(wxString path);
    static void DefaultViewerFailMessage(wxString path);

    // --- Text services ---------------------------------------------------------------------
    static wxString QuoteField(wxString text);
    // Escapes every "&", so that a name holding "&amp;" is shown as exactly that.
    static wxString EscapeAmpersands(wxString text);
    static wxString EscapeLessThan(wxString text);
    // Takes the next token off the front of text: delimiters inside double quotes belong to the
    // token, a doubled quote inside quotes gives one quote.
    static wxString NextToken(wxString& text, wxChar delimiter);
    // Splits a ';'-separated list; blanks around a piece are dropped unless quoted, empty pieces
    // are kept, a trailing ';' adds none.
    static wxArrayString SplitList(wxString text);

    // --- Path parts (empty when the path does not normalise) --------------------------------
    static wxString GetFolderPart(wxString path);
    static wxString GetNamePart(wxString path);
    static wxString GetExtensionPart(wxString path);

    // --- Choosers --------------------------------------------------------------------------
    // Save-file chooser; wxID_OK only for a chosen file that can be written.
    static int SelectOutputFile(wxWindow* parent, wxString wildcard, wxString& folder,
                                wxString& path, wxString& extension, wxString title);
    static int SelectFolder(wxWindow* parent, wxString& folder, wxString title);
    // The folder a chooser should start in: the nearest existing folder at or above the given one,
    // or the application documents folder for none, a relative folder or the root.
    static wxString NearestExistingFolder(wxString folder);
    static wxString AppDocumentsFolder();
    // The user's Documents folder: where the remembered folders start out.
    static wxString DocumentsFolder();

    // How the choosers put their dialogs before the user: the toolkit's modal showing unless a
    // seam is installed. Tests install scripted answers, because a GTK folder dialog answered by
    // a modal-dialog hook cannot hand back a chosen folder.
    struct ChooserReply
    {
        int result = wxID_CANCEL;
        wxString path;   // the chosen file or folder
        wxString folder; // file chooser: the folder the chooser was showing
        int filterIndex = -1; // file chooser: the chosen file type; -1: the one it was given
    };
    struct ChooserSeam
    {
        std::function<ChooserReply(wxFileDialog& dialog)> showFileDialog;
        // GTK's folder dialog does not tell the folder it starts in, so the seam is told.
        std::function<ChooserReply(wxDirDialog& dialog, const wxString& startFolder)> showDirDialog;
    };
    // Installs the seam (an empty member: the toolkit's showing) and returns the one it replaces.
    static ChooserSeam SetChooserSeam(ChooserSeam seam);
};

#endif // TWXFILECOMMON_H
