#ifndef PDFMARKUPTEXT_H
#define PDFMARKUPTEXT_H

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pango/pango.h>
#include <wx/string.h>

// Reading the PDF document's mark-up into paragraphs of styled text.
namespace pdf_document {

// What a run of text looks like where it stands in the mark-up.
struct RunStyle
{
    bool bold = false;
    double sizePt = 10;
    std::optional<PangoColor> colour;

    bool operator==(const RunStyle& other) const
    {
        return bold == other.bold && sizePt == other.sizePt && colour.has_value() == other.colour.has_value() &&
               (!colour || (colour->red == other.colour->red && colour->green == other.colour->green &&
                            colour->blue == other.colour->blue));
    }
    bool operator!=(const RunStyle& other) const { return !(*this == other); }
};

// The text of one paragraph and the style of each of its runs, ready for Pango.
struct ParagraphText
{
    struct Span
    {
        size_t start;
        size_t end;
        RunStyle style;
    };

    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    bool justify = false;
    std::string text;
    std::vector<Span> spans;

    void Add(const wxString& piece, const RunStyle& style)
    {
        const wxScopedCharBuffer utf8 = piece.utf8_str();
        Add(std::string_view(utf8.data(), utf8.length()), style);
    }

    void Add(std::string_view utf8, const RunStyle& style)
    {
        if (utf8.empty())
            return;
        const size_t start = text.size();
        text.append(utf8);
        spans.push_back({start, text.size(), style});
    }

    // The bytes [from, to) of the text, with their runs' styles.
    ParagraphText Slice(size_t from, size_t to) const
    {
        ParagraphText slice;
        slice.alignment = alignment;
        slice.justify = justify;
        slice.text = text.substr(from, to - from);
        for (const Span& span : spans)
            if (span.start < to && span.end > from)
                slice.spans.push_back({std::max(span.start, from) - from, std::min(span.end, to) - from, span.style});
        return slice;
    }

    // Alignment as the paragraph's align attribute gives it; anything else is left.
    void Align(const wxString& align)
    {
        alignment = align == "center" ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT;
        justify = align == "justify";
    }

    // The one style of all of the text, if it has one.
    const RunStyle* SingleStyle() const
    {
        if (spans.empty())
            return nullptr;
        for (const Span& span : spans)
            if (span.style != spans.front().style)
                return nullptr;
        return &spans.front().style;
    }
};

// The common fragment, read without the XML parser: one <p> holding plain text in a nest of
// <font> and <b>, perhaps ending in line breaks, with the predefined entities only. False for
// anything else (and anything the parser would refuse), which ReadParagraphs reads.
bool ReadSimpleParagraph(const wxString& markup, const RunStyle& base, ParagraphText& paragraph);

// A paragraph of a fragment; text between the <p> elements is gathered into a paragraph that is
// not marked as one.
struct MarkupParagraph
{
    ParagraphText text;
    bool marked;
};
// The fragment's paragraphs in order, empty ones left out. A fragment that is not well formed is
// one unmarked paragraph showing it as plain text, exactly as given.
std::vector<MarkupParagraph> ReadParagraphs(const wxString& markup, const RunStyle& base);

// The text of a piece of mark-up as a reader sees it: tags dropped, entities as characters.
// Text that is not well formed comes back as given.
wxString PlainTextOf(const wxString& markup);

} // namespace pdf_document

#endif // PDFMARKUPTEXT_H
