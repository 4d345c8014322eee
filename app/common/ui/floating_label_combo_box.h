#pragma once

#include <QColor>
#include <QComboBox>

namespace keltora {

// A drop-down list that looks like the floating-label fields beside it: the same dark box and
// rounded outline in the accent colour, its label always small at the top (a list always holds
// an entry) and the entry chosen on the text's line under it. The caller sets the accessible name.
class FloatingLabelComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit FloatingLabelComboBox(const QString& label, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);

    QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QColor m_accent;
};

} // namespace keltora
