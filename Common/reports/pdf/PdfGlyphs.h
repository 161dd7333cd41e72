#ifndef PDFGLYPHS_H
#define PDFGLYPHS_H

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>
#include <wx/string.h>

#include "Common/reports/pdf/PdfMarkupText.h"
#include "Common/reports/pdf/PdfOwners.h"

// Drawing common text glyph by glyph from cached glyphs and advances, without a Pango layout
// per line.
namespace pdf_document {

FontDescriptionPtr FontDescription(const wxString& family, bool bold, double sizePt);

// Pango's view of one character in a face, kept so that common lines are drawn without a layout.
struct GlyphInfo
{
    enum State : signed char { Unknown, Fast, Slow };
    State state = Unknown;
    PangoGlyph glyph = 0;
    double advance = 0;
};

// Characters that are drawn glyph by glyph when the face has them: Latin, without the controls,
// the soft hyphen and anything that needs shaping, another direction or another face.
constexpr char32_t kFastLimit = 0x250;
inline bool MayBeFast(char32_t code)
{
    return code < kFastLimit && code >= 0x20 && !(code >= 0x7F && code < 0xA0) && code != 0xAD;
}

// One font at one size: the glyphs and advances of its Latin characters, and the height and
// baseline of a line set in it, all as a Pango layout gives them.
class Face
{
public:
    Face(PangoContext* context, const wxString& family, const RunStyle& style);

    bool Matches(const wxString& family, const RunStyle& style) const
    {
        return m_bold == style.bold && m_sizePt == style.sizePt && m_family == family;
    }

    // code: below kFastLimit.
    const GlyphInfo& Glyph(char32_t code)
    {
        GlyphInfo& info = m_glyphs[code];
        if (info.state == GlyphInfo::Unknown)
            Measure(code, info);
        return info;
    }

    // The width of a text drawn glyph by glyph, or nothing when it cannot be.
    std::optional<double> FastWidth(std::string_view utf8)
    {
        double width = 0;
        for (size_t i = 0; i < utf8.size();) {
            const char32_t code = DecodeFast(utf8, i);
            if (!MayBeFast(code))
                return std::nullopt;
            const GlyphInfo& info = Glyph(code);
            if (info.state != GlyphInfo::Fast)
                return std::nullopt;
            width += info.advance;
        }
        return width;
    }

    // The characters of fast text are below U+0250: one or two bytes each. Anything else comes
    // back as a code that is not fast.
    static char32_t DecodeFast(std::string_view utf8, size_t& i)
    {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            ++i;
            return lead;
        }
        if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            const char32_t code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            i += 2;
            return code;
        }
        ++i;
        return kFastLimit;
    }

    double SpaceWidth() { return Glyph(' ').advance; }
    cairo_scaled_font_t* ScaledFont() const { return m_scaled; }
    double Natural() const { return m_natural; }
    double Ascent() const { return m_ascent; }

private:
    // Lays the character out alone: it is fast when the face itself draws it as one glyph.
    void Measure(char32_t code, GlyphInfo& info);
    ObjectPtr<PangoLayout> NewLayout(const std::string& text) const;

    PangoContext* m_context;
    wxString m_family;
    bool m_bold;
    double m_sizePt;
    ObjectPtr<PangoFont> m_font;
    cairo_scaled_font_t* m_scaled = nullptr; // belongs to m_font
    double m_natural = 0;
    double m_ascent = 0;
    std::array<GlyphInfo, kFastLimit> m_glyphs{};
};

// Fast text waiting to be drawn: consecutive pieces in one face and colour become one call to
// cairo, which keeps the text of each glyph so that the PDF's text can be copied and searched.
class GlyphBatch
{
public:
    explicit GlyphBatch(cairo_t* cairo) : m_cairo(cairo) {}

    // utf8: text the face draws fast, its first glyph's origin at (x, baseline).
    void Add(Face& face, const std::optional<PangoColor>& colour, double x, double baseline, std::string_view utf8)
    {
        const RunStyle colourOnly{false, 0, colour};
        if (&face != m_face || colourOnly != m_colour)
            Flush();
        m_face = &face;
        m_colour = colourOnly;
        for (size_t i = 0; i < utf8.size();) {
            const size_t start = i;
            const GlyphInfo& info = face.Glyph(Face::DecodeFast(utf8, i));
            const bool empty = info.glyph == PANGO_GLYPH_EMPTY;
            if (!empty)
                m_glyphs.push_back({info.glyph, x, baseline});
            m_clusters.push_back({static_cast<int>(i - start), empty ? 0 : 1});
            x += info.advance;
        }
        m_text.append(utf8);
    }

    void Flush();

private:
    cairo_t* m_cairo;
    Face* m_face = nullptr;
    RunStyle m_colour;
    std::vector<cairo_glyph_t> m_glyphs;
    std::vector<cairo_text_cluster_t> m_clusters;
    std::string m_text;
};

} // namespace pdf_document

#endif // PDFGLYPHS_H
