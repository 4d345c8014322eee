#pragma once

#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

namespace keltora {

// The document a test's model is handled through (its file actions, dialogs and messages): the
// application's own when the model is a window's, else one made for the model on first use,
// which lives as long as the model.
inline SurveyDocument& documentOf(SurveyModel& model)
{
    if (auto* document = model.findChild<SurveyDocument*>(QString(), Qt::FindDirectChildrenOnly))
        return *document;
    return *new SurveyDocument(model, &model);
}

} // namespace keltora
