#include "table_cell_editing.h"

#include <QAbstractItemDelegate>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <optional>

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

QModelIndex neighbourTypedCell(const QAbstractItemModel& model, const QModelIndex& current, bool forward)
{
    const int columns = model.columnCount();
    const int cells = model.rowCount() * columns;
    if (cells == 0)
        return {};
    int at = current.isValid() ? current.row() * columns + current.column() : (forward ? -1 : cells);
    const int step = forward ? 1 : -1;
    for (at += step; at >= 0 && at < cells; at += step) {
        const QModelIndex candidate = model.index(at / columns, at % columns);
        if (candidate.flags() & Qt::ItemIsEditable)
            return candidate;
    }
    return {};
}

namespace {

// Whether Tab, Shift+Tab, Ctrl+Tab or Ctrl+Shift+Tab was pressed: forward or back, and whether
// the table is left at once.
struct TabKey
{
    bool forward = true;
    bool leave = false;
};

std::optional<TabKey> tabKeyOf(const QKeyEvent& press)
{
    const Qt::KeyboardModifiers others = press.modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier);
    if (others != Qt::NoModifier)
        return std::nullopt;
    const bool control = press.modifiers() & Qt::ControlModifier;
    if (press.key() == Qt::Key_Backtab || (press.key() == Qt::Key_Tab && (press.modifiers() & Qt::ShiftModifier)))
        return TabKey {false, control};
    if (press.key() == Qt::Key_Tab)
        return TabKey {true, control};
    return std::nullopt;
}

bool insideOf(const QWidget* widget, const QWidget& container)
{
    return widget == &container || container.isAncestorOf(widget);
}

// The control the Tab key reaches from the table in the window's focus chain, as Qt chooses it:
// one that takes focus by Tab, is shown and enabled, and does not hand its focus to another.
QWidget* nextControlOutside(QWidget& table, bool forward)
{
    QWidget* candidate = &table;
    for (;;) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == &table)
            return nullptr;
        if (insideOf(candidate, table) || candidate->window() != table.window())
            continue;
        if ((candidate->focusPolicy() & Qt::TabFocus) && candidate->isVisible() && candidate->isEnabled()
            && !candidate->focusProxy())
            return candidate;
    }
}

void leaveTable(QTableView& view, bool forward)
{
    if (QWidget* next = nextControlOutside(view, forward))
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// From a cell being edited, the next is edited too; where every edit trigger is on, making the
// cell current opens its editor already.
bool stepOrLeave(QTableView& view, const TabKey& key, bool editing)
{
    const QModelIndex next = key.leave || !view.model()
        ? QModelIndex()
        : neighbourTypedCell(*view.model(), view.currentIndex(), key.forward);
    if (next.isValid()) {
        view.setCurrentIndex(next);
        if (editing && !(view.editTriggers() & QAbstractItemView::CurrentChanged))
            view.edit(next);
    } else
        leaveTable(view, key.forward);
    return true;
}

// The Tab keys of the table and of its cell editors. An editor is watched from the moment it is
// polished, which is after its delegate began filtering it, so these keys reach this filter first.
class TableTabFilter : public QObject
{
public:
    explicit TableTabFilter(QTableView& view)
        : QObject(&view)
        , m_view(view)
    {
        view.installEventFilter(this);
        view.viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished && watched == m_view.viewport()) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const std::optional<TabKey> key = tabKeyOf(*static_cast<QKeyEvent*>(event));
        if (!key)
            return false;
        if (watched == &m_view)
            return stepOrLeave(m_view, *key, false);
        auto* editor = qobject_cast<QWidget*>(watched);
        QAbstractItemDelegate* delegate = m_view.itemDelegateForIndex(m_view.currentIndex());
        if (!editor || editor->parentWidget() != m_view.viewport() || !delegate)
            return false;
        // The cell keeps what was typed before the focus moves on.
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        return stepOrLeave(m_view, *key, true);
    }

private:
    QTableView& m_view;
};

} // namespace

void tabLeavesTheTable(QTableView& view)
{
    view.setTabKeyNavigation(true);
    new TableTabFilter(view);
}

} // namespace keltora
