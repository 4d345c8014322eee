/*
 * Lays out the draft survey report as a list of measured blocks and paints it page by page onto
 * either a PDF writer or a printer. Gathering turns a snapshot of the survey into plain display
 * data; building or painting then registers the fonts, decodes the logo and hands a begun painter
 * to one shared routine. That routine first fills a body with blocks, then assigns each block a
 * page and a top edge, and only then draws, because the footer needs the page total. Measurements
 * are in points, and a canvas converts them to device units. Blocks hold copies of what they draw,
 * since they are drawn long after the functions that made them have returned.
 */
#include "draft_report_pdf.h"

#include "calculation/survey_reading_warnings.h"
#include "common/asset_paths.h"
#include "common/errors.h"
#include "report/cargo_uncertainty_text.h"
#include "report/pdf_info_update.h"
#include "report/report_layout.h"
#include "workspace/survey_model.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <span>

namespace keltora {

namespace {

// Colours of the printed report.
using namespace reportColours;

// A4 portrait in points, with the report's margins.
constexpr double pageWidth = 595.28;
// The width left between the two side margins is 595.28 - 36 - 36 = 523.28 points; the column
// arithmetic below starts from that figure.
constexpr double pageHeight = 841.89;
constexpr double marginLeft = 36;
constexpr double marginRight = 36;
constexpr double marginTop = 26;
constexpr double marginBottom = 24;
constexpr double contentWidth = pageWidth - marginLeft - marginRight;

// The writer's resolution: fine enough that text metrics are exact at every size.
constexpr int resolution = 1200;

// The header takes 34 points for the logo row, 8 of space and a 1.5 point rule, 43.5 in all, so
// the body starts at 26 + 43.5 = 69.5. These parts must agree with the offsets that header() draws
// at, or the body would overlap the rule.
constexpr double headerRow = 34;
constexpr double headerHeight = headerRow + 8 + 1.5;
// The footer is a 1 point rule, 7 of space and an 11 point text row, 19 in all. The body therefore
// ends at 841.89 - 24 - 19 = 798.89 and has 729.39 points of height on a page.
constexpr double footerRow = 11;
constexpr double footerHeight = 1 + 7 + footerRow;
constexpr double bodyTop = marginTop + headerHeight;
constexpr double bodyBottom = pageHeight - marginBottom - footerHeight;

const QString dash = QStringLiteral("—");
const QColor amberText {0x9A, 0x5B, 0x00};

// The family names under which the two font files were registered, once per file content. The
// files themselves are the keys (shared, not copied): hashing them is cheaper than a digest.
QString registeredFamily(const QByteArray& fontFile, const char* which)
{
    // The lock spans both the lookup and the registration, so two threads asking for the same new
    // font file cannot both register it. It also guards the static map itself.
    static QMutex mutex;
    static QHash<QByteArray, QString> families;
    const QByteArray& key = fontFile;
    QMutexLocker lock(&mutex);
    const auto found = families.constFind(key);
    if (found != families.constEnd())
        return *found;
    // A negative id means that the font data was refused. That and a font without a family name
    // both end in the exception below, before anything is stored, so a later call with the same
    // bytes tries again.
    const int id = QFontDatabase::addApplicationFontFromData(fontFile);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        throw OperationError(QStringLiteral("The %1 PDF font could not be loaded.").arg(QLatin1String(which)));
    // Only the first family name is kept; `which` plays no part in the key and serves the error
    // message alone.
    families.insert(key, names.first());
    return names.first();
}

// One run of text: a font, a colour and the text.
struct Run
{
    QString text;
    double size = 10;
    bool bold = false;
    QColor colour = darkBlue;
};

// Draws on the device in points; the painter works in device units, `unitsPerPoint` to a point.
class Canvas
{
public:
    // The painter is borrowed and must already be active on its device, because the font metrics
    // are taken from that device. The two family names are those returned by registeredFamily.
    Canvas(QPainter* painter, double unitsPerPoint, QString regular, QString bold)
        : m_painter(painter)
        , m_unitsPerPoint(unitsPerPoint)
        , m_regular(std::move(regular))
        , m_bold(std::move(bold))
    {
    }

    // Both measuring and drawing get their font here, so a width measured during layout is the
    // width that is drawn. A setting changed in only one of those paths would make wrapped or
    // fitted text miss its box.
    QFont font(double size, bool bold) const
    {
        QFont f(bold ? m_bold : m_regular);
        // A style name, when one is set, takes precedence over the weight in Qt's font matching,
        // so it is cleared to let the bold flag decide.
        f.setStyleName(QString());
        f.setBold(bold);
        f.setPointSizeF(size);
        f.setKerning(true);
        // Any letter spacing turns ligatures off, so "fl" stays two letters for text extraction
        // and search; a 64th of a device unit does not move a glyph visibly.
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
        return f;
    }

    // Widths and line heights in points, measured on the writer itself.
    double width(const Run& run) const
    {
        // The metrics are in device units and are divided back to points. At 1200 units to the
        // inch a point is 16.67 units, so an advance of 1,000 units is 60 points.
        return metrics(run.size, run.bold).horizontalAdvance(run.text) / m_unitsPerPoint;
    }
    double ascent(const Run& run) const { return metrics(run.size, run.bold).ascent() / m_unitsPerPoint; }
    double lineHeight(double size, bool bold = false) const { return metrics(size, bold).height() / m_unitsPerPoint; }

    // The run with its baseline at (x, baseline).
    void text(const Run& run, double x, double baseline) const
    {
        // Font and pen are set on each call, as the other drawing methods do with their pen and
        // brush. No block depends on what the previous one left in the painter.
        m_painter->setFont(font(run.size, run.bold));
        m_painter->setPen(run.colour);
        m_painter->drawText(QPointF(x, baseline) * m_unitsPerPoint, run.text);
    }
    // The run inside a box, aligned horizontally, its line box at the box's top.
    void text(const Run& run, const QRectF& box, Qt::Alignment alignment) const
    {
        m_painter->setFont(font(run.size, run.bold));
        m_painter->setPen(run.colour);
        // The vertical alignment is fixed to the top, so callers centre text themselves by moving
        // the box: a row 22 high with a line height of 12 passes a box that starts 5 points down.
        m_painter->drawText(scaled(box), int(alignment | Qt::AlignTop | Qt::TextSingleLine), run.text);
    }
    // The run shrunk, if needed, to fit the width.
    void fittedText(Run run, const QRectF& box, Qt::Alignment alignment) const
    {
        // The size drops by half a point until the run fits or reaches 5, so a 10 point run takes
        // at most ten steps. A run still too wide at 5 is drawn at 5. The run is taken by value,
        // which leaves the caller's copy at its own size.
        while (run.size > 5 && width(run) > box.width())
            run.size -= 0.5;
        text(run, box, alignment);
    }

    void fill(const QRectF& box, const QColor& colour, double radius = 0) const
    {
        // Without this the pen of an earlier text or outline would draw a border around the filled
        // box.
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(colour);
        if (radius > 0)
            m_painter->drawRoundedRect(scaled(box), radius * m_unitsPerPoint, radius * m_unitsPerPoint);
        else
            m_painter->drawRect(scaled(box));
    }
    void outline(const QRectF& box, const QColor& colour, double lineWidth, double radius) const
    {
        m_painter->setPen(QPen(colour, lineWidth * m_unitsPerPoint));
        // The brush is cleared so that an outline drawn over a filled box, as the cargo box does,
        // leaves the fill and its colour visible.
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRoundedRect(scaled(box), radius * m_unitsPerPoint, radius * m_unitsPerPoint);
    }
    void image(const QImage& picture, const QRectF& box) const
    {
        // A null picture has a zero size to scale from, so nothing is drawn and the space in the
        // header stays blank.
        if (picture.isNull())
            return;
        // The picture keeps its proportions and is centred: one of 300 × 150 in a 34 point square
        // becomes 34 × 17, with 8.5 points free above and below.
        const QSizeF fitted = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
            fitted.width(), fitted.height());
        m_painter->drawImage(scaled(target), picture);
    }

private:
    QRectF scaled(const QRectF& box) const
    {
        return QRectF(box.topLeft() * m_unitsPerPoint, box.size() * m_unitsPerPoint);
    }

    // The metrics of a font on the writer, made once per size and weight (the report measures a
    // few sizes hundreds of times).
    const QFontMetricsF& metrics(double size, bool bold) const
    {
        // The size is compared as an exact double. That works because the sizes are whole or half
        // points, which binary floating point holds exactly, so repeated subtraction of 0.5 meets
        // the same keys again.
        const auto key = std::make_pair(size, bold);
        auto found = m_metrics.find(key);
        if (found == m_metrics.end())
            found = m_metrics.emplace(key, QFontMetricsF(font(size, bold), m_painter->device())).first;
        // The reference stays valid when further fonts are added, since std::map does not move its
        // elements on insertion.
        return found->second;
    }

    QPainter* m_painter;
    double m_unitsPerPoint;
    QString m_regular;
    QString m_bold;
    // Filled from const methods, hence mutable. It has no lock, so one canvas belongs to one
    // thread; paintReport makes its own for each report.
    mutable std::map<std::pair<double, bool>, QFontMetricsF> m_metrics;
};

// One piece of the body: its height, whether it must stay on the page of the next piece,
// and how it draws itself at a top edge.
struct Block
{
    // Pagination trusts this number and never looks at what the block draws, so a drawing that
    // goes beyond it would run into the next block.
    double height = 0;
    // Left empty for pure space. flow() tests for that and drops such a block when it would open a
    // later page.
    std::function<void(const Canvas&, double top)> draw;
    // Such a block only moves the flow to a new page; its height and drawing are not used.
    bool pageBreak = false;
    // The flag chains: when several blocks in a row carry it, flow() adds up their heights and the
    // height of the block after them, and moves the first one if the sum does not fit.
    bool keepWithNext = false;
    // Drawn above the block when the block opens a page the body flowed onto (a table's
    // header over its continued rows), `repeatHeight` high.
    std::function<void(const Canvas&, double top)> repeat {};
    double repeatHeight = 0;
};

// One row of a three-column table. It serves both the initial and final comparison and other
// content, such as sensitivity and contribution in the uncertainty budget.
struct Cells
{
    QString description;
    QString initial;
    QString final;
};

// The body of the report as a list of blocks, flowed over pages afterwards.
class Body
{
public:
    // The canvas is held by reference and must outlive the body. It is used here only to measure
    // while blocks are made; drawing gets its canvas as an argument.
    explicit Body(const Canvas& canvas)
        : m_canvas(canvas)
    {
    }

    // Kept in print order. Functions that need to tie blocks together after adding them, such as
    // corrections() and signatures(), change the flags directly in this list.
    std::vector<Block> blocks;

    void space(double points) { blocks.push_back({points, nullptr}); }
    void pageBreak()
    {
        Block block;
        block.pageBreak = true;
        blocks.push_back(block);
    }

    void heading(const QString& title)
    {
        // The ascent and line height are measured once, while the block is made, and captured by
        // value with the run, because the locals are gone by the time the block is drawn.
        const Run run {title, 15, true, darkBlue};
        const double ascent = m_canvas.ascent(run);
        const double lineHeight = m_canvas.lineHeight(15, true);
        // The height is 12 points of space, a bar of 17 and 7 below, 36 in all. The space is part
        // of the block, so unlike space() it remains when the heading opens a page.
        Block block {12 + 17 + 7, [run, ascent, lineHeight](const Canvas& c, double top) {
                         c.fill(QRectF(marginLeft, top + 12, 4, 17), finalTeal);
                         // The text's line box is centred on the 17 point bar, then the ascent is
                         // added to get from the top of that box to the baseline.
                         const double baseline = top + 12 + (17 - lineHeight) / 2 + ascent;
                         c.text(run, marginLeft + 4 + 8, baseline);
                     }};
        // Keeps a title from being left at the foot of a page with its content on the next.
        block.keepWithNext = true;
        blocks.push_back(block);
    }

    void row(const Cells& cells, bool header, bool shaded)
    {
        const double height = 22;
        // Header rows are bold, and the bold metrics are used for them, so the text is centred by
        // the font it is really drawn in.
        const double lineHeight = m_canvas.lineHeight(10, header);
        Block block {height, [cells, header, shaded, height, lineHeight](const Canvas& c, double top) {
                         const QRectF box(marginLeft, top, contentWidth, height);
                         if (header)
                             c.fill(box, darkBlue);
                         else
                             c.fill(box, shaded ? lightGreyBlue : Qt::white);
                         // Columns 5 : 3 : 3 with 8 points between them, inside 8 points of padding.
                         const double inner = contentWidth - 2 * 8;
                         // The inner width is 523.28 - 16 = 507.28; less two gaps of 8 that is
                         // 491.28, so one unit is 44.66 points. The description gets 223.3 points
                         // and each value column 134.0.
                         const double unit = (inner - 2 * 8) / 11;
                         const double textTop = top + (height - lineHeight) / 2;
                         const QRectF first(marginLeft + 8, textTop, 5 * unit, lineHeight);
                         const QRectF second(first.right() + 8, textTop, 3 * unit, lineHeight);
                         const QRectF third(second.right() + 8, textTop, 3 * unit, lineHeight);
                         const QColor label = header ? QColor(Qt::white) : grey;
                         const QColor value = header ? QColor(Qt::white) : darkBlue;
                         c.text({cells.description, 10, header, label}, first, Qt::AlignLeft);
                         // The values shrink to stay in their columns, while the description is
                         // drawn at its full 10 points.
                         c.fittedText({cells.initial, 10, header, value}, second, Qt::AlignRight);
                         c.fittedText({cells.final, 10, header, value}, third, Qt::AlignRight);
                     }};
        // Ties the header to the first row only. Later rows are free to move to the next page, and
        // they set no repeated header as the tank tables do.
        block.keepWithNext = header;
        blocks.push_back(block);
    }

    // Text set over the content width, wrapped at spaces, one block a line so a page break
    // may fall between lines.
    void paragraph(const QString& text, const QColor& colour)
    {
        const double size = 10;
        // Two points are added to the font's line height; the drawing puts one of them above the
        // text.
        const double lineHeight = m_canvas.lineHeight(size) + 2;
        QStringList lines;
        QString line;
        // Skipping empty parts folds several spaces into one. An empty text gives no words and so
        // adds no block.
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            // A line is closed when the next word would take it past 523.28 - 16 = 507.28 points.
            // The test needs a non-empty line, so a single word wider than that gets a line of its
            // own and no empty line is put before it.
            if (!line.isEmpty() && m_canvas.width({candidate, size, false, colour}) > contentWidth - 16) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        if (!line.isEmpty())
            lines << line;
        for (const QString& l : lines) {
            const Run run {l, size, false, colour};
            const double ascent = m_canvas.ascent(run);
            blocks.push_back({lineHeight,
                [run, ascent](const Canvas& c, double top) { c.text(run, marginLeft + 8, top + 1 + ascent); }});
        }
    }

    void comparison(const std::vector<Cells>& rows)
    {
        row({QStringLiteral("Description"), QStringLiteral("Initial"), QStringLiteral("Final")}, true, false);
        // The first row under the header is shaded and the shading alternates from there.
        bool shaded = true;
        for (const Cells& cells : rows) {
            row(cells, false, shaded);
            shaded = !shaded;
        }
    }

    const Canvas& m_canvas;
};

using Figure = double SurveyResults::*;

// (label, initial value, final value) of each figure, in its printed form; the corrections with
// their direction.
std::vector<Cells> metrics(const DraftReportPdfData& data, std::span<const Figure> figures)
{
    std::vector<Cells> rows;
    // Each figure is named by a pointer to its member in SurveyResults, so the same list picks the
    // label once and then reads the value from both surveys.
    for (Figure member : figures) {
        const ResultFigure& figure = resultFigure(member);
        rows.push_back({QString::fromUtf8(figure.printLabel), detailFigureText(data.initialSurvey, figure, true),
            detailFigureText(data.finalSurvey, figure, true)});
    }
    return rows;
}

// The band's height is fixed from the full 24 point name, so a long name that is shrunk while
// drawing changes nothing in the page layout.
void titleBlock(Body& body, const Canvas& canvas, const DraftReportPdfData& data)
{
    const Run caption {QStringLiteral("DRAFT SURVEY REPORT"), 10, true, lightCyan};
    const Run name {valueOrDash(data.vesselName), 24, true, Qt::white};
    const Run voyage {
        QStringLiteral("Voyage ") + valueOrDash(data.voyageNumber) + QStringLiteral("  •  ") + valueOrDash(data.port),
        11, false, Qt::white};
    const double padding = 16;
    const double h1 = canvas.lineHeight(10, true);
    const double h2 = canvas.lineHeight(24, true);
    const double h3 = canvas.lineHeight(11);
    const double height = padding + h1 + 5 + h2 + 4 + h3 + padding;
    const double a1 = canvas.ascent(caption), a2 = canvas.ascent(name), a3 = canvas.ascent(voyage);
    body.blocks.push_back({height, [=](const Canvas& c, double top) {
                               c.fill(QRectF(marginLeft, top, contentWidth, height), darkBlue, 6);
                               c.fill(QRectF(marginLeft, top + 10, 3, height - 20), finalTeal);
                               const double x = marginLeft + padding + 4;
                               Run fitted = name;
                               // The name loses one point at a time down to 12 until it is no
                               // wider than 523.28 - 32 - 4 = 487.28 points. It keeps the baseline
                               // of the unshrunk name, which leaves the spacing to the voyage line
                               // alone.
                               while (fitted.size > 12 && c.width(fitted) > contentWidth - 2 * padding - 4)
                                   fitted.size -= 1;
                               c.text(caption, x, top + padding + a1);
                               c.text(fitted, x, top + padding + h1 + 5 + a2);
                               c.text(voyage, x, top + padding + h1 + 5 + h2 + 4 + a3);
                           }});
}

void particulars(Body& body, const Canvas& canvas, const DraftReportPdfData& data)
{
    body.heading(QStringLiteral("Vessel particulars"));
    // Each line holds two label and value pairs, one for each half of the width. The last line has
    // empty strings on its right, which draw nothing.
    const std::vector<std::array<QString, 4>> lines = {
        {QStringLiteral("LOA"), valueOrDash(data.loa, QStringLiteral(" m")), QStringLiteral("LBP"),
            valueOrDash(data.lbp, QStringLiteral(" m"))},
        {QStringLiteral("Breadth"), valueOrDash(data.breadth, QStringLiteral(" m")), QStringLiteral("Summer draft"),
            valueOrDash(data.summerDraft, QStringLiteral(" m"))},
        {QStringLiteral("Lightship"), valueOrDash(data.lightship, QStringLiteral(" t")), QStringLiteral("Report date"),
            data.reportDate},
        {QStringLiteral("Place of survey"), data.place, QString(), QString()},
    };
    const double lineHeight = canvas.lineHeight(11, true);
    // The ascent depends on the size and weight alone, so an empty text is enough to measure it.
    const double ascent = canvas.ascent({QString(), 11, true});
    for (const auto& line : lines) {
        body.blocks.push_back(
            {4 + lineHeight + 4, [line, ascent](const Canvas& c, double top) {
                 const double baseline = top + 4 + ascent;
                 for (int half = 0; half < 2; ++half) {
                     // The second half starts 523.28 / 2 = 261.64 points to the right of the
                     // first.
                     const double x = marginLeft + half * contentWidth / 2;
                     const Run label {line[half * 2], 10, false, grey};
                     const Run spaces {QStringLiteral("   "), 10, false, grey};
                     c.text(label, x, baseline);
                     // The value follows its label directly, after the width of three spaces, so
                     // values do not line up under one another. Label and value share a baseline
                     // although their sizes differ.
                     c.text({line[half * 2 + 1], 11, true, darkBlue}, x + c.width(label) + c.width(spaces), baseline);
                 }
             }});
    }
}

void cargoBox(Body& body, const Canvas& canvas, const DraftReportPdfData& data)
{
    // The cargo is the outcome of both surveys, so a single valid one still prints the pending
    // text in place of a figure. The box has the same height either way.
    const bool both = data.initialSurvey.valid && data.finalSurvey.valid;
    const Run caption {QStringLiteral("CARGO RESULT"), 9, true, finalTeal};
    const Run headline {
        both ? cargoHeadline(data.cargoWeight) : QStringLiteral("Survey calculation pending"), 18, true, darkBlue};
    const double padding = 14;
    const double h1 = canvas.lineHeight(9, true);
    const double h2 = canvas.lineHeight(18, true);
    const double height = padding + h1 + 4 + h2 + padding;
    const double a1 = canvas.ascent(caption), a2 = canvas.ascent(headline);
    body.space(14);
    body.blocks.push_back({height, [=](const Canvas& c, double top) {
                               const QRectF box(marginLeft, top, contentWidth, height);
                               c.fill(box, lightGreyBlue, 5);
                               c.outline(box, boxBorder, 0.75, 5);
                               c.text(caption, marginLeft + padding, top + padding + a1);
                               c.text(headline, marginLeft + padding, top + padding + h1 + 4 + a2);
                           }});
}

// The vessel's constant under the cargo, for a survey whose operation is known.
void constantLines(Body& body, const DraftReportPdfData& data)
{
    if (data.constantLines.isEmpty())
        return;
    // The space is added only after the early return, so a report without these lines has no empty
    // gap under the cargo box.
    body.space(8);
    for (const QString& line : data.constantLines)
        body.paragraph(line, darkBlue);
}

// A survey whose net displacement is below the lightship: said under the cargo, where the cargo
// it makes wrong is read.
void lightSurveyFlags(Body& body, const DraftReportPdfData& data)
{
    if (data.lightSurveyFlags.isEmpty())
        return;
    body.space(6);
    for (const QString& flag : data.lightSurveyFlags)
        body.paragraph(flag, amberText);
}

// What the surveyor read: when, each mark's port and starboard readings with their mean, where
// the marks stand, the keel and the water.
void observedReadings(Body& body, const DraftReportPdfData& data)
{
    body.heading(QStringLiteral("Observed readings"));
    const ReportSurveyRecord& i = data.initialRecord;
    const ReportSurveyRecord& f = data.finalRecord;
    std::vector<Cells> rows;
    rows.push_back({QStringLiteral("Read at"), i.readAt, f.readAt});
    const QString slash = QStringLiteral(" / ");
    // Each mark gives two rows, the readings and then their mean, and the offsets follow in a loop
    // of their own. With the time, the keel and the density the table has 1 + 6 + 3 + 2 = 12 rows.
    for (int m = 0; m < 3; ++m) {
        const ReportMarkReading& a = i.marks[std::size_t(m)];
        const ReportMarkReading& b = f.marks[std::size_t(m)];
        rows.push_back({markName(m) + QStringLiteral(" port / starboard"), a.port + slash + a.starboard,
            b.port + slash + b.starboard});
        rows.push_back({markName(m) + QStringLiteral(" mean"), a.mean, b.mean});
    }
    for (int m = 0; m < 3; ++m)
        rows.push_back({markOffsetLabel(m), i.marks[std::size_t(m)].offset, f.marks[std::size_t(m)].offset});
    rows.push_back({QStringLiteral("Keel thickness"), i.keelThickness, f.keelThickness});
    rows.push_back({QStringLiteral("Water density"), i.density, f.density});
    body.comparison(rows);
}

// Each survey's corrections in the order they are applied, each with its direction.
void corrections(Body& body, const DraftReportPdfData& data)
{
    const std::pair<QString, QString> lines[] = {
        {QStringLiteral("Initial survey draughts: "), data.initialMarkWorking},
        {QStringLiteral("Initial survey displacement: "), data.initialDisplacementWorking},
        {QStringLiteral("Final survey draughts: "), data.finalMarkWorking},
        {QStringLiteral("Final survey displacement: "), data.finalDisplacementWorking},
    };
    // The heading must wait until one working is known to have text. A heading without content
    // would tie itself to whatever section comes next.
    bool any = false;
    for (const auto& line : lines)
        any = any || !line.second.isEmpty();
    if (!any)
        return;
    body.heading(QStringLiteral("Corrections applied"));
    for (const auto& [caption, working] : lines) {
        // Each survey's workings are tested one by one, so a survey that has only one of the two
        // still prints that one.
        if (working.isEmpty())
            continue;
        // A working reads as one sentence: its lines stay together on one page.
        const std::size_t first = body.blocks.size();
        body.paragraph(caption + working + u'.', darkBlue);
        // Every line but the last is tied to the one after it. If the working made blocks 40, 41
        // and 42, then 40 and 41 get the flag, and 42 stays free so that the next working may go
        // to another page.
        for (std::size_t b = first; b + 1 < body.blocks.size(); ++b)
            body.blocks[b].keepWithNext = true;
        body.space(4);
    }
}

// A deduction row's cell: the weight the tanks gave where they gave it, else the typed text.
QString deductionCell(
    const std::vector<std::pair<QString, QString>>& typed, const std::vector<QString>& fromTanks, std::size_t i)
{
    // The two lists are matched by position and may differ in length. A weight from the tanks is
    // printed as it stands, while the typed text is given its " t" here; an index past the end of
    // the typed list prints a dash.
    if (i < fromTanks.size() && !fromTanks[i].isEmpty())
        return fromTanks[i];
    return i < typed.size() ? valueOrDash(typed[i].second, QStringLiteral(" t")) : dash;
}

void deductions(Body& body, const DraftReportPdfData& data)
{
    body.heading(QStringLiteral("Deductions"));
    std::vector<Cells> rows;
    // The initial survey's list sets the rows and their labels, and the final survey's cells are
    // taken by the same index. gather() fills both lists in one loop, which keeps the positions
    // equal.
    for (std::size_t i = 0; i < data.initialDeductions.size(); ++i) {
        rows.push_back(
            {data.initialDeductions[i].first, deductionCell(data.initialDeductions, data.initialTankDeductions, i),
                deductionCell(data.finalDeductions, data.finalTankDeductions, i)});
    }
    // The totals come from the calculated results and close the same table, so the shading runs on
    // through them.
    const Figure totals[] = {&SurveyResults::totalDeductions, &SurveyResults::cargoOnBoard};
    for (Cells& cells : metrics(data, totals))
        rows.push_back(std::move(cells));
    body.comparison(rows);
}

// The tank tables: six columns (tank, kind, reading, volume, density, weight) over the content
// width, inside 8 points of padding with 6 points between them.
constexpr int tankColumns = 6;
using TankCells = std::array<QString, tankColumns>;

std::array<QRectF, tankColumns> tankColumnBoxes(double top, double height)
{
    // The weights are relative and are divided by their sum, 18.6, so one can be changed without
    // adjusting the rest. With 523.28 - 16 - 30 = 477.28 points to share, the first column gets
    // 112.9 and the last 61.6.
    constexpr double weights[tankColumns] = {4.4, 3.0, 3.6, 2.6, 2.6, 2.4};
    const double gap = 6;
    const double inner = contentWidth - 2 * 8 - gap * (tankColumns - 1);
    double total = 0;
    for (double w : weights)
        total += w;
    std::array<QRectF, tankColumns> boxes;
    double x = marginLeft + 8;
    for (int i = 0; i < tankColumns; ++i) {
        const double width = inner * weights[i] / total;
        boxes[std::size_t(i)] = QRectF(x, top, width, height);
        x += width + gap;
    }
    return boxes;
}

// The style settles the row's fill, its weight and whether it has six cells or one long label with
// a weight. The stage table uses the same styles.
enum class TankRowStyle { header, line, shadedLine, subtotal, total };

// drawTankRow fills exactly this height, and the blocks made for tank and stage rows declare it,
// so successive rows meet without a gap.
constexpr double tankRowHeight = 20;
constexpr double tankTextSize = 9;

// One row of a tank table drawn at `top`. A subtotal or the total sets its label over the first
// five columns and its weight in the last.
void drawTankRow(const Canvas& c, const TankCells& cells, TankRowStyle style, double top)
{
    const QRectF box(marginLeft, top, contentWidth, tankRowHeight);
    const bool header = style == TankRowStyle::header;
    const bool bold = header || style == TankRowStyle::total;
    switch (style) {
    case TankRowStyle::header:
        c.fill(box, darkBlue);
        break;
    case TankRowStyle::shadedLine:
    case TankRowStyle::total:
        c.fill(box, lightGreyBlue);
        break;
    default:
        c.fill(box, Qt::white);
        break;
    }
    if (style == TankRowStyle::subtotal || style == TankRowStyle::total)
        c.fill(QRectF(marginLeft, top, contentWidth, 0.5), boxBorder);
    const double lineHeight = c.lineHeight(tankTextSize, bold);
    // The boxes get the height of one text line and are moved down by half of what is left over,
    // which centres the text in the row.
    const auto boxes = tankColumnBoxes(top + (tankRowHeight - lineHeight) / 2, lineHeight);
    const QColor label = header ? QColor(Qt::white) : grey;
    const QColor value = header ? QColor(Qt::white) : darkBlue;
    if (style == TankRowStyle::subtotal || style == TankRowStyle::total) {
        // The union runs from the left edge of the first column to the right edge of the fifth and
        // takes in the gaps between them, about 440 points. Only cells 0 and 5 are read for these
        // rows, so callers leave the others empty.
        const QRectF span = boxes[0].united(boxes[4]);
        c.fittedText(
            {cells[0], tankTextSize, bold, style == TankRowStyle::total ? darkBlue : grey}, span, Qt::AlignLeft);
        // The weight is bold for a subtotal too, though its label is not.
        c.fittedText({cells[5], tankTextSize, true, darkBlue}, boxes[5], Qt::AlignRight);
        return;
    }
    for (int i = 0; i < tankColumns; ++i) {
        // The first two columns hold words and go left; the other four hold figures and go right
        // so that their ends line up.
        const bool text = i < 2;
        c.fittedText({cells[std::size_t(i)], tankTextSize, bold, text ? label : value}, boxes[std::size_t(i)],
            text ? Qt::AlignLeft : Qt::AlignRight);
    }
}

void tankTable(Body& body, const Canvas& canvas, const QString& title, const ReportTankTable& table)
{
    // An empty table adds nothing, not even its caption, so tanks() can pass both surveys without
    // testing each.
    if (table.empty())
        return;
    const TankCells headings {QStringLiteral("Tank"), QStringLiteral("Kind"), QStringLiteral("Reading"),
        QStringLiteral("Volume"), QStringLiteral("Density"), QStringLiteral("Weight")};
    const double captionSize = 11;
    const double captionLine = canvas.lineHeight(captionSize, true);
    const double captionHeight = 8 + captionLine + 5;
    const auto caption = [captionLine, captionSize](const Canvas& c, const QString& text, double top) {
        c.text(
            {text, captionSize, true, darkBlue}, QRectF(marginLeft, top + 8, contentWidth, captionLine), Qt::AlignLeft);
    };
    Block captionBlock {captionHeight, [caption, title](const Canvas& c, double top) { caption(c, title, top); }};
    // Caption, column header and first line form one chain, because the header block is tied to
    // its follower as well. The table therefore cannot start with fewer than these three on a
    // page.
    captionBlock.keepWithNext = true;
    body.blocks.push_back(captionBlock);
    Block header {tankRowHeight,
        [headings](const Canvas& c, double top) { drawTankRow(c, headings, TankRowStyle::header, top); }};
    header.keepWithNext = true;
    body.blocks.push_back(header);

    // A table that flows onto a further page starts there with its caption and header again.
    const QString continued = title + QStringLiteral(" (continued)");
    // The repeated caption and header sit 2 points higher than at the start of the table, since no
    // block stands above them on a continued page.
    const auto repeat = [caption, continued, headings, captionHeight](const Canvas& c, double top) {
        caption(c, continued, top - 2);
        drawTankRow(c, headings, TankRowStyle::header, top + captionHeight - 2);
    };
    // This has to equal the lower edge of the repeated header: it starts at captionHeight - 2 and
    // is 20 high. flow() moves the row down by this amount, so a wrong value would leave a gap or
    // an overlap.
    const double repeatHeight = captionHeight - 2 + tankRowHeight;
    // `repeat` is taken by reference here but copied into each block, so the blocks stay valid
    // after this function returns. Subtotals and the total get it as well, so a page that opens
    // with one of them still shows the headings.
    const auto add = [&body, &repeat, repeatHeight](const TankCells& cells, TankRowStyle style) {
        Block block {tankRowHeight, [cells, style](const Canvas& c, double top) { drawTankRow(c, cells, style, top); }};
        block.repeat = repeat;
        block.repeatHeight = repeatHeight;
        body.blocks.push_back(block);
    };
    bool shaded = true; // as the comparison tables: the first line shaded, then every other one
    for (const ReportTankLine& line : table.lines) {
        add({line.tank, line.kind, line.reading, line.volume, line.density, line.weight},
            shaded ? TankRowStyle::shadedLine : TankRowStyle::line);
        shaded = !shaded;
    }
    for (const auto& [kind, weight] : table.subtotals)
        add({kind + QStringLiteral(" subtotal"), {}, {}, {}, {}, weight}, TankRowStyle::subtotal);
    add({QStringLiteral("Total of tanks"), {}, {}, {}, {}, table.total}, TankRowStyle::total);
}

// Each survey's tanks, for the surveys that have tank lines.
void tanks(Body& body, const Canvas& canvas, const DraftReportPdfData& data)
{
    // The heading is shared by both surveys, so it appears when either of them has tanks.
    if (data.initialTanks.empty() && data.finalTanks.empty())
        return;
    body.heading(QStringLiteral("Tanks"));
    tankTable(body, canvas, QStringLiteral("Initial survey"), data.initialTanks);
    tankTable(body, canvas, QStringLiteral("Final survey"), data.finalTanks);
}

// The stages of a loading or discharge read in stages, at the top of the second page: one line
// a survey, in the tank tables' rows.
void stageTable(Body& body, const DraftReportPdfData& data)
{
    if (data.stages.empty())
        return;
    body.heading(QStringLiteral("Stages"));
    // The columns keep the proportions of the tank table, so the stage and time columns are set
    // left and the four figures right.
    const TankCells headings {QStringLiteral("Stage"), QStringLiteral("Time"), QStringLiteral("Cargo on board"),
        QStringLiteral("Since previous"), QStringLiteral("Total"), QStringLiteral("± prev. · total")};
    Block header {tankRowHeight,
        [headings](const Canvas& c, double top) { drawTankRow(c, headings, TankRowStyle::header, top); }};
    header.keepWithNext = true;
    body.blocks.push_back(header);
    // The table stays whole on one page: a few lines, at most twenty-two.
    bool shaded = true;
    for (const ReportStageRow& row : data.stages.rows) {
        const TankCells cells {row.stage, row.time, row.cargoOnBoard, row.sincePrevious, row.total, row.uncertainty};
        const TankRowStyle style = shaded ? TankRowStyle::shadedLine : TankRowStyle::line;
        Block line {tankRowHeight, [cells, style](const Canvas& c, double top) { drawTankRow(c, cells, style, top); }};
        // The last row is recognised by its address, which is why the loop must take the rows by
        // reference; a copy would never compare equal and the last row would be tied to the next
        // section. With 22 rows the chain is 36 + 20 + 22 × 20 = 496 points, which fits into a
        // page's 729.39.
        line.keepWithNext = &row != &data.stages.rows.back();
        body.blocks.push_back(line);
        shaded = !shaded;
    }
}

// Each intermediate survey's figures on a page of its own.
void stageDetails(Body& body, const DraftReportPdfData& data)
{
    for (const ReportStageDetails& stage : data.stages.details) {
        // The break comes before each stage's heading, so whatever follows the last stage
        // continues on that stage's page.
        body.pageBreak();
        body.heading(QStringLiteral("Intermediate survey: ") + stage.title);
        const QString time = stage.time.isEmpty() ? QString() : QStringLiteral("Read at ") + stage.time;
        // The three-column row is reused with the middle column empty below the header, where the
        // reading time stands. A stage that is not current is marked in the last column's heading.
        body.row({QStringLiteral("Description"), time, stage.current ? stage.title : stage.title + notCurrentMark()},
            true, false);
        bool shaded = true;
        for (const auto& [label, value] : stage.figures) {
            body.row({label, QString(), value}, false, shaded);
            shaded = !shaded;
        }
    }
}

// The odd readings of each survey, when there are any: they do not stop a calculation, but the
// record should say that they were seen.
void readingChecks(Body& body, const DraftReportPdfData& data)
{
    if (data.initialReadingWarnings.isEmpty() && data.finalReadingWarnings.isEmpty())
        return;
    body.heading(QStringLiteral("Reading checks"));
    // Each warning is a paragraph of its own and repeats the survey's name, so it can be
    // understood alone when a page break separates it from the others.
    const auto survey = [&body](const QString& name, const QStringList& warnings) {
        for (const QString& warning : warnings)
            body.paragraph(name + QStringLiteral(": ") + warning, darkBlue);
    };
    survey(QStringLiteral("Initial survey"), data.initialReadingWarnings);
    survey(QStringLiteral("Final survey"), data.finalReadingWarnings);
}

// A signatory's name set in a column: wrapped at its spaces onto as many lines as it needs, and
// made smaller (down to 7 points) while a single word is wider than the column, so no name is cut.
struct SetName
{
    double size = 10;
    QStringList lines;
};

// The size is chosen first, from the widest word alone, and the lines are then broken at that
// size. Doing it the other way round would break lines by widths that no longer hold.
SetName setName(const Canvas& canvas, const QString& name, double width)
{
    const QStringList words = name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    SetName set;
    // Sizes from 10 down to 7.5 are tested; when none fits, the loop ends with 7 and that size is
    // used without a further test.
    for (; set.size > 7; set.size -= 0.5) {
        bool fits = true;
        for (const QString& word : words)
            fits = fits && canvas.width({word, set.size, true}) <= width;
        if (fits)
            break;
    }
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // A word goes on the current line while the two together fit the column. The first word of
        // a line is accepted untested, because breaking before it would only add an empty line.
        if (!line.isEmpty() && canvas.width({longer, set.size, true}) > width) {
            set.lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // A name without words still yields one empty line, so the list of lines is not empty for the
    // caller that multiplies by its size.
    if (!line.isEmpty() || set.lines.isEmpty())
        set.lines << line;
    return set;
}

void signatures(Body& body, const Canvas& canvas, const DraftReportPdfData& data)
{
    // The signatures sign figures: the last figure drawn before them goes with them onto their
    // page, so they never stand alone on one.
    for (auto last = body.blocks.rbegin(); last != body.blocks.rend() && !last->pageBreak; ++last) {
        // The walk goes backwards from the end, marks any spaces and then the first block that
        // draws, and stops there or at a page break. This must happen before the heading is added,
        // or the heading itself would be found as the last drawing block.
        last->keepWithNext = true; // a space between them is kept too, or the chain would break there
        if (last->draw)
            break;
    }
    body.heading(QStringLiteral("Signatures"));
    body.space(22);
    // The space is a block of its own, so it needs the flag too; the heading's flag alone would
    // reach no further than the space.
    body.blocks.back().keepWithNext = true; // the heading never stays behind without the lines to sign
    const auto pairs = data.signatures;
    const int count = int(pairs.size());
    // Returns before the width is divided by the number of signatories.
    if (count == 0)
        return;
    const double gap = 14;
    // Three signatories get (523.28 - 28) / 3 = 165.1 points each, and four get 120.3.
    const double width = (contentWidth - gap * (count - 1)) / count;
    std::vector<SetName> names;
    double nameHeight = canvas.lineHeight(10, true);
    for (const auto& [role, name] : pairs) {
        const QString trimmed = name.trimmed();
        // A blank name is replaced by the role, which then stands both in the name's place and in
        // small type beneath it.
        names.push_back(setName(canvas, trimmed.isEmpty() ? role : trimmed, width));
        // The tallest name sets the height for the whole row. If one name takes two lines and the
        // others one, the roles still stand level below them.
        nameHeight = std::max(nameHeight, canvas.lineHeight(names.back().size, true) * names.back().lines.size());
    }
    const double h2 = canvas.lineHeight(8);
    // The height is the 1 point rule, 5 of space, the names, the role line and 4 below. The
    // drawing uses the same parts: names start at 6 and roles at 6 + nameHeight.
    body.blocks.push_back(
        {1 + 5 + nameHeight + h2 + 4, [pairs, names, width, gap, nameHeight, h2](const Canvas& c, double top) {
             for (std::size_t i = 0; i < pairs.size(); ++i) {
                 const double x = marginLeft + double(i) * (width + gap);
                 c.fill(QRectF(x, top, width, 1), grey);
                 const SetName& set = names[i];
                 const double line = c.lineHeight(set.size, true);
                 for (int l = 0; l < set.lines.size(); ++l)
                     c.text({set.lines[l], set.size, true, darkBlue}, QRectF(x, top + 6 + l * line, width, line),
                         Qt::AlignHCenter);
                 c.text({pairs[i].first, 8, false, grey}, QRectF(x, top + 6 + nameHeight, width, h2), Qt::AlignHCenter);
             }
         }});
}

void header(const Canvas& c, const QImage& logo)
{
    const double top = marginTop;
    c.image(logo, QRectF(marginLeft, top, 34, 34));
    const Run product {QStringLiteral("Keltora"), 16, true, darkBlue};
    const Run caption {QStringLiteral("CORVANTA  /  MARITIME"), 8, true, grey};
    const double productLine = c.lineHeight(16, true);
    // The name starts 9 points after the 34 point logo square, which leaves the content width less
    // 43, and is centred on the logo's height.
    c.text(product, QRectF(marginLeft + 34 + 9, top + (34 - productLine) / 2, contentWidth - 43, productLine),
        Qt::AlignLeft);
    const double captionLine = c.lineHeight(8, true);
    c.text(caption, QRectF(marginLeft, top + (34 - captionLine) / 2, contentWidth, captionLine), Qt::AlignRight);
    // The rule starts 42 points below the margin and is 1.5 high, so it ends exactly where the
    // body begins.
    c.fill(QRectF(marginLeft, top + headerRow + 8, contentWidth, 1.5), finalTeal);
}

void footer(const Canvas& c, const DraftReportPdfData& data, int page, int pages)
{
    // This is the same height at which the body ends, 798.89, so a block that fits the body stays
    // clear of the rule.
    const double top = pageHeight - marginBottom - footerHeight;
    c.fill(QRectF(marginLeft, top, contentWidth, 1), ruleGrey);
    const QRectF row(marginLeft, top + 1 + 7, contentWidth, footerRow);
    c.text({data.reportNumber + QStringLiteral("  •  ") + data.reportDate, 8, false, grey}, row, Qt::AlignLeft);
    c.text({QStringLiteral("Page %1 / %2").arg(page).arg(pages), 8, false, grey}, row, Qt::AlignRight);
}

// The cargo's uncertainty on a page of its own: the cargo with its interval, the allowance it
// takes, what to read again, the budget's largest lines and how the figure was found.
void cargoUncertainty(Body& body, const Canvas& canvas, const DraftReportPdfData& data)
{
    // No interval is held when a survey is invalid or the calculation did not succeed, and the
    // report then ends without this page.
    if (!data.uncertainty)
        return;
    const CargoUncertainty& uncertainty = *data.uncertainty;
    // The break also ends the chain of blocks that holds the signatures together, since flow()
    // does not look past it.
    body.pageBreak();
    body.heading(QStringLiteral("Cargo uncertainty"));
    const Run headline {uncertaintyHeadline(uncertainty), 18, true, darkBlue};
    const double padding = 14;
    const double height = padding + canvas.lineHeight(18, true) + padding;
    const double ascent = canvas.ascent(headline);
    body.blocks.push_back({height, [=](const Canvas& c, double top) {
                               const QRectF box(marginLeft, top, contentWidth, height);
                               c.fill(box, lightGreyBlue, 5);
                               c.outline(box, boxBorder, 0.75, 5);
                               c.text(headline, marginLeft + padding, top + padding + ascent);
                           }});
    body.space(8);
    // Amber is used only when the interval is wider than the allowance; the sentence is printed in
    // both cases.
    body.paragraph(allowanceText(uncertainty), beyondAllowance(uncertainty) ? amberText : darkBlue);
    if (!uncertainty.advice.isEmpty())
        body.paragraph(uncertainty.advice, darkBlue);
    body.heading(QStringLiteral("Uncertainty budget"));
    body.row({QStringLiteral("Input"), QStringLiteral("Sensitivity"), QStringLiteral("Contribution")}, true, false);
    bool shaded = true;
    // At most ten inputs are listed. A budget of 14 prints ten rows and then a sentence about 4
    // more, and one of ten or fewer prints no such sentence.
    const std::size_t shown = std::min<std::size_t>(uncertainty.budget.size(), 10);
    for (std::size_t i = 0; i < shown; ++i) {
        const BudgetRowText row = budgetRowText(uncertainty.budget[i]);
        body.row({row.input + QStringLiteral(" (u = ") + row.uncertainty + u')', row.sensitivity,
                     row.contribution + QStringLiteral(" · ") + row.share},
            false, shaded);
        shaded = !shaded;
    }
    // The sentence relies on the budget arriving with its largest contributions first, as nothing
    // in this function sorts it.
    if (uncertainty.budget.size() > shown) {
        body.paragraph(QStringLiteral("%1 more inputs give the rest, each less than the last above.")
                           .arg(uncertainty.budget.size() - shown),
            grey);
    }
    body.space(6);
    body.paragraph(methodStatement(uncertainty), grey);
}

// Where each block goes: its page and its top edge.
struct Placement
{
    // Counted from 0; the footer adds 1 for the reader.
    int page = 0;
    double top = 0;
    double repeatTop = -1; // where the block's repeated header goes, when it opens a continued page
};

// Goes through the blocks once, in order, so page numbers never decrease from one block to the
// next. paintReport depends on that.
std::vector<Placement> flow(const std::vector<Block>& blocks, int* pageCount)
{
    std::vector<Placement> placements(blocks.size());
    int page = 0;
    double y = bodyTop;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        // A break moves on even when the current page is still empty, so two breaks in a row would
        // leave a blank page between them.
        if (block.pageBreak) {
            ++page;
            y = bodyTop;
            placements[i] = {page, y};
            continue;
        }
        // A block that stays with the next moves along when the pair does not fit.
        double needed = block.height;
        // Adds the heights of the blocks this one is tied to, up to the first without the flag or
        // a page break. With y at 760, a heading, a table header and a row need 36 + 22 + 22 = 80
        // points, reach 840 and so go to the next page; from 700 they end at 780 and stay.
        for (std::size_t j = i; j + 1 < blocks.size() && blocks[j].keepWithNext && !blocks[j + 1].pageBreak; ++j)
            needed += blocks[j + 1].height;
        const bool spaceOnly = !block.draw;
        // The test for y above bodyTop lets a chain taller than a page start at the top of one,
        // where another break would gain nothing. Space does not cause a break either: it may run
        // over the edge, and the next drawn block then moves on.
        if (y + needed > bodyBottom && y > bodyTop && !spaceOnly) {
            ++page;
            y = bodyTop;
            // Reached only when a block was pushed over by lack of room. The first row of a table
            // moves with its caption, so it does not get a second set of headings.
            if (block.repeat) {
                placements[i].repeatTop = y;
                y += block.repeatHeight;
            }
        }
        // The first page is left out of this rule, which keeps the 12 points above the title
        // block.
        if (spaceOnly && y == bodyTop && page > 0) {
            placements[i] = {page, y}; // no leading space at the top of a continued page
            continue;
        }
        placements[i].page = page;
        placements[i].top = y;
        y += block.height;
    }
    *pageCount = page + 1;
    return placements;
}

} // namespace

namespace DraftReportPdf {

QString reportDate(const QDate& date)
{
    // The format is fixed, so the printed date does not change with the system's language.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The number reads KT-, the date as eight digits, a hyphen and the serial. The serial is not
// padded with zeros, so 7 prints as 7.
QString reportNumber(const QDate& date, int serial)
{
    return QStringLiteral("KT-") + date.toString(QStringLiteral("yyyyMMdd")) + u'-' + QString::number(serial);
}

QString reportNumber(const QDate& date)
{
    QRandomGenerator generator = QRandomGenerator::securelySeeded();
    // The upper bound is exclusive, so the serial runs from 100000 to 999999 and has six digits.
    return reportNumber(date, int(generator.bounded(100000, 1000000)));
}

QByteArray readAsset(const QString& relativePath)
{
    QFile file(assetPath(relativePath));
    // A file that cannot be opened raises an error that names the asset by its relative path and
    // adds the system's reason.
    if (!file.open(QIODevice::ReadOnly))
        throw OperationError(
            QStringLiteral("The asset %1 could not be read (%2).").arg(relativePath, file.errorString()));
    return file.readAll();
}

ReportFonts loadFonts()
{
    ReportFonts fonts;
    fonts.regular = readAsset(QStringLiteral("assets/pdf_fonts/roboto-regular.ttf"));
    fonts.bold = readAsset(QStringLiteral("assets/pdf_fonts/roboto-bold.ttf"));
    return fonts;
}

QByteArray builtInLogo()
{
    return readAsset(QStringLiteral("assets/logo/keltora_logo.png.PNG"));
}

namespace {

bool isBuiltInLogo(const QByteArray& logo)
{
    try {
        // Read once and kept for the process. If reading throws, the static is not initialised,
        // and the next call tries again.
        static const QByteArray builtIn = builtInLogo();
        // The comparison is of the bytes, so the same picture saved anew counts as a chosen logo
        // and takes the general path.
        return logo == builtIn;
    } catch (const OperationError&) {
        return false; // a chosen logo is still read without the asset
    }
}

} // namespace

QImage headerLogo(const QByteArray& logo)
{
    QImage image;
    if (isBuiltInLogo(logo)) {
        // The built-in logo as the scaling below makes it, made once (tools/assets/scale_logo.cpp):
        // decoding 300 pixels instead of 512 and scaling them saves every report the time. Qt's own
        // PNG reader reads it; guessing the format would load every image plug-in first.
        QByteArray scaled = readAsset(QStringLiteral("assets/logo/keltora_logo_report.png"));
        QBuffer buffer(&scaled);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        // If the prepared picture cannot be decoded, control goes on to decode the logo passed in,
        // so the result is the same picture by the slower way.
        if (reader.read(&image))
            return image;
    }
    // Empty or unreadable bytes end in an error here, before the document is started.
    if (!image.loadFromData(logo))
        throw OperationError(QStringLiteral("The logo is not a readable image."));
    // The longer side is brought to 300 pixels: 1200 × 600 becomes 300 × 150. A smaller logo keeps
    // its size and is not enlarged.
    if (image.width() > 300 || image.height() > 300)
        image = image.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

DraftReportPdfData gather(const SurveyModel& state, const QDateTime& now)
{
    // One snapshot serves both the figures and their uncertainty, so the interval belongs to the
    // cargo printed beside it even if the model changes later.
    const SurveySnapshot snapshot = state.snapshot();
    DraftReportPdfData data = gather(snapshot, state.companyLogo(), now);
    addUncertainty(data, snapshot, state.uncertaintySettings());
    return data;
}

void addUncertainty(DraftReportPdfData& data, const SurveySnapshot& snapshot, const UncertaintySettings& settings)
{
    // The stages get their uncertainties before the validity test below, so they are set even when
    // the initial or final survey is not valid.
    if (!data.stages.empty())
        setStageUncertainty(data.stages, stageUncertainties(snapshot, settings));
    if (!data.initialSurvey.valid || !data.finalSurvey.valid)
        return;
    CargoUncertainty uncertainty = calculateUncertainty(snapshot, settings);
    // A calculation that does not succeed is left out without an error; the optional stays empty
    // and the report has no uncertainty page.
    if (uncertainty.succeeded())
        data.uncertainty = std::move(uncertainty);
}

// Fills everything except the uncertainty, which the caller adds with addUncertainty. Each call
// draws a new random report number, so a report that is both saved and printed under one number
// needs one gathered result for both.
DraftReportPdfData gather(
    const SurveySnapshot& snapshot, const std::optional<QByteArray>& companyLogo, const QDateTime& now)
{
    DraftReportPdfData data;
    data.logo = companyLogo ? *companyLogo : builtInLogo();
    data.reportDate = reportDate(now.date());
    data.reportNumber = reportNumber(now.date());
    // The two surveys are set early because the workings and the light survey flags further down
    // are made from them.
    data.initialSurvey = reportSurvey(snapshot, Survey::initial);
    data.finalSurvey = reportSurvey(snapshot, Survey::final);
    const ReportParticulars particulars = reportParticulars(snapshot);
    data.vesselName = particulars.vesselName;
    data.voyageNumber = particulars.voyageNumber;
    data.port = particulars.port;
    data.loa = particulars.loa;
    data.lbp = particulars.lbp;
    data.breadth = particulars.breadth;
    data.summerDraft = particulars.summerDraft;
    data.lightship = particulars.lightship;
    data.cargoWeight = snapshot.cargoWeight;
    data.place = reportPlace(snapshot);
    data.initialRecord = reportSurveyRecord(snapshot, Survey::initial, true);
    data.finalRecord = reportSurveyRecord(snapshot, Survey::final, true);
    data.initialDisplacementWorking = displacementWorking(data.initialSurvey);
    data.finalDisplacementWorking = displacementWorking(data.finalSurvey);
    data.initialMarkWorking
        = draughtWorking(data.initialSurvey, snapshot.input(Survey::initial, SurveyRole::keelThickness));
    data.finalMarkWorking = draughtWorking(data.finalSurvey, snapshot.input(Survey::final, SurveyRole::keelThickness));
    // The surveys are passed as pointers so that the pairs do not copy them.
    for (const auto& [name, survey] : {std::pair {QStringLiteral("Initial survey: "), &data.initialSurvey},
             std::pair {QStringLiteral("Final survey: "), &data.finalSurvey}}) {
        if (const QString flag = lightSurveyFlag(*survey); !flag.isEmpty())
            data.lightSurveyFlags << name + flag;
    }
    // Labels and roles are matched by position, and the loop below counts to five. The order also
    // has to agree with the cells from tankDeductionCells, because deductionCell picks from both
    // lists with one index.
    const char* labels[] = {"Fuel oil", "Diesel oil", "Fresh water", "Ballast water", "Others"};
    const SurveyRole roles[] = {SurveyRole::fuelOil, SurveyRole::dieselOil, SurveyRole::freshWater,
        SurveyRole::ballastWater, SurveyRole::others};
    for (int i = 0; i < 5; ++i) {
        data.initialDeductions.emplace_back(QLatin1String(labels[i]), snapshot.input(Survey::initial, roles[i]));
        data.finalDeductions.emplace_back(QLatin1String(labels[i]), snapshot.input(Survey::final, roles[i]));
    }
    data.initialTankDeductions = tankDeductionCells(snapshot, Survey::initial);
    data.finalTankDeductions = tankDeductionCells(snapshot, Survey::final);
    data.initialTanks = reportTankTable(snapshot, Survey::initial);
    data.finalTanks = reportTankTable(snapshot, Survey::final);
    data.signatures = reportSignatures(snapshot);
    if (const QString constant = reportConstantLine(snapshot); !constant.isEmpty())
        data.constantLines << constant;
    data.initialReadingWarnings = surveyReadingWarnings(surveyReadingTexts(snapshot, Survey::initial));
    data.finalReadingWarnings = surveyReadingWarnings(surveyReadingTexts(snapshot, Survey::final));
    data.stages = reportStageTable(snapshot, true);
    // The same moment gives the report date, so the document's creation time and its printed date
    // agree.
    data.creationTime = now;
    return data;
}

namespace {

// Every page of the report, painted through the painter onto its paged device; the same layout
// for the PDF writer and for a printer. `addPageFailure` is the reason when the device cannot add
// a page.
void paintReport(QPainter& painter, QPagedPaintDevice& device, double unitsPerPoint, const DraftReportPdfData& data,
    const QString& regular, const QString& bold, const QImage& logo, const QString& addPageFailure)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter must have begun on its device before this point, since the canvas measures its
    // fonts there.
    const Canvas canvas(&painter, unitsPerPoint, regular, bold);

    Body body(canvas);
    body.space(12);
    titleBlock(body, canvas, data);
    particulars(body, canvas, data);
    body.heading(QStringLiteral("Survey comparison"));
    // The draughts and the survey figures are joined into one list first, so they print as a
    // single table under one header with continuous shading.
    std::vector<Cells> survey = metrics(data, reportRows::draughts);
    for (Cells& cells : metrics(data, reportRows::survey))
        survey.push_back(std::move(cells));
    body.comparison(survey);
    cargoBox(body, canvas, data);
    constantLines(body, data);
    lightSurveyFlags(body, data);
    // Closes the summary with the title, the particulars, the comparison and the cargo; the
    // detailed sections start on a fresh page.
    body.pageBreak();
    stageTable(body, data);
    observedReadings(body, data);
    body.heading(QStringLiteral("Hydrostatic calculation details"));
    std::vector<Cells> details = metrics(data, reportRows::details);
    // Read in tables for several trims (or passed over them): how, and the even-keel figure it is
    // checked against.
    if (statesTheMethod(data.initialSurvey, data.finalSurvey)) {
        details.push_back(
            {QStringLiteral("Hydrostatics read in"), methodText(data.initialSurvey), methodText(data.finalSurvey)});
    }
    if (usesTrimmedTables(data.initialSurvey, data.finalSurvey)) {
        for (Cells& cells : metrics(data, reportRows::comparison))
            details.push_back(std::move(cells));
    }
    body.comparison(details);
    corrections(body, data);
    deductions(body, data);
    tanks(body, canvas, data);
    readingChecks(body, data);
    stageDetails(body, data);
    // Must follow the sections whose figures are signed, because it ties itself to the last block
    // drawn so far.
    signatures(body, canvas, data);
    cargoUncertainty(body, canvas, data);

    int pages = 1;
    // The whole body is placed before anything is painted; the footer of the first page already
    // prints the total number of pages.
    const std::vector<Placement> placements = flow(body.blocks, &pages);
    // Carried across the pages and not reset. Since the placements are in page order, each block
    // is visited once.
    std::size_t next = 0;
    for (int page = 0; page < pages; ++page) {
        // Beginning the painter has already opened the first page, so a new one is requested from
        // the second on.
        if (page > 0 && !device.newPage())
            throw OperationError(addPageFailure);
        // Header, body, footer: the order a reader and a text extractor take.
        header(canvas, logo);
        for (; next < body.blocks.size() && placements[next].page == page; ++next) {
            // The value is -1 for a block without a repeated header. flow() sets a real position
            // only for blocks that have a repeat function, so the call needs no further test.
            if (placements[next].repeatTop >= 0)
                body.blocks[next].repeat(canvas, placements[next].repeatTop);
            if (body.blocks[next].draw)
                body.blocks[next].draw(canvas, placements[next].top);
        }
        footer(canvas, data, page + 1, pages);
    }
}

} // namespace

QByteArray build(const DraftReportPdfData& data, const QByteArray& regularFont, const QByteArray& boldFont)
{
    // Fonts and logo are prepared before the writer exists, so an unreadable one raises its error
    // before any output is begun.
    const QString regular = registeredFamily(regularFont, "regular");
    const QString bold = registeredFamily(boldFont, "bold");
    const QImage logo = headerLogo(data.logo);

    QByteArray bytes;
    {
        // The writer and the buffer live in this inner block, so they are gone before the bytes
        // are checked and passed on.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Set before painting begins, because the canvas is given 1200 / 72 = 16.67 units to a
        // point and its text metrics depend on the same resolution.
        writer.setResolution(resolution);
        // The page has no margins of its own, as the report includes its margins in its
        // coordinates. The exact match keeps the size at 595.28 × 841.89 points instead of
        // replacing it with a near standard size.
        writer.setPageLayout(QPageLayout(
            QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point, QStringLiteral("A4"), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(QStringLiteral("Draft Survey Report"));
        writer.setCreator(QStringLiteral("Keltora"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw OperationError(QStringLiteral("The PDF writer could not start the document."));
        paintReport(painter, writer, resolution / 72.0, data, regular, bold, logo,
            QStringLiteral("The PDF writer could not add a page."));
        // The document is complete only once the painter has ended, so a failure here must be
        // reported and not left to the destructor.
        if (!painter.end())
            throw OperationError(QStringLiteral("The PDF writer could not finish the document."));
    }
    if (bytes.isEmpty())
        throw OperationError(QStringLiteral("The PDF writer produced no document."));

    // The current time is used only when the data carries no valid one.
    const QDateTime created = data.creationTime.isValid() ? data.creationTime : QDateTime::currentDateTime();
    return updatePdfInfo(bytes,
        {
            {"Title", QStringLiteral("Draft Survey Report")},
            {"Author", QStringLiteral("Keltora / Corvanta")},
            {"Creator", QStringLiteral("Keltora")},
            {"Subject", QStringLiteral("Draft survey for ") + data.vesselName},
            {"Producer", QStringLiteral("Qt " QT_VERSION_STR)},
        },
        created);
}

void paint(QPagedPaintDevice& device, const DraftReportPdfData& data, const QByteArray& regularFont,
    const QByteArray& boldFont)
{
    const QString regular = registeredFamily(regularFont, "regular");
    const QString bold = registeredFamily(boldFont, "bold");
    const QImage logo = headerLogo(data.logo);
    QPainter painter;
    if (!painter.begin(&device))
        throw OperationError(QStringLiteral("The printer could not start the job."));
    // The A4 page in the device's units, scaled down to fit a smaller sheet and centred on it.
    const double unitsPerPoint = device.logicalDpiX() / 72.0;
    // Where the two resolutions differ, the vertical axis is stretched so that one unit means the
    // same length both ways. From here on both axes are counted in horizontal units, which is why
    // the sheet's height is converted below.
    if (device.logicalDpiY() != device.logicalDpiX())
        painter.scale(1.0, double(device.logicalDpiY()) / device.logicalDpiX());
    const QSizeF report(pageWidth * unitsPerPoint, pageHeight * unitsPerPoint);
    const QSizeF sheet(device.width(), double(device.height()) * device.logicalDpiX() / device.logicalDpiY());
    // The limit of 1.0 keeps the report at its true size on a larger sheet. On a sheet of 612 ×
    // 792 points the height decides: 792 / 841.89 = 0.941.
    const double fit = std::min({1.0, sheet.width() / report.width(), sheet.height() / report.height()});
    // The shift must come before the fit scale, or it would be shrunk along with the report. In
    // the same example the report is 560 points wide and starts 26 from the left.
    painter.translate((sheet.width() - report.width() * fit) / 2, (sheet.height() - report.height() * fit) / 2);
    painter.scale(fit, fit);
    // The fit is left to the painter's transformation and the layout still works on the full A4
    // page, so smaller paper shrinks the report and does not move its page breaks.
    paintReport(painter, device, unitsPerPoint, data, regular, bold, logo,
        QStringLiteral("The printer could not start a new page."));
    if (!painter.end())
        throw OperationError(QStringLiteral("The printer could not finish the job."));
}

} // namespace DraftReportPdf

} // namespace keltora
