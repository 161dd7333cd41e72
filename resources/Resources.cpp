#include "resources/Resources.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include "resources/EmbeddedImages.h"

wxBitmap ResourceBitmap(const wxString& name)
{
    for (const EmbeddedImage* image = g_embeddedImages; image->name; ++image) {
        if (name.CmpNoCase(image->name) != 0)
            continue;
        // Decoded here rather than through the toolkit's registered handlers, which need not
        // include PNG.
        wxMemoryInputStream stream(image->data, image->size);
        wxPNGHandler decoder;
        wxImage decoded;
        return decoder.LoadFile(&decoded, stream, false) ? wxBitmap(decoded) : wxBitmap();
    }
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
