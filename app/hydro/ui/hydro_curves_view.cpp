#include "hydro_curves_view.h"

#include "common/ui/theme.h"
#include "hydro/hydro_table_checks.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace keltora {

namespace {

struct Curve
{
    HydroField field;
    const char* title;
    QColor colour;
};

const Curve curves[] = {
    {HydroField::displacement, "Displacement (t)", QColor(0x67, 0xE8, 0xF9)},
    {HydroField::tpc, "TPC (t/cm)", QColor(0x7C, 0xC4, 0xFF)},
    {HydroField::mtc, "MTC (t\u00B7m/cm)", QColor(0x4A, 0xDE, 0x80)},
    {HydroField::lcf, "LCF (m from midships, + aft)", QColor(0xF5, 0xB0, 0x41)},
    {HydroField::lcb, "LCB (m from AP)", QColor(0xC0, 0x9B, 0xFF)},
};

QString axisNumber(double value)
{
    const double magnitude = std::abs(value);
    return QString::number(value, 'f', magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : 2);
}

// Whether a finding marks the row on a curve: one about that column, or about the whole row.
bool marks(const HydroCheck& check, HydroField field)
{
    return check.row > 0 && (!check.column || *check.column == field || *check.column == HydroField::draft);
}

} // namespace

HydroCurvesView::HydroCurvesView(HydroTableChecks* checks, QWidget* parent)
    : QWidget(parent)
    , m_checks(checks)
{
    setObjectName(QStringLiteral("hydroCurves"));
    setAccessibleName(QStringLiteral("Curves of form"));
    setFocusPolicy(Qt::NoFocus);
    connect(checks, &HydroTableChecks::checksChanged, this, &HydroCurvesView::onChecksChanged);
    onChecksChanged();
}

void HydroCurvesView::onChecksChanged()
{
    const QStringList findings = m_checks->summary();
    setAccessibleDescription(findings.isEmpty()
            ? QStringLiteral("Displacement, TPC, MTC, LCF and LCB against draught. No check flags a row.")
            : QStringLiteral("Displacement, TPC, MTC, LCF and LCB against draught. Flagged: ")
                + findings.join(QLatin1Char(' ')));
    update();
}

void HydroCurvesView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor panel = QColor(0x12, 0x1C, 0x2B);
    const QColor grid = theme::border;
    p.fillRect(rect(), panel);
    m_drawnPoints = 0;
    m_drawnMarks = 0;
    m_drawnTexts.clear();
    // Every text goes through here, so what was written where can be checked for overlaps.
    auto text = [&](const QRectF& box, int flags, const QString& words) {
        QRectF drawn;
        p.drawText(box, flags, words, &drawn);
        m_drawnTexts.push_back(drawn);
    };

    const auto& rows = m_checks->rows();
    std::vector<const HydroCheckRow*> withDraft;
    for (const HydroCheckRow& row : rows) {
        if (row.values.count(HydroField::draft))
            withDraft.push_back(&row);
    }
    std::stable_sort(withDraft.begin(), withDraft.end(), [](const HydroCheckRow* a, const HydroCheckRow* b) {
        return a->values.at(HydroField::draft) < b->values.at(HydroField::draft);
    });

    p.setFont(theme::font(11));
    const QFontMetrics metrics(p.font());
    const int count = static_cast<int>(std::size(curves));

    // Each band's scale first: the widest of its numbers sets the room left of the plots.
    struct Scale
    {
        bool present = false;
        double low = 0;
        double span = 1;
        QString lowText;
        QString highText;
    };
    std::array<Scale, std::size(curves)> scales;
    int numberWidth = 0;
    for (int c = 0; c < count; ++c) {
        Scale& scale = scales[std::size_t(c)];
        double vMin = 0, vMax = 0;
        for (const HydroCheckRow* row : withDraft) {
            const auto found = row->values.find(curves[c].field);
            if (found == row->values.end())
                continue;
            vMin = !scale.present ? found->second : std::min(vMin, found->second);
            vMax = !scale.present ? found->second : std::max(vMax, found->second);
            scale.present = true;
        }
        if (!scale.present)
            continue;
        scale.span = vMax > vMin ? vMax - vMin : std::max(1.0, std::abs(vMax));
        scale.low = vMax > vMin ? vMin : vMin - scale.span / 2;
        scale.lowText = axisNumber(scale.low);
        scale.highText = axisNumber(scale.low + scale.span);
        numberWidth = std::max(
            {numberWidth, metrics.horizontalAdvance(scale.lowText), metrics.horizontalAdvance(scale.highText)});
    }

    const int top = 6;
    const int axisHeight = metrics.height() + 8;
    const double bandHeight = (height() - top - axisHeight) / static_cast<double>(count);
    const double plotHeight = bandHeight - metrics.height() - 8;
    // A plot lower than two lines of numbers cannot hold its top and bottom values at its side
    // without the two overlapping: the band's title line then gives its range.
    const bool numbersBeside = plotHeight >= 2 * metrics.height() + 2;
    const int left = numbersBeside ? 8 + std::max(numberWidth, metrics.horizontalAdvance(QStringLiteral("00000"))) + 6
                                   : 8 + metrics.horizontalAdvance(QStringLiteral("00.00")) / 2;
    const int right = width() - 10;
    if (withDraft.size() < 2 || right - left < 40 || bandHeight < 30) {
        p.setPen(theme::mutedText);
        p.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
            QStringLiteral("Curves of form appear when two rows have a draught."));
        return;
    }
    const double dMin = withDraft.front()->values.at(HydroField::draft);
    const double dMax = withDraft.back()->values.at(HydroField::draft);
    const double dSpan = dMax > dMin ? dMax - dMin : 1.0;
    auto xOf = [&](double d) { return left + (d - dMin) / dSpan * (right - left); };

    for (int c = 0; c < count; ++c) {
        const Curve& curve = curves[c];
        const Scale& scale = scales[std::size_t(c)];
        const double bandTop = top + c * bandHeight;
        const QRectF plot(left, bandTop + metrics.height() + 2, right - left, plotHeight);
        p.setPen(grid);
        p.drawRect(plot);
        p.setPen(curve.colour);
        const QString title = QString::fromUtf8(curve.title);
        text(QRectF(left + 4, bandTop, right - left - 4, metrics.height()), Qt::AlignLeft | Qt::AlignTop, title);

        if (!scale.present)
            continue;
        std::vector<std::pair<QPointF, int>> points;
        const double vLow = scale.low;
        const double vSpan = scale.span;
        p.setPen(theme::mutedText);
        if (numbersBeside) {
            text(QRectF(0, plot.top() - 2, left - 4, metrics.height()), Qt::AlignRight | Qt::AlignTop, scale.highText);
            text(QRectF(0, plot.bottom() - metrics.height() + 2, left - 4, metrics.height()),
                Qt::AlignRight | Qt::AlignBottom, scale.lowText);
        } else {
            // Right of the title, where the title leaves room; nothing rather than over it.
            const QString range = scale.lowText + QStringLiteral(" – ") + scale.highText;
            const int titleEnd = left + 4 + metrics.horizontalAdvance(title) + 12;
            if (right - metrics.horizontalAdvance(range) >= titleEnd)
                text(QRectF(titleEnd, bandTop, right - titleEnd, metrics.height()), Qt::AlignRight | Qt::AlignTop,
                    range);
        }
        for (const HydroCheckRow* row : withDraft) {
            const auto found = row->values.find(curve.field);
            if (found == row->values.end())
                continue;
            const double y = plot.bottom() - (found->second - vLow) / vSpan * plot.height();
            points.emplace_back(QPointF(xOf(row->values.at(HydroField::draft)), y), row->row);
        }
        if (points.size() >= 2) {
            QPainterPath path(points.front().first);
            for (std::size_t i = 1; i < points.size(); ++i)
                path.lineTo(points[i].first);
            p.setPen(QPen(curve.colour, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(curve.colour);
        for (const auto& [point, row] : points) {
            p.drawEllipse(point, 1.8, 1.8);
            ++m_drawnPoints;
        }
        // Rows a check flagged: an orange ring on the curve.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(theme::orange, 2.0));
        for (const auto& [point, row] : points) {
            const bool flagged = std::any_of(m_checks->checks().begin(), m_checks->checks().end(),
                [&](const HydroCheck& check) { return check.row == row && marks(check, curve.field); });
            if (flagged) {
                p.drawEllipse(point, 5.0, 5.0);
                ++m_drawnMarks;
            }
        }
    }
    // The draught axis under the last band.
    p.setPen(theme::mutedText);
    const double axisY = height() - axisHeight + 4;
    text(QRectF(left - 30, axisY, 60, metrics.height()), Qt::AlignCenter, axisNumber(dMin));
    text(QRectF(right - 50, axisY, 60, metrics.height()), Qt::AlignCenter, axisNumber(dMax));
    text(QRectF(left, axisY, right - left, metrics.height()), Qt::AlignCenter, QStringLiteral("Draft (m)"));
}

} // namespace keltora
