#ifndef UTF8_H
#define UTF8_H

#include <cstddef>
#include <string>

// UTF-8 as the reports need it: strict decoding, encoding, and the \xHH form in which reports show
// bytes and characters that cannot or must not be shown as they are.

// The length of the strictly valid UTF-8 character at text (at most size bytes), 0 if the first
// byte starts none (no 5- or 6-byte forms, nothing above U+10FFFF, no surrogates, no overlong
// forms); code receives the character.
std::size_t DecodeUtf8(const unsigned char* text, std::size_t size, char32_t& code);

// Appends the character's UTF-8 form. Inline: reports encode every character of every entry.
inline void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}


// Appends one byte as \xHH (upper-case hex digits).
void AppendByteEscape(std::string& out, unsigned char byte);

// Appends a character as \xHH for each byte of its UTF-8 form.
void AppendCharacterEscape(std::string& out, char32_t code);

#endif // UTF8_H
