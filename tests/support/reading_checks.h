#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QTableView;
class QWidget;

namespace keltora::test {

// The contrast ratio of two colours as WCAG 2 defines it: (L1 + 0.05) / (L2 + 0.05) of their
// relative luminances, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& first, const QColor& second);

// A selected cell of a table as the user sees it: the table's first cell with text is selected and
// painted by the table itself (its style sheet, palette and delegate); the background is the
// cell's commonest colour, the text the colour farthest from it in contrast.
struct SelectedCell
{
    QString where; // "row 1, column 2"
    QColor text;
    QColor background;
    double contrast() const { return contrastRatio(text, background); }
};
std::optional<SelectedCell> paintSelectedCell(QTableView& table);

// What a screen reader says a widget is called: its accessible name, else what Qt offers in its
// place (a button's text, a field's label through its buddy).
QString spokenName(QWidget* widget);

// The widgets of `page` a user can reach with the keyboard and sees now.
QList<QWidget*> reachableControls(QWidget* page);

// "name (ClassName objectName)" lines for the controls whose spoken names are empty or shared.
QStringList unnamedOrSharedNames(const QList<QWidget*>& controls);

} // namespace keltora::test
