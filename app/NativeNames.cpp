#include "app/NativeNames.h"

#include <algorithm>

#include <wx/strconv.h>

namespace {

// The toolkit's converter holds a byte that is not valid UTF-8 as U+100000 + byte (a private-use
// character) and converts it back to the same byte.
constexpr wxUint32 kOddByteBase = 0x100000;
constexpr wxUint32 kOddByteFirst = kOddByteBase + 0x80;
constexpr wxUint32 kOddByteLast = kOddByteBase + 0xFF;

const wxMBConv& NameConverter()
{
    static const wxMBConvUTF8 converter(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return converter;
}

} // namespace

wxString PathFromBytes(const char* bytes)
{
    return wxString(bytes, NameConverter());
}

wxCharBuffer PathToBytes(const wxString& path)
{
    return path.mb_str(NameConverter());
}

wxString VisibleName(const wxString& name)
{
    const auto isOdd = [](wxUniChar c) { return c >= kOddByteFirst && c <= kOddByteLast; };
    if (std::none_of(name.begin(), name.end(), isOdd))
        return name;
    wxString visible;
    for (const wxUniChar c : name) {
        if (isOdd(c))
            visible += wxString::Format("\\x%02X", static_cast<unsigned>(c.GetValue() - kOddByteBase));
        else
            visible += c;
    }
    return visible;
}
