// The page layout of placed glyphs: reading direction, lines, and the gaps that separate words
// and cells, measured in the spaces of the glyphs' fonts.
#include "support/test_registry.h"

#include "formats/pdf/pdf_text_layout.h"

#include <QTest>

using keltora::pdf::Glyph;
using keltora::pdf::layoutPageText;

Q_DECLARE_METATYPE(std::vector<keltora::pdf::Glyph>)

namespace {

// A glyph of a 10-point font whose letters are 5 points wide and whose space is 2.5 points.
Glyph glyph(const char* text, double x, double y, double directionX = 1, double directionY = 0)
{
    Glyph g;
    g.text = QString::fromUtf8(text);
    g.x = x;
    g.y = y;
    g.directionX = directionX;
    g.directionY = directionY;
    g.advance = 5;
    g.size = 10;
    g.space = 2.5;
    return g;
}

} // namespace

class PdfTextLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<std::vector<Glyph>>("glyphs");
        QTest::addColumn<QString>("text");
        QTest::newRow("touching letters are a word")
            << std::vector<Glyph> {glyph("a", 0, 0), glyph("b", 5, 0)} << "ab\n";
        // One space (2.5 points) between words; a space and a half or more between cells.
        QTest::newRow("a space's gap is a word break")
            << std::vector<Glyph> {glyph("a", 0, 0), glyph("b", 7.5, 0)} << "a b\n";
        QTest::newRow("a wider gap is a cell break")
            << std::vector<Glyph> {glyph("a", 0, 0), glyph("b", 9.5, 0)} << "a\tb\n";
        QTest::newRow("drawn out of order, read left to right")
            << std::vector<Glyph> {glyph("b", 40, 0), glyph("a", 0, 0)} << "a\tb\n";
        QTest::newRow("lines top to bottom, a baseline a little off stays on its line")
            << std::vector<Glyph> {glyph("c", 0, 0), glyph("a", 0, 20), glyph("b", 5, 21)} << "ab\nc\n";
        QTest::newRow("a letter overprinted for bold is one letter")
            << std::vector<Glyph> {glyph("a", 0, 0), glyph("a", 0.3, 0), glyph("b", 5, 0)} << "ab\n";
        // Text running up the page (a table turned a quarter) reads the right way up: its tops
        // point left, so the line further left comes first.
        QTest::newRow("text turned a quarter")
            << std::vector<Glyph> {glyph("a", 100, 0, 0, 1), glyph("b", 100, 5, 0, 1), glyph("c", 80, 0, 0, 1)}
            << "c\nab\n";
        QTest::newRow("a diagonal stamp is left out")
            << std::vector<Glyph> {glyph("a", 0, 0), glyph("b", 5, 0), glyph("x", 20, 20, 0.7071, 0.7071)} << "ab\n";
        QTest::newRow("no glyphs") << std::vector<Glyph> {} << "";
    }

    void layout()
    {
        QFETCH(std::vector<Glyph>, glyphs);
        QFETCH(QString, text);
        QCOMPARE(layoutPageText(glyphs), text);
    }
};

KELTORA_TEST(PdfTextLayoutTest)
#include "tst_pdf_text_layout.moc"
