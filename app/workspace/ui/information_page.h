#pragma once

#include <QScrollArea>
#include <QStringList>

namespace keltora {

// One card of the information page: the title in bold light blue, then every paragraph as
// selectable, word-wrapped text, one below the other.
QWidget* informationSection(const QString& title, const QStringList& paragraphs, QWidget* parent = nullptr);

class SurveyModel;

// The "Information" tab: the application, its version, and the statement of the calculation
// method with its reference material, in a vertically scrolling page. With the survey's model
// the statement of the cargo's uncertainty is followed by the editor of its defaults, the one
// place they are changed.
class InformationPage : public QScrollArea
{
    Q_OBJECT

public:
    explicit InformationPage(SurveyModel* model = nullptr, QWidget* parent = nullptr);
};

} // namespace keltora
