/*
 * Runs the content of a page as a small interpreter that follows the text operators and records
 * where each visible glyph lands. pageGlyphs joins the content streams and hands them to
 * Interpreter::run, which gathers operands until an operator word arrives and passes both to
 * execute. That updates the graphics and text state or calls show, which decodes a string through
 * the current font and appends the glyphs. drawForm calls run again on the same interpreter, so it
 * saves and restores the shared state around the nested content. The Work object is told of
 * operators, glyphs and forms along the way.
 */
#include "pdf_page_glyphs.h"

#include "pdf_font_cache.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <cmath>
#include <memory>

namespace keltora::pdf {

namespace {

// An affine matrix [a b c d e f] as PDF writes them: a point (x y) goes to (ax + cy + e, bx + dy + f).
struct Matrix
{
    // The defaults are the identity, which BT relies on to reset the text matrices.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This matrix, then `then`.
    Matrix operator*(const Matrix& then) const
    {
        // The order of the factors matters: a shift by 2 and then a doubling moves the origin to
        // 4, while the doubling first leaves the shift at 2.
        return {a * then.a + b * then.c, a * then.b + b * then.d, c * then.a + d * then.c, c * then.b + d * then.d,
            e * then.a + f * then.c + then.e, e * then.b + f * then.d + then.f};
    }
    double x(double px, double py) const { return a * px + c * py + e; }
    double y(double px, double py) const { return b * px + d * py + f; }
};

Matrix translation(double x, double y)
{
    return {1, 0, 0, 1, x, y};
}

// One operand of a content stream operator.
struct Operand
{
    // The default kind marks a token that no operator here reads but that still takes up a place
    // among the operands.
    enum Kind { number, string, name, array, other } kind = other;
    double value = 0;
    std::string text;
    // Filled for an array only, with its operands in order.
    std::vector<Operand> items;
};

// Part of the graphics state, so q and Q save and restore it. The text and line matrices are kept
// outside it, in the interpreter.
struct TextState
{
    // Null until Tf finds a font. Strings shown without one are skipped.
    std::shared_ptr<const Font> font;
    double size = 0;
    double characterSpacing = 0;
    double wordSpacing = 0;
    // A factor, not the percentage that Tz states.
    double horizontalScale = 1;
    double leading = 0;
    double rise = 0;
};

struct GraphicsState
{
    Matrix ctm;
    TextState text;
};

// Serves one page and the forms it draws. It keeps references to the work, the font cache and the
// glyph list, so these must outlive it.
class Interpreter
{
public:
    Interpreter(Work& work, FontCache& fonts, std::vector<Glyph>& glyphs)
        : m_work(work)
        , m_fonts(fonts)
        , m_glyphs(glyphs)
    {
    }

    void run(const std::string& content, QPDFObjectHandle resources, int depth)
    {
        auto input = std::make_shared<BufferInputSource>("content stream", content);
        QPDFTokenizer tokenizer;
        // Makes the end of the data arrive as a token of its own, which ends the loop below.
        tokenizer.allowEOF();
        std::vector<Operand> operands;
        std::vector<std::size_t> openArrays;
        for (;;) {
            // The last argument lets a malformed token come back as tt_bad instead of throwing, so
            // the rest of the stream is still read.
            const QPDFTokenizer::Token token = tokenizer.readToken(input, "content stream", true);
            const QPDFTokenizer::token_type_e type = token.getType();
            if (type == QPDFTokenizer::tt_eof)
                break;
            if (operands.size() >= std::size_t(Bounds::operandsPerOperator)) {
                // No operator takes that many: the stream is damaged or hostile here.
                operands.clear();
                // The stored positions point into the operands just cleared and would lie past
                // their end.
                openArrays.clear();
            }
            switch (type) {
            case QPDFTokenizer::tt_integer:
            case QPDFTokenizer::tt_real:
                operands.push_back({Operand::number, std::atof(token.getValue().c_str()), {}, {}});
                break;
            case QPDFTokenizer::tt_string:
                operands.push_back({Operand::string, 0, token.getValue(), {}});
                break;
            case QPDFTokenizer::tt_name:
                operands.push_back({Operand::name, 0, token.getValue(), {}});
                break;
            case QPDFTokenizer::tt_array_open:
                // Remembers where the array's first item will stand. Nested arrays stack up, and
                // the innermost closes first.
                openArrays.push_back(operands.size());
                break;
            case QPDFTokenizer::tt_array_close:
                if (!openArrays.empty()) {
                    Operand list {Operand::array, 0, {}, {}};
                    const auto start = operands.begin() + std::ptrdiff_t(openArrays.back());
                    // For "[(A) -120 (B)]" the three operands after the remembered position move
                    // into one array operand, which takes their place. A closing bracket with no
                    // open array is ignored.
                    list.items.assign(std::make_move_iterator(start), std::make_move_iterator(operands.end()));
                    operands.erase(start, operands.end());
                    openArrays.pop_back();
                    operands.push_back(std::move(list));
                }
                break;
            case QPDFTokenizer::tt_word:
                m_work.countOperator();
                if (token.getValue() == "ID") {
                    // An inline image's data, up to its EI, is no operator.
                    tokenizer.expectInlineImage(input);
                    // After expectInlineImage the next token is the image's data as a whole, which
                    // is dropped here. The EI that follows is read as a word that execute ignores.
                    tokenizer.readToken(input, "content stream", true);
                } else {
                    execute(token.getValue(), operands, resources, depth);
                }
                // Cleared after known and unknown operators alike, so operands do not leak into
                // the next operator. An array left open is forgotten too.
                operands.clear();
                openArrays.clear();
                break;
            case QPDFTokenizer::tt_bad:
                // Counted like an operator, but the operands gathered so far are kept.
                m_work.countOperator();
                break;
            default:
                // A placeholder for other tokens, such as true or null, keeps the operands around
                // it in their places.
                operands.push_back({});
                break;
            }
        }
    }

private:
    static double number(const std::vector<Operand>& operands, std::size_t index)
    {
        // A missing operand or one of another kind reads as 0, so the callers need no checks of
        // their own.
        return index < operands.size() && operands[index].kind == Operand::number ? operands[index].value : 0;
    }

    // Operands are counted from the end, so surplus ones in front do no harm: "9 12 0 Td" moves by
    // 12 and 0. An operator with too few operands does nothing.
    void execute(const std::string& op, const std::vector<Operand>& operands, QPDFObjectHandle resources, int depth)
    {
        TextState& text = state.text;
        const std::size_t n = operands.size();
        if (op == "q") {
            // The limit bounds the memory that a long run of q can take.
            if (m_saved.size() < 4096)
                m_saved.push_back(state);
        } else if (op == "Q") {
            if (!m_saved.empty() && m_saved.size() > m_savedFloor) {
                state = m_saved.back();
                m_saved.pop_back();
            }
        } else if (op == "cm" && n >= 6) {
            // The new matrix stands on the left: it applies first, and the matrix in force before
            // it follows.
            state.ctm = Matrix {number(operands, n - 6), number(operands, n - 5), number(operands, n - 4),
                            number(operands, n - 3), number(operands, n - 2), number(operands, n - 1)}
                * state.ctm;
        } else if (op == "BT") {
            m_textMatrix = m_lineMatrix = Matrix {};
        } else if (op == "Tf" && n >= 2) {
            text.size = number(operands, n - 1);
            // Cleared before the lookup, so that text after a failed Tf is skipped and not read
            // with the previous font's codes and widths.
            text.font = nullptr;
            if (operands[n - 2].kind == Operand::name) {
                QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
                if (fonts.isDictionary()) {
                    QPDFObjectHandle font = fonts.getKey(operands[n - 2].text);
                    if (font.isDictionary())
                        text.font = m_fonts.font(font);
                }
            }
        } else if (op == "Tc" && n >= 1) {
            text.characterSpacing = number(operands, n - 1);
        } else if (op == "Tw" && n >= 1) {
            text.wordSpacing = number(operands, n - 1);
        } else if (op == "Tz" && n >= 1) {
            text.horizontalScale = number(operands, n - 1) / 100;
        } else if (op == "TL" && n >= 1) {
            text.leading = number(operands, n - 1);
        } else if (op == "Ts" && n >= 1) {
            text.rise = number(operands, n - 1);
        } else if (op == "Td" && n >= 2) {
            moveLine(number(operands, n - 2), number(operands, n - 1));
        } else if (op == "TD" && n >= 2) {
            // "0 -14 TD" sets the leading to 14, so a later T* moves down by 14 as well.
            text.leading = -number(operands, n - 1);
            moveLine(number(operands, n - 2), number(operands, n - 1));
        } else if (op == "Tm" && n >= 6) {
            m_textMatrix = m_lineMatrix = Matrix {number(operands, n - 6), number(operands, n - 5),
                number(operands, n - 4), number(operands, n - 3), number(operands, n - 2), number(operands, n - 1)};
        } else if (op == "T*") {
            moveLine(0, -text.leading);
        } else if (op == "Tj" && n >= 1) {
            show(operands[n - 1]);
        } else if (op == "'" && n >= 1) {
            moveLine(0, -text.leading);
            show(operands[n - 1]);
        } else if (op == "\"" && n >= 3) {
            text.wordSpacing = number(operands, n - 3);
            text.characterSpacing = number(operands, n - 2);
            moveLine(0, -text.leading);
            show(operands[n - 1]);
        } else if (op == "TJ" && n >= 1 && operands[n - 1].kind == Operand::array) {
            for (const Operand& item : operands[n - 1].items) {
                // Numbers in the array are thousandths of the font size, and positive ones move
                // back: at size 10 and full horizontal scale, -120 moves the next glyph 1.2
                // forward.
                if (item.kind == Operand::number)
                    m_textMatrix = translation(-item.value / 1000 * text.size * text.horizontalScale, 0) * m_textMatrix;
                else
                    show(item);
            }
        } else if (op == "Do" && n >= 1 && operands[n - 1].kind == Operand::name) {
            drawForm(operands[n - 1].text, resources, depth);
        }
    }

    void moveLine(double x, double y)
    {
        // Moves from the start of the current line, not from the end of the text shown last, so
        // the text matrix is set again from the line matrix.
        m_lineMatrix = translation(x, y) * m_lineMatrix;
        m_textMatrix = m_lineMatrix;
    }

    void show(const Operand& string)
    {
        const TextState& text = state.text;
        if (string.kind != Operand::string || !text.font)
            return;
        // decode appends, so the buffer shared by all strings is emptied first.
        m_decoded.clear();
        text.font->decode(string.text, m_decoded);
        for (FontGlyph& glyph : m_decoded) {
            // Worked out anew for each glyph, because the text matrix moves on at the end of every
            // pass.
            const Matrix onPage = m_textMatrix * state.ctm;
            // The text space's unit along the line and across it, on the page.
            const double alongX = onPage.a;
            const double alongY = onPage.b;
            const double along = std::hypot(alongX, alongY);
            const double across = std::hypot(onPage.c, onPage.d);
            // A space of width 0.5 at size 10, with character spacing 0.2 and word spacing 1,
            // moves the text on by 6.2 before horizontal scaling.
            const double shift
                = (glyph.width * text.size + text.characterSpacing + (glyph.wordSpace ? text.wordSpacing : 0))
                * text.horizontalScale;
            bool visible = false;
            for (const QChar c : glyph.text)
                visible = visible || !c.isSpace();
            // Blank glyphs are not recorded, but they still move the text on below, which leaves
            // the gap between words. Requiring a length above 0 also keeps the divisions by it
            // valid.
            if (visible && along > 0) {
                m_work.countGlyph(glyph.text.size());
                Glyph placed;
                // Moves the text out of the glyph, so its length has to be counted before this.
                placed.text = std::move(glyph.text);
                placed.x = onPage.x(0, text.rise);
                placed.y = onPage.y(0, text.rise);
                placed.directionX = alongX / along;
                placed.directionY = alongY / along;
                // Leaves out character and word spacing, which only the shift includes. The
                // absolute value keeps the width positive for mirrored text or a negative font
                // size.
                placed.advance = std::abs(glyph.width * text.size * text.horizontalScale) * along;
                // Measured across the line, so horizontal stretching does not change it. The
                // height scale differs from 1 only for a Type 3 font.
                placed.size = std::abs(text.size * text.font->heightScale()) * across;
                // Unlike the advance, this includes both spacings, as a space shown here would.
                placed.space = std::abs((text.font->spaceWidth() * text.size + text.characterSpacing + text.wordSpacing)
                                   * text.horizontalScale)
                    * along;
                m_glyphs.push_back(std::move(placed));
            }
            // Done for each glyph, visible or not, in text space before the current transformation
            // applies.
            m_textMatrix = translation(shift, 0) * m_textMatrix;
        }
    }

    void drawForm(const std::string& name, QPDFObjectHandle resources, int depth)
    {
        QPDFObjectHandle objects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
        if (!objects.isDictionary())
            return;
        QPDFObjectHandle form = objects.getKey(name);
        // Only forms hold operators to run. Other objects, such as images, are passed over.
        if (!form.isStream() || !form.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
            return;
        // A form that draws itself goes one level deeper each time, so the depth passed here keeps
        // growing.
        m_work.enterForm(depth + 1);
        const std::shared_ptr<const std::string> content = m_work.streamData(form);
        QPDFObjectHandle dictionary = form.getDict();
        QPDFObjectHandle own = dictionary.getKey("/Resources");
        // Copied whole, so that a font, spacing or transformation set inside the form does not
        // reach the text after it.
        const GraphicsState outer = state;
        const Matrix outerText = m_textMatrix;
        const Matrix outerLine = m_lineMatrix;
        const std::size_t outerFloor = m_savedFloor;
        QPDFObjectHandle matrix = dictionary.getKey("/Matrix");
        if (matrix.isArray() && matrix.getArrayNItems() == 6) {
            double m[6];
            for (int i = 0; i < 6; ++i)
                m[i] = matrix.getArrayItem(i).isNumber() ? matrix.getArrayItem(i).getNumericValue() : 0;
            // The form's matrix applies first, then the transformation in force where the form is
            // drawn.
            state.ctm = Matrix {m[0], m[1], m[2], m[3], m[4], m[5]} * state.ctm;
        }
        // A form cannot restore more states than it saved.
        m_savedFloor = m_saved.size();
        // A form without resources of its own finds its fonts and nested forms in those of the
        // content that draws it.
        run(*content, own.isDictionary() ? own : resources, depth + 1);
        // Drops the states the form saved and did not restore. The floor kept Q from going below
        // this size, so this can only shrink the stack.
        m_saved.resize(m_savedFloor);
        m_savedFloor = outerFloor;
        state = outer;
        m_textMatrix = outerText;
        m_lineMatrix = outerLine;
    }

    GraphicsState state;
    Work& m_work;
    FontCache& m_fonts;
    std::vector<Glyph>& m_glyphs;
    std::vector<GraphicsState> m_saved;
    // Q takes nothing from the stack at or below this size: 0 for the page itself, the size on
    // entry for a form.
    std::size_t m_savedFloor = 0;
    // Where the next glyph goes. m_lineMatrix holds the start of the line, from which the
    // line-moving operators count.
    Matrix m_textMatrix;
    Matrix m_lineMatrix;
    // Kept as a member so that its storage is reused from one string to the next.
    std::vector<FontGlyph> m_decoded;
};

} // namespace

// Contents that are neither a stream nor an array leave the content empty, and the page then has
// no glyphs.
std::vector<Glyph> pageGlyphs(QPDFObjectHandle page, QPDFObjectHandle resources, Work& work, FontCache& fonts)
{
    std::vector<Glyph> glyphs;
    // The page's content: one stream, or an array of streams read as one.
    std::string content;
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isStream()) {
        content = *work.streamData(contents, false);
    } else if (contents.isArray()) {
        const int count = contents.getArrayNItems();
        for (int i = 0; i < count; ++i) {
            const std::shared_ptr<const std::string> piece = work.streamData(contents.getArrayItem(i), false);
            // The same stream may stand many times in the list: the page's whole content is bounded too.
            if (std::int64_t(content.size() + piece->size()) > Bounds::streamBytes)
                throw ReadFailure {QStringLiteral("Page %1 of the PDF document unpacks to more than 64 MB, far more "
                                                  "than a page of text.")
                                       .arg(work.page())};
            content += *piece;
            // Keeps the last token of one stream apart from the first of the next: "ET" and "BT"
            // would otherwise join into one unknown word.
            content += '\n';
        }
    }
    Interpreter interpreter(work, fonts, glyphs);
    interpreter.run(content, resources, 0);
    return glyphs;
}

} // namespace keltora::pdf
