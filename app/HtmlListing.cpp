#include "app/ListingWriters.h"

// Until the HTML report lands, an HTML output gets the plain-text report.
bool WriteHtmlListing(const wxArrayString& files, const ListingSettings& settings)
{
    return WriteTextListing(files, settings);
}
