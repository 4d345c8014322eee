#include "uncertainty_json.h"

namespace keltora::cli {

using Json = nlohmann::ordered_json;

Json figureUncertaintyJson(const FigureUncertainty& figure)
{
    Json json = Json::object();
    json["standard"] = figure.standard;
    json["expanded"] = figure.expanded;
    json["coverageFactor"] = figure.coverageFactor;
    json["interval"] = Json::array({figure.low, figure.high});
    return json;
}

Json cargoUncertaintyJson(const CargoUncertainty& uncertainty)
{
    Json json = figureUncertaintyJson(uncertainty.cargo);
    json["method"] = methodText(uncertainty.method).toStdString();
    if (uncertainty.monteCarlo) {
        json["monteCarlo"] = {
            {"trials", uncertainty.monteCarlo->trials},
            {"interval", Json::array({uncertainty.monteCarlo->low, uncertainty.monteCarlo->high})},
        };
    }
    Json budget = Json::array();
    for (const BudgetLine& line : uncertainty.budget) {
        budget.push_back({
            {"input", line.input.toStdString()},
            {"standardUncertainty", line.standardUncertainty},
            {"unit", line.unit.toStdString()},
            {"sensitivity", line.sensitivity},
            {"contribution", line.contribution},
            {"share", line.share},
        });
    }
    json["budget"] = std::move(budget);
    return json;
}

} // namespace keltora::cli
