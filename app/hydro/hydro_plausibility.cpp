#include "hydro_plausibility.h"

#include "common/number_format.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace keltora {

namespace {

QString num(double value)
{
    return QString::number(value, 'f', std::abs(value) >= 1000 ? 1 : 2);
}

bool lbpKnown(double lbp)
{
    return std::isfinite(lbp) && lbp > 0.0;
}

const double* valueOf(const HydroRow& row, HydroField field)
{
    const auto found = row.find(field);
    return found == row.end() ? nullptr : &found->second;
}

} // namespace

const char* hydroCheckKindName(HydroCheckKind kind)
{
    switch (kind) {
    case HydroCheckKind::draughtRange:
        return "draughtRange";
    case HydroCheckKind::draughtOrder:
        return "draughtOrder";
    case HydroCheckKind::displacementOrder:
        return "displacementOrder";
    case HydroCheckKind::tpcAgreement:
        return "tpcAgreement";
    case HydroCheckKind::mtcNotPositive:
        return "mtcNotPositive";
    case HydroCheckKind::mtcJump:
        return "mtcJump";
    case HydroCheckKind::mtcUnit:
        return "mtcUnit";
    case HydroCheckKind::hullBounds:
        return "hullBounds";
    case HydroCheckKind::outsideHull:
        return "outsideHull";
    case HydroCheckKind::datumChosen:
        return "datumChosen";
    case HydroCheckKind::columnRefused:
        return "columnRefused";
    case HydroCheckKind::lbpMissing:
        return "lbpMissing";
    case HydroCheckKind::decimalReading:
        return "decimalReading";
    case HydroCheckKind::sheetChosen:
        return "sheetChosen";
    }
    return "";
}

std::vector<HydroCheck> checkHydroRows(const std::vector<HydroCheckRow>& rows, double lbp)
{
    std::vector<HydroCheck> checks;
    const bool haveLbp = lbpKnown(lbp);
    const double half = haveLbp ? lbp / 2.0 : 0.0;
    const HydroCheckRow* previous = nullptr; // the last row with a draught
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HydroCheckRow& r = rows[i];
        const double* draft = valueOf(r.values, HydroField::draft);
        const double* disp = valueOf(r.values, HydroField::displacement);
        const double* tpc = valueOf(r.values, HydroField::tpc);
        const double* mtc = valueOf(r.values, HydroField::mtc);
        if (draft && (*draft < 0.0 || *draft > maximumDraught))
            checks.push_back({r.row, HydroField::draft, HydroCheckKind::draughtRange,
                QStringLiteral("Row %1: draught %2 m is outside 0 to 40 m.").arg(r.row).arg(num(*draft)), true});
        if (mtc && !(*mtc > 0.0))
            checks.push_back({r.row, HydroField::mtc, HydroCheckKind::mtcNotPositive,
                QStringLiteral("Row %1: MTC %2 t\u00B7m/cm is not positive.").arg(r.row).arg(num(*mtc)), false});
        if (haveLbp) {
            if (const double* lcf = valueOf(r.values, HydroField::lcf); lcf && std::abs(*lcf) > half)
                checks.push_back({r.row, HydroField::lcf, HydroCheckKind::outsideHull,
                    QStringLiteral("Row %1: LCF %2 m %3 of midships lies beyond the hull (LBP/2 is %4 m).")
                        .arg(r.row)
                        .arg(num(std::abs(*lcf)), *lcf > 0 ? QStringLiteral("aft") : QStringLiteral("forward"),
                            num(half)),
                    true});
            for (HydroField field : {HydroField::lca, HydroField::lcb}) {
                const double* v = valueOf(r.values, field);
                if (v && (*v < 0.0 || *v > lbp))
                    checks.push_back({r.row, field, HydroCheckKind::outsideHull,
                        QStringLiteral("Row %1: %2 %3 m from the AP lies outside the hull (0 to %4 m).")
                            .arg(r.row)
                            .arg(field == HydroField::lca ? QStringLiteral("LCA") : QStringLiteral("LCB"), num(*v),
                                num(lbp)),
                        false});
            }
        }
        if (!draft)
            continue;
        if (previous) {
            const HydroRow& p = previous->values;
            const double pDraft = p.at(HydroField::draft);
            const double* pDisp = valueOf(p, HydroField::displacement);
            const double* pTpc = valueOf(p, HydroField::tpc);
            if (!(*draft > pDraft)) {
                checks.push_back({r.row, HydroField::draft, HydroCheckKind::draughtOrder,
                    QStringLiteral("Row %1: draught %2 m is not above %3 m of row %4.")
                        .arg(r.row)
                        .arg(num(*draft), num(pDraft))
                        .arg(previous->row),
                    true});
            } else if (disp && pDisp) {
                if (!(*disp > *pDisp)) {
                    checks.push_back({r.row, HydroField::displacement, HydroCheckKind::displacementOrder,
                        QStringLiteral("Row %1: displacement %2 t is not above %3 t of row %4.")
                            .arg(r.row)
                            .arg(num(*disp), num(*pDisp))
                            .arg(previous->row),
                        false});
                } else if (tpc && pTpc) {
                    const double actual = *disp - *pDisp;
                    const double expected = 100.0 * (*tpc + *pTpc) / 2.0 * (*draft - pDraft);
                    const double tolerance = tpcRelativeTolerance * actual + tpcAbsoluteTolerance;
                    if (std::abs(actual - expected) > tolerance)
                        checks.push_back({r.row, HydroField::tpc, HydroCheckKind::tpcAgreement,
                            QStringLiteral("Rows %1 to %2: displacement rises by %3 t, but 100 \u00D7 mean TPC "
                                           "\u00D7 draught difference gives %4 t (expected within %5 t).")
                                .arg(previous->row)
                                .arg(r.row)
                                .arg(num(actual), num(expected), num(tolerance)),
                            false});
                }
            }
        }
        previous = &r;
    }
    // MTC against the line through its neighbours.
    std::vector<const HydroCheckRow*> withMtc;
    for (const HydroCheckRow& r : rows) {
        const double* draft = valueOf(r.values, HydroField::draft);
        const double* mtc = valueOf(r.values, HydroField::mtc);
        if (draft && mtc && *mtc > 0.0)
            withMtc.push_back(&r);
    }
    for (std::size_t i = 1; i + 1 < withMtc.size(); ++i) {
        const HydroRow& a = withMtc[i - 1]->values;
        const HydroRow& b = withMtc[i]->values;
        const HydroRow& c = withMtc[i + 1]->values;
        const double da = a.at(HydroField::draft), db = b.at(HydroField::draft), dc = c.at(HydroField::draft);
        if (!(da < db && db < dc))
            continue;
        const double ma = a.at(HydroField::mtc), mb = b.at(HydroField::mtc), mc = c.at(HydroField::mtc);
        const double line = ma + (mc - ma) * (db - da) / (dc - da);
        if (std::abs(mb - line) > mtcJumpTolerance * std::max(mb, line))
            checks.push_back({withMtc[i]->row, HydroField::mtc, HydroCheckKind::mtcJump,
                QStringLiteral("Row %1: MTC %2 t\u00B7m/cm is off the line through its neighbours (about %3 "
                               "expected).")
                    .arg(withMtc[i]->row)
                    .arg(num(mb), num(line)),
                false});
    }
    if (std::optional<HydroCheck> order = checkMtcOrder(rows, lbp))
        checks.insert(checks.begin(), std::move(*order));
    return checks;
}

std::optional<HydroCheck> checkMtcOrder(const std::vector<HydroCheckRow>& rows, double lbp)
{
    if (!lbpKnown(lbp))
        return std::nullopt;
    std::vector<double> ratios;
    for (const HydroCheckRow& r : rows) {
        const double* draft = valueOf(r.values, HydroField::draft);
        const double* disp = valueOf(r.values, HydroField::displacement);
        const double* mtc = valueOf(r.values, HydroField::mtc);
        if (draft && disp && mtc && *draft > 0.0 && *disp > 0.0 && *mtc > 0.0)
            ratios.push_back(mtcOrderRatio(*mtc, *disp, *draft, lbp));
    }
    if (ratios.empty())
        return std::nullopt;
    const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
    std::nth_element(ratios.begin(), middle, ratios.end());
    const double ratio = *middle;
    const auto sound = [](double r) { return r >= mtcOrderLow && r <= mtcOrderHigh; };
    if (sound(ratio))
        return std::nullopt;
    struct Slip
    {
        double factor; // the read values over the right ones
        const char* guess;
    };
    static const Slip slips[] = {
        {100.0,
            "MTC looks like t\u00B7m per metre: divide by 100? State the unit in the heading (\"MTC (t\u00B7m/m)\" "
            "or \"MCT 1 m\") and import again."},
        {1.0 / (1.0160469088 * 0.3048 / 2.54),
            "MTC looks like long ton\u00B7ft per inch: multiply by 0.122? State the unit in the heading (\"MTC "
            "(LT-ft/in)\") and import again."},
        {0.01,
            "MTC looks like t\u00B7m per centimetre read as per metre: multiply by 100? State the unit in the "
            "heading (\"MTC (t\u00B7m/cm)\") and import again."},
    };
    QString guess = QStringLiteral("The MTC column does not fit the displacement and the LBP in any unit Keltora "
                                   "knows: check that it is the moment to change trim 1 cm and import again.");
    for (const Slip& slip : slips) {
        if (sound(ratio / slip.factor)) {
            guess = QString::fromUtf8(slip.guess);
            break;
        }
    }
    const QString message = guess
        + QStringLiteral(" (MTC \u00D7 1200 \u00D7 draught / (displacement \u00D7 LBP) is %1 at the median row; a "
                         "hull gives %2 to %3.)")
              .arg(formatFixed(ratio, 2), formatFixed(mtcOrderLow, 1), formatFixed(mtcOrderHigh, 1));
    return HydroCheck {0, HydroField::mtc, HydroCheckKind::mtcUnit, message, true};
}

std::vector<HydroCheck> checkHullBounds(const std::vector<HydroCheckRow>& rows, const HydroParticulars& particulars)
{
    std::vector<HydroCheck> checks;
    const bool loa = lbpKnown(particulars.loa);
    const double length = loa ? particulars.loa : particulars.lbp;
    if (!lbpKnown(length) || !lbpKnown(particulars.breadth))
        return checks;
    const QString box
        = QStringLiteral("%1 %2 m \u00D7 breadth %3 m")
              .arg(loa ? QStringLiteral("LOA") : QStringLiteral("LBP"), num(length), num(particulars.breadth));
    const QString fix
        = QStringLiteral(" Check the column\u2019s unit and the vessel\u2019s particulars, and import again.");
    for (const HydroCheckRow& r : rows) {
        const double* draft = valueOf(r.values, HydroField::draft);
        const double* disp = valueOf(r.values, HydroField::displacement);
        const double* tpc = valueOf(r.values, HydroField::tpc);
        if (draft && disp && *draft > 0.0) {
            const double most = maximumBlock * length * particulars.breadth * *draft;
            if (*disp > most)
                checks.push_back({r.row, HydroField::displacement, HydroCheckKind::hullBounds,
                    QStringLiteral("Row %1: displacement %2 t at draught %3 m is more than a box of %4 holds (%5 t; a "
                                   "block coefficient of %6): no hull displaces that.")
                            .arg(r.row)
                            .arg(num(*disp), num(*draft), box, num(most),
                                num(*disp / (1.025 * length * particulars.breadth * *draft)))
                        + fix,
                    true});
        }
        if (tpc) {
            const double most = maximumBlock * length * particulars.breadth / 100.0;
            if (*tpc > most)
                checks.push_back({r.row, HydroField::tpc, HydroCheckKind::hullBounds,
                    QStringLiteral("Row %1: TPC %2 t/cm is more than a waterplane of %3 gives (%4 t/cm).")
                            .arg(r.row)
                            .arg(num(*tpc), box, num(most))
                        + fix,
                    true});
        }
    }
    return checks;
}

bool hasHardHydroCheck(const std::vector<HydroCheck>& checks)
{
    return std::any_of(checks.begin(), checks.end(), [](const HydroCheck& c) { return c.hard; });
}

QStringList summariseHydroChecks(const std::vector<HydroCheck>& checks)
{
    struct Group
    {
        const HydroCheck* first = nullptr;
        QList<int> otherRows;
        std::size_t order = 0;
    };
    std::map<std::pair<int, int>, Group> groups;
    std::size_t order = 0;
    for (const HydroCheck& check : checks) {
        const std::pair<int, int> key {
            static_cast<int>(check.kind), check.column ? static_cast<int>(*check.column) : -1};
        Group& group = groups[key];
        if (!group.first) {
            group.first = &check;
            group.order = order++;
        } else if (check.row > 0) {
            group.otherRows.append(check.row);
        }
    }
    std::vector<const Group*> sorted;
    for (const auto& entry : groups)
        sorted.push_back(&entry.second);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Group* a, const Group* b) {
        if (a->first->hard != b->first->hard)
            return a->first->hard;
        return a->order < b->order;
    });
    QStringList lines;
    for (const Group* group : sorted) {
        QString line = group->first->message;
        if (!group->otherRows.isEmpty()) {
            QStringList numbers;
            for (int i = 0; i < std::min<qsizetype>(group->otherRows.size(), 8); ++i)
                numbers.append(QString::number(group->otherRows.at(i)));
            line += QStringLiteral(" The same in row")
                + (group->otherRows.size() > 1 ? QStringLiteral("s ") : QStringLiteral(" "))
                + numbers.join(QStringLiteral(", "));
            if (group->otherRows.size() > 8)
                line += QStringLiteral(" and %1 more").arg(group->otherRows.size() - 8);
            line += QLatin1Char('.');
        }
        lines.append(line);
    }
    return lines;
}

} // namespace keltora
