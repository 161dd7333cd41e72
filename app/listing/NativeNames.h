#ifndef NATIVENAMES_H
#define NATIVENAMES_H

#include <cstddef>
#include <string>
#include <string_view>

#include <wx/string.h>

// File names on Linux are bytes, not always valid UTF-8. Names are decoded strictly (no 5- or
// 6-byte forms, nothing above U+10FFFF, no surrogates, no overlong forms); every byte that is not
// part of such a character is undecodable. Found paths as wxString keep every byte: an
// undecodable byte is held as a private-use character (U+100000 + byte), so that the path
// converts back to exactly the bytes on disk; reports show it visibly as \xHH.
wxString PathFromBytes(const char* bytes);
wxString PathFromBytes(std::string_view bytes);
std::string PathToBytes(const wxString& path);
// True when the path holds bytes that are not valid UTF-8.
bool HasUndecodableBytes(const wxString& path);
// The path or name as the CSV shows it.
wxString VisibleName(const wxString& name);

// How a report shows a name's bytes. Both give valid UTF-8 whatever the bytes.
enum class NameView
{
    // The CSV: the name exactly, only undecodable bytes as \xHH.
    Exact,
    // The outlines (TXT, HTML, PDF): besides, every character that would change what the reader
    // sees around it (control characters, bidirectional controls, line and paragraph separators)
    // as \xHH for each byte of its UTF-8 form.
    Outline
};
// True when the bytes are shown as they are (the common case: checked without decoding).
bool ShownAsIs(std::string_view bytes, NameView view);
// Appends the bytes as the view shows them.
void AppendVisible(std::string& out, std::string_view bytes, NameView view);

#endif // NATIVENAMES_H
