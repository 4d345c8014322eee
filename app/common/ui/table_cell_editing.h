#pragma once

class QAbstractItemDelegate;
class QAbstractItemModel;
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

// The cell that can be typed in after `current` (or before it), in reading order; invalid past the
// last typed cell or before the first. An invalid `current` starts before the first (or after the
// last) cell.
QModelIndex neighbourTypedCell(const QAbstractItemModel& model, const QModelIndex& current, bool forward);

// Tab and Shift+Tab step through the typed cells and, after the last or before the first, on to
// the next or previous control of the window; Ctrl+Tab and Ctrl+Shift+Tab leave the table at once,
// so a long table never traps the keyboard. The keys work alike in the table and in a cell's
// editor, whose text is kept first.
void tabLeavesTheTable(QTableView& view);

} // namespace keltora
