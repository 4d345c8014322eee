#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QTableView;

namespace keltora {

// Single-line cell editors; Enter keeps the cell and moves down one row, as in a spreadsheet, so
// a column typed from a printed table keeps every value. A paste of several cells (a text with a
// tab or a line break) goes to the block paste instead of the one cell.
class TankCellDelegate : public QStyledItemDelegate
{
public:
    explicit TankCellDelegate(QTableView* view);

    using BlockPaste = std::function<void(const QString& text)>;
    void setBlockPaste(BlockPaste paste) { m_paste = std::move(paste); }

    bool eventFilter(QObject* object, QEvent* event) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QTableView* m_view;
    BlockPaste m_paste;
};

} // namespace keltora
