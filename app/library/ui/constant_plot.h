#pragma once

#include <QDate>
#include <QWidget>

#include <optional>
#include <vector>

namespace keltora {

// A small plot of a vessel's constants over time, oldest at the left: one dot per survey, the
// usual range (median ± margin) as a band once the history is long enough to give one.
class ConstantPlot : public QWidget
{
    Q_OBJECT
public:
    struct Point
    {
        QDate date;
        double constant = 0.0;
    };

    explicit ConstantPlot(QWidget* parent = nullptr);

    // The constants in date order and the usual range, or none.
    void setHistory(std::vector<Point> points, std::optional<std::pair<double, double>> usualRange);
    const std::vector<Point>& points() const { return m_points; }

    QSize sizeHint() const override { return {420, 160}; }
    QSize minimumSizeHint() const override { return {220, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Point> m_points;
    std::optional<std::pair<double, double>> m_range;
};

} // namespace keltora
