#ifndef FOLDEROUTLINE_H
#define FOLDEROUTLINE_H

#include <string>
#include <vector>

#include <wx/string.h>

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
};

// Turns sorted record lines into headings and entries relative to the start folder: a folder
// gets headings from the first level at which it departs from the previous line's folder.
// progress, when given, counts the entries written and may stop the walk.
void WalkFolderOutline(const wxString& startFolder, const std::vector<std::string>& sortedRecordLines,
                       OutlineRenderer& renderer, JobProgress* progress = nullptr);

#endif // FOLDEROUTLINE_H
