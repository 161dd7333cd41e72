#ifndef LISTINGFIXTURE_H
#define LISTINGFIXTURE_H

#include <string>

#include <wx/arrstr.h>

#include "tests/support/TestSupport.h"

// A small tree with the names that trouble reports, every file modified at kFixtureTime.
//   S/a,b.txt (12 bytes)  S/q"uote.txt  S/line<LF>feed.txt  S/R&D.txt  S/Zeta.txt  S/zeta.txt
//   S/big.bin (sparse, 5 GiB)  S/sub/deeper/x.doc (3 bytes; sub holds no file of its own)
struct ListingFixture
{
    static constexpr std::time_t kFixtureTime = 1700000000;
    static constexpr const char* kFixtureDate = "2023-11-14 22:13:20";

    testing_support::TempDir dir;
    std::string start; // the start folder S

    ListingFixture();
    // The found file list for a filespec, as EXECUTE collects it (sub-folders and hidden files on).
    wxArrayString Found(const wxString& filespec = wxString()) const;
};

// The text with every line feed as CR LF, as reports hold it on disk.
std::string OnDisk(const std::string& text);

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

#endif // LISTINGFIXTURE_H
