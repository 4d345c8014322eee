/*
 * Steps in front of the line edit's own key handling to catch a paste of several cells and the
 * keys that move the editing down, then passes the rest to the base class. Text travels between
 * editor and model only when the two differ.
 */
#include "tank_cell_delegate.h"

#include "common/ui/table_cell_editing.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace keltora {

TankCellDelegate::TankCellDelegate(QTableView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

bool TankCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        if (m_paste && press->matches(QKeySequence::Paste)) {
            const QString text = QGuiApplication::clipboard()->text();
            // Trimming lets a single copied cell with a line break at its end paste into the
            // editor as ordinary text.
            if (text.contains(u'\t') || text.trimmed().contains(u'\n')) {
                // The editor closes without committing, so its half-typed text cannot overwrite
                // the pasted cells.
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                m_paste(text);
                return true;
            }
        }
        if (keepCellAndEditBelow(*this, editor, *press, *m_view))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QWidget* TankCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return numberCellEditor(parent, index);
}

void TankCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // Setting equal text would still move the cursor and clear the undo history.
    if (line->text() != text)
        line->setText(text);
}

void TankCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // A refused text leaves the cell as it was; the model says why.
    const QString text = static_cast<QLineEdit*>(editor)->text();
    if (index.data(Qt::EditRole).toString() != text)
        model->setData(index, text, Qt::EditRole);
}

} // namespace keltora
