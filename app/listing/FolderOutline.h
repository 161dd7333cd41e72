#ifndef FOLDEROUTLINE_H
#define FOLDEROUTLINE_H

#include <string_view>

#include <wx/string.h>

class FoundFiles;
class JobProgress;

// Receives the folder outline of a listing: folder headings and file entries, each with its
// level (1 for the first level below the start folder).
class OutlineRenderer
{
public:
    virtual ~OutlineRenderer() = default;
    // One directory name, unquoted.
    virtual void Heading(int level, const wxString& folderName) = 0;
    // The record line without its folder field: quoted name, size, date and the closing "\n".
    virtual void Entry(int level, const wxString& entryText) = 0;
    // The walk stops once the renderer's file is in error.
    virtual bool InError() const = 0;

    // The same events as UTF-8 bytes, which is how the walk of found files hands them over; by
    // default passed on as text. Writers that write bytes take them as they are.
    virtual void HeadingBytes(int level, std::string_view folderName);
    virtual void EntryBytes(int level, std::string_view entryText);
};

// The outline of found files relative to the start folder, each folder headed once, with
// headings from the first level at which a folder departs from the one before: folders in the
// order of their paths compared name by name (a parent before its sub-folders, sibling names
// byte by byte), a folder's own files under its heading before its sub-folders, and within a
// folder the order of the record lines. Names are shown as the outline view shows them
// (NativeNames.h). progress, when given, counts the entries written and may stop the walk.
void WalkFolderOutline(const wxString& startFolder, const FoundFiles& found, OutlineRenderer& renderer,
                       JobProgress* progress = nullptr);

#endif // FOLDEROUTLINE_H
