#pragma once

#include "calculation/uncertainty.h"

#include <nlohmann/json.hpp>

namespace keltora::cli {

// "uncertainty" of `calculate --json`: standard, expanded, coverageFactor, interval, method,
// monteCarlo {trials, interval} and the budget, largest contribution first.
nlohmann::ordered_json cargoUncertaintyJson(const CargoUncertainty& uncertainty);

// A displacement's "uncertainty": standard, expanded, coverageFactor, interval.
nlohmann::ordered_json figureUncertaintyJson(const FigureUncertainty& figure);

} // namespace keltora::cli
