/*
 * Builds a column with a caption and a grid of text inputs, one for each row of a constant table,
 * and ties each input to the survey model. All the work is done in the constructor: the model's
 * field for a particular is bound to the input, so this box has no code of its own to store or
 * refresh a value.
 */
#include "survey_record_box.h"

#include "common/ui/floating_label_field.h"
#include "common/ui/responsive_grid_layout.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "workspace/survey_inputs.h"
#include "workspace/survey_model.h"

#include <QLabel>
#include <QVBoxLayout>

namespace keltora {

namespace {

// The label is left out because the constructor looks it up by particular.
struct RecordInput
{
    Particular particular;
    const char* hint;
};

// The hints say what the report expects; any text is kept as typed.
constexpr RecordInput recordInputs[] = {
    {Particular::initialSurveyDate, "The day the initial survey was read, such as 2026-05-01"},
    {Particular::initialSurveyTime, "The time the initial survey was read, such as 06:30"},
    {Particular::finalSurveyDate, "The day the final survey was read, such as 2026-05-02"},
    {Particular::finalSurveyTime, "The time the final survey was read, such as 18:45"},
    {Particular::surveyPlace, "Where the surveys were read: the berth or anchorage"},
};

} // namespace

SurveyRecordBox::SurveyRecordBox(SurveyModel& model, const QColor& accent, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("surveyRecordBox"));
    setAccessibleName(QStringLiteral("Date, time and place of the surveys"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(kit::mutedLabel(QStringLiteral("Date, time and place of the surveys"), 13, this));
    auto* cells = new QWidget(this);
    auto* grid = new ResponsiveGridLayout(190, cells);
    // Table order sets both the place in the grid and the index in m_fields, so moving a row also
    // changes what fields() returns at each position.
    for (const RecordInput& input : recordInputs) {
        const QString label = QString::fromUtf8(particularInput(input.particular).label);
        auto* field = new FloatingLabelField(label, cells);
        field->setAccent(accent);
        field->setAccessibleName(label);
        field->setToolTip(QString::fromUtf8(input.hint));
        field->bind(model.field(input.particular));
        grid->addWidget(field);
        m_fields.push_back(field);
    }
    column->addWidget(cells);
}

} // namespace keltora
