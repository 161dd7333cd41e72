#include "app/NativeNames.h"

#include <algorithm>

#include <wx/strconv.h>

namespace {

// Bytes that are not valid UTF-8 become U+F700 + byte and convert back to the same byte.
constexpr wxChar kOddByteFirst = 0xF780;
constexpr wxChar kOddByteLast = 0xF7FF;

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
            visible += wxString::Format("\\x%02X", static_cast<unsigned>(c.GetValue() - 0xF700));
        else
            visible += c;
    }
    return visible;
}
