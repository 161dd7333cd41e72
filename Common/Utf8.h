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

// Appends the character's UTF-8 form.
void AppendUtf8(std::string& out, char32_t code);

// Appends one byte as \xHH (upper-case hex digits).
void AppendByteEscape(std::string& out, unsigned char byte);

// Appends a character as \xHH for each byte of its UTF-8 form.
void AppendCharacterEscape(std::string& out, char32_t code);

#endif // UTF8_H
