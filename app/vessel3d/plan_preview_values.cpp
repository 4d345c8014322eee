#include "plan_preview_values.h"

#include "common/decimal_parse.h"
#include "vessel3d/ship_pose.h"

#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <vector>

namespace keltora {

double previewValue(const QString& text)
{
    // NaN or Infinity typed in a reading would wreck the whole picture; they count as 0 too.
    return parseFiniteDecimal(text).value_or(0.0);
}

PlanPreviewValues planPreviewValues(const PlanPreviewReadings& r)
{
    PlanPreviewValues v;
    const double loa = previewValue(r.loa);
    v.loa = loa > 0.0 ? loa : builtInModelLength;
    const double beam = previewValue(r.breadth);
    v.beam = beam > 0.0 ? beam : builtInModelBreadth;
    const double lbp = previewValue(r.lbp);
    v.lbp = lbp > 0.0 ? lbp : v.loa;
    v.keel = previewValue(r.keel);
    const double fp = previewValue(r.forwardPort), fs = previewValue(r.forwardStarboard);
    const double mp = previewValue(r.midPort), ms = previewValue(r.midStarboard);
    const double ap = previewValue(r.aftPort), as = previewValue(r.aftStarboard);
    v.forward = (fp + fs) / 2.0 - v.keel + r.forwardCorrection;
    v.mid = (mp + ms) / 2.0 - v.keel + r.midCorrection;
    v.aft = (ap + as) / 2.0 - v.keel + r.aftCorrection;
    v.mean = (v.forward + 6.0 * v.mid + v.aft) / 8.0;
    v.heel = std::atan(((fp - fs) + (mp - ms) + (ap - as)) / 3.0 / v.beam) * 180.0 / M_PI;
    return v;
}

double sideDraftValue(const QString& reading, double keel, double correction)
{
    return previewValue(reading) - keel + correction;
}

QString markReadingText(const QString& reading)
{
    const QString typed = reading.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("\u2014");
    return parseFiniteDecimal(typed) ? typed : QString();
}

std::array<DraftMark, 6> draftMarks(const PlanPreviewReadings& r)
{
    const PlanPreviewValues v = planPreviewValues(r);
    const float zPort = float(-0.42 * v.beam);
    const float zStbd = float(0.42 * v.beam);
    const float sidePort = float(-0.8 * v.beam);
    const float sideStbd = float(0.8 * v.beam);
    auto mark = [&](const char* label, bool port, const QString& reading, double correction, double x) {
        const float y = float(sideDraftValue(reading, v.keel, correction));
        return DraftMark {QString::fromLatin1(label), port, markReadingText(reading),
            QVector3D(float(x), y, port ? zPort : zStbd), QVector3D(float(x), y, port ? sidePort : sideStbd)};
    };
    return {mark("FWD P", true, r.forwardPort, r.forwardCorrection, v.lbp / 2.0),
        mark("FWD S", false, r.forwardStarboard, r.forwardCorrection, v.lbp / 2.0),
        mark("MID P", true, r.midPort, r.midCorrection, 0.0),
        mark("MID S", false, r.midStarboard, r.midCorrection, 0.0),
        mark("AFT P", true, r.aftPort, r.aftCorrection, -v.lbp / 2.0),
        mark("AFT S", false, r.aftStarboard, r.aftCorrection, -v.lbp / 2.0)};
}

std::optional<QPointF> projectPoint(const Camera& camera, const QMatrix4x4& objectWorld, const QVector3D& point)
{
    return projectPoint(camera, objectWorld, point, QSizeF(planPreviewSize, planPreviewSize));
}

std::optional<QPointF> projectPoint(
    const Camera& camera, const QMatrix4x4& objectWorld, const QVector3D& point, const QSizeF& picture)
{
    if (picture.isEmpty())
        return std::nullopt;
    const float aspect = float(picture.width() / picture.height());
    const QVector4D clip = camera.projectionMatrix(aspect) * camera.viewMatrix() * objectWorld * QVector4D(point, 1.0f);
    if (!(clip.w() > 0.0f))
        return std::nullopt;
    const double x = clip.x() / clip.w();
    const double y = clip.y() / clip.w();
    if (!(x >= -1.0 && x <= 1.0) || !(y >= -1.0 && y <= 1.0))
        return std::nullopt;
    return QPointF((x + 1.0) * picture.width() / 2.0, (1.0 - y) * picture.height() / 2.0);
}

std::array<std::optional<QRectF>, 6> placeDraftLabels(const std::array<std::optional<QPointF>, 6>& marks,
    const std::array<std::optional<QPointF>, 6>& sidePoints, const std::array<QSizeF, 6>& sizes, const QSizeF& picture)
{
    constexpr double gap = 3.0;
    constexpr double margin = 2.0;
    std::array<std::optional<QRectF>, 6> boxes;
    std::vector<QRectF> placed;
    for (std::size_t station = 0; station < 3; ++station) {
        const std::size_t port = 2 * station;
        const std::size_t starboard = port + 1;
        // Port goes on the side away from starboard: left while the bow points up.
        bool portLeft = true;
        if (sidePoints[port] && sidePoints[starboard])
            portLeft = sidePoints[port]->x() <= sidePoints[starboard]->x();
        for (const std::size_t i : {port, starboard}) {
            if (!marks[i])
                continue;
            const QPointF anchor = sidePoints[i].value_or(*marks[i]);
            const bool left = (i == port) == portLeft;
            const QSizeF size = sizes[i];
            double x = left ? anchor.x() - gap - size.width() : anchor.x() + gap;
            double y = marks[i]->y() - size.height() / 2.0;
            x = std::clamp(x, margin, std::max(margin, picture.width() - margin - size.width()));
            y = std::clamp(y, margin, std::max(margin, picture.height() - margin - size.height()));
            QRectF box(QPointF(x, y), size);
            for (int tries = 0; tries < 6; ++tries) {
                const auto clash = std::find_if(
                    placed.begin(), placed.end(), [&box](const QRectF& other) { return other.intersects(box); });
                if (clash == placed.end())
                    break;
                box.moveTop(clash->bottom() + 1.0);
                if (box.bottom() > picture.height() - margin)
                    box.moveBottom(clash->top() - 1.0);
            }
            boxes[i] = box;
            placed.push_back(box);
        }
    }
    return boxes;
}

} // namespace keltora
