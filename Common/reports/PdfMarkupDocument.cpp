#include "Common/reports/PdfMarkupDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <wx/defs.h>

#include "Common/JobProgress.h"
#include "Common/reports/pdf/PdfFinishing.h"
#include "Common/reports/pdf/PdfGlyphs.h"
#include "Common/reports/pdf/PdfMarkupText.h"
#include "Common/reports/pdf/PdfOwners.h"

using namespace pdf_document;

namespace {

constexpr double kA4ShortMm = 210.0;
constexpr double kA4LongMm = 297.0;
constexpr double kBottomMarginMm = 20.0;
// Page furniture: small grey text, its baseline 10 mm inside the top or bottom edge.
constexpr double kFurnitureSizePt = 8;
constexpr double kFurnitureBaselineMm = 10;
constexpr guint16 kFurnitureGrey = 0x6666;
constexpr int kHeapTopPad = 4 << 20;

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
    std::optional<std::string> PageNumberFontPdf();
    Finishing FinishingSteps();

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
    if (ReadSimpleParagraph(markup, style, simple)) {
        Place(simple, role);
        return;
    }
    for (const MarkupParagraph& paragraph : ReadParagraphs(markup, style))
        Place(paragraph.text, paragraph.marked ? role : Role::Body);
}

ObjectPtr<PangoLayout> PdfMarkupDocument::Impl::NewLayout(const ParagraphText& paragraph, double width) const
{
    ObjectPtr<PangoLayout> layout(pango_layout_new(m_pango.get()));
    // The layout's own font sets the tab stops and the height of an empty paragraph.
    pango_layout_set_font_description(layout.get(), FontDescription(m_fontFamily, m_fontBold, m_fontSizePt).get());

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
std::optional<std::string> PdfMarkupDocument::Impl::PageNumberFontPdf()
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

Finishing PdfMarkupDocument::Impl::FinishingSteps()
{
    Finishing finishing;
    finishing.fitFirstPageInOneColumn = m_displayMode;
    finishing.language = m_language;
    finishing.keepGoing = [this] { return KeepGoing(); };
    if (!m_pageNumberFormat.empty()) {
        if (std::optional<std::string> font = PageNumberFontPdf()) {
            PageNumbers numbers;
            numbers.format = m_pageNumberFormat;
            numbers.fontPdf = std::move(*font);
            numbers.sizePt = kFurnitureSizePt;
            numbers.grey = kFurnitureGrey / 65535.0;
            numbers.baselinePt = ToPoints(kFurnitureBaselineMm);
            finishing.pageNumbers = std::move(numbers);
        }
    }
    return finishing;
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
            m_finishedPdf = FinishPdf(m_cairoPdf, FinishingSteps());
        }
        m_cairoPdf = std::string();
    }
    return m_cancelled ? nullptr : m_finishedPdf.get();
}

bool PdfMarkupDocument::Impl::SaveAsFile(const wxString& path)
{
    const Buffer* pdf = FinishedPdf();
    return pdf && WriteWholeFile(path, *pdf);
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
    return PlainTextOf(markup);
}
