#pragma once

#include "trimming/trim_estimate.h"

#include <optional>

namespace keltora {

class SurveyModel;

// The baseline of the trimming tab, built afresh from the present inputs, the final survey's
// results and the hydrostatic table. None while either survey is not calculated or has been
// edited since; throws FormatError when an input or a table row cannot be used.
std::optional<TrimBaseline> trimmingBaseline(const SurveyModel& state);

} // namespace keltora
