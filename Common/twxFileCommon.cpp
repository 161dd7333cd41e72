// The headless services of twFileCommon: output-file checks and messages, text services and
// path parts. The services that show a dialog are in twxFileCommonDialogs.cpp.
#include "Common/twxFileCommon.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

bool twFileCommon::CanWriteFile(wxFileName fileName)
{
    const wxString problem = WriteProblem(fileName);
    if (!problem.empty())
        wxLogError("%s", problem);
    return problem.empty();
}

wxString twFileCommon::WriteProblem(wxFileName fileName)
{
    const wxString fullPath = fileName.GetFullPath();
    const wxString folder = fileName.GetPath(wxPATH_GET_VOLUME);

    if (!fileName.IsOk())
        return wxString::Format(_("Error - invalid filename:\n%s\n"), fullPath);
    // A bare name has no folder: it is refused even when the current folder holds such a file.
    if (folder.empty() || !fileName.DirExists())
        return wxString::Format(_("Error - folder does not exist:\n%s\n"), fullPath);
    if (!wxIsWritable(folder))
        return wxString::Format(_("Error - no write permission on this folder:\n%s\n"), fullPath);
    if (fileName.FileExists() && !wxIsWritable(fullPath))
        return wxString::Format(_("Error - File is in use, or you do not have write permission:\n%s\n"), fullPath);
    return wxString();
}

void twFileCommon::OpenFailedMessage(wxString path)
{
    wxLogError("%s", OpenFailedText(path));
}

wxString twFileCommon::OpenFailedText(wxString path)
{
    return wxString::Format(_("Error - Failed to open file:\n%s"), path);
}

void twFileCommon::DefaultViewerFailMessage(wxString path)
{
    wxLogError(_("Failed to open file in default viewer:\n%s"), path);
}

wxString twFileCommon::QuoteField(wxString text)
{
    text.Replace("\r\n", "\n");
    text.Replace("\"", "\"\"");
    return "\"" + text + "\"";
}

wxString twFileCommon::EscapeAmpersands(wxString text)
{
    text.Replace("&", "&amp;");
    return text;
}

wxString twFileCommon::EscapeLessThan(wxString text)
{
    text.Replace("<", "&lt;");
    return text;
}

namespace {

bool IsBlank(wxChar c)
{
    return c == ' ' || c == '\t';
}

// The token scan behind NextToken. kept: the token's length without the blanks that end it
// outside quotes, so that a list can trim them while a quoted blank stays.
wxString TakeToken(wxString& text, wxChar delimiter, size_t& kept)
{
    wxString token;
    kept = 0;
    bool inQuotes = false;
    wxChar previous = ' ';
    size_t used = 0;
    bool done = false;
    for (const size_t length = text.length(); used < length && !done; ++used) {
        const wxChar c = text[used];
        if (c == '"') {
            const bool wasInQuotes = inQuotes;
            inQuotes = !inQuotes;
            // A doubled quote inside quotes stands for one quote character.
            if (!wasInQuotes && previous == '"') {
                token += '"';
                kept = token.length();
            }
            if (delimiter == '"' && wasInQuotes)
                done = true;
        } else if (c == delimiter && !inQuotes) {
            done = true;
        } else {
            token += c;
            if (inQuotes || !IsBlank(c))
                kept = token.length();
        }
        previous = c;
    }
    text.erase(0, used);
    return token;
}

} // namespace

wxString twFileCommon::NextToken(wxString& text, wxChar delimiter)
{
    size_t kept = 0;
    return TakeToken(text, delimiter, kept);
}

wxArrayString twFileCommon::SplitList(wxString text)
{
    wxArrayString pieces;
    for (;;) {
        // Blanks before a piece are never quoted; only blanks left add no piece, as a trailing
        // ';' adds none.
        size_t start = 0;
        while (start < text.length() && IsBlank(text[start]))
            ++start;
        text.erase(0, start);
        if (text.empty())
            break;
        size_t kept = 0;
        pieces.Add(TakeToken(text, ';', kept).Truncate(kept));
    }
    return pieces;
}

namespace {

enum class PathPart { Folder, Name, Extension };

wxString NormalisedPathPart(const wxString& path, PathPart part)
{
    wxFileName fileName(path);
    // Variables are not expanded: on Linux "$" is an ordinary character of a file name.
    if (!fileName.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                            wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT))
        return wxString();
    switch (part) {
    case PathPart::Folder:
        return fileName.GetPath(wxPATH_GET_VOLUME);
    case PathPart::Name:
        return fileName.GetFullName();
    case PathPart::Extension:
        return fileName.GetExt();
    }
    return wxString();
}

} // namespace

wxString twFileCommon::GetFolderPart(wxString path)
{
    return NormalisedPathPart(path, PathPart::Folder);
}

wxString twFileCommon::GetNamePart(wxString path)
{
    return NormalisedPathPart(path, PathPart::Name);
}

wxString twFileCommon::GetExtensionPart(wxString path)
{
    return NormalisedPathPart(path, PathPart::Extension);
}

wxString twFileCommon::DocumentsFolder()
{
    return wxStandardPaths::Get().GetDocumentsDir();
}

wxString twFileCommon::AppDocumentsFolder()
{
    return wxStandardPaths::Get().GetAppDocumentsDir();
}

wxString twFileCommon::NearestExistingFolder(wxString folder)
{
    wxString result = folder;
    wxFileName fileName;
    fileName.AssignDir(folder);
    while (!result.empty() && !fileName.DirExists()) {
        fileName.RemoveLastDir();
        result = fileName.GetPath(wxPATH_GET_VOLUME);
    }
    // Neither nothing, a relative folder nor the root is a sensible place to start choosing.
    if (result.empty() || !fileName.IsAbsolute() || fileName.GetDirCount() == 0)
        return AppDocumentsFolder();
    return result;
}
