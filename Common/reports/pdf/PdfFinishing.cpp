/*
 * Opens the PDF that cairo made in qpdf, from memory, adds what the Finishing options ask for, and
 * writes the result to a memory buffer. Page numbers use a separate one-page PDF whose single font
 * is copied into the report and named in each page's resources. Each page gets an extra content
 * stream placed ahead of its own. The catalog then gains the layout, open action and language
 * entries. keepGoing is asked once per numbered page and on each of the writer's progress reports;
 * a no throws Cancelled, which FinishPdf turns into a null pointer just as it does any qpdf
 * exception.
 */
#include "Common/reports/pdf/PdfFinishing.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// qpdf's own PointerHolder is not wanted: its interfaces in std::shared_ptr form only.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace pdf_document {

namespace {

// Thrown by KeepGoingOrStop to unwind out of numbering or writing.
struct Cancelled : std::exception
{
};

// A number as PDF content streams write it: a point for the decimals whatever the user's locale.
std::string PdfNumber(double value, int decimals)
{
    char text[32];
    // Fixed form never uses the locale: 0.5 with 3 decimals gives "0.500".
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

// A number of a PDF object read with a point for the decimals whatever the user's locale (the
// library's own conversion follows the locale).
double PdfNumberValue(QPDFObjectHandle number)
{
    if (number.isInteger())
        return static_cast<double>(number.getIntValue());
    // getRealValue gives the number's text, such as "595.28", which from_chars reads; text it
    // cannot read leaves 0.
    const std::string text = number.getRealValue();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}


void KeepGoingOrStop(const Finishing& finishing)
{
    // An empty keepGoing never stops the work.
    if (finishing.keepGoing && !finishing.keepGoing())
        throw Cancelled();
}

// Draws "Page N of M" before each page's own drawing, which may leave its transformation behind.
void NumberPages(QPDF& document, std::vector<QPDFPageObjectHelper>& pages, const Finishing& finishing)
{
    const PageNumbers& numbers = *finishing.pageNumbers;
    QPDF fontDocument;
    fontDocument.setSuppressWarnings(true);
    fontDocument.processMemoryFile("page numbers", numbers.fontPdf.data(), numbers.fontPdf.size());
    std::vector<QPDFPageObjectHelper> fontPages = QPDFPageDocumentHelper(fontDocument).getAllPages();
    // A font PDF without pages, or whose first page does not hold exactly one font, leaves every
    // page unnumbered.
    if (fontPages.empty())
        return;
    QPDFObjectHandle fonts = fontPages.front().getObjectHandle().getKey("/Resources").getKey("/Font");
    if (!fonts.isDictionary() || fonts.getKeys().size() != 1)
        return;
    QPDFObjectHandle font = fonts.getKey(*fonts.getKeys().begin());
    QPDFObjectHandle widths = font.getKey("/Widths");
    if (!font.getKey("/Encoding").isNameAndEquals("/WinAnsiEncoding") || !widths.isArray() ||
        !font.getKey("/FirstChar").isInteger())
        return;
    // With WinAnsiEncoding, each byte of the number text indexes /Widths at byte minus FirstChar:
    // with FirstChar 32, '1' (49) reads item 17.
    const long long firstChar = font.getKey("/FirstChar").getIntValue();
    // The font is copied into the report document so that the report's pages can refer to it.
    font = document.copyForeignObject(font);

    const std::string fontName = "/DirscribePageNumber";
    for (size_t i = 0; i < pages.size(); ++i) {
        KeepGoingOrStop(finishing);
        // Both numbers start at 1: the third of 12 pages is formatted with 3 and 12.
        const std::string number =
            wxString::Format(numbers.format, static_cast<int>(i + 1), static_cast<int>(pages.size())).utf8_string();
        double width = 0;
        std::string shown;
        for (const char c : number) {
            QPDFObjectHandle glyphWidth = widths.getArrayItem(static_cast<int>(static_cast<unsigned char>(c) - firstChar));
            const double advance = glyphWidth.isNumber() ? PdfNumberValue(glyphWidth) : 0;
            // A character the font lacks, meaning no number in /Widths or a zero width on anything
            // but a space, stops numbering here. Pages already numbered keep their numbers.
            if (!glyphWidth.isNumber() || (c != ' ' && advance == 0))
                return;
            // Widths are in thousandths of the font size: 556 at 8 pt moves on by 4.448 pt.
            width += advance * numbers.sizePt / 1000;
            // The text goes inside a PDF literal string, where parentheses and backslash must be
            // escaped.
            if (c == '(' || c == ')' || c == '\\')
                shown += '\\';
            shown += c;
        }
        QPDFObjectHandle box = pages[i].getMediaBox();
        // A page without a rectangular media box stays unnumbered, and numbering goes on with the
        // next page.
        if (!box.isRectangle())
            continue;
        // The true asks for inherited or shared resources to be copied onto this page, so the font
        // is added to this page alone.
        QPDFObjectHandle resources = pages[i].getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            pages[i].getObjectHandle().replaceKey("/Resources", resources);
        }
        if (!resources.getKey("/Font").isDictionary())
            resources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
        resources.getKey("/Font").replaceKey(fontName, font);
        // The media box's upper x is taken as the page width: a width of 595 and text 40 wide
        // start at 277.5.
        const double pageWidth = PdfNumberValue(box.getArrayItem(2));
        // q and Q keep the grey fill and text state inside this drawing. g sets the grey, Tf the
        // font and size, Td the starting point, and Tj shows the string.
        const std::string drawing = "q " + PdfNumber(numbers.grey, 3) + " g BT " + fontName + " " +
                                    PdfNumber(numbers.sizePt, 2) + " Tf " + PdfNumber((pageWidth - width) / 2, 2) +
                                    " " + PdfNumber(numbers.baselinePt, 2) + " Td (" + shown + ") Tj ET Q\n";
        pages[i].addPageContents(QPDFObjectHandle::newStream(&document, drawing), true);
    }
}

} // namespace

std::shared_ptr<Buffer> FinishPdf(const std::string& pdf, const Finishing& finishing)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", pdf.data(), pdf.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (finishing.pageNumbers)
            NumberPages(document, pages, finishing);
        QPDFObjectHandle catalog = document.getRoot();
        if (finishing.fitFirstPageInOneColumn) {
            // A viewer opening the file shows one column and fits the first page into the window.
            catalog.replaceKey("/PageLayout", QPDFObjectHandle::newName("/OneColumn"));
            if (!pages.empty()) {
                QPDFObjectHandle openAction = QPDFObjectHandle::newArray();
                openAction.appendItem(pages.front().getObjectHandle());
                openAction.appendItem(QPDFObjectHandle::newName("/Fit"));
                catalog.replaceKey("/OpenAction", openAction);
            }
        }
        if (!finishing.language.empty())
            catalog.replaceKey("/Lang", QPDFObjectHandle::newUnicodeString(finishing.language));
        QPDFWriter writer(document);
        // The result stays in memory, for getBufferSharedPointer below.
        writer.setOutputMemory();
        // Streams cairo compressed are copied as they are.
        writer.setDecodeLevel(qpdf_dl_none);
        // Throwing from the progress callback abandons the write and reaches the catch below.
        writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>(
            [&finishing](int) { KeepGoingOrStop(finishing); }));
        writer.write();
        return writer.getBufferSharedPointer();
    } catch (const std::exception&) {
        // Cancellation and every qpdf error end here, so a caller sees only a null pointer.
        return nullptr;
    }
}

bool WriteWholeFile(const wxString& path, const Buffer& bytes)
{
    const wxCharBuffer fileName = path.fn_str();
    // Nothing is opened for an empty document or a path with no usable file name, so no empty file
    // is left behind.
    if (bytes.getSize() == 0 || path.empty() || !fileName.data() || fileName.length() == 0)
        return false;
    std::FILE* file = std::fopen(fileName.data(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.getBuffer(), 1, bytes.getSize(), file) == bytes.getSize();
    // Each step runs even after an earlier one failed, so the file is always closed, and written
    // stays false once any step has failed.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        struct stat status;
        // A failed write leaves a partial file behind, which is removed here.
        if (::stat(fileName.data(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(fileName.data());
    }
    return written;
}


} // namespace pdf_document
