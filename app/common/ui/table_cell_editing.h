#pragma once

class QAbstractItemDelegate;
class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QTableView;
class QWidget;

namespace keltora {

// The editor of a number cell of the vessel's tables: one line without a frame, right-aligned,
// named for screen readers by its column's heading and its row ("Draft (m), row 3").
QLineEdit* numberCellEditor(QWidget* parent, const QModelIndex& index);

// Enter in a cell's editor keeps the cell and edits the one below, as in a spreadsheet, so a
// column typed from a printed table keeps every value. True when the key was Enter and is used.
bool keepCellAndEditBelow(QAbstractItemDelegate& delegate, QLineEdit* editor, const QKeyEvent& press, QTableView& view);

} // namespace keltora
