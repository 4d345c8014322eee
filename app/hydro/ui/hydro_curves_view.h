#pragma once

#include <QRectF>
#include <QWidget>

#include <vector>

namespace keltora {

class HydroTableChecks;

// The curves of form beside the table: displacement, TPC, MTC, LCF and LCB against draught, one
// band each on its own scale, redrawn whenever the table's findings are recomputed; the rows a
// check flagged are ringed in orange, so a misread column shows as a jump at a glance. Its
// accessible description holds the same findings as text.
class HydroCurvesView : public QWidget
{
    Q_OBJECT
public:
    explicit HydroCurvesView(HydroTableChecks* checks, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {360, 520}; }
    // Low enough that the trim line above the grid leaves the screen's height as it was.
    QSize minimumSizeHint() const override { return {240, 257}; }

    // How many points and marks the last paint drew (for tests of what is shown).
    int drawnPoints() const { return m_drawnPoints; }
    int drawnMarks() const { return m_drawnMarks; }
    // Where the last paint wrote its titles and numbers.
    const std::vector<QRectF>& drawnTexts() const { return m_drawnTexts; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onChecksChanged();

    HydroTableChecks* m_checks;
    int m_drawnPoints = 0;
    int m_drawnMarks = 0;
    std::vector<QRectF> m_drawnTexts;
};

} // namespace keltora
