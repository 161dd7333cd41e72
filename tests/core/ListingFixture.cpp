/*
 * Builds the fixture tree in a temporary folder, lists it with CollectFiles, and turns LF text
 * into the CR LF form reports hold on disk.
 */
#include "tests/core/ListingFixture.h"

#include <unistd.h>
#include <utime.h>

#include "Common/twxFileCommon.h"
#include "app/listing/FileSearch.h"

// start is built from dir, so dir must stay declared before it.
ListingFixture::ListingFixture() : start(dir / "S")
{
    dir.MakeFile("S/a,b.txt", "hello world!", kFixtureTime);
    dir.MakeFile("S/q\"uote.txt", "", kFixtureTime);
    dir.MakeFile("S/line\nfeed.txt", "x", kFixtureTime);
    dir.MakeFile("S/R&D.txt", "xy", kFixtureTime);
    dir.MakeFile("S/Zeta.txt", "Z", kFixtureTime);
    dir.MakeFile("S/zeta.txt", "z", kFixtureTime);
    dir.MakeFile("S/sub/deeper/x.doc", "abc", kFixtureTime);
    dir.MakeFile("S/big.bin");
    // Grows the empty file to 5 << 30 = 5368709120 bytes without writing data. The time is set
    // only afterwards, because truncating changes it.
    truncate((start + "/big.bin").c_str(), 5LL << 30);
    const utimbuf times{kFixtureTime, kFixtureTime};
    utime((start + "/big.bin").c_str(), &times);
}

wxArrayString ListingFixture::Found(const wxString& filespec) const
{
    wxArrayString found;
    SearchContext context;
    CollectFiles(wxString::FromUTF8(start), filespec.empty() ? wxArrayString() : twFileCommon::SplitList(filespec),
                 wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN, found, context);
    return found;
}

std::string OnDisk(const std::string& text)
{
    std::string crlf;
    for (const char c : text) {
        // Only a CR is inserted: "a\nb" becomes "a\r\nb", and an existing "\r\n" becomes "\r\r\n".
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}
