#pragma once

#include "vessel3d/scene.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector3D>

#include <array>
#include <optional>

namespace keltora {

// What the plan preview reads, as typed: the particulars, one survey's six readings and keel
// thickness, and the mark corrections of that survey's last calculation (0 before the first).
struct PlanPreviewReadings
{
    QString loa;
    QString lbp;
    QString breadth;
    QString forwardPort;
    QString forwardStarboard;
    QString midPort;
    QString midStarboard;
    QString aftPort;
    QString aftStarboard;
    QString keel;
    double forwardCorrection = 0.0;
    double midCorrection = 0.0;
    double aftCorrection = 0.0;
};

// A text read as a decimal number with a point; empty, unparsable or not finite counts as 0.
double previewValue(const QString& text);

struct PlanPreviewValues
{
    double loa = 0.0; // or 191.13
    double beam = 0.0; // or 32.66
    double lbp = 0.0; // or loa
    double keel = 0.0;
    double forward = 0.0;
    double mid = 0.0;
    double aft = 0.0;
    double mean = 0.0;
    double heel = 0.0; // degrees, positive when the port side is deeper
};

PlanPreviewValues planPreviewValues(const PlanPreviewReadings& readings);

// The reading less the keel plus the correction: where the mark stands on the hull.
double sideDraftValue(const QString& reading, double keel, double correction);

// A mark's label text: the reading as the surveyor typed it (trimmed), so the picture and the form
// agree; "—" for a reading not typed yet, and nothing at all for a text that gives no number
// (a figure worked out from it would be made up).
QString markReadingText(const QString& reading);

// One draught label: the point is in the frame of the ship's root object.
struct DraftMark
{
    QString label; // "FWD P" ...
    bool port = true; // red on port, light green on starboard
    QString valueText; // markReadingText: empty when the label shows nothing
    QVector3D point;
    // Where the label leans on: the same station, outboard of the hull's side.
    QVector3D sidePoint;
};

std::array<DraftMark, 6> draftMarks(const PlanPreviewReadings& readings);

// The preview's fixed picture size: labels are placed in a 360 by 360 box.
inline constexpr double planPreviewSize = 360.0;

// The screen position, in the 360 by 360 box, of a point in the frame of an object whose world
// transform is `objectWorld`, seen by the camera; none behind the camera or outside the view.
std::optional<QPointF> projectPoint(const Camera& camera, const QMatrix4x4& objectWorld, const QVector3D& point);

// The same, in a picture of the given size (the camera's aspect is the picture's).
std::optional<QPointF> projectPoint(
    const Camera& camera, const QMatrix4x4& objectWorld, const QVector3D& point, const QSizeF& picture);

// Where the six draught labels stand (in the order of draftMarks), each of the given size:
// beside its mark's side point, outboard, port and starboard on opposite sides of the hull
// (whichever way the picture has been turned), vertically centred on the mark; inside the
// picture, and moved down off a label placed before it where the picture is too narrow.
// A mark without a position has no label.
std::array<std::optional<QRectF>, 6> placeDraftLabels(const std::array<std::optional<QPointF>, 6>& marks,
    const std::array<std::optional<QPointF>, 6>& sidePoints, const std::array<QSizeF, 6>& sizes, const QSizeF& picture);

} // namespace keltora
