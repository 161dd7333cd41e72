// The services of twFileCommon that show a dialog: the overwrite question and the choosers.
#include "Common/twxFileCommon.h"

#include <utility>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "resources/Resources.h"

namespace {

twFileCommon::ChooserSeam& InstalledSeam()
{
    static twFileCommon::ChooserSeam seam;
    return seam;
}

twFileCommon::ChooserReply ShowFileDialog(wxFileDialog& dialog)
{
    if (const auto& show = InstalledSeam().showFileDialog)
        return show(dialog);
    twFileCommon::ChooserReply reply;
    reply.result = dialog.ShowModal();
    reply.path = dialog.GetPath();
    reply.folder = dialog.GetDirectory();
    reply.filterIndex = dialog.GetFilterIndex();
    return reply;
}

// The extension that the wildcard's file type at index stands for: "pdf" for "*.pdf", the first
// of "*.htm;*.html"; empty for a type that names no single extension ("*", "log*").
wxString TypeExtension(const wxString& wildcard, int index)
{
    wxArrayString descriptions;
    wxArrayString patterns;
    const int count = wxParseCommonDialogsFilter(wildcard, descriptions, patterns);
    if (index < 0 || index >= count)
        return wxString();
    const wxString pattern = patterns[index].BeforeFirst(';').Trim().Trim(false);
    wxString extension;
    if (!pattern.StartsWith("*.", &extension) || extension.empty() ||
        extension.find_first_of("*?[") != wxString::npos)
        return wxString();
    return extension;
}

// A typed name without extension gets the chosen type's, as the native chooser does elsewhere.
wxString WithTypeExtension(const wxString& path, const wxString& typeExtension)
{
    const wxFileName name(path);
    if (typeExtension.empty() || name.GetName().empty() || !name.GetExt().empty())
        return path;
    return path.EndsWith(".") ? path + typeExtension : path + "." + typeExtension;
}

twFileCommon::ChooserReply ShowDirDialog(wxDirDialog& dialog, const wxString& startFolder)
{
    if (const auto& show = InstalledSeam().showDirDialog)
        return show(dialog, startFolder);
    twFileCommon::ChooserReply reply;
    reply.result = dialog.ShowModal();
    reply.path = dialog.GetPath();
    return reply;
}

} // namespace

twFileCommon::ChooserSeam twFileCommon::SetChooserSeam(ChooserSeam seam)
{
    return std::exchange(InstalledSeam(), std::move(seam));
}

int twFileCommon::ConfirmOverwrite(wxWindow* parent, wxString path)
{
    wxString message = path.empty() ? wxString(_("File already exists!"))
                                    : wxString::Format(_("File already exists:\n\n%s"), path);
    message += _("\n\nDo you want to Overwrite the file?\n");
    wxMessageDialog box(parent, message, _("Warning"), wxYES_NO | wxICON_WARNING);
    box.SetIcon(ResourceIcon("programicon"));
    return box.ShowModal();
}

int twFileCommon::SelectOutputFile(wxWindow* parent, wxString wildcard, wxString& folder, wxString& path,
                                   wxString& extension, wxString title)
{
    const wxString defaultName = path.empty() ? wxString() : GetNamePart(path);
    if (title.empty())
        title = _("Select Output File Name...");
    wxFileDialog dialog(parent, title, NearestExistingFolder(folder), defaultName, wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                        wxFileDialogNameStr);
    dialog.SetFilterIndex(0);

    const ChooserReply reply = ShowFileDialog(dialog);
    if (reply.result != wxID_OK)
        return reply.result;
    const int type = reply.filterIndex >= 0 ? reply.filterIndex : dialog.GetFilterIndex();
    path = WithTypeExtension(reply.path, TypeExtension(wildcard, type));
    extension = GetExtensionPart(path).Lower();
    // The chosen file's own folder: a full path typed into the name field leaves the chooser
    // showing another one.
    folder = path.empty() ? reply.folder : wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    if (path.empty())
        return wxID_CANCEL;
    // An unwritable choice has been logged with its reason.
    return CanWriteFile(wxFileName(path)) ? wxID_OK : wxID_CANCEL;
}

int twFileCommon::SelectFolder(wxWindow* parent, wxString& folder, wxString title)
{
    const wxString start = wxDirExists(folder) ? folder : AppDocumentsFolder();
    wxDirDialog dialog(parent, title, start, wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize,
                       wxDirDialogNameStr);
    const ChooserReply reply = ShowDirDialog(dialog, start);
    if (reply.result == wxID_OK)
        folder = reply.path;
    return reply.result;
}
