#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace keltora {

class HydroTable;
class HydroTableHistory;
class SurveyDocument;
class SurveyModel;

// Over the hydrostatic grid when the vessel's book tabulates several trims: which trim's table is
// shown (every edit goes to that trim's own table), adding a table for a trim typed beside the
// button and removing the shown one, and the sign convention of the trims with a way to turn it
// round for a book that counts them positive by the head. Without a set it offers only the adding.
// Removing asks first and can be undone through the screen's history.
class HydroTrimBar : public QWidget
{
    Q_OBJECT
public:
    HydroTrimBar(SurveyDocument& document, HydroTableHistory& history, QWidget* parent = nullptr);

    // The table shown: the state's table, or one trim's table of the set.
    HydroTable* shownTable() const { return m_shown; }
    double shownTrim() const { return m_shownTrim; }
    // Shows the table of a trim of the set; false when the set has no such trim.
    bool showTrim(double trim);

    QComboBox* trimChooser() const { return m_chooser; }
    QLineEdit* newTrimField() const { return m_newTrim; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* reverseButton() const { return m_reverse; }
    QLabel* convention() const { return m_convention; }

Q_SIGNALS:
    void tableChosen(keltora::HydroTable* table);

private:
    void rebuild();
    void choose(int index);
    void addTyped();

    SurveyDocument& m_document;
    HydroTableHistory& m_history;
    SurveyModel& m_state;
    QComboBox* m_chooser;
    QLineEdit* m_newTrim;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_reverse;
    QLabel* m_convention;
    HydroTable* m_shown;
    double m_shownTrim = 0.0;
};

} // namespace keltora
