#include "Common/reports/pdf/PdfMarkupText.h"

#include <algorithm>
#include <utility>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "Common/Utf8.h"

namespace pdf_document {

namespace {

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

} // namespace

bool ReadSimpleParagraph(const wxString& markup, const RunStyle& base, ParagraphText& paragraph)
{
    return SimpleParagraphScanner(markup, base).Scan(paragraph);
}

// Paragraphs stand on their own; anything between them is gathered into a left-aligned
// paragraph of its own. Whitespace between paragraphs is not content.
std::vector<MarkupParagraph> ReadParagraphs(const wxString& markup, const RunStyle& base)
{
    std::vector<MarkupParagraph> paragraphs;
    const auto add = [&paragraphs](ParagraphText&& text, bool marked) {
        if (!text.text.empty())
            paragraphs.push_back({std::move(text), marked});
    };
    wxXmlDocument document;
    if (!ParseFragment(markup, document)) {
        ParagraphText plain;
        plain.Add(WithVisibleUnprintableCharacters(markup), base);
        add(std::move(plain), false);
        return paragraphs;
    }
    ParagraphText loose;
    for (const wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == "p") {
            add(std::move(loose), false);
            loose = ParagraphText();
            ParagraphText paragraph;
            paragraph.Align(node->GetAttribute("align"));
            AddInline(*node, base, paragraph);
            add(std::move(paragraph), true);
        } else if (!(IsText(*node) && IsBlank(node->GetContent()))) {
            AddInline(*node, base, loose);
        }
    }
    add(std::move(loose), false);
    return paragraphs;
}

wxString PlainTextOf(const wxString& markup)
{
    wxXmlDocument document;
    if (!ParseFragment(markup, document))
        return markup;
    wxString text;
    CollectText(*document.GetRoot(), text);
    return text;
}

} // namespace pdf_document
