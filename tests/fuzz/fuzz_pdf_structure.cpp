// Well-formed PDF documents built from the fuzzer's bytes, through the PDF reader. Random bytes
// mostly stop in qpdf's repair of the file; here every document has a correct cross-reference
// table, a page tree, fonts of each kind the reader knows (standard and custom encodings,
// /ToUnicode CMaps, Identity-H CID fonts with /W widths, Type 3) and content streams of text
// operators, drawings (form XObjects) and graphics state, so the fuzzer works on the text layer.
// Never a crash or a hang; a refusal has a plain reason; the text read is laid out as the row
// splitter expects; reading the same document twice gives the same text.
#include "fuzz_pdf_checks.h"
#include "fuzz_support.h"

#include "formats/pdf/pdf_document_text.h"
#include "formats/pdf/pdf_reading.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <array>
#include <string>
#include <vector>

using namespace keltora;
using namespace keltora::fuzz;

namespace {

// The order matters because font() casts a number from 0 to 4 to this type, so a new kind also
// needs that range widened and a case of its own.
enum class FontKind { standard, differences, toUnicode, identityH, type3 };

// The kind is kept beside the object number because content() needs it to write strings in codes
// of the width the font expects.
struct GeneratedFont
{
    FontKind kind;
    int object;
};

// Collects object bodies in memory and works out the file offsets only at the end, so objects may
// refer to each other in any order. document() adds to the members and never clears them, so an
// instance serves for one document.
class PdfGenerator
{
public:
    explicit PdfGenerator(FuzzedDataProvider& input)
        : m_in(input)
    {
    }

    // Fonts come first because drawings and pages list them all in their resources, then the
    // drawings, which pages may call, then the page tree. The catalog is added last and its number
    // goes to the trailer.
    std::string document()
    {
        // At least one font is needed: content() takes m_fonts.front() and picks an index up to
        // size() - 1.
        const int fontCount = m_in.ConsumeIntegralInRange(1, 3);
        for (int i = 0; i < fontCount; ++i)
            m_fonts.push_back(font());
        const int formCount = m_in.ConsumeIntegralInRange(0, 2);
        for (int i = 0; i < formCount; ++i)
            m_forms.push_back(form(i));
        // The number is taken before the root has a body, since each child names its parent while
        // the root's /Kids needs the children's numbers. The body is set once the loop below has
        // collected them.
        const int pagesRoot = reserve();
        std::vector<int> kids;
        const int pageCount = m_in.ConsumeIntegralInRange(1, 4);
        // Pages straight under the root, or each under an intermediate node of its own.
        const bool nested = m_in.ConsumeBool();
        for (int i = 0; i < pageCount; ++i) {
            if (!nested) {
                kids.push_back(page(pagesRoot));
                continue;
            }
            // The same circle one level down: the leaf needs the node's number for /Parent, and
            // the node needs the leaf's for /Kids. Each node holds one leaf, so its /Count is 1
            // and the root's /Count is still pageCount.
            const int node = reserve();
            const int leaf = page(node);
            set(node, "<< /Type /Pages /Parent " + ref(pagesRoot) + " /Kids [" + ref(leaf) + "] /Count 1 >>");
            kids.push_back(node);
        }
        std::string kidList;
        for (int kid : kids)
            kidList += ref(kid) + " ";
        set(pagesRoot, "<< /Type /Pages /Kids [" + kidList + "] /Count " + std::to_string(pageCount) + " >>");
        const int catalog = add("<< /Type /Catalog /Pages " + ref(pagesRoot) + " >>");
        return serialise(catalog);
    }

private:
    // Appends an empty body and gives its number, counted from 1 because object 0 heads the free
    // list in the cross-reference table. A reserved number has to be given a body with set()
    // before serialise() runs, or an empty object is written.
    int reserve()
    {
        m_objects.emplace_back();
        return int(m_objects.size());
    }
    // The number must come from reserve() or add(), as it is used as an index without a check:
    // object 1 is element 0.
    void set(int object, std::string body) { m_objects[std::size_t(object - 1)] = std::move(body); }
    int add(std::string body)
    {
        const int object = reserve();
        set(object, std::move(body));
        return object;
    }
    // The generation is 0 throughout, matching the "0 obj" headers and the table entries that
    // serialise() writes.
    static std::string ref(int object) { return std::to_string(object) + " 0 R"; }

    // A stream object, inflated or stored deflated.
    int stream(const std::string& dictionary, const std::string& data)
    {
        if (!m_in.ConsumeBool())
            return add("<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data
                + "\nendstream");
        // compressBound() gives the most that deflating this much data can need, so the buffer is
        // large enough for compress2() whatever the data is.
        uLongf packedSize = compressBound(uLong(data.size()));
        std::string packed(packedSize, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(data.data()),
            uLong(data.size()), 6);
        // compress2() has put the number of bytes it wrote into packedSize. Without the cut, the
        // unused zero bytes would be stored and counted in /Length, which is the size of the data
        // as stored, not as inflated.
        packed.resize(packedSize);
        return add("<< " + dictionary + " /Filter /FlateDecode /Length " + std::to_string(packed.size())
            + " >>\nstream\n" + packed + "\nendstream");
    }

    // Gives the operand as text. When the input is used up, ConsumeIntegralInRange returns its
    // minimum, so the test below succeeds and the first value of the list, 1e30, is what comes
    // back.
    std::string number(double low, double high)
    {
        // Mostly ordinary values, now and then one far outside what a page holds.
        if (m_in.ConsumeIntegralInRange(0, 15) == 0)
            return m_in.PickValueInArray({"1e30", "-1e30", "0", "-0.0001", "99999999"});
        // std::to_string writes six decimals and no exponent, so 0.0001, the smallest bound passed
        // in for a font matrix, is still 0.000100 and not zero.
        return std::to_string(m_in.ConsumeFloatingPointInRange(low, high));
    }

    // Mixes ordinary names with ones that need other handling: a code point spelt out in /uni20AC,
    // a ligature, a name such as /g123 that tells nothing of its character, and /.notdef.
    std::string glyphName()
    {
        return m_in.PickValueInArray({"/A", "/B", "/zero", "/one", "/comma", "/period", "/space", "/parenleft",
            "/parenright", "/eacute", "/uni20AC", "/g123", "/fi", "/minus", "/.notdef", "/udieresis"});
    }

    // Maps codes of one or two bytes to characters, first singly (bfchar) and then by range
    // (bfrange). The count before each section is the number of lines that follow, and it may be
    // 0.
    std::string toUnicodeCMap(bool twoByte)
    {
        // Cuts the value to the width of the map's codes, so 0xffff closes the codespace as <FF>
        // or <FFFF>, and 0x1234 in a one-byte map becomes <34>.
        auto code = [&](unsigned value) {
            char text[8];
            std::snprintf(text, sizeof text, twoByte ? "%04X" : "%02X", value & (twoByte ? 0xffffu : 0xffu));
            return std::string("<") + text + ">";
        };
        std::string map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                          "1 begincodespacerange "
            + code(0) + " " + code(0xffff) + " endcodespacerange\n";
        const int chars = m_in.ConsumeIntegralInRange(0, 8);
        map += std::to_string(chars) + " beginbfchar\n";
        // Setting bit 0x20 in the target keeps it out of the control characters below a space:
        // 0x0009, a tab, becomes 0x0029.
        for (int i = 0; i < chars; ++i)
            map += code(m_in.ConsumeIntegral<uint16_t>()) + " " + code(m_in.ConsumeIntegral<uint16_t>() | 0x20) + "\n";
        map += "endbfchar\n";
        const int ranges = m_in.ConsumeIntegralInRange(0, 4);
        map += std::to_string(ranges) + " beginbfrange\n";
        for (int i = 0; i < ranges; ++i) {
            const unsigned first = m_in.ConsumeIntegral<uint8_t>();
            // The sum can pass 255. In a one-byte map 250 + 40 = 290 (0x122) is cut to <22>, so
            // the line reads <FA> <22> and the range ends below its start.
            const unsigned last = first + m_in.ConsumeIntegralInRange(0, 40);
            map += code(first) + " " + code(last) + " <00" + (twoByte ? "41" : "30") + ">\n";
        }
        map += "endbfrange\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
        return map;
    }

    // Gives a PDF array of exactly `count` widths. Callers that write /FirstChar and /LastChar
    // must pass the number of codes between them, both included.
    std::string widths(int count)
    {
        std::string list = "[";
        for (int i = 0; i < count; ++i)
            list += std::to_string(m_in.ConsumeIntegralInRange(0, 1200)) + " ";
        return list + "]";
    }

    GeneratedFont font()
    {
        const auto kind = FontKind(m_in.ConsumeIntegralInRange(0, 4));
        // Picked before the switch, so it takes input for every kind, even Type 3, which has no
        // /BaseFont.
        const std::string base = m_in.PickValueInArray(
            {"/Helvetica", "/Times-Roman", "/Courier-Bold", "/Symbol", "/ZapfDingbats", "/ArialMT"});
        switch (kind) {
        case FontKind::standard: {
            std::string encoding;
            if (m_in.ConsumeBool())
                encoding = std::string(" /Encoding ")
                    + m_in.PickValueInArray({"/WinAnsiEncoding", "/MacRomanEncoding", "/StandardEncoding", "/Bogus"});
            return {kind, add("<< /Type /Font /Subtype /Type1 /BaseFont " + base + encoding + " >>")};
        }
        // In /Differences a number sets the code for the name after it, and further names take the
        // next codes: "250 /A /B" names 250 and 251. Runs are drawn independently, so they may
        // overlap, or pass 255 when they start close to it.
        case FontKind::differences: {
            std::string differences;
            const int runs = m_in.ConsumeIntegralInRange(1, 4);
            for (int run = 0; run < runs; ++run) {
                differences += std::to_string(m_in.ConsumeIntegral<uint8_t>()) + " ";
                const int names = m_in.ConsumeIntegralInRange(1, 6);
                for (int i = 0; i < names; ++i)
                    differences += glyphName() + " ";
            }
            // first to first + 95 is 96 codes, the number of widths written. With first at 64 the
            // widths cover 64 to 159, while the differences may name codes outside that span.
            const int first = m_in.ConsumeIntegralInRange(0, 64);
            return {kind,
                add("<< /Type /Font /Subtype /Type1 /BaseFont " + base
                    + " /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [" + differences
                    + "] >> /FirstChar " + std::to_string(first) + " /LastChar " + std::to_string(first + 95)
                    + " /Widths " + widths(96) + " >>")};
        }
        case FontKind::toUnicode: {
            const int cmap = stream("", toUnicodeCMap(false));
            return {kind,
                add("<< /Type /Font /Subtype /TrueType /BaseFont " + base + " /ToUnicode " + ref(cmap)
                    + " /FirstChar 32 /LastChar 127 /Widths " + widths(96) + " >>")};
        }
        // Codes are two bytes and, with Identity-H, are the CIDs themselves. The widths and the
        // CID system belong to the descendant font, which is added first so that the Type 0 font
        // can refer to it.
        case FontKind::identityH: {
            std::string w = "[";
            const int entries = m_in.ConsumeIntegralInRange(0, 4);
            for (int i = 0; i < entries; ++i) {
                const int first = m_in.ConsumeIntegralInRange(0, 2000);
                // /W has two forms: "10 [500 600]" gives CIDs 10 and 11 a width each, and "10 40
                // 500" gives one width to all from 10 to 40. Entries are neither sorted nor kept
                // apart, so they may overlap; CIDs in none of them take /DW.
                if (m_in.ConsumeBool())
                    w += std::to_string(first) + " " + widths(m_in.ConsumeIntegralInRange(1, 5)) + " ";
                else
                    w += std::to_string(first) + " " + std::to_string(first + m_in.ConsumeIntegralInRange(0, 300)) + " "
                        + std::to_string(m_in.ConsumeIntegralInRange(0, 1000)) + " ";
            }
            w += "]";
            const int descendant = add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + base
                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW "
                + std::to_string(m_in.ConsumeIntegralInRange(0, 1000)) + " /W " + w + " >>");
            std::string toUnicode;
            // Without this map the font itself says nothing of which characters its codes stand
            // for, so both cases are generated.
            if (m_in.ConsumeBool())
                toUnicode = " /ToUnicode " + ref(stream("", toUnicodeCMap(true)));
            return {kind,
                add("<< /Type /Font /Subtype /Type0 /BaseFont " + base + " /Encoding /Identity-H /DescendantFonts ["
                    + ref(descendant) + "]" + toUnicode + " >>")};
        }
        case FontKind::type3: {
            // d1 declares an advance of 500 and a bounding box, then the procedure fills a
            // rectangle. /A and /B share it; the other names that glyphName() may give have no
            // procedure.
            const int procedure = stream("", "500 0 0 0 400 600 d1 0 0 400 600 re f");
            std::string differences;
            // At least one name keeps /LastChar from falling below /FirstChar: three names give
            // codes 65 to 67 and three widths.
            const int names = m_in.ConsumeIntegralInRange(1, 4);
            for (int i = 0; i < names; ++i)
                differences += glyphName() + " ";
            return {kind,
                add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 600] /FontMatrix [" + number(0.0001, 0.01)
                    + " 0 0 " + number(0.0001, 0.01) + " 0 0] /CharProcs << /A " + ref(procedure) + " /B "
                    + ref(procedure) + " >> /Encoding << /Differences [65 " + differences
                    + "] >> /FirstChar 65 /LastChar " + std::to_string(65 + names - 1) + " /Widths " + widths(names)
                    + " >>")};
        }
        }
        // Every case above returns, and the cast gives only those five kinds, so this is here to
        // give the function a result on every path.
        return {FontKind::standard, add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")};
    }

    // Writes a string operand in hexadecimal or literal form. A Type 0 font always gets the
    // hexadecimal form, and the || then skips the ConsumeBool().
    std::string textString(FontKind kind)
    {
        const int length = m_in.ConsumeIntegralInRange(0, 24);
        if (kind == FontKind::identityH || m_in.ConsumeBool()) {
            std::string hex = "<";
            // Two bytes for each two-byte code, so no code is left half written: a length of 3
            // gives six bytes, or twelve digits. A length of 0 gives the empty string "<>".
            const int units = kind == FontKind::identityH ? 2 * length : length;
            for (int i = 0; i < units; ++i) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02X", m_in.ConsumeIntegral<uint8_t>());
                hex += digits;
            }
            return hex + ">";
        }
        std::string literal = "(";
        for (int i = 0; i < length; ++i) {
            // Digits, letters and separators as tables have them, and the escapes of a literal.
            switch (m_in.ConsumeIntegralInRange(0, 5)) {
            case 0:
                literal += char('0' + m_in.ConsumeIntegralInRange(0, 9));
                break;
            case 1:
                literal += char('A' + m_in.ConsumeIntegralInRange(0, 25));
                break;
            case 2:
                literal += m_in.PickValueInArray({" ", ",", ".", "-", "  "});
                break;
            case 3:
                // Escapes that are already complete: "\\101" is the octal code of A, and a
                // backslash before a line break joins the lines and adds no character.
                literal += m_in.PickValueInArray({"\\(", "\\)", "\\\\", "\\n", "\\101", "\\\n"});
                break;
            default:
                literal += char(m_in.ConsumeIntegralInRange(0x20, 0xff));
                // A raw parenthesis could end the string early or leave it open, and a raw
                // backslash would take the next character into an escape, so each gets a backslash
                // in front.
                if (literal.back() == '(' || literal.back() == ')' || literal.back() == '\\')
                    literal.insert(literal.size() - 1, "\\");
                break;
            }
        }
        return literal + ")";
    }

    // Text operators and their operands; the first `formsCallable` drawings may be called.
    std::string content(int formsCallable)
    {
        std::string ops;
        // Starts as the kind of /F0 although no Tf has been written yet, so text may also be shown
        // before any font is set.
        FontKind current = m_fonts.front().kind;
        const int count = m_in.ConsumeIntegralInRange(1, 120);
        bool inText = false;
        // Without the check for remaining bytes, an exhausted input would give choice 0 every time
        // and fill the rest of the stream with BT.
        for (int i = 0; i < count && m_in.remaining_bytes() > 0; ++i) {
            switch (m_in.ConsumeIntegralInRange(0, 17)) {
            case 0:
                // BT and ET are chosen freely, so text objects may nest or end without a start;
                // inText only remembers which of the two came last.
                ops += "BT\n";
                inText = true;
                break;
            case 1:
                ops += "ET\n";
                inText = false;
                break;
            case 2: {
                const std::size_t index = m_in.ConsumeIntegralInRange<std::size_t>(0, m_fonts.size() - 1);
                // Strings written from here on must follow the new font's code width.
                current = m_fonts[index].kind;
                ops += "/F" + std::to_string(index) + " " + number(-2, 40) + " Tf\n";
                break;
            }
            case 3:
                ops += number(-600, 600) + " " + number(-800, 800) + " Td\n";
                break;
            case 4:
                ops += number(-50, 50) + " " + number(-50, 50) + " TD\n";
                break;
            case 5:
                ops += number(-2, 2) + " " + number(-2, 2) + " " + number(-2, 2) + " " + number(-2, 2) + " "
                    + number(0, 600) + " " + number(0, 800) + " Tm\n";
                break;
            case 6:
                ops += "T*\n";
                break;
            case 7:
                ops += number(-20, 40) + " " + m_in.PickValueInArray({"TL", "Tc", "Tw", "Tz", "Ts", "Tr"}) + "\n";
                break;
            case 8:
            case 9:
                ops += textString(current) + " Tj\n";
                break;
            case 10: {
                std::string array = "[";
                // Numbers in a TJ array are thousandths of the font size, taken off the position:
                // at size 10, -3000 moves 30 units to the right, a gap as wide as one between
                // columns.
                const int parts = m_in.ConsumeIntegralInRange(1, 6);
                for (int part = 0; part < parts; ++part)
                    array += m_in.ConsumeBool() ? textString(current) : number(-3000, 3000);
                ops += array + "] TJ\n";
                break;
            }
            case 11:
                ops += textString(current) + " '\n";
                break;
            case 12:
                ops += number(-5, 5) + " " + number(-5, 5) + " " + textString(current) + " \"\n";
                break;
            case 13:
                // q and Q are chosen independently, so the state may be restored more often than
                // it was saved, or left saved at the end.
                ops += "q\n";
                break;
            case 14:
                ops += "Q\n";
                break;
            case 15:
                ops += number(-2, 2) + " " + number(-2, 2) + " " + number(-2, 2) + " " + number(-2, 2) + " "
                    + number(-300, 300) + " " + number(-300, 300) + " cm\n";
                break;
            case 16:
                // Besides keeping calls out of text objects, this guards the range: with no
                // drawing callable it would be 0 to -1, on which ConsumeIntegralInRange aborts.
                if (formsCallable > 0 && !inText)
                    ops += "/X" + std::to_string(m_in.ConsumeIntegralInRange(0, formsCallable - 1)) + " Do\n";
                break;
            default:
                // An operator the text layer does not know, with its operand.
                ops += number(0, 1) + " " + m_in.PickValueInArray({"g", "w", "BX", "gs", "sh", "zz"}) + "\n";
                break;
            }
        }
        // Half of the text objects still open are left so, to take the reader to the end of a
        // stream inside one.
        if (inText && m_in.ConsumeBool())
            ops += "ET\n";
        return ops;
    }

    // The name is the index in m_fonts, the same index content() writes before Tf, so every font
    // it selects exists.
    std::string fontResources() const
    {
        std::string fonts = "/Font <<";
        for (std::size_t i = 0; i < m_fonts.size(); ++i)
            fonts += " /F" + std::to_string(i) + " " + ref(m_fonts[i].object);
        return fonts + " >>";
    }

    // `callable` must not exceed m_forms.size(), and should be the value given to content(), so
    // that each drawing called has an entry here.
    std::string formResources(int callable) const
    {
        std::string forms = " /XObject <<";
        for (int i = 0; i < callable; ++i)
            forms += " /X" + std::to_string(i) + " " + ref(m_forms[std::size_t(i)]);
        return forms + " >>";
    }

    // A drawing that may call the ones made before it (a chain of nested drawings).
    int form(int index)
    {
        // index equals the number of drawings already made: the first can call none and the second
        // only /X0. Calls therefore cannot form a loop, and the deepest chain is page, /X1, /X0.
        const std::string data = content(index);
        return stream("/Type /XObject /Subtype /Form /BBox [0 0 600 800] /Matrix [1 0 0 1 " + number(-100, 100) + " "
                + number(-100, 100) + "] /Resources << " + fontResources() + formResources(index) + " >>",
            data);
    }

    int page(int parent)
    {
        const int contents = stream("", content(int(m_forms.size())));
        // 45 is no multiple of 90, as /Rotate requires, and -90 is a negative turn.
        const std::string rotate = m_in.PickValueInArray({"0", "90", "180", "270", "45", "-90"});
        return add("<< /Type /Page /Parent " + ref(parent) + " /MediaBox [0 0 " + number(100, 1200) + " "
            + number(100, 1200) + "] /Rotate " + rotate + " /Resources << " + fontResources()
            + formResources(int(m_forms.size())) + " >> /Contents " + ref(contents) + " >>");
    }

    std::string serialise(int catalog) const
    {
        std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            // Taken before the header is appended, because a table entry must point at the
            // object's number.
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + m_objects[i] + "\nendobj\n";
        }
        const std::size_t xref = out.size();
        // The count is one more than the objects, for entry 0, the head of the free list.
        out += "xref\n0 " + std::to_string(m_objects.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets) {
            char entry[24];
            // Each entry must be exactly 20 bytes, since readers find one by multiplying: ten
            // digits, a space, five digits, a space, n, a space and a line feed. With the closing
            // null that is 21 of the buffer's 24.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            out += entry;
        }
        out += "trailer\n<< /Size " + std::to_string(m_objects.size() + 1) + " /Root " + ref(catalog)
            + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return out;
    }

    // Held by reference, so the provider must outlive the generator.
    FuzzedDataProvider& m_in;
    // Bodies without their "obj" wrapper; object n is element n - 1, so elements must not be
    // removed or reordered.
    std::vector<std::string> m_objects;
    std::vector<GeneratedFont> m_fonts;
    std::vector<int> m_forms;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string document = PdfGenerator(input).document();
    // The size is passed because deflated streams may hold zero bytes, at which a plain C string
    // would end.
    const QByteArray bytes(document.data(), qsizetype(document.size()));
    const QStringList first = readCheckedPdfText(bytes);
    // A refusal comes back as text too, so this also requires the second reading to refuse for the
    // same reason.
    check(readCheckedPdfText(bytes) == first, "the same document reads the same twice",
        first.join(QLatin1Char('|')).left(200));
    return 0;
}
