// PDF documents built from the fuzzer's bytes: a well-formed file (objects, a cross-reference
// table that is right, a page tree one or two levels deep) whose fonts (a standard Type 1, one
// with WinAnsi and widths, a Type 0 with a ToUnicode CMap), drawings (Form XObjects drawing each
// other) and page contents (text, position, spacing and state operators, plain or deflated) the
// bytes choose, so that qpdf reads it without repair and our text layer does the work. The reader
// refuses with a plain reason or gives pages laid out as the row splitter expects.
#include "fuzz_byte_source.h"
#include "fuzz_pdf_checks.h"
#include "fuzz_support.h"

#include "formats/pdf/pdf_document_text.h"
#include "formats/pdf/pdf_reading.h"

#include <QByteArray>
#include <QList>

using namespace keltora;
using namespace keltora::fuzz;

namespace {

// Bare and already escaped parentheses are both here, so stringOperand() has to tell them apart.
constexpr std::initializer_list<const char*> words = {"Draft", "Displacement", "TPC", "MTC", "LCF", "(m)", "t", "6.00",
    "20000", "25.5", "-0.80", "1,234.5", "12", "\\(x\\)", "\\\\", "\xe9", ""};

QByteArray number(ByteSource& bytes, int low, int high)
{
    return QByteArray::number(bytes.between(low, high));
}

// A string operand for the font: literal text for the simple fonts, two-byte codes for the Type 0.
QByteArray stringOperand(ByteSource& bytes, bool twoByte)
{
    if (twoByte) {
        QByteArray hex = "<";
        const int glyphs = bytes.between(0, 6);
        // Codes run from 0x0100 to 0x0127, the range that the map from toUnicode() covers, so each
        // glyph has a character. Four digits make a whole two-byte code: 100 is padded to 0100.
        for (int i = 0; i < glyphs; ++i)
            hex += QByteArray::number(0x100 | bytes.below(40), 16).rightJustified(4, '0');
        return hex + ">";
    }
    QByteArray text = QByteArray(bytes.text(words).c_str());
    text.replace('\n', ' ').replace('\r', ' ');
    // An unbalanced parenthesis would end the string early; escape what the word list did not.
    QByteArray escaped;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A parenthesis that follows a backslash counts as escaped already: (m) becomes \\(m\\),
        // while \\(x\\) stays as it is.
        if ((c == '(' || c == ')') && (i == 0 || text[i - 1] != '\\'))
            escaped += '\\';
        escaped += c;
    }
    // A single backslash at the end would escape the closing parenthesis added below and leave the
    // string open, so it is dropped. A pair stands for one backslash and stays.
    if (escaped.endsWith('\\') && !escaped.endsWith("\\\\"))
        escaped.chop(1);
    return "(" + escaped + ")";
}

// The operators of one content stream; `forms` are the drawings it may draw.
QByteArray contentOf(ByteSource& bytes, int forms, int operators)
{
    QByteArray content;
    bool inText = false;
    bool twoByte = false;
    // `operators` is an upper limit; the stream ends sooner when the input is used up.
    for (int i = 0; i < operators && !bytes.exhausted(); ++i) {
        // Values from 15 to 19 have no case and fall to Tj, so about a quarter of the operators
        // show text.
        switch (bytes.below(20)) {
        case 0:
            // One choice toggles between the two, so BT and ET alternate, and the check after the
            // loop closes a text object still open.
            content += inText ? "ET\n" : "BT\n";
            inText = !inText;
            break;
        case 1: {
            const int font = bytes.between(1, 3);
            // /F3 is the Type 0 font in generatedPdf(), so strings change to two-byte codes with
            // it. This number and the font resources there must change together.
            twoByte = font == 3;
            content += "/F" + QByteArray::number(font) + " " + number(bytes, 0, 24) + " Tf\n";
            break;
        }
        case 2:
        case 3:
            content += number(bytes, -50, 400) + " " + number(bytes, -30, 30) + " Td\n";
            break;
        case 4:
            content += "1 0 0 1 " + number(bytes, 0, 595) + " " + number(bytes, 0, 842) + " Tm\n";
            break;
        case 5:
            content += bytes.chance(4) ? QByteArray("T*\n") : QByteArray(number(bytes, 0, 20) + " TL\n");
            break;
        case 6:
            content += "[" + stringOperand(bytes, twoByte) + " " + number(bytes, -3000, 3000) + " "
                + stringOperand(bytes, twoByte) + "] TJ\n";
            break;
        case 7:
            content += stringOperand(bytes, twoByte) + " '\n";
            break;
        case 8:
            content += number(bytes, 0, 5) + " " + number(bytes, 0, 5) + " " + stringOperand(bytes, twoByte) + " \"\n";
            break;
        case 9:
            content += number(bytes, -2, 10) + bytes.pick<QByteArray>({" Tc\n", " Tw\n", " Ts\n", " Tr\n"});
            break;
        case 10:
            content += number(bytes, 0, 200) + " Tz\n";
            break;
        case 11:
            // Saves and restores are not paired, so the reader meets both a Q with nothing saved
            // and a q never restored.
            content += bytes.chance(4) ? "q\n" : "Q\n";
            break;
        case 12:
            // The scales are whole numbers from -2 to 2, so the matrix may mirror the text or,
            // with a 0, flatten it.
            content += number(bytes, -2, 2) + " 0 0 " + number(bytes, -2, 2) + " " + number(bytes, 0, 300) + " "
                + number(bytes, 0, 300) + " cm\n";
            break;
        case 13:
            // With no drawings the range from 1 to `forms` would be empty. The call may also fall
            // inside a text object, as inText is not looked at.
            if (forms > 0)
                content += "/X" + number(bytes, 1, forms) + " Do\n";
            break;
        case 14:
            content += number(bytes, 0, 500) + " " + number(bytes, 0, 800) + " 40 10 re f\n";
            break;
        default:
            content += stringOperand(bytes, twoByte) + " Tj\n";
            break;
        }
    }
    if (inText)
        content += "ET\n";
    return content;
}

// Holds object bodies until document() writes them with their offsets. Numbers given out by
// reserve() must be filled with set() before that, or their objects are written empty.
class PdfWriter
{
public:
    // Object numbers from 1 in the order they are added.
    int add(const QByteArray& body)
    {
        m_objects.push_back(body);
        return int(m_objects.size());
    }
    void set(int number, const QByteArray& body) { m_objects[std::size_t(number - 1)] = body; }
    int reserve() { return add(QByteArray()); }

    static QByteArray stream(const QByteArray& dictionary, const QByteArray& data, bool deflated)
    {
        // qCompress() puts the uncompressed size in four bytes before the zlib data. /FlateDecode
        // expects the zlib data alone, so they are cut off, and /Length counts what is left.
        const QByteArray bytes = deflated ? qCompress(data).mid(4) : data;
        return "<< " + dictionary + (deflated ? " /Filter /FlateDecode" : "") + " /Length "
            + QByteArray::number(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
    }

    QByteArray document(int root) const
    {
        QByteArray out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
        std::vector<qsizetype> offsets;
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            offsets.push_back(out.size());
            out += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + m_objects[i] + "\nendobj\n";
        }
        const qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(qulonglong(m_objects.size() + 1)) + "\n0000000000 65535 f \n";
        // Ten digits and the ten characters after them make the 20 bytes that every entry must
        // have.
        for (qsizetype offset : offsets)
            out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(qulonglong(m_objects.size() + 1)) + " /Root "
            + QByteArray::number(root) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    std::vector<QByteArray> m_objects;
};

// Gives some codes a character of their own, then maps the whole range, so a code may have two
// targets and the reader has to settle on one.
QByteArray toUnicode(ByteSource& bytes)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Fuzz def "
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    const int chars = bytes.between(0, 8);
    cmap += QByteArray::number(chars) + " beginbfchar\n";
    for (int i = 0; i < chars; ++i) {
        cmap += "<" + QByteArray::number(0x100 | bytes.below(40), 16).rightJustified(4, '0') + "> <"
            + QByteArray::number(bytes.pick({0x30, 0x2E, 0x41, 0x20, 0x09, 0xE9, 0xD800}) + bytes.below(10), 16)
                  .rightJustified(4, '0')
            + ">\n";
    }
    // The range runs from <0100> as 0 (0x30) up to <0127> as W (0x30 + 0x27 = 0x57).
    cmap += "endbfchar\n1 beginbfrange\n<0100> <0127> <0030>\nendbfrange\nendcmap end end\n";
    return cmap;
}

QByteArray generatedPdf(ByteSource& bytes)
{
    PdfWriter pdf;
    // The catalog and the root are reserved first and filled last, when the numbers of the pages
    // are known.
    const int catalog = pdf.reserve();
    const int pagesRoot = pdf.reserve();
    const int helvetica = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    QByteArray widths;
    // 32 to 126 is 95 codes, which must match /FirstChar and /LastChar below.
    for (int c = 32; c <= 126; ++c)
        widths += QByteArray::number(bytes.chance(6) ? 500 : bytes.below(1200)) + " ";
    const int times = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding "
                              "/FirstChar 32 /LastChar 126 /Widths ["
        + widths + "] >>");
    const int cmap = pdf.add(PdfWriter::stream("", toUnicode(bytes), bytes.chance(4)));
    // /W gives widths to CIDs 256 and 257 only, the codes 0100 and 0101; the other codes in use
    // take /DW.
    const int descendant = pdf.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Fuzz /CIDSystemInfo << "
                                   "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW "
        + number(bytes, 0, 1000) + " /W [256 [" + number(bytes, 0, 1000) + " " + number(bytes, 0, 1000) + "]] >>");
    const int type0 = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /Fuzz /Encoding /Identity-H /DescendantFonts ["
        + QByteArray::number(descendant) + " 0 R] /ToUnicode " + QByteArray::number(cmap) + " 0 R >>");
    const QByteArray fonts = "/Font << /F1 " + QByteArray::number(helvetica) + " 0 R /F2 " + QByteArray::number(times)
        + " 0 R /F3 " + QByteArray::number(type0) + " 0 R >>";

    // Drawings, each may draw those after it (and, now and then, itself or one before it).
    const int forms = bytes.below(4);
    // All numbers are reserved before any body is written, so a drawing can refer to itself and to
    // later ones.
    std::vector<int> formObjects;
    for (int i = 0; i < forms; ++i)
        formObjects.push_back(pdf.reserve());
    // Lists the drawings from index `from` on, named from /X1 as contentOf() calls them. When none
    // is left, the whole /XObject entry is omitted.
    auto xobjects = [&](int from) {
        QByteArray names;
        for (int i = from; i < forms; ++i)
            names += "/X" + QByteArray::number(i + 1) + " " + QByteArray::number(formObjects[std::size_t(i)]) + " 0 R ";
        return names.isEmpty() ? QByteArray() : QByteArray("/XObject << " + names + ">>");
    };
    for (int i = 0; i < forms; ++i) {
        // i + 1 lists only later drawings, which cannot form a loop; 0 lists all of them, itself
        // included, so calls may go round in circles. contentOf() still picks from all, so it may
        // call a name missing from these resources.
        const int reachable = bytes.chance(1) ? 0 : i + 1;
        pdf.set(formObjects[std::size_t(i)],
            PdfWriter::stream("/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << " + fonts + " "
                    + xobjects(reachable) + " >>",
                contentOf(bytes, forms, bytes.between(1, 30)), bytes.chance(2)));
    }

    const int pages = bytes.between(1, 3);
    const bool nested = bytes.chance(2);
    // 0 is no object's number here and stands for no middle node; it is used only when nested is
    // true.
    const int middle = nested ? pdf.reserve() : 0;
    const int parent = nested ? middle : pagesRoot;
    QByteArray kids;
    for (int i = 0; i < pages; ++i) {
        const int content
            = pdf.add(PdfWriter::stream("", contentOf(bytes, forms, bytes.between(1, 120)), bytes.chance(3)));
        const QByteArray rotate
            = bytes.chance(1) ? QByteArray(" /Rotate " + QByteArray::number(90 * bytes.below(4))) : QByteArray();
        const int page = pdf.add("<< /Type /Page /Parent " + QByteArray::number(parent) + " 0 R /MediaBox [0 0 595 842]"
            + rotate + " /Resources << " + fonts + " " + xobjects(0) + " >> /Contents " + QByteArray::number(content)
            + " 0 R >>");
        kids += QByteArray::number(page) + " 0 R ";
    }
    // /Count is the number of pages below a node, not of its direct children, so the middle node
    // and the root share it even though the root then has one child.
    const QByteArray count = QByteArray::number(pages);
    if (nested) {
        pdf.set(middle,
            "<< /Type /Pages /Parent " + QByteArray::number(pagesRoot) + " 0 R /Kids [" + kids + "] /Count " + count
                + " >>");
        kids = QByteArray::number(middle) + " 0 R";
    }
    pdf.set(pagesRoot, "<< /Type /Pages /Kids [" + kids + "] /Count " + count + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pagesRoot) + " 0 R >>");
    return pdf.document(catalog);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteSource bytes(data, size);
    const QByteArray document = generatedPdf(bytes);
    // The pages are not needed: the checks are made inside the call.
    readCheckedPdfText(document);
    return 0;
}
