#include "draft_survey_offset_warnings.h"

#include "common/text_field.h"
#include "workspace/draft_mark_offsets.h"

namespace keltora {

namespace {

QString textOf(const QPointer<TextField>& field)
{
    return field ? field->text() : QString();
}

} // namespace

DraftSurveyOffsetWarnings::DraftSurveyOffsetWarnings(TextField* lbp, const std::array<TextField*, 3>& offsets,
    const std::array<TextField*, 3>& otherOffsets, QWidget* parent)
    : DraftSurveyWarningBox(QStringLiteral("offsetWarnings"), QStringLiteral("Check draft mark offsets"),
        QStringLiteral("offsetWarningLine"), parent)
    , m_lbp(lbp)
{
    for (std::size_t i = 0; i < 3; ++i) {
        m_offsets[i] = offsets[i];
        m_otherOffsets[i] = otherOffsets[i];
    }
    for (TextField* field :
        {lbp, offsets[0], offsets[1], offsets[2], otherOffsets[0], otherOffsets[1], otherOffsets[2]}) {
        if (field)
            connect(field, &TextField::changed, this, &DraftSurveyOffsetWarnings::refresh);
    }
    refresh();
}

void DraftSurveyOffsetWarnings::refresh()
{
    showWarnings(draftMarkOffsetWarnings(textOf(m_offsets[0]), textOf(m_offsets[1]), textOf(m_offsets[2]),
        textOf(m_lbp), {textOf(m_otherOffsets[0]), textOf(m_otherOffsets[1]), textOf(m_otherOffsets[2])}));
}

} // namespace keltora
