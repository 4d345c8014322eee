#include "tank_cell_delegate.h"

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
            if (text.contains(u'\t') || text.trimmed().contains(u'\n')) {
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                m_paste(text);
                return true;
            }
        }
        const int key = press->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = m_view->currentIndex();
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            const QModelIndex below = current.sibling(current.row() + 1, current.column());
            if (below.isValid()) {
                // Moving the current cell opens its editor already (every edit trigger is on).
                m_view->setCurrentIndex(below);
                if (!m_view->indexWidget(below))
                    m_view->edit(below);
            }
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QWidget* TankCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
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

void TankCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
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
