#pragma once

#include <QWidget>

namespace keltora {

// The vessel seen from astern on its waterline, leaning to the deeper side, with port (P) on the
// left and starboard (S) on the right: which way the vessel lists, at a glance. A heel of a few
// tenths of a degree would not show, so the lean is drawn larger than the angle (tiltFor); the
// angle itself is in the text beside.
class HeelGauge : public QWidget
{
    Q_OBJECT
public:
    explicit HeelGauge(QWidget* parent = nullptr);

    // Heel in degrees, positive when the port side is deeper.
    void setHeel(double heel);
    double heel() const { return m_heel; }

    // The lean drawn for a heel, in degrees clockwise on the screen: the port (left) side goes
    // down for a positive heel. 6° and four times the heel, at most 20°; none while the heel shows
    // as 0.00°.
    static double tiltFor(double heel);

    QSize sizeHint() const override { return {84, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_heel = 0.0;
};

} // namespace keltora
