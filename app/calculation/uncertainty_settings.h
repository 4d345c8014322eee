#pragma once

#include "common/survey_roles.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace keltora {

// How the draught marks of a survey could be read: it sets the standard uncertainty of each of
// the survey's six readings.
enum class ReadingCondition { calm, moderate, swell };

constexpr std::array<ReadingCondition, 3> allReadingConditions {
    ReadingCondition::calm, ReadingCondition::moderate, ReadingCondition::swell};

// "Calm water, read from a boat", "Moderate waves", "Swell or poor visibility".
QString readingConditionName(ReadingCondition condition);
// The survey file's word: "calm", "moderate", "swell".
QString readingConditionKey(ReadingCondition condition);
std::optional<ReadingCondition> readingConditionFromKey(const QString& key);

// The standard uncertainty of one draught reading taken in the condition (m).
double readingUncertainty(ReadingCondition condition);

// What the cargo's uncertainty is built from; every figure a standard uncertainty unless named
// otherwise. The defaults, and why they are what they are, are given in uncertainty_settings.cpp
// and on the Information page.
struct UncertaintySettings
{
    std::array<ReadingCondition, 2> readingConditions {ReadingCondition::calm, ReadingCondition::calm};
    double hydrometer = 0.0002; // t/m³
    double densitySampling = 0.0003; // t/m³
    double keelThickness = 0.002; // m
    double markOffset = 0.05; // m
    double typedDeductiblePercent = 1.0; // % of each typed deductible weight
    double sounding = 0.01; // m, each tank's sounding or ullage
    double tankTablePercent = 0.5; // % of each tank's calibrated volume
    // The tolerance (± t) the table's maker states for its displacements; none: half a unit of
    // the last printed digit of each column.
    std::optional<double> tableTolerance;

    ReadingCondition readingCondition(Survey survey) const
    {
        return readingConditions[static_cast<std::size_t>(survey)];
    }
    bool operator==(const UncertaintySettings&) const = default;
};

// The survey file's member "uncertainty": {"readingConditions": {"initial": "calm", "final":
// "swell"}, "hydrometer": 0.0005, ..., "tableTolerance": null}.
nlohmann::ordered_json uncertaintySettingsJson(const UncertaintySettings& settings);

// The member read back: a member missing or null keeps its default; a member of the wrong type,
// a negative or non-finite figure, or an unknown reading condition throws OperationError.
UncertaintySettings uncertaintySettingsFromJson(const nlohmann::ordered_json& member);

} // namespace keltora
