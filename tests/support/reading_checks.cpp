#include "support/reading_checks.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QItemSelectionModel>
#include <QMap>
#include <QTableView>
#include <QWidget>

#include <cmath>

namespace keltora::test {

namespace {

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::optional<SelectedCell> paintSelectedCell(QTableView& table)
{
    QAbstractItemModel* model = table.model();
    if (!model)
        return std::nullopt;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (table.isColumnHidden(column) || index.data(Qt::DisplayRole).toString().trimmed().isEmpty()
                || !(index.flags() & Qt::ItemIsSelectable))
                continue;
            // Selected without becoming current, so no cell editor opens over the text.
            table.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
            table.scrollTo(index);
            QCoreApplication::processEvents();
            const QRect cell = table.visualRect(index);
            if (cell.isEmpty())
                continue;
            const QImage picture = table.viewport()->grab(cell).toImage();
            QMap<QRgb, int> counts;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    ++counts[picture.pixel(x, y) | 0xff000000u];
            }
            QRgb commonest = 0;
            int most = -1;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (it.value() > most) {
                    most = it.value();
                    commonest = it.key();
                }
            }
            const QColor background(commonest);
            QColor text = background;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (contrastRatio(QColor(it.key()), background) > contrastRatio(text, background))
                    text = QColor(it.key());
            }
            return SelectedCell {QStringLiteral("row %1, column %2").arg(row + 1).arg(column + 1), text, background};
        }
    }
    return std::nullopt;
}

QString spokenName(QWidget* widget)
{
    // On Linux Qt names a drop-down list by its entry and leaves the label to a relation; the
    // accessible name given is what Windows' screen readers say.
    if (!widget->accessibleName().trimmed().isEmpty())
        return widget->accessibleName().trimmed();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    const QString name = face ? face->text(QAccessible::Name) : widget->accessibleName();
    return name.trimmed();
}

QList<QWidget*> reachableControls(QWidget* page)
{
    QList<QWidget*> controls;
    QList<QWidget*> all = page->findChildren<QWidget*>();
    all.prepend(page);
    for (QWidget* widget : all) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && !widget->focusProxy())
            controls << widget;
    }
    return controls;
}

QStringList unnamedOrSharedNames(const QList<QWidget*>& controls)
{
    QHash<QString, int> uses;
    for (QWidget* control : controls)
        ++uses[spokenName(control)];
    QStringList faults;
    for (QWidget* control : controls) {
        const QString name = spokenName(control);
        if (name.isEmpty() || uses.value(name) > 1)
            faults << QStringLiteral("\"%1\" (%2 %3)")
                          .arg(name, QString::fromLatin1(control->metaObject()->className()), control->objectName());
    }
    return faults;
}

} // namespace keltora::test
