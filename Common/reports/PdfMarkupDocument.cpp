#include "Common/reports/PdfMarkupDocument.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kA4ShortMm = 210.0;
constexpr double kA4LongMm = 297.0;
constexpr double kBottomMarginMm = 20.0;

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
bool IsUnprintable(wxUniChar c)
{
    const wxUniChar::value_type code = c.GetValue();
    return (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || (code >= 0xFDD0 && code <= 0xFDEF) ||
           (code & 0xFFFE) == 0xFFFE;
}

wxString WithVisibleUnprintableCharacters(const wxString& markup)
{
    if (std::none_of(markup.begin(), markup.end(), IsUnprintable))
        return markup;
    wxString visible;
    for (const wxUniChar c : markup) {
        if (!IsUnprintable(c)) {
            visible += c;
            continue;
        }
        for (const unsigned char byte : wxString(c).utf8_string())
            visible += wxString::Format(wxS("\\x%02X"), static_cast<unsigned>(byte));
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
        if (utf8.length() == 0)
            return;
        const size_t start = text.size();
        text.append(utf8.data(), utf8.length());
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
};

RunStyle StyleOf(const wxXmlNode& element, RunStyle style)
{
    const wxString name = element.GetName();
    if (name == "b") {
        style.bold = true;
    } else if (name == "font") {
        double size = 0;
        if (element.GetAttribute("size").ToCDouble(&size) && size > 0)
            style.sizePt = size;
        PangoColor colour;
        if (element.HasAttribute("color") &&
            pango_color_parse(&colour, element.GetAttribute("color").utf8_str().data()))
            style.colour = colour;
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
            paragraph.Add("\n", style);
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

// The finished PDF with the display mode in its catalog, or nothing when qpdf cannot read or
// write it.
std::optional<std::string> WithDisplayMode(const std::string& pdf, bool fitFirstPageInOneColumn)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", pdf.data(), pdf.size());
        if (fitFirstPageInOneColumn) {
            QPDFObjectHandle catalog = document.getRoot();
            catalog.replaceKey("/PageLayout", QPDFObjectHandle::newName("/OneColumn"));
            const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
            if (!pages.empty()) {
                QPDFObjectHandle openAction = QPDFObjectHandle::newArray();
                openAction.appendItem(pages.front().getObjectHandle());
                openAction.appendItem(QPDFObjectHandle::newName("/Fit"));
                catalog.replaceKey("/OpenAction", openAction);
            }
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Writes the whole file in one go. A file this call created or truncated is removed again when
// any step fails; only regular files are removed (the path may name a device).
bool WriteWholeFile(const wxString& path, const std::string& bytes)
{
    const wxCharBuffer fileName = path.fn_str();
    if (path.empty() || !fileName.data() || fileName.length() == 0)
        return false;
    std::FILE* file = std::fopen(fileName.data(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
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
    explicit Impl(int orientation);

    void SetMargins(double leftMm, double topMm, double rightMm);
    void FitFirstPageInOneColumn() { m_displayMode = true; }
    void AddPage(int orientation);
    void SetInformation(cairo_pdf_metadata_t entry, const wxString& text);
    void SetFont(const wxString& family, const wxString& style, double sizePt);
    void SetLineHeight(double heightMm) { m_lineHeight = ToPoints(heightMm); }
    void WriteXml(const wxString& markup);
    bool SaveAsFile(const wxString& path);

private:
    void Place(const ParagraphText& paragraph);
    void PlaceLines(PangoLayout* layout, double indent);
    ObjectPtr<PangoLayout> NewLayout(const ParagraphText& paragraph, double width) const;
    RunStyle FontStyle() const;
    double PageHeight() const;
    double ContentWidth() const;
    const std::string& FinishedPdf();

    std::string m_cairoPdf; // what cairo writes, before qpdf adds the display mode
    SurfacePtr m_surface;
    CairoPtr m_cairo;
    ObjectPtr<PangoContext> m_pango;

    int m_orientation;
    bool m_pageOpen = false;
    bool m_pageHasLines = false;
    double m_y = 0; // top of the next line, in points from the page's top edge
    double m_left = ToPoints(10);
    double m_top = ToPoints(10);
    double m_right = ToPoints(10);
    bool m_displayMode = false;

    wxString m_fontFamily = "Helvetica";
    bool m_fontBold = false;
    double m_fontSizePt = 10;
    std::optional<double> m_lineHeight;

    std::optional<std::string> m_finishedPdf; // empty text: finishing failed
};

PdfMarkupDocument::Impl::Impl(int orientation) : m_orientation(orientation)
{
    const bool landscape = orientation == wxLANDSCAPE;
    m_surface.reset(cairo_pdf_surface_create_for_stream(AppendToString, &m_cairoPdf,
                                                        ToPoints(landscape ? kA4LongMm : kA4ShortMm),
                                                        ToPoints(landscape ? kA4ShortMm : kA4LongMm)));
    m_cairo.reset(cairo_create(m_surface.get()));
    m_pango.reset(pango_cairo_create_context(m_cairo.get()));
    // One layout unit is one point, and glyphs sit where the font's metrics put them.
    pango_cairo_context_set_resolution(m_pango.get(), 72.0);
    pango_context_set_round_glyph_positions(m_pango.get(), FALSE);
}

void PdfMarkupDocument::Impl::SetMargins(double leftMm, double topMm, double rightMm)
{
    m_left = ToPoints(leftMm);
    m_top = ToPoints(topMm);
    m_right = rightMm < 0 ? m_left : ToPoints(rightMm);
}

void PdfMarkupDocument::Impl::AddPage(int orientation)
{
    if (m_finishedPdf)
        return;
    if (m_pageOpen)
        cairo_show_page(m_cairo.get());
    m_orientation = orientation;
    const bool landscape = orientation == wxLANDSCAPE;
    cairo_pdf_surface_set_size(m_surface.get(), ToPoints(landscape ? kA4LongMm : kA4ShortMm),
                               ToPoints(landscape ? kA4ShortMm : kA4LongMm));
    m_pageOpen = true;
    m_pageHasLines = false;
    m_y = m_top;
}

double PdfMarkupDocument::Impl::PageHeight() const
{
    return ToPoints(m_orientation == wxLANDSCAPE ? kA4ShortMm : kA4LongMm);
}

double PdfMarkupDocument::Impl::ContentWidth() const
{
    return ToPoints(m_orientation == wxLANDSCAPE ? kA4LongMm : kA4ShortMm) - m_left - m_right;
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

void PdfMarkupDocument::Impl::WriteXml(const wxString& markup)
{
    const RunStyle style = FontStyle();
    wxXmlDocument document;
    if (!ParseFragment(markup, document)) {
        ParagraphText plain;
        plain.Add(WithVisibleUnprintableCharacters(markup), style);
        Place(plain);
        return;
    }
    // Paragraphs stand on their own; anything between them is gathered into a left-aligned
    // paragraph of its own. Whitespace between paragraphs is not content.
    ParagraphText loose;
    for (const wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == "p") {
            Place(loose);
            loose = ParagraphText();
            ParagraphText paragraph;
            paragraph.Align(node->GetAttribute("align"));
            AddInline(*node, style, paragraph);
            Place(paragraph);
        } else if (!(IsText(*node) && IsBlank(node->GetContent()))) {
            AddInline(*node, style, loose);
        }
    }
    Place(loose);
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

    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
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

void PdfMarkupDocument::Impl::Place(const ParagraphText& paragraph)
{
    if (paragraph.text.empty() || m_finishedPdf)
        return;
    if (!m_pageOpen)
        AddPage(m_orientation);
    // The leading spaces of a left-aligned paragraph indent all of its lines: a name too long for
    // one line goes on under its own start, instead of leaving the spaces alone on a line and
    // going on at the margin. Measured on their own, the spaces keep the body face (beside a
    // Japanese name they would take its face and its wider spaces).
    const size_t indentation = paragraph.alignment == PANGO_ALIGN_LEFT
        ? std::min(paragraph.text.find_first_not_of(' '), paragraph.text.size())
        : 0;
    double indent = 0;
    if (indentation > 0) {
        const ObjectPtr<PangoLayout> spaces(NewLayout(paragraph.Slice(0, indentation), ContentWidth()));
        PangoRectangle logical;
        pango_layout_get_extents(spaces.get(), nullptr, &logical);
        // However deep, a quarter of the line is left for the text.
        indent = std::min(FromPango(logical.width), ContentWidth() * 3 / 4);
    }
    const ObjectPtr<PangoLayout> layout(
        NewLayout(paragraph.Slice(indentation, paragraph.text.size()), ContentWidth() - indent));
    PlaceLines(layout.get(), indent);
}

// Draws the lines of a laid-out paragraph one below the other, each in a line box of the set
// line height (or its natural height), starting a new page where a line would cross the bottom
// margin. A break at the very end of a paragraph ends its last line and opens no empty one.
void PdfMarkupDocument::Impl::PlaceLines(PangoLayout* layout, double indent)
{
    const int lineCount = pango_layout_get_line_count(layout);
    const double pageBottom = PageHeight() - ToPoints(kBottomMarginMm);
    const LayoutIterPtr iter(pango_layout_get_iter(layout));
    int index = 0;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
        if (index == lineCount - 1 && index > 0 && line->length == 0)
            break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        const double natural = FromPango(logical.height);
        const double height = m_lineHeight.value_or(natural);
        if (m_pageHasLines && m_y + height > pageBottom)
            AddPage(m_orientation);
        const double baseline =
            m_y + (height - natural) / 2 + FromPango(pango_layout_iter_get_baseline(iter.get()) - logical.y);
        cairo_move_to(m_cairo.get(), m_left + indent + FromPango(logical.x), baseline);
        pango_cairo_show_layout_line(m_cairo.get(), line);
        m_y += height;
        m_pageHasLines = true;
        ++index;
    } while (pango_layout_iter_next_line(iter.get()));
}

const std::string& PdfMarkupDocument::Impl::FinishedPdf()
{
    if (!m_finishedPdf) {
        if (m_pageOpen)
            cairo_show_page(m_cairo.get());
        // A drawing context in error has silently stopped drawing: the document is incomplete.
        const bool drawn = cairo_status(m_cairo.get()) == CAIRO_STATUS_SUCCESS;
        m_cairo.reset();
        cairo_surface_finish(m_surface.get());
        std::optional<std::string> finished;
        if (drawn && cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS)
            finished = WithDisplayMode(m_cairoPdf, m_displayMode);
        m_finishedPdf = finished.value_or(std::string());
        m_cairoPdf.clear();
    }
    return *m_finishedPdf;
}

bool PdfMarkupDocument::Impl::SaveAsFile(const wxString& path)
{
    const std::string& pdf = FinishedPdf();
    return !pdf.empty() && WriteWholeFile(path, pdf);
}

// ---------------------------------------------------------------------------------------------

PdfMarkupDocument::PdfMarkupDocument(int orientation) : m_impl(std::make_unique<Impl>(orientation)) {}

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

void PdfMarkupDocument::SetFont(const wxString& family, const wxString& style, double sizePt)
{
    m_impl->SetFont(family, style, sizePt);
}

void PdfMarkupDocument::SetLineHeight(double heightMm)
{
    m_impl->SetLineHeight(heightMm);
}

void PdfMarkupDocument::WriteXml(const wxString& markup)
{
    m_impl->WriteXml(markup);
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
