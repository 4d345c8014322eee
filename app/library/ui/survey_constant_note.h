#pragma once

#include "common/survey_roles.h"
#include "library/library_desk.h"

#include <QFrame>

class QLabel;

namespace keltora {

// The vessel's constant on the card of the light survey (the initial one of a loading, the final
// one of a discharge) once that survey is calculated: the constant, and a warning when it lies
// outside the range of the vessel's earlier surveys in the library. Hidden on the other card and
// while there is no constant.
class SurveyConstantNote : public QFrame
{
    Q_OBJECT
public:
    SurveyConstantNote(LibraryDesk& desk, Survey survey, QWidget* parent = nullptr);

    QLabel* constantLabel() const { return m_constant; }
    QLabel* warningLabel() const { return m_warning; }
    // What is shown now, the history's check included once it was read.
    const ShownConstant& shown() const { return m_shown; }

Q_SIGNALS:
    // The note has been brought up to date with the library's history.
    void historyChecked();

private:
    void refresh();
    void display(const ShownConstant& shown);

    LibraryDesk& m_desk;
    Survey m_survey;
    QLabel* m_constant;
    QLabel* m_warning;
    ShownConstant m_shown;
    int m_request = 0;
};

} // namespace keltora
