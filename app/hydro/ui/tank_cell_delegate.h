#pragma once

#include <QStyledItemDelegate>

class QTableView;

namespace keltora {

// Single-line cell editors; Enter keeps the cell and moves down one row, as in a spreadsheet, so
// a column typed from a printed table keeps every value.
class TankCellDelegate : public QStyledItemDelegate
{
public:
    explicit TankCellDelegate(QTableView* view);

    bool eventFilter(QObject* object, QEvent* event) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QTableView* m_view;
};

} // namespace keltora
