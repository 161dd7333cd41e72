#ifndef EMBEDDEDIMAGES_H
#define EMBEDDEDIMAGES_H

#include <cstddef>

// One PNG image compiled into the executable (generated from resources/*.png).
struct EmbeddedImage
{
    const char* name;   // file name without extension, e.g. "moonmark"
    const unsigned char* data;
    std::size_t size;
};

// Ends with an entry whose name is null.
extern const EmbeddedImage g_embeddedImages[];

#endif // EMBEDDEDIMAGES_H
