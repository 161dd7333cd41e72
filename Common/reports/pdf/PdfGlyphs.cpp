/*
 * Measures a font through Pango once for each character and then draws runs of those glyphs
 * straight through cairo. A Face lays out a sample text to find the font Pango picks, its cairo
 * scaled font, the line height and the ascent. Face::Glyph calls Measure the first time a
 * character is used; Measure lays that character out alone and marks it Fast only when the face's
 * own font draws it as one known glyph. GlyphBatch gathers glyph positions, clusters and text for
 * consecutive pieces, and Flush hands them to cairo_show_text_glyphs in one call and then empties
 * the batch.
 */
#include "Common/reports/pdf/PdfGlyphs.h"

#include "Common/Utf8.h"

namespace pdf_document {

FontDescriptionPtr FontDescription(const wxString& family, bool bold, double sizePt)
{
    FontDescriptionPtr font(pango_font_description_new());
    pango_font_description_set_family(font.get(), family.utf8_str().data());
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Pango sizes are in PANGO_SCALE units, so 8 pt becomes 8 × 1024 = 8192.
    pango_font_description_set_size(font.get(), static_cast<int>(sizePt * PANGO_SCALE));
    return font;
}

Face::Face(PangoContext* context, const wxString& family, const RunStyle& style)
    : m_context(context), m_family(family), m_bold(style.bold), m_sizePt(style.sizePt)
{
    const ObjectPtr<PangoLayout> layout = NewLayout("Ag");
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (line && line->runs) {
        const PangoGlyphItem* run = static_cast<const PangoGlyphItem*>(line->runs->data);
        // The font of the sample's first run becomes the face's font. m_font holds its own
        // reference, which keeps m_scaled alive.
        m_font.reset(PANGO_FONT(g_object_ref(run->item->analysis.font)));
        m_scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(m_font.get()));
    }
    const LayoutIterPtr iter(pango_layout_get_iter(layout.get()));
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    m_natural = FromPango(logical.height);
    // The ascent is how far the baseline lies below the line's top: the baseline minus the logical
    // rectangle's y.
    m_ascent = FromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y);
}

void Face::Measure(char32_t code, GlyphInfo& info)
{
    info.state = GlyphInfo::Slow;
    std::string text;
    AppendUtf8(text, code);
    const ObjectPtr<PangoLayout> layout = NewLayout(text);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    // With no scaled font, no line, or more than one run, the character stays Slow and is drawn
    // through a layout.
    if (!m_scaled || !line || !line->runs || line->runs->next)
        return;
    const PangoGlyphItem* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    const PangoGlyphInfo& glyph = run->glyphs->glyphs[0];
    // An empty glyph (a space some faces draw as nothing) only moves on.
    if (run->glyphs->num_glyphs == 1 && run->item->analysis.font == m_font.get() &&
        (glyph.glyph == PANGO_GLYPH_EMPTY || !(glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG)) && glyph.glyph != 0) {
        info.state = GlyphInfo::Fast;
        info.glyph = glyph.glyph;
        // The advance is the glyph's width, turned from Pango units into points.
        info.advance = FromPango(glyph.geometry.width);
    }
}

ObjectPtr<PangoLayout> Face::NewLayout(const std::string& text) const
{
    ObjectPtr<PangoLayout> layout(pango_layout_new(m_context));
    pango_layout_set_font_description(layout.get(), FontDescription(m_family, m_bold, m_sizePt).get());
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

void GlyphBatch::Flush()
{
    if (!m_glyphs.empty() && m_cairo) {
        cairo_save(m_cairo);
        cairo_set_scaled_font(m_cairo, m_face->ScaledFont());
        // PangoColor channels run from 0 to 65535 while cairo takes 0 to 1, so 65535 becomes 1.0.
        // No colour means black.
        if (m_colour.colour)
            cairo_set_source_rgb(m_cairo, m_colour.colour->red / 65535.0, m_colour.colour->green / 65535.0,
                                 m_colour.colour->blue / 65535.0);
        else
            cairo_set_source_rgb(m_cairo, 0, 0, 0);
        cairo_show_text_glyphs(m_cairo, m_text.data(), static_cast<int>(m_text.size()), m_glyphs.data(),
                               static_cast<int>(m_glyphs.size()), m_clusters.data(),
                               static_cast<int>(m_clusters.size()), cairo_text_cluster_flags_t(0));
        // save and restore keep the font and colour set here away from later drawing on the same
        // context.
        cairo_restore(m_cairo);
    }
    // Empty glyphs alone draw nothing, and their text is not kept for the next batch.
    m_glyphs.clear();
    m_clusters.clear();
    m_text.clear();
}

} // namespace pdf_document
