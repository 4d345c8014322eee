#pragma once

#include "common/text_field.h"

#include <QColor>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

namespace keltora {

// A single-line input with a floating label: the label sits inside the box while the input is
// empty and unfocused, and small above the text otherwise. The box is filled dark with a
// rounded outline in the accent colour at half strength, full and thicker while focused.
// Bound to a state's text field, it edits that field live, whether the text is typed or set
// through the accessibility interface, and shows every change made to it elsewhere. The caller
// sets the accessible name.
class FloatingLabelField : public QLineEdit
{
    Q_OBJECT
public:
    explicit FloatingLabelField(const QString& label, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);

    QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);

    // Numeric inputs ask for a numeric keyboard (signed, with decimals); any text is accepted.
    bool isNumeric() const { return m_numeric; }
    void setNumeric(bool numeric);

    // Shows `field`'s text and edits it from now on; nullptr unbinds.
    void bind(TextField* field);
    TextField* boundField() const { return m_field; }

    // The label stands above the text (focused, or holding text).
    bool labelFloats() const;

    // A computed field shows a text worked out elsewhere, is read-only and carries a small tag
    // (such as "from tanks") at its right; the bound field keeps its own text underneath, which
    // shows again when the field stops being computed. The description is given to screen
    // readers. A click, Enter or Space on a computed field emits computedActivated.
    void setComputed(const QString& text, const QString& tag, const QString& description);
    void clearComputed();
    bool isComputed() const { return m_computed; }
    QString computedTag() const { return m_computed ? m_tag : QString(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void computedActivated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showFieldText(const QString& text);
    int tagWidth() const;
    void applyTextMargins();

    QString m_label;
    QColor m_accent;
    bool m_numeric = false;
    bool m_showingField = false;
    bool m_computed = false;
    QString m_tag;
    QString m_ownDescription;
    QPointer<TextField> m_field;
    QMetaObject::Connection m_fromField;
};

} // namespace keltora
