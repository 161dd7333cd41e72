/*
 * Finds an embedded PNG by case-insensitive name, scanning to the table's null-named end; no match
 * gives an invalid bitmap, and ResourceIcon converts only a valid one.
 */
#include "resources/Resources.h"

#include "resources/EmbeddedImages.h"

wxBitmap ResourceBitmap(const wxString& name)
{
    for (const EmbeddedImage* image = g_embeddedImages; image->name; ++image)
        if (name.CmpNoCase(image->name) == 0)
            return wxBitmap::NewFromPNGData(image->data, image->size);
    return wxBitmap();
}

wxIcon ResourceIcon(const wxString& name)
{
    wxIcon icon;
    const wxBitmap bitmap = ResourceBitmap(name);
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}
