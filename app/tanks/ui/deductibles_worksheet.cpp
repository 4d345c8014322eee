/*
 * Shows the tank lines of one survey as an editable table, with failures, a note on the trim,
 * subtotals by tank kind and a total below it. The widget keeps no figures of its own: edits go
 * from the cell editor to TankLinesModel, and the labels are rewritten from the model's preview
 * when it signals refreshed. A model reset refits the height of the table, which is fixed to its
 * rows.
 */
#include "deductibles_worksheet.h"

#include "calculation/survey_snapshot.h"
#include "common/ui/icon_painter.h"
#include "common/ui/style_sheet.h"
#include "common/ui/table_cell_editing.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "tanks/ui/tank_lines_model.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace keltora {

namespace {

// Every keystroke in a cell reaches the survey at once, so that the figures follow the typing.
class LiveLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Keeps the editor that the base class makes and adds to it only when it is a line edit;
    // another kind of editor would commit in the usual way, when editing ends.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Screen readers hear the column's heading and the tank's name, since the bare editor
            // says neither.
            line->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString()
                + QStringLiteral(" of ") + index.siblingAtColumn(TankLinesModel::tankColumn).data().toString());
            // textEdited is emitted for the user's typing and not for setText, so text that
            // setEditorData writes does not commit itself again. With the delegate as context, the
            // connection ends when either object is destroyed.
            connect(line, &QLineEdit::textEdited, this, [this, line]() {
                // createEditor is const, while emitting commitData needs a non-const delegate.
                auto* self = const_cast<LiveLineDelegate*>(this);
                Q_EMIT self->commitData(line);
            });
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The editor's own text stays while it is typed (the cursor does not jump).
        auto* line = qobject_cast<QLineEdit*>(editor);
        // A commit that changes the model brings the view back here for the editor still open.
        // Only text that differs from the model's is written.
        if (line && line->text() == index.data(Qt::EditRole).toString())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }
};

// Tab and Shift+Tab go from one typed cell to the next (reading, density, next tank's reading)
// and out of the table after the last (Ctrl+Tab at once); Enter goes down to the next tank, as a round of soundings
// does.
class TankLinesView : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Read before the base class runs, as that may move the current cell for other hints.
        const QModelIndex edited = currentIndex();
        QTableView::closeEditor(editor, hint);
        // SubmitModelCache is the hint the delegate gives for Enter; Tab gives other hints and is
        // moved by moveCursor. The column is kept, and in the last row the current cell stays
        // where it is.
        if (hint == QAbstractItemDelegate::SubmitModelCache && edited.isValid()
            && edited.row() + 1 < model()->rowCount())
            setCurrentIndex(edited.siblingAtRow(edited.row() + 1));
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Only the Tab steps are changed; arrows, Home, End and paging keep the table's own
        // behaviour. Tab inside an open editor comes here too, as the base closeEditor asks
        // moveCursor for the next cell to edit.
        if (action != MoveNext && action != MovePrevious)
            return QTableView::moveCursor(action, modifiers);
        return model() ? neighbourTypedCell(*model(), currentIndex(), action == MoveNext) : QModelIndex();
    }
};

// "1015.000 t", or "—" while the weight cannot be worked out.
QString tonnes(const std::optional<double>& weight)
{
    // The unit is added only to a real figure, so that a missing weight does not read "— t".
    return weight ? worksheetFigure(weight) + QStringLiteral(" t") : worksheetFigure(weight);
}

QString sheetRules(const QColor& accent)
{
    auto css = [](const QColor& colour) { return theme::css(colour); };
    const QColor line = theme::border;
    // The nine arguments fill %1 to %9 in order, so a new colour must keep markers and arguments
    // in step. %7, the accent, marks both the open editor and the focused table; %5 is the same
    // accent at an alpha of 60 out of 255, which leaves the text of a selected cell readable in
    // its usual colour.
    return QStringLiteral(
        "QTableView { background: %1; alternate-background-color: %2; color: %3; border: 1px solid %4;"
        " border-radius: 8px; gridline-color: %4; selection-background-color: %5; selection-color: %3; }"
        "QTableView::item { padding: 0 8px; }"
        "QTableView QLineEdit { background: %6; color: %3; border: 1px solid %7; padding: 0 6px; }"
        "QHeaderView::section { background: %8; color: %9; border: none; border-bottom: 1px solid %4;"
        " padding: 6px 8px; font-weight: 600; }"
        "QTableView:focus { border: 1px solid %7; }")
        .arg(css(theme::fieldFill), css(theme::surface), css(theme::text), css(line),
            style::rgba(QColor(accent.red(), accent.green(), accent.blue(), 60)), css(theme::fieldFill), css(accent),
            css(theme::card), css(theme::mutedText));
}

} // namespace

DeductiblesWorksheet::DeductiblesWorksheet(SurveyModel& state, Survey survey, const QColor& accent, QWidget* parent)
    : QFrame(parent)
    , m_model(new TankLinesModel(state, survey, this))
{
    // The object name tells the two surveys' worksheets apart, while the names of the widgets
    // inside are the same in both.
    setObjectName(
        survey == Survey::initial ? QStringLiteral("initialDeductibles") : QStringLiteral("finalDeductibles"));
    const QString title = surveyTitle(survey);
    setAccessibleName(title + QStringLiteral(" deductibles"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel* text = nullptr;
    QWidget* heading = kit::sectionTitle(iconPixmap(Icon::box, accent, 21), title, 16, accent, {this, 10, 21}, &text);
    heading->setAccessibleName(title);
    layout->addWidget(heading);

    m_table = new TankLinesView(this);
    m_table->setObjectName(QStringLiteral("tankLinesTable"));
    m_table->setAccessibleName(title + QStringLiteral(" tank lines"));
    m_table->setStyleSheet(sheetRules(accent));
    m_table->setModel(m_model);
    // The view does not take ownership of its delegate; the table as parent is what deletes it.
    m_table->setItemDelegate(new LiveLineDelegate(m_table));
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing on a selected cell opens its editor at once, as does a click on a cell already
    // selected. Merely moving to a cell does not open it.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    tabLeavesTheTable(*m_table);
    m_table->setFocusPolicy(Qt::StrongFocus);
    // No vertical bar is needed, as fitTableHeight makes room for every row.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_table->setWordWrap(false);
    m_table->setFont(theme::font(13));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(34);
    m_table->horizontalHeader()->setFont(theme::font(13, true));
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setMinimumSectionSize(60);
    // The order matters. This call sets all columns and would undo the stretch of the kind column
    // if it came after it; the call for that one column in turn needs the model to be set already,
    // as the column does not exist before.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Tank names are never cut; where room is short the kind gives way first (the subtotals below
    // name the kinds in full).
    m_table->horizontalHeader()->setSectionResizeMode(TankLinesModel::kindColumn, QHeaderView::Stretch);
    layout->addWidget(m_table);

    m_failure = kit::wrappedLabel(QString(), theme::red, 13, this);
    m_failure->setObjectName(QStringLiteral("tankWorksheetFailure"));
    // Keeps characters such as "<" as they are; the label's automatic format could take them for
    // markup.
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setAccessibleName(title + QStringLiteral(" tank line failure"));
    layout->addWidget(m_failure);
    m_pending = kit::wrappedLabel(QString(), theme::mutedText, 13, this);
    m_pending->setObjectName(QStringLiteral("tankWorksheetPending"));
    m_pending->setTextFormat(Qt::PlainText);
    m_pending->setAccessibleName(title + QStringLiteral(" tanks waiting for the trim"));
    layout->addWidget(m_pending);

    auto* sums = new QWidget(this);
    sums->setObjectName(QStringLiteral("tankSubtotals"));
    auto* sumsLayout = new QVBoxLayout(sums);
    sumsLayout->setContentsMargins(0, 2, 0, 0);
    sumsLayout->setSpacing(4);
    // One label for each kind is made here, in the order of allTankKinds, and kept for the
    // widget's life. showFigures only shows, hides and fills them, so the order on screen never
    // changes.
    for (TankKind kind : allTankKinds) {
        QLabel* label = kit::label(QString(), theme::font(14), theme::text, sums);
        label->setObjectName(QStringLiteral("tankSubtotal"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Stored by enumerator value, not by position in the layout.
        m_subtotals[static_cast<std::size_t>(kind)] = label;
        sumsLayout->addWidget(label);
    }
    m_total = kit::label(QString(), theme::font(15, true), accent, sums);
    m_total->setObjectName(QStringLiteral("tankTotal"));
    m_total->setTextFormat(Qt::PlainText);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sumsLayout->addWidget(m_total);
    layout->addWidget(sums);
    // Beside a taller worksheet this one stands at the top.
    layout->addStretch(1);

    // Figures follow each refresh, but the height only a reset, when the number of rows may have
    // changed.
    connect(m_model, &TankLinesModel::refreshed, this, &DeductiblesWorksheet::showFigures);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DeductiblesWorksheet::fitTableHeight);
    // Both are run once by hand, because whatever the model signalled before the connections were
    // made went unheard.
    fitTableHeight();
    showFigures();
}

Survey DeductiblesWorksheet::survey() const
{
    return m_model->survey();
}

void DeductiblesWorksheet::refresh()
{
    // No label is touched here; they change when the model emits refreshed.
    m_model->refresh();
}

void DeductiblesWorksheet::focusLines()
{
    // Without rows there is no cell to go to, and the focus stays where it was.
    if (m_model->rowCount() == 0)
        return;
    // A cell the user was in before is kept; otherwise the first tank's reading is chosen. It is
    // set before the focus arrives, since a view without a current cell may pick one itself.
    QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        current = m_model->index(0, TankLinesModel::readingColumn);
    m_table->setCurrentIndex(current);
    m_table->setFocus(Qt::OtherFocusReason);
}

void DeductiblesWorksheet::fitTableHeight()
{
    // The table is as tall as its rows: the page scrolls, not the table.
    m_table->resizeColumnsToContents();
    // Header, frame above and below, and 2 pixels to spare, then the rows at the default height
    // set in the constructor. With a header of 30, a frame of 1 and five rows of 34 that is 30 + 2
    // + 2 + 170 = 204.
    int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth() + 2;
    height += m_model->rowCount() * m_table->verticalHeader()->defaultSectionSize();
    m_table->setFixedHeight(height);
}

void DeductiblesWorksheet::showFigures()
{
    const TankWorksheetPreview& preview = m_model->preview();
    // Every line that cannot be worked out, one message a line.
    QStringList failures;
    for (const TankLinePreview& line : preview.lines) {
        if (!line.failure.isEmpty())
            failures << line.failure;
    }
    m_failure->setText(failures.join(u'\n'));
    // A hidden label takes no room in the layout, so no gap is left when nothing fails.
    m_failure->setVisible(!failures.isEmpty());
    // The pending text is both the flag and the reason: empty means that no tank waits for the
    // trim.
    const bool waits = !preview.trimPending.isEmpty();
    m_pending->setText(waits ? QStringLiteral("Tanks with trim columns (—) are worked out at the survey's true trim, "
                                              "once the draft readings let the survey be calculated. For now: ")
                + preview.trimPending
                             : QString());
    m_pending->setVisible(waits);
    for (TankKind kind : allTankKinds) {
        QLabel* label = subtotalLabel(kind);
        // A kind with lines is shown even when its weight cannot be worked out; tonnes then gives
        // a dash. A kind without lines is hidden and its old text left, as it is rewritten before
        // being shown again.
        const bool shown = preview.hasLines(kind);
        label->setVisible(shown);
        if (shown) {
            label->setText(tankKindTitle(kind) + QStringLiteral(":  ") + tonnes(preview.subtotal(kind)));
            label->setAccessibleName(label->text());
        }
    }
    const bool any = !preview.empty();
    m_total->setVisible(any);
    m_total->setText(any ? QStringLiteral("Total:  ") + tonnes(preview.total) : QString());
    // The accessible name does not follow the text once it has been set, so it is renewed with
    // each new figure.
    m_total->setAccessibleName(m_total->text());
}

} // namespace keltora
