#include "Common/reports/PdfMarkupDocument.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

// qpdf's own PointerHolder is not wanted: its interfaces in std::shared_ptr form only.
#define POINTERHOLDER_TRANSITION 4

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <wx/defs.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "Common/JobProgress.h"
#include "Common/Utf8.h"

namespace {

// A number as PDF content streams write it: a point for the decimals whatever the user's locale.
std::string PdfNumber(double value, int decimals)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

// A number of a PDF object read with a point for the decimals whatever the user's locale (the
// library's own conversion follows the locale).
double PdfNumberValue(QPDFObjectHandle number)
{
    if (number.isInteger())
        return static_cast<double>(number.getIntValue());
    const std::string text = number.getRealValue();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kA4ShortMm = 210.0;
constexpr double kA4LongMm = 297.0;
constexpr double kBottomMarginMm = 20.0;
// Page furniture: small grey text, its baseline 10 mm inside the top or bottom edge.
constexpr double kFurnitureSizePt = 8;
constexpr double kFurnitureBaselineMm = 10;
constexpr guint16 kFurnitureGrey = 0x6666;
constexpr int kHeapTopPad = 4 << 20;

double ToPoints(double mm)
{
    return mm * kPointsPerMm;
}

double FromPango(int units)
{
    return static_cast<double>(units) / PANGO_SCALE;
}

// Owners for the C libraries' objects.
template <typename T, void (*Release)(T*)>
struct Releaser
{
    void operator()(T* object) const { Release(object); }
};
struct ObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_t, cairo_surface_destroy>>;
using CairoPtr = std::unique_ptr<cairo_t, Releaser<cairo_t, cairo_destroy>>;
using FontDescriptionPtr =
    std::unique_ptr<PangoFontDescription, Releaser<PangoFontDescription, pango_font_description_free>>;
using AttrListPtr = std::unique_ptr<PangoAttrList, Releaser<PangoAttrList, pango_attr_list_unref>>;
using LayoutIterPtr = std::unique_ptr<PangoLayoutIter, Releaser<PangoLayoutIter, pango_layout_iter_free>>;

// Characters a file name on Linux may hold but the document cannot: XML has no control
// characters other than tab, line feed and carriage return, and the drawing library refuses the
// noncharacters (U+FDD0 to U+FDEF, and the last two of every plane), after which it would draw
// nothing more. Each is shown as its UTF-8 bytes, \xHH, as undecodable bytes of a name are.
bool IsUnprintable(wxUniChar::value_type code)
{
    return (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || (code >= 0xFDD0 && code <= 0xFDEF) ||
           (code & 0xFFFE) == 0xFFFE;
}

bool IsUnprintableChar(wxUniChar c)
{
    return IsUnprintable(c.GetValue());
}

wxString WithVisibleUnprintableCharacters(const wxString& markup)
{
    if (std::none_of(markup.begin(), markup.end(), IsUnprintableChar))
        return markup;
    wxString visible;
    for (const wxUniChar c : markup) {
        if (!IsUnprintableChar(c)) {
            visible += c;
            continue;
        }
        std::string bytes;
        AppendCharacterEscape(bytes, c.GetValue());
        visible += bytes;
    }
    return visible;
}

// Parses one fragment of mark-up under a root element of its own. Whitespace is kept: the
// leading spaces of a text are part of its layout. The parser's own complaints are not shown;
// the caller falls back to plain text.
bool ParseFragment(const wxString& markup, wxXmlDocument& document)
{
    // The converted bytes belong to the string: it must outlive them.
    const wxString wrapped = "<fragment>" + WithVisibleUnprintableCharacters(markup) + "</fragment>";
    const wxScopedCharBuffer utf8 = wrapped.utf8_str();
    wxMemoryInputStream input(utf8.data(), utf8.length());
    wxLogNull quiet;
    return document.Load(input, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES) && document.GetRoot();
}

bool IsBlank(const wxString& text)
{
    return text.find_first_not_of(" \t\r\n") == wxString::npos;
}

bool IsText(const wxXmlNode& node)
{
    return node.GetType() == wxXML_TEXT_NODE || node.GetType() == wxXML_CDATA_SECTION_NODE;
}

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

void ApplyFontAttribute(const wxString& name, const wxString& value, RunStyle& style)
{
    if (name == "size") {
        double size = 0;
        if (value.ToCDouble(&size) && size > 0)
            style.sizePt = size;
    } else if (name == "color") {
        PangoColor colour;
        if (pango_color_parse(&colour, value.utf8_str().data()))
            style.colour = colour;
    }
}

RunStyle StyleOf(const wxXmlNode& element, RunStyle style)
{
    const wxString name = element.GetName();
    if (name == "b") {
        style.bold = true;
    } else if (name == "font") {
        if (element.HasAttribute("size"))
            ApplyFontAttribute("size", element.GetAttribute("size"), style);
        if (element.HasAttribute("color"))
            ApplyFontAttribute("color", element.GetAttribute("color"), style);
    }
    return style;
}

// Text, line breaks, fonts and bold inside a paragraph. Elements the writer does not know keep
// their text in the surrounding style.
void AddInline(const wxXmlNode& node, const RunStyle& style, ParagraphText& paragraph)
{
    if (IsText(node)) {
        paragraph.Add(node.GetContent(), style);
    } else if (node.GetType() == wxXML_ELEMENT_NODE) {
        if (node.GetName() == "br") {
            paragraph.Add(std::string_view("\n"), style);
            return;
        }
        const RunStyle inner = StyleOf(node, style);
        for (const wxXmlNode* child = node.GetChildren(); child; child = child->GetNext())
            AddInline(*child, inner, paragraph);
    }
}

void CollectText(const wxXmlNode& node, wxString& text)
{
    if (IsText(node))
        text += node.GetContent();
    for (const wxXmlNode* child = node.GetChildren(); child; child = child->GetNext())
        CollectText(*child, text);
}

// Reads the common paragraph without the XML parser: one <p> holding plain text in a nest of
// <font> and <b>, perhaps ending in line breaks, with the predefined entities only. Everything
// else (and anything the parser would refuse) returns false and goes to the parser.
class SimpleParagraphScanner
{
public:
    SimpleParagraphScanner(const wxString& markup, const RunStyle& base)
        : m_at(markup.wc_str()), m_end(m_at + markup.length()), m_style(base)
    {
    }

    bool Scan(ParagraphText& paragraph)
    {
        if (!Take(L"<p"))
            return false;
        if (Take(L" align=\"")) {
            wxString align;
            if (!Value(align))
                return false;
            paragraph.Align(align);
        }
        if (!Take(L">"))
            return false;
        std::vector<const wchar_t*> closers{L"</p>"};
        for (;;) {
            if (Take(L"<b>")) {
                m_style.bold = true;
                closers.push_back(L"</b>");
            } else if (Take(L"<font ")) {
                const wchar_t* nameStart = m_at;
                while (m_at < m_end && *m_at >= 'a' && *m_at <= 'z')
                    ++m_at;
                const wxString name(nameStart, m_at - nameStart);
                wxString value;
                if (!Take(L"=\"") || !Value(value) || !Take(L">"))
                    return false;
                ApplyFontAttribute(name, value, m_style);
                closers.push_back(L"</font>");
            } else {
                break;
            }
        }
        std::string text;
        if (!Text(text))
            return false;
        while (Take(L"<br />"))
            text += '\n';
        for (auto closer = closers.rbegin(); closer != closers.rend(); ++closer)
            if (!Take(*closer))
                return false;
        if (m_at != m_end)
            return false;
        paragraph.Add(std::string_view(text), m_style);
        return true;
    }

private:
    bool Take(const wchar_t* literal)
    {
        const wchar_t* at = m_at;
        for (; *literal; ++literal, ++at)
            if (at == m_end || *at != *literal)
                return false;
        m_at = at;
        return true;
    }

    // An attribute value up to its closing quote.
    bool Value(wxString& value)
    {
        const wchar_t* start = m_at;
        while (m_at < m_end && *m_at != '"') {
            if (*m_at == '&' || *m_at == '<')
                return false;
            ++m_at;
        }
        if (m_at == m_end)
            return false;
        value.assign(start, m_at - start);
        ++m_at;
        return true;
    }

    bool Text(std::string& text)
    {
        static const struct
        {
            const wchar_t* name;
            char character;
        } kEntities[] = {{L"&amp;", '&'}, {L"&lt;", '<'}, {L"&gt;", '>'}, {L"&quot;", '"'}, {L"&apos;", '\''}};
        text.reserve(static_cast<size_t>(m_end - m_at));
        while (m_at < m_end && *m_at != '<') {
            const char32_t c = static_cast<char32_t>(*m_at);
            // Deep entries begin with thousands of indenting spaces.
            if (c == ' ') {
                const wchar_t* const spaces = m_at;
                while (m_at < m_end && *m_at == ' ')
                    ++m_at;
                text.append(static_cast<size_t>(m_at - spaces), ' ');
                continue;
            }
            if (c == '&') {
                bool known = false;
                for (const auto& entity : kEntities) {
                    if (Take(entity.name)) {
                        text += entity.character;
                        known = true;
                        break;
                    }
                }
                if (!known)
                    return false;
                continue;
            }
            // XML turns carriage returns into line feeds, and refuses "]]>" and surrogates.
            if (c == '\r' || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
                return false;
            if (c == '>' && m_at - 2 >= m_start && m_at[-1] == ']' && m_at[-2] == ']')
                return false;
            if (IsUnprintable(c))
                AppendCharacterEscape(text, c);
            else
                AppendUtf8(text, c);
            ++m_at;
        }
        return true;
    }

    const wchar_t* m_at;
    const wchar_t* m_end;
    const wchar_t* m_start = m_at;
    RunStyle m_style;
};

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
bool MayBeFast(char32_t code)
{
    return code < kFastLimit && code >= 0x20 && !(code >= 0x7F && code < 0xA0) && code != 0xAD;
}

// One font at one size: the glyphs and advances of its Latin characters, and the height and
// baseline of a line set in it, all as a Pango layout gives them.
class Face
{
public:
    Face(PangoContext* context, const wxString& family, const RunStyle& style)
        : m_context(context), m_family(family), m_bold(style.bold), m_sizePt(style.sizePt)
    {
        const ObjectPtr<PangoLayout> layout(NewLayout("Ag"));
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
        if (line && line->runs) {
            const PangoGlyphItem* run = static_cast<const PangoGlyphItem*>(line->runs->data);
            m_font.reset(PANGO_FONT(g_object_ref(run->item->analysis.font)));
            m_scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(m_font.get()));
        }
        const LayoutIterPtr iter(pango_layout_get_iter(layout.get()));
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        m_natural = FromPango(logical.height);
        m_ascent = FromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y);
    }

    bool Matches(const wxString& family, const RunStyle& style) const
    {
        return m_bold == style.bold && m_sizePt == style.sizePt && m_family == family;
    }

    const GlyphInfo& Glyph(char32_t code)
    {
        GlyphInfo& info = m_glyphs[code];
        if (info.state == GlyphInfo::Unknown) {
            info.state = GlyphInfo::Slow;
            std::string text;
            AppendUtf8(text, code);
            const ObjectPtr<PangoLayout> layout(NewLayout(text));
            PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
            if (m_scaled && line && line->runs && !line->runs->next) {
                const PangoGlyphItem* run = static_cast<const PangoGlyphItem*>(line->runs->data);
                const PangoGlyphInfo& glyph = run->glyphs->glyphs[0];
                // An empty glyph (a space some faces draw as nothing) only moves on.
                if (run->glyphs->num_glyphs == 1 && run->item->analysis.font == m_font.get() &&
                    (glyph.glyph == PANGO_GLYPH_EMPTY || !(glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG)) &&
                    glyph.glyph != 0) {
                    info.state = GlyphInfo::Fast;
                    info.glyph = glyph.glyph;
                    info.advance = FromPango(glyph.geometry.width);
                }
            }
        }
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
    PangoLayout* NewLayout(const std::string& text) const
    {
        PangoLayout* layout = pango_layout_new(m_context);
        const FontDescriptionPtr font(pango_font_description_new());
        pango_font_description_set_family(font.get(), m_family.utf8_str().data());
        pango_font_description_set_weight(font.get(), m_bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_size(font.get(), static_cast<int>(m_sizePt * PANGO_SCALE));
        pango_layout_set_font_description(layout, font.get());
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        return layout;
    }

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

    void Flush()
    {
        if (m_glyphs.empty() || !m_cairo)
            return;
        cairo_save(m_cairo);
        cairo_set_scaled_font(m_cairo, m_face->ScaledFont());
        if (m_colour.colour)
            cairo_set_source_rgb(m_cairo, m_colour.colour->red / 65535.0, m_colour.colour->green / 65535.0,
                                 m_colour.colour->blue / 65535.0);
        else
            cairo_set_source_rgb(m_cairo, 0, 0, 0);
        cairo_show_text_glyphs(m_cairo, m_text.data(), static_cast<int>(m_text.size()), m_glyphs.data(),
                               static_cast<int>(m_glyphs.size()), m_clusters.data(),
                               static_cast<int>(m_clusters.size()), cairo_text_cluster_flags_t(0));
        cairo_restore(m_cairo);
        m_glyphs.clear();
        m_clusters.clear();
        m_text.clear();
    }

private:
    cairo_t* m_cairo;
    Face* m_face = nullptr;
    RunStyle m_colour;
    std::vector<cairo_glyph_t> m_glyphs;
    std::vector<cairo_text_cluster_t> m_clusters;
    std::string m_text;
};

// One piece of a line: fast text in a face, or a line Pango has laid out.
struct LinePart
{
    explicit LinePart(double at) : x(at) {}

    double x; // from the left margin
    Face* face = nullptr;
    std::optional<PangoColor> colour;
    std::string_view text;
    PangoLayoutLine* layoutLine = nullptr;
};

struct Line
{
    std::vector<LinePart> parts;
    double natural = 0; // the height the line's text asks for
    double ascent = 0;  // from the top of that height to the baseline
};

// The lines of one paragraph or table row, placed together; the layouts and text they show
// belong to it.
struct Block
{
    std::vector<Line> lines;
    std::vector<ObjectPtr<PangoLayout>> layouts;
    std::unique_ptr<std::string> text;
    bool heading = false;
    std::string outlineTitle;
    size_t indentation = 0;
};

// One paragraph of a table: its text, from the first cell to the end of the last (the cells
// separated by tabs), the width of each cell and the empty lines after it.
struct TableRow
{
    size_t textStart;
    size_t textLength;
    size_t extraLines;
};

struct Table
{
    bool open = false;
    size_t indentation = 0;
    size_t cells = 0;
    RunStyle style;
    std::string text;
    std::vector<TableRow> rows;
    std::vector<double> widths; // cells per row
    std::vector<bool> fast;     // per cell: drawn glyph by glyph

    void Clear()
    {
        open = false;
        text.clear();
        rows.clear();
        widths.clear();
        fast.clear();
    }
};

struct Cancelled : std::exception
{
};

// Writes the whole file in one go. A file this call created or truncated is removed again when
// any step fails; only regular files are removed (the path may name a device).
bool WriteWholeFile(const wxString& path, const Buffer& bytes)
{
    const wxCharBuffer fileName = path.fn_str();
    if (path.empty() || !fileName.data() || fileName.length() == 0)
        return false;
    std::FILE* file = std::fopen(fileName.data(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.getBuffer(), 1, bytes.getSize(), file) == bytes.getSize();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        struct stat status;
        if (::stat(fileName.data(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(fileName.data());
    }
    return written;
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

class PdfMarkupDocument::Impl
{
public:
    Impl(int orientation, JobProgress* progress);

    void SetMargins(double leftMm, double topMm, double rightMm);
    void FitFirstPageInOneColumn() { m_displayMode = true; }
    void AddPage(int orientation);
    void SetInformation(cairo_pdf_metadata_t entry, const wxString& text);
    void SetLanguage(const wxString& tag);
    void SetPageNumberFormat(const wxString& format) { m_pageNumberFormat = format; }
    void SetContinuationSuffix(const wxString& suffix) { m_continuationSuffix = suffix.utf8_string(); }
    void SetFont(const wxString& family, const wxString& style, double sizePt);
    void SetLineHeight(double heightMm) { m_lineHeight = ToPoints(heightMm); }
    void WriteXml(const wxString& markup, Role role);
    bool SaveAsFile(const wxString& path);

private:
    bool KeepGoing();
    bool Stopped() const { return m_cancelled || m_finished; }

    void Place(const ParagraphText& paragraph, Role role);
    bool AddToTable(const ParagraphText& paragraph);
    void FlushTable();
    Block ParagraphBlock(const ParagraphText& paragraph);
    double AddLayoutLines(Block& block, PangoLayout* layout, double x);
    // knownFast: whether the face draws the text, when that is known already.
    LinePart SingleLinePart(Block& block, std::string_view text, const RunStyle& style, double x, Line& line,
                            std::optional<bool> knownFast = std::nullopt);
    void PlaceBlock(Block&& block);
    void PlaceHeld();
    double PlaceLine(const Line& line, bool heading);
    void Draw(GlyphBatch& batch, cairo_t* cairo, const Line& line, double left, double baseline);
    void NewPage(int orientation, bool continuesBody);
    void AddOutlineEntry(const Block& heading, double top);
    void DrawFurniture(GlyphBatch& batch, cairo_t* cairo, const std::string& text, double pageWidth, double baseline,
                       bool centred);

    ObjectPtr<PangoLayout> NewLayout(const ParagraphText& paragraph, double width) const;
    Face& FaceFor(const RunStyle& style);
    RunStyle FontStyle() const;
    double IndentWidth(Face& face, size_t spaces);
    double PageHeight() const;
    double PageWidth() const;
    double ContentWidth() const;
    const Buffer* FinishedPdf();
    std::optional<std::string> FooterPdf();
    void NumberPages(QPDF& document, std::vector<QPDFPageObjectHelper>& pages, const std::string& footer);
    std::shared_ptr<Buffer> Finish(const std::string& pdf, const std::optional<std::string>& footer);

    JobProgress* m_progress;
    bool m_cancelled = false;

    std::string m_cairoPdf; // what cairo writes, before qpdf adds the display mode
    SurfacePtr m_surface;
    CairoPtr m_cairo;
    ObjectPtr<PangoContext> m_pango;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::unique_ptr<GlyphBatch> m_batch;

    int m_orientation;
    bool m_pageOpen = false;
    bool m_pageHasLines = false;
    double m_y = 0; // top of the next line, in points from the page's top edge
    double m_left = ToPoints(10);
    double m_top = ToPoints(10);
    double m_right = ToPoints(10);
    bool m_displayMode = false;
    std::string m_language;

    wxString m_fontFamily = "Helvetica";
    bool m_fontBold = false;
    double m_fontSizePt = 10;
    std::optional<double> m_lineHeight;

    Table m_table;
    std::vector<Block> m_held; // headings waiting for the line that follows them

    std::vector<std::pair<size_t, int>> m_outline; // open outline entries: indentation, id
    std::string m_currentHeading;
    std::string m_continuationSuffix;
    wxString m_pageNumberFormat;
    std::vector<bool> m_pageLandscape;

    bool m_finished = false;
    std::shared_ptr<Buffer> m_finishedPdf; // none: finishing failed
};

PdfMarkupDocument::Impl::Impl(int orientation, JobProgress* progress)
    : m_progress(progress), m_orientation(orientation)
{
    // cairo compresses every page through a new zlib stream of some 256 KB. Left to itself, the
    // allocator gives that memory back to the system after each page and faults it in again for
    // the next, which costs more than drawing the page: it keeps a few megabytes instead.
    mallopt(M_TOP_PAD, kHeapTopPad);
    const bool landscape = orientation == wxLANDSCAPE;
    m_surface.reset(cairo_pdf_surface_create_for_stream(AppendToString, &m_cairoPdf,
                                                        ToPoints(landscape ? kA4LongMm : kA4ShortMm),
                                                        ToPoints(landscape ? kA4ShortMm : kA4LongMm)));
    m_cairo.reset(cairo_create(m_surface.get()));
    m_batch = std::make_unique<GlyphBatch>(m_cairo.get());
    m_pango.reset(pango_cairo_create_context(m_cairo.get()));
    // One layout unit is one point, and glyphs sit where the font's metrics put them.
    pango_cairo_context_set_resolution(m_pango.get(), 72.0);
    pango_context_set_round_glyph_positions(m_pango.get(), FALSE);
    // The document's own language, not the user's: the faces chosen, and so the report, must not
    // change with the locale.
    pango_context_set_language(m_pango.get(), pango_language_from_string("en"));
}

bool PdfMarkupDocument::Impl::KeepGoing()
{
    if (!m_cancelled && m_progress && !m_progress->KeepGoing())
        m_cancelled = true;
    return !m_cancelled;
}

void PdfMarkupDocument::Impl::SetMargins(double leftMm, double topMm, double rightMm)
{
    m_left = ToPoints(leftMm);
    m_top = ToPoints(topMm);
    m_right = rightMm < 0 ? m_left : ToPoints(rightMm);
}

void PdfMarkupDocument::Impl::SetLanguage(const wxString& tag)
{
    m_language = tag.utf8_string();
    pango_context_set_language(m_pango.get(), pango_language_from_string(m_language.c_str()));
}

void PdfMarkupDocument::Impl::AddPage(int orientation)
{
    if (Stopped())
        return;
    FlushTable();
    PlaceHeld();
    NewPage(orientation, false);
}

void PdfMarkupDocument::Impl::NewPage(int orientation, bool continuesBody)
{
    m_batch->Flush();
    if (m_pageOpen)
        cairo_show_page(m_cairo.get());
    m_orientation = orientation;
    const bool landscape = orientation == wxLANDSCAPE;
    cairo_pdf_surface_set_size(m_surface.get(), ToPoints(landscape ? kA4LongMm : kA4ShortMm),
                               ToPoints(landscape ? kA4ShortMm : kA4LongMm));
    m_pageLandscape.push_back(landscape);
    m_pageOpen = true;
    m_pageHasLines = false;
    m_y = m_top;
    if (continuesBody && !m_continuationSuffix.empty() && !m_currentHeading.empty())
        DrawFurniture(*m_batch, m_cairo.get(), m_currentHeading + " " + m_continuationSuffix, PageWidth(),
                      ToPoints(kFurnitureBaselineMm), false);
}

double PdfMarkupDocument::Impl::PageHeight() const
{
    return ToPoints(m_orientation == wxLANDSCAPE ? kA4ShortMm : kA4LongMm);
}

double PdfMarkupDocument::Impl::PageWidth() const
{
    return ToPoints(m_orientation == wxLANDSCAPE ? kA4LongMm : kA4ShortMm);
}

double PdfMarkupDocument::Impl::ContentWidth() const
{
    return PageWidth() - m_left - m_right;
}

void PdfMarkupDocument::Impl::SetInformation(cairo_pdf_metadata_t entry, const wxString& text)
{
    cairo_pdf_surface_set_metadata(m_surface.get(), entry, text.utf8_str().data());
}

void PdfMarkupDocument::Impl::SetFont(const wxString& family, const wxString& style, double sizePt)
{
    m_fontFamily = family;
    m_fontBold = style.Upper().Contains("B");
    m_fontSizePt = sizePt;
}

RunStyle PdfMarkupDocument::Impl::FontStyle() const
{
    RunStyle style;
    style.bold = m_fontBold;
    style.sizePt = m_fontSizePt;
    return style;
}

Face& PdfMarkupDocument::Impl::FaceFor(const RunStyle& style)
{
    for (const std::unique_ptr<Face>& face : m_faces)
        if (face->Matches(m_fontFamily, style))
            return *face;
    m_faces.push_back(std::make_unique<Face>(m_pango.get(), m_fontFamily, style));
    return *m_faces.back();
}

// However deep, half of the line is left for the text: enough for a file's name, size and date
// side by side.
double PdfMarkupDocument::Impl::IndentWidth(Face& face, size_t spaces)
{
    return std::min(static_cast<double>(spaces) * face.SpaceWidth(), ContentWidth() / 2);
}

void PdfMarkupDocument::Impl::WriteXml(const wxString& markup, Role role)
{
    if (Stopped() || !KeepGoing())
        return;
    const RunStyle style = FontStyle();
    if (markup.empty())
        return;
    ParagraphText simple;
    if (SimpleParagraphScanner(markup, style).Scan(simple)) {
        Place(simple, role);
        return;
    }
    wxXmlDocument document;
    if (!ParseFragment(markup, document)) {
        ParagraphText plain;
        plain.Add(WithVisibleUnprintableCharacters(markup), style);
        Place(plain, Role::Body);
        return;
    }
    // Paragraphs stand on their own; anything between them is gathered into a left-aligned
    // paragraph of its own. Whitespace between paragraphs is not content.
    ParagraphText loose;
    for (const wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == "p") {
            Place(loose, Role::Body);
            loose = ParagraphText();
            ParagraphText paragraph;
            paragraph.Align(node->GetAttribute("align"));
            AddInline(*node, style, paragraph);
            Place(paragraph, role);
        } else if (!(IsText(*node) && IsBlank(node->GetContent()))) {
            AddInline(*node, style, loose);
        }
    }
    Place(loose, Role::Body);
}

ObjectPtr<PangoLayout> PdfMarkupDocument::Impl::NewLayout(const ParagraphText& paragraph, double width) const
{
    ObjectPtr<PangoLayout> layout(pango_layout_new(m_pango.get()));
    // The layout's own font sets the tab stops and the height of an empty paragraph.
    const FontDescriptionPtr font(pango_font_description_new());
    pango_font_description_set_family(font.get(), m_fontFamily.utf8_str().data());
    pango_font_description_set_weight(font.get(), m_fontBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_size(font.get(), static_cast<int>(m_fontSizePt * PANGO_SCALE));
    pango_layout_set_font_description(layout.get(), font.get());

    pango_layout_set_width(layout.get(), width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout.get(), paragraph.alignment);
    pango_layout_set_justify(layout.get(), paragraph.justify);
    pango_layout_set_text(layout.get(), paragraph.text.data(), static_cast<int>(paragraph.text.size()));

    const AttrListPtr attributes(pango_attr_list_new());
    for (const ParagraphText::Span& span : paragraph.spans) {
        std::vector<PangoAttribute*> spanAttributes{
            pango_attr_size_new(static_cast<int>(span.style.sizePt * PANGO_SCALE)),
            pango_attr_weight_new(span.style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL)};
        if (span.style.colour)
            spanAttributes.push_back(pango_attr_foreground_new(span.style.colour->red, span.style.colour->green,
                                                               span.style.colour->blue));
        for (PangoAttribute* attribute : spanAttributes) {
            attribute->start_index = static_cast<guint>(span.start);
            attribute->end_index = static_cast<guint>(span.end);
            pango_attr_list_insert(attributes.get(), attribute);
        }
    }
    // A name broken over two lines must not look like it holds a hyphen.
    pango_attr_list_insert(attributes.get(), pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout.get(), attributes.get());
    return layout;
}

void PdfMarkupDocument::Impl::Place(const ParagraphText& paragraph, Role role)
{
    if (paragraph.text.empty())
        return;
    if (!m_pageOpen)
        NewPage(m_orientation, false);
    if (role == Role::Body && AddToTable(paragraph))
        return;
    FlushTable();
    Block block = ParagraphBlock(paragraph);
    if (role == Role::Heading) {
        block.heading = true;
        const size_t end = paragraph.text.find_last_not_of(" \n");
        block.outlineTitle = end == std::string::npos || end < block.indentation
            ? std::string()
            : paragraph.text.substr(block.indentation, end + 1 - block.indentation);
    }
    PlaceBlock(std::move(block));
}

// A one-style left-aligned paragraph with tabs, and line feeds only at its end, is a table row:
// kept until the table ends, so that its columns can be set by the widest cells.
bool PdfMarkupDocument::Impl::AddToTable(const ParagraphText& paragraph)
{
    const RunStyle* style = paragraph.SingleStyle();
    if (!style || paragraph.alignment != PANGO_ALIGN_LEFT || paragraph.justify)
        return false;
    const std::string& text = paragraph.text;
    const size_t indentation = std::min(text.find_first_not_of(' '), text.size());
    const size_t end = text.find_last_not_of('\n') + 1;
    if (end <= indentation || text.find('\n', indentation) < end)
        return false;
    const std::string_view cells(text.data() + indentation, end - indentation);
    const size_t cellCount = static_cast<size_t>(std::count(cells.begin(), cells.end(), '\t')) + 1;
    if (cellCount < 2)
        return false;
    if (m_table.open && (m_table.indentation != indentation || m_table.cells != cellCount || m_table.style != *style))
        FlushTable();
    if (!m_table.open) {
        m_table.open = true;
        m_table.indentation = indentation;
        m_table.cells = cellCount;
        m_table.style = *style;
    }
    Face& face = FaceFor(*style);
    const size_t newLines = text.size() - end;
    m_table.rows.push_back({m_table.text.size(), cells.size(), newLines > 1 ? newLines - 1 : 0});
    m_table.text.append(cells);
    for (size_t start = 0; start <= cells.size();) {
        const size_t tab = std::min(cells.find('\t', start), cells.size());
        const std::string_view cell = cells.substr(start, tab - start);
        std::optional<double> width = face.FastWidth(cell);
        m_table.fast.push_back(width.has_value());
        if (!width) {
            ParagraphText slow;
            slow.Add(cell, *style);
            const ObjectPtr<PangoLayout> layout(NewLayout(slow, -1));
            PangoRectangle logical;
            pango_layout_get_extents(layout.get(), nullptr, &logical);
            width = FromPango(logical.width);
        }
        m_table.widths.push_back(*width);
        start = tab + 1;
    }
    return true;
}

// A line of one cell or short paragraph: fast text when the face has all of its characters,
// else a line laid out by Pango (which finds faces for other scripts).
LinePart PdfMarkupDocument::Impl::SingleLinePart(Block& block, std::string_view text, const RunStyle& style, double x,
                                                 Line& line, std::optional<bool> knownFast)
{
    Face& face = FaceFor(style);
    LinePart part(x);
    part.colour = style.colour;
    if (knownFast ? *knownFast : face.FastWidth(text).has_value()) {
        part.face = &face;
        part.text = text;
        line.natural = std::max(line.natural, face.Natural());
        line.ascent = std::max(line.ascent, face.Ascent());
        return part;
    }
    ParagraphText slow;
    slow.Add(text, style);
    block.layouts.push_back(NewLayout(slow, -1));
    PangoLayout* layout = block.layouts.back().get();
    const LayoutIterPtr iter(pango_layout_get_iter(layout));
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    part.x += FromPango(logical.x);
    part.layoutLine = pango_layout_iter_get_line_readonly(iter.get());
    line.natural = std::max(line.natural, FromPango(logical.height));
    line.ascent = std::max(line.ascent, FromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y));
    return part;
}

void PdfMarkupDocument::Impl::FlushTable()
{
    if (!m_table.open)
        return;
    Face& face = FaceFor(m_table.style);
    const size_t cells = m_table.cells;
    const double indent = IndentWidth(face, m_table.indentation);
    const double width = ContentWidth() - indent;
    const double stop = 2 * face.SpaceWidth();

    // Each column starts at the first stop at least two spaces past the widest cell before it...
    std::vector<double> widest(cells, 0);
    for (size_t row = 0; row < m_table.rows.size(); ++row)
        for (size_t cell = 0; cell < cells; ++cell)
            widest[cell] = std::max(widest[cell], m_table.widths[row * cells + cell]);
    std::vector<double> column(cells, 0);
    for (size_t cell = 1; cell < cells; ++cell)
        column[cell] = std::ceil((column[cell - 1] + widest[cell - 1] + stop) / stop) * stop;
    // ... and the columns after the first stay inside the line.
    if (column[cells - 1] + widest[cells - 1] > width) {
        column[cells - 1] = std::max(width - widest[cells - 1], 0.0);
        for (size_t cell = cells - 1; cell-- > 1;)
            column[cell] = std::max(std::min(column[cell], column[cell + 1] - stop - widest[cell]), 0.0);
    }

    for (size_t row = 0; row < m_table.rows.size(); ++row) {
        if (!KeepGoing()) {
            m_table.Clear();
            return;
        }
        const TableRow& tableRow = m_table.rows[row];
        const std::string_view text(m_table.text.data() + tableRow.textStart, tableRow.textLength);
        std::vector<std::string_view> texts;
        for (size_t start = 0; start <= text.size();) {
            const size_t tab = std::min(text.find('\t', start), text.size());
            texts.push_back(text.substr(start, tab - start));
            start = tab + 1;
        }
        const double* widths = &m_table.widths[row * cells];
        const auto fast = m_table.fast.begin() + static_cast<std::ptrdiff_t>(row * cells);

        Block block;
        block.lines.emplace_back();
        double firstEnd = widths[0];
        if (cells > 1 && widths[0] > column[1] - stop && widths[0] > width) {
            // Wider than the line: wrapped under its own start.
            ParagraphText first;
            first.Add(texts[0], m_table.style);
            block.layouts.push_back(NewLayout(first, width));
            block.lines.clear();
            firstEnd = AddLayoutLines(block, block.layouts.back().get(), indent);
        } else {
            block.lines.back().parts.push_back(
                SingleLinePart(block, texts[0], m_table.style, indent, block.lines.back(), fast[0]));
        }
        if (cells > 1 && firstEnd > column[1] - stop)
            block.lines.emplace_back();
        for (size_t cell = 1; cell < cells; ++cell)
            block.lines.back().parts.push_back(
                SingleLinePart(block, texts[cell], m_table.style, indent + column[cell], block.lines.back(), fast[cell]));
        for (Line& line : block.lines)
            if (line.natural == 0) {
                line.natural = face.Natural();
                line.ascent = face.Ascent();
            }
        for (size_t extra = 0; extra < tableRow.extraLines; ++extra)
            block.lines.push_back({{}, face.Natural(), face.Ascent()});
        PlaceBlock(std::move(block));
    }
    m_table.Clear();
}

// Lines as Pango breaks them, each at its place from the left margin. A break at the very end
// of the text ends its last line and opens no empty one. Returns where the last line ends.
double PdfMarkupDocument::Impl::AddLayoutLines(Block& block, PangoLayout* layout, double x)
{
    const int lineCount = pango_layout_get_line_count(layout);
    const LayoutIterPtr iter(pango_layout_get_iter(layout));
    double end = x;
    int index = 0;
    do {
        PangoLayoutLine* layoutLine = pango_layout_iter_get_line_readonly(iter.get());
        if (index == lineCount - 1 && index > 0 && layoutLine->length == 0)
            break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        Line line;
        line.natural = FromPango(logical.height);
        line.ascent = FromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y);
        LinePart part(x + FromPango(logical.x));
        part.layoutLine = layoutLine;
        line.parts.push_back(part);
        block.lines.push_back(std::move(line));
        end = FromPango(logical.x + logical.width);
        ++index;
    } while (pango_layout_iter_next_line(iter.get()));
    return end;
}

// The leading spaces of a left-aligned paragraph indent all of its lines: a name too long for
// one line goes on under its own start, instead of leaving the spaces alone on a line and going
// on at the margin. The spaces are measured in the body face (beside a Japanese name they would
// take its face and its wider spaces).
Block PdfMarkupDocument::Impl::ParagraphBlock(const ParagraphText& paragraph)
{
    Block block;
    const std::string& text = paragraph.text;
    const size_t indentation =
        paragraph.alignment == PANGO_ALIGN_LEFT ? std::min(text.find_first_not_of(' '), text.size()) : 0;
    block.indentation = indentation;
    Face& first = FaceFor(paragraph.spans.front().style);
    const double indent = indentation > 0 ? IndentWidth(first, indentation) : 0;
    const double width = ContentWidth() - indent;

    // One style, lines that fit and characters the face has: drawn glyph by glyph.
    if (const RunStyle* style = paragraph.SingleStyle(); style && text.find('\t') == std::string::npos) {
        Face& face = FaceFor(*style);
        std::vector<std::pair<std::string_view, double>> pieces;
        bool fast = true;
        for (size_t start = indentation; fast && start <= text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            if (end == text.size() && start == end && !pieces.empty())
                break; // the closing line feed
            const std::string_view piece(text.data() + start, end - start);
            const std::optional<double> pieceWidth = face.FastWidth(piece);
            fast = pieceWidth && *pieceWidth <= width;
            pieces.emplace_back(piece, pieceWidth.value_or(0));
            start = end + 1;
        }
        if (fast) {
            block.text = std::make_unique<std::string>(text);
            for (const auto& [piece, pieceWidth] : pieces) {
                Line line{{}, face.Natural(), face.Ascent()};
                if (!piece.empty()) {
                    LinePart part(indent);
                    if (paragraph.alignment == PANGO_ALIGN_CENTER)
                        part.x = (width - pieceWidth) / 2;
                    part.face = &face;
                    part.colour = style->colour;
                    part.text = std::string_view(block.text->data() + (piece.data() - text.data()), piece.size());
                    line.parts.push_back(part);
                }
                block.lines.push_back(std::move(line));
            }
            return block;
        }
    }
    block.layouts.push_back(NewLayout(paragraph.Slice(indentation, text.size()), width));
    AddLayoutLines(block, block.layouts.back().get(), indent);
    return block;
}

// A heading waits for the line after it, so that the two begin the same page.
void PdfMarkupDocument::Impl::PlaceBlock(Block&& block)
{
    if (block.heading) {
        m_held.push_back(std::move(block));
        return;
    }
    if (!m_held.empty() && !block.lines.empty()) {
        double needed = m_lineHeight.value_or(block.lines.front().natural);
        for (const Block& held : m_held)
            for (const Line& line : held.lines)
                needed += m_lineHeight.value_or(line.natural);
        if (m_pageHasLines && m_y + needed > PageHeight() - ToPoints(kBottomMarginMm))
            NewPage(m_orientation, false);
    }
    PlaceHeld();
    for (const Line& line : block.lines)
        PlaceLine(line, false);
}

void PdfMarkupDocument::Impl::PlaceHeld()
{
    for (const Block& held : m_held) {
        for (size_t i = 0; i < held.lines.size(); ++i) {
            const double top = PlaceLine(held.lines[i], true);
            if (i == 0)
                AddOutlineEntry(held, top);
        }
        m_currentHeading = held.outlineTitle;
    }
    m_held.clear();
}

// Draws a line in its line box of the set line height (or its natural height), starting a new
// page where it would cross the bottom margin. Returns the top of its box.
double PdfMarkupDocument::Impl::PlaceLine(const Line& line, bool heading)
{
    const double height = m_lineHeight.value_or(line.natural);
    if (m_pageHasLines && m_y + height > PageHeight() - ToPoints(kBottomMarginMm))
        NewPage(m_orientation, !heading);
    const double top = m_y;
    Draw(*m_batch, m_cairo.get(), line, m_left, m_y + (height - line.natural) / 2 + line.ascent);
    m_y += height;
    m_pageHasLines = true;
    return top;
}

void PdfMarkupDocument::Impl::Draw(GlyphBatch& batch, cairo_t* cairo, const Line& line, double left, double baseline)
{
    for (const LinePart& part : line.parts) {
        if (part.face) {
            batch.Add(*part.face, part.colour, left + part.x, baseline, part.text);
        } else if (part.layoutLine) {
            batch.Flush();
            cairo_move_to(cairo, left + part.x, baseline);
            pango_cairo_show_layout_line(cairo, part.layoutLine);
        }
    }
}

// Each heading's entry belongs to the nearest heading before it that is indented less.
void PdfMarkupDocument::Impl::AddOutlineEntry(const Block& heading, double top)
{
    if (heading.outlineTitle.empty())
        return;
    while (!m_outline.empty() && m_outline.back().first >= heading.indentation)
        m_outline.pop_back();
    const int parent = m_outline.empty() ? CAIRO_PDF_OUTLINE_ROOT : m_outline.back().second;
    char destination[64];
    std::snprintf(destination, sizeof destination, "page=%d pos=[%d %d]", static_cast<int>(m_pageLandscape.size()),
                  static_cast<int>(m_left), static_cast<int>(top));
    const int id = cairo_pdf_surface_add_outline(m_surface.get(), parent, heading.outlineTitle.c_str(), destination,
                                                 m_outline.empty() ? CAIRO_PDF_OUTLINE_FLAG_OPEN
                                                                   : cairo_pdf_outline_flags_t(0));
    m_outline.emplace_back(heading.indentation, id);
}

void PdfMarkupDocument::Impl::DrawFurniture(GlyphBatch& batch, cairo_t* cairo, const std::string& text,
                                            double pageWidth, double baseline, bool centred)
{
    RunStyle style;
    style.sizePt = kFurnitureSizePt;
    style.colour = PangoColor{kFurnitureGrey, kFurnitureGrey, kFurnitureGrey};
    Block block;
    Line line;
    LinePart part = SingleLinePart(block, text, style, 0, line);
    double width = 0;
    if (part.face) {
        width = part.face->FastWidth(text).value_or(0);
    } else {
        PangoRectangle logical;
        pango_layout_get_extents(block.layouts.back().get(), nullptr, &logical);
        width = FromPango(logical.width);
    }
    part.x = centred ? (pageWidth - width) / 2 : m_left;
    line.parts.push_back(part);
    Draw(batch, cairo, line, 0, baseline);
    batch.Flush();
}

// A page that shows every character a page number can need, so that its font holds their glyphs.
std::optional<std::string> PdfMarkupDocument::Impl::FooterPdf()
{
    std::string characters = "0123456789";
    for (const char c : m_pageNumberFormat.utf8_string())
        if (characters.find(c) == std::string::npos)
            characters += c;
    std::string pdf;
    {
        const SurfacePtr surface(cairo_pdf_surface_create_for_stream(AppendToString, &pdf, 100, 100));
        const CairoPtr cairo(cairo_create(surface.get()));
        GlyphBatch batch(cairo.get());
        DrawFurniture(batch, cairo.get(), characters, 100, 50, false);
        cairo_show_page(cairo.get());
        const bool drawn = cairo_status(cairo.get()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_finish(surface.get());
        if (!drawn || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return std::nullopt;
    }
    return pdf;
}

// Writes "Page N of M" at the foot of every page in the font of the footer document's page: a
// simple font in the standard Latin encoding, where a character's code is its own. Pages stay
// unnumbered if the font is not of that kind.
void PdfMarkupDocument::Impl::NumberPages(QPDF& document, std::vector<QPDFPageObjectHelper>& pages,
                                          const std::string& footer)
{
    QPDF footerDocument;
    footerDocument.setSuppressWarnings(true);
    footerDocument.processMemoryFile("footer", footer.data(), footer.size());
    std::vector<QPDFPageObjectHelper> footerPages = QPDFPageDocumentHelper(footerDocument).getAllPages();
    if (footerPages.empty())
        return;
    QPDFObjectHandle fonts = footerPages.front().getObjectHandle().getKey("/Resources").getKey("/Font");
    if (!fonts.isDictionary() || fonts.getKeys().size() != 1)
        return;
    QPDFObjectHandle font = fonts.getKey(*fonts.getKeys().begin());
    QPDFObjectHandle widths = font.getKey("/Widths");
    if (!font.getKey("/Encoding").isNameAndEquals("/WinAnsiEncoding") || !widths.isArray() ||
        !font.getKey("/FirstChar").isInteger())
        return;
    const long long firstChar = font.getKey("/FirstChar").getIntValue();
    font = document.copyForeignObject(font);

    const std::string fontName = "/DirscribePageNumber";
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!KeepGoing())
            throw Cancelled();
        const std::string number =
            wxString::Format(m_pageNumberFormat, static_cast<int>(i + 1), static_cast<int>(pages.size())).utf8_string();
        double width = 0;
        std::string shown;
        for (const char c : number) {
            QPDFObjectHandle glyphWidth = widths.getArrayItem(static_cast<int>(static_cast<unsigned char>(c) - firstChar));
            const double advance = glyphWidth.isNumber() ? PdfNumberValue(glyphWidth) : 0;
            if (!glyphWidth.isNumber() || (c != ' ' && advance == 0))
                return;
            width += advance * kFurnitureSizePt / 1000;
            if (c == '(' || c == ')' || c == '\\')
                shown += '\\';
            shown += c;
        }
        QPDFObjectHandle resources = pages[i].getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            pages[i].getObjectHandle().replaceKey("/Resources", resources);
        }
        if (!resources.getKey("/Font").isDictionary())
            resources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
        resources.getKey("/Font").replaceKey(fontName, font);
        QPDFObjectHandle box = pages[i].getMediaBox();
        const double pageWidth = box.isRectangle() ? PdfNumberValue(box.getArrayItem(2)) : PageWidth();
        const std::string drawing = "q " + PdfNumber(kFurnitureGrey / 65535.0, 3) + " g BT " + fontName + " " +
                                    PdfNumber(kFurnitureSizePt, 2) + " Tf " + PdfNumber((pageWidth - width) / 2, 2) +
                                    " " + PdfNumber(ToPoints(kFurnitureBaselineMm), 2) + " Td (" + shown +
                                    ") Tj ET Q\n";
        // Drawn before the page's own drawing, which may leave its transformation behind.
        pages[i].addPageContents(QPDFObjectHandle::newStream(&document, drawing), true);
    }
}

// The finished PDF: the page numbers laid over the pages, the display mode and language in the
// catalog. Nothing when qpdf cannot read or write it, or when the progress says no.
std::shared_ptr<Buffer> PdfMarkupDocument::Impl::Finish(const std::string& pdf,
                                                           const std::optional<std::string>& footer)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", pdf.data(), pdf.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (footer)
            NumberPages(document, pages, *footer);
        QPDFObjectHandle catalog = document.getRoot();
        if (m_displayMode) {
            catalog.replaceKey("/PageLayout", QPDFObjectHandle::newName("/OneColumn"));
            if (!pages.empty()) {
                QPDFObjectHandle openAction = QPDFObjectHandle::newArray();
                openAction.appendItem(pages.front().getObjectHandle());
                openAction.appendItem(QPDFObjectHandle::newName("/Fit"));
                catalog.replaceKey("/OpenAction", openAction);
            }
        }
        if (!m_language.empty())
            catalog.replaceKey("/Lang", QPDFObjectHandle::newUnicodeString(m_language));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Streams cairo compressed are copied as they are.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>([this](int) {
            if (!KeepGoing())
                throw Cancelled();
        }));
        writer.write();
        return writer.getBufferSharedPointer();
    } catch (const std::exception&) {
        return nullptr;
    }
}

const Buffer* PdfMarkupDocument::Impl::FinishedPdf()
{
    if (!m_finished) {
        if (!m_cancelled) {
            FlushTable();
            PlaceHeld();
        }
        m_finished = true;
        m_batch->Flush();
        if (m_pageOpen)
            cairo_show_page(m_cairo.get());
        // A drawing context in error has silently stopped drawing: the document is incomplete.
        const bool drawn = cairo_status(m_cairo.get()) == CAIRO_STATUS_SUCCESS;
        m_batch.reset();
        m_cairo.reset();
        cairo_surface_finish(m_surface.get());
        if (!m_cancelled && drawn && cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS) {
            std::optional<std::string> footer;
            if (!m_pageNumberFormat.empty())
                footer = FooterPdf();
            if (!m_cancelled)
                m_finishedPdf = Finish(m_cairoPdf, footer);
        }
        m_cairoPdf = std::string();
    }
    return m_cancelled ? nullptr : m_finishedPdf.get();
}

bool PdfMarkupDocument::Impl::SaveAsFile(const wxString& path)
{
    const Buffer* pdf = FinishedPdf();
    return pdf && pdf->getSize() > 0 && WriteWholeFile(path, *pdf);
}

// ---------------------------------------------------------------------------------------------

PdfMarkupDocument::PdfMarkupDocument(int orientation, JobProgress* progress)
    : m_impl(std::make_unique<Impl>(orientation, progress))
{
}

PdfMarkupDocument::~PdfMarkupDocument() = default;

void PdfMarkupDocument::SetMargins(double leftMm, double topMm, double rightMm)
{
    m_impl->SetMargins(leftMm, topMm, rightMm);
}

void PdfMarkupDocument::SetDisplayMode(Zoom, PageLayout)
{
    m_impl->FitFirstPageInOneColumn();
}

void PdfMarkupDocument::AddPage(int orientation)
{
    m_impl->AddPage(orientation);
}

void PdfMarkupDocument::SetTitle(const wxString& title)
{
    m_impl->SetInformation(CAIRO_PDF_METADATA_TITLE, title);
}

void PdfMarkupDocument::SetSubject(const wxString& subject)
{
    m_impl->SetInformation(CAIRO_PDF_METADATA_SUBJECT, subject);
}

void PdfMarkupDocument::SetAuthor(const wxString& author)
{
    m_impl->SetInformation(CAIRO_PDF_METADATA_AUTHOR, author);
}

void PdfMarkupDocument::SetCreator(const wxString& creator)
{
    m_impl->SetInformation(CAIRO_PDF_METADATA_CREATOR, creator);
}

void PdfMarkupDocument::SetLanguage(const wxString& tag)
{
    m_impl->SetLanguage(tag);
}

void PdfMarkupDocument::SetPageNumberFormat(const wxString& format)
{
    m_impl->SetPageNumberFormat(format);
}

void PdfMarkupDocument::SetContinuationSuffix(const wxString& suffix)
{
    m_impl->SetContinuationSuffix(suffix);
}

void PdfMarkupDocument::SetFont(const wxString& family, const wxString& style, double sizePt)
{
    m_impl->SetFont(family, style, sizePt);
}

void PdfMarkupDocument::SetLineHeight(double heightMm)
{
    m_impl->SetLineHeight(heightMm);
}

void PdfMarkupDocument::WriteXml(const wxString& markup, Role role)
{
    m_impl->WriteXml(markup, role);
}

bool PdfMarkupDocument::SaveAsFile(const wxString& path)
{
    return m_impl->SaveAsFile(path);
}

wxString PdfMarkupDocument::PlainText(const wxString& markup)
{
    wxXmlDocument document;
    if (!ParseFragment(markup, document))
        return markup;
    wxString text;
    CollectText(*document.GetRoot(), text);
    return text;
}
