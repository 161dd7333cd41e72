#include "app/listing/NativeNames.h"

#include <algorithm>
#include <string>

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

bool IsOddByte(wxUniChar c)
{
    return c >= kOddByteFirst && c <= kOddByteLast;
}

} // namespace

wxString PathFromBytes(const char* bytes)
{
    // Most names are plain ASCII, which needs no converter: widened in one go.
    thread_local std::wstring wide;
    wide.clear();
    const char* c = bytes;
    for (; static_cast<unsigned char>(*c) - 1u < 0x7Fu; ++c)
        wide += static_cast<wchar_t>(*c);
    if (*c == '\0')
        return wxString(wide.data(), wide.size());
    return wxString(bytes, NameConverter());
}

std::string PathToBytes(const wxString& path)
{
    // The encoding by hand: this runs once per listed file, and the general converter is slow.
    std::string bytes;
    bytes.reserve(path.length() + 8);
    for (const wxUniChar c : path) {
        const wxUint32 code = c.GetValue();
        if (IsOddByte(c)) {
            bytes += static_cast<char>(code - kOddByteBase);
        } else if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

bool HasUndecodableBytes(const wxString& path)
{
    return std::any_of(path.begin(), path.end(), IsOddByte);
}

wxString VisibleName(const wxString& name)
{
    if (!HasUndecodableBytes(name))
        return name;
    wxString visible;
    for (const wxUniChar c : name) {
        if (IsOddByte(c))
            visible += wxString::Format(wxS("\\x%02X"), static_cast<unsigned>(c.GetValue() - kOddByteBase));
        else
            visible += c;
    }
    return visible;
}
