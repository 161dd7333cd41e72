#include "app/listing/NativeNames.h"

#include <algorithm>

#include "Common/Utf8.h"

namespace {

// An undecodable byte in a wxString: a private-use character of plane 16 that no strict decoding
// produces for a name (the decoder below maps only bytes to it).
constexpr wxUint32 kOddByteBase = 0x100000;
constexpr wxUint32 kOddByteFirst = kOddByteBase + 0x80;
constexpr wxUint32 kOddByteLast = kOddByteBase + 0xFF;

bool IsOddByte(wxUniChar c)
{
    return c >= kOddByteFirst && c <= kOddByteLast;
}

// Characters that change what the reader sees around them.
bool Disturbs(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x200E || code == 0x200F ||
        (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || code == 0x2028 || code == 0x2029;
}

} // namespace

wxString PathFromBytes(std::string_view bytes)
{
    // Most names are plain ASCII, which needs no decoding: widened in one go.
    std::wstring wide;
    wide.reserve(bytes.size());
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t code;
        const std::size_t length = DecodeUtf8(text + i, bytes.size() - i, code);
        if (length == 0) {
            wide += static_cast<wchar_t>(kOddByteBase + text[i]);
            ++i;
        } else {
            wide += static_cast<wchar_t>(code);
            i += length;
        }
    }
    return wxString(wide.data(), wide.size());
}

wxString PathFromBytes(const char* bytes)
{
    return PathFromBytes(std::string_view(bytes));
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
        } else {
            AppendUtf8(bytes, code);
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
    std::string visible;
    AppendVisible(visible, PathToBytes(name), NameView::Exact);
    return wxString::FromUTF8(visible.data(), visible.size());
}

bool ShownAsIs(std::string_view bytes, NameView view)
{
    const unsigned char lowest = view == NameView::Exact ? 0x00 : 0x20;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < lowest || byte >= 0x7F)
            return false;
    }
    return true;
}

void AppendVisible(std::string& out, std::string_view bytes, NameView view)
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t code;
        const std::size_t length = DecodeUtf8(text + i, bytes.size() - i, code);
        if (length == 0) {
            AppendByteEscape(out, text[i]);
            ++i;
            continue;
        }
        if (view == NameView::Outline && Disturbs(code)) {
            for (std::size_t k = 0; k < length; ++k)
                AppendByteEscape(out, text[i + k]);
        } else {
            out.append(bytes.data() + i, length);
        }
        i += length;
    }
}
