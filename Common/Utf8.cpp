/*
 * Decodes one strictly valid UTF-8 character and writes bytes or characters as \xHH escapes.
 * DecodeUtf8 narrows the range allowed for the second byte according to the lead byte, so
 * overlong, surrogate and too-large forms fail on that byte. AppendCharacterEscape encodes through
 * AppendUtf8 first and escapes each byte it gets.
 */
#include "Common/Utf8.h"

std::size_t DecodeUtf8(const unsigned char* text, std::size_t size, char32_t& code)
{
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // the range allowed for the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong form
        else if (lead == 0xED)
            high = 0x9F; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // no overlong form
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0; // a continuation byte, C0, C1, or F5 to FF
    }
    // The size test comes first, so a short buffer fails before text[1] is read.
    if (size < length || text[1] < low || text[1] > high)
        return 0;
    // Example: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    code = (code << 6) | (text[1] & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (text[i] & 0x3F);
    }
    return length;
}

void AppendByteEscape(std::string& out, unsigned char byte)
{
    static const char kHex[] = "0123456789ABCDEF";
    // Byte 0xE9: the high nibble picks 'E', the low one '9', giving \xE9.
    const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    out.append(escape, sizeof escape);
}

void AppendCharacterEscape(std::string& out, char32_t code)
{
    std::string bytes;
    AppendUtf8(bytes, code);
    for (const char byte : bytes)
        AppendByteEscape(out, static_cast<unsigned char>(byte));
}
