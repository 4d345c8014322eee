#include "table_cell_editing.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace keltora {

QLineEdit* numberCellEditor(QWidget* parent, const QModelIndex& index)
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor->setAccessibleName(
        index.model()->headerData(index.column(), Qt::Horizontal, Qt::AccessibleTextRole).toString()
        + QStringLiteral(", row ") + QString::number(index.row() + 1));
    return editor;
}

bool keepCellAndEditBelow(QAbstractItemDelegate& delegate, QLineEdit* editor, const QKeyEvent& press, QTableView& view)
{
    if (press.key() != Qt::Key_Return && press.key() != Qt::Key_Enter)
        return false;
    const QModelIndex current = view.currentIndex();
    Q_EMIT delegate.commitData(editor);
    Q_EMIT delegate.closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex below = current.sibling(current.row() + 1, current.column());
    if (below.isValid()) {
        // Where every edit trigger is on, moving the current cell opens its editor already.
        view.setCurrentIndex(below);
        if (!view.indexWidget(below))
            view.edit(below);
    }
    return true;
}

} // namespace keltora
