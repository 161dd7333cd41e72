#include "app/ListingWriters.h"

// Until the PDF report lands, an HTML output gets the plain-text report.
bool WritePdfListing(const wxArrayString& files, const ListingSettings& settings)
{
    return WriteTextListing(files, settings);
}
