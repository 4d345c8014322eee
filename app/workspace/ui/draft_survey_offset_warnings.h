#pragma once

#include "common/text_field.h"
#include "workspace/ui/draft_survey_warning_box.h"

#include <QPointer>
#include <QStringList>

#include <array>

namespace keltora {

// The offset warnings under one survey card's offset inputs: an amber box titled "Check draft
// mark offsets" with one "• " line per warning, recomputed whenever the LBP, one of this
// survey's offsets or one of the other survey's offsets changes. Hidden (taking no space)
// while there is nothing to say.
class DraftSurveyOffsetWarnings : public DraftSurveyWarningBox
{
    Q_OBJECT
public:
    DraftSurveyOffsetWarnings(TextField* lbp, const std::array<TextField*, 3>& offsets,
        const std::array<TextField*, 3>& otherOffsets, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<TextField> m_lbp;
    std::array<QPointer<TextField>, 3> m_offsets;
    std::array<QPointer<TextField>, 3> m_otherOffsets;
};

} // namespace keltora
