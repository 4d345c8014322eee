/*
 * Builds the style sheet text of one dialog from a template in which colours stand as names
 * between @ signs. The blended colours are worked out first, most of them a theme colour tinted
 * with the accent, and then each name is replaced by the text of its colour.
 */
#include "tank_tables_style.h"

#include "common/ui/theme.h"

#include <QColor>

#include <utility>

namespace keltora {

QString tankTablesStyleSheet()
{
    const QColor accent = theme::aqua;
    // Moves each channel from a towards b by the share t: 0 gives a, 1 gives b, and a quarter of
    // the way from 0.2 to 0.6 gives 0.2 × 0.75 + 0.6 × 0.25 = 0.3. Alpha is not blended, so the
    // result is opaque.
    const auto mix = [](const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
            a.blueF() * (1 - t) + b.blueF() * t);
    };
    const QColor surface = mix(theme::background, accent, 0.04);
    const QColor line = mix(theme::border, accent, 0.15);
    // The rule for filled buttons is as specific as the hover rule and stands after it, so a
    // filled button keeps its accent background under the mouse. Qt does not look up rules chosen
    // by a property (kind, messageKind, tone) again when the property changes later; the widget
    // must be polished again.
    QString sheet = QStringLiteral(
        "QDialog#tankTablesDialog { background: @surface@; }"
        "QDialog#tankTablesDialog QLabel { color: @text@; background: transparent; }"
        "QDialog#tankTablesDialog QPushButton { border-radius: 8px; padding: 6px 14px; color: @accent@;"
        " border: 1px solid @accent@; background: transparent; }"
        "QDialog#tankTablesDialog QPushButton:hover { background: @hover@; }"
        "QDialog#tankTablesDialog QPushButton:focus { border-color: @cyan@; }"
        "QDialog#tankTablesDialog QPushButton:disabled { color: @muted@; border-color: @line@; }"
        "QDialog#tankTablesDialog QPushButton[kind=\"filled\"] { background: @accent@; color: @background@;"
        " border: none; }"
        "QDialog#tankTablesDialog QTableView { background: @rowEven@; alternate-background-color: @rowOdd@;"
        " color: @text@; border: 1px solid @line@; gridline-color: @line@; selection-background-color: @hover@;"
        " selection-color: @text@; }"
        "QDialog#tankTablesDialog QTableView::item { border-bottom: 1px solid @line@; padding-left: 6px; }"
        "QDialog#tankTablesDialog QTableView QLineEdit { background: @fieldFill@; color: @text@;"
        " border: 1px solid @accent@; padding: 0 6px; }"
        "QDialog#tankTablesDialog QHeaderView::section { background: @header@; color: @muted@; border: none;"
        " border-bottom: 1px solid @line@; padding: 4px; font-weight: 600; }"
        "QDialog#tankTablesDialog QTableCornerButton::section { background: @header@; border: none; }"
        "QDialog#tankTablesDialog QPlainTextEdit { background: @fieldFill@; color: @text@;"
        " border: 1px solid @line@; border-radius: 6px; }"
        "QDialog#tankTablesDialog QLabel#tankMessage[messageKind=\"failure\"] { color: @orange@;"
        " background: rgba(224, 123, 26, 30); border: 1px solid @orange@; border-radius: 6px; }"
        "QDialog#tankTablesDialog QLabel#tankMessage[messageKind=\"note\"] { color: @accent@;"
        " background: rgba(103, 232, 249, 24); border: 1px solid @accent@; border-radius: 6px; }"
        "QDialog#tankTablesDialog QLabel[tone=\"muted\"] { color: @muted@; }");
    const std::pair<const char*, QColor> colours[] = {{"surface", surface}, {"text", theme::text}, {"accent", accent},
        {"hover", mix(surface, accent, 0.15)}, {"muted", theme::mutedText}, {"line", line},
        {"background", theme::background}, {"rowEven", mix(theme::surface, accent, 0.03)},
        {"rowOdd", mix(theme::surface, accent, 0.07)}, {"fieldFill", theme::fieldFill},
        {"header", mix(theme::card, accent, 0.06)}, {"cyan", theme::cyan}, {"orange", theme::orange}};
    // Both @ signs belong to the searched text, so the property name background in a rule stays
    // while @background@ is replaced. A marker missing from the list would be left in the sheet
    // unreplaced.
    for (const auto& [name, colour] : colours)
        sheet.replace(QLatin1Char('@') + QLatin1String(name) + QLatin1Char('@'), theme::css(colour));
    return sheet;
}

} // namespace keltora
