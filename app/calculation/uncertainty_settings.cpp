#include "uncertainty_settings.h"

#include "common/errors.h"

#include <cmath>

namespace keltora {

// Where the defaults come from. The method is the GUM's (JCGM 100:2008): a value known only to
// lie within ±a is taken as rectangular, u = a/√3 (§4.3.7), and a figure printed to a last digit
// of δ has u = 0.29 δ (§F.2.2.1). No published standard we can name gives the standard
// uncertainty of a draught reading, a hydrometer sample or a keel plate, so those defaults are
// engineering judgement, each with its reason beside it; the surveyor can change every one.
//
// Draught readings: the marks are figures 10 cm high with 10 cm between them, read by eye.
// In calm water from a boat a reading is good to about a centimetre (u = 0.5 cm); moderate
// waves make the surveyor average a moving waterline (1.5 cm); swell or poor visibility leaves
// a guess between crests and troughs (3 cm).
//
// Density: a draught-survey hydrometer is graduated in 0.0005 t/m³ and read to its nearest mark
// (±0.00025, u = 0.00014), with its calibration about 0.0002; a bucket drawn at one side and one
// depth stands for water that varies along the hull and with depth, about 0.0003.
// Keel thickness: from the ship's drawings, within a couple of millimetres (0.002 m).
// Mark offsets: scaled from the capacity plan or measured on the hull (0.05 m).
// Typed deductibles: a weight worked out aboard from soundings, trim and list corrections and
// a density, about 1 % of itself. Tank lines: a sounding tape read to a centimetre in a pipe
// (0.01 m), and a calibration table within half a per cent of its volumes.
// The hydrostatic table: half a unit of its last printed digit (GUM §F.2.2.1), or the tolerance
// its maker states, taken as rectangular.
double readingUncertainty(ReadingCondition condition)
{
    switch (condition) {
    case ReadingCondition::calm:
        return 0.005;
    case ReadingCondition::moderate:
        return 0.015;
    case ReadingCondition::swell:
        return 0.03;
    }
    return 0.005;
}

QString readingConditionName(ReadingCondition condition)
{
    switch (condition) {
    case ReadingCondition::calm:
        return QStringLiteral("Calm water, read from a boat");
    case ReadingCondition::moderate:
        return QStringLiteral("Moderate waves");
    case ReadingCondition::swell:
        return QStringLiteral("Swell or poor visibility");
    }
    return {};
}

QString readingConditionKey(ReadingCondition condition)
{
    switch (condition) {
    case ReadingCondition::calm:
        return QStringLiteral("calm");
    case ReadingCondition::moderate:
        return QStringLiteral("moderate");
    case ReadingCondition::swell:
        return QStringLiteral("swell");
    }
    return {};
}

std::optional<ReadingCondition> readingConditionFromKey(const QString& key)
{
    for (ReadingCondition condition : allReadingConditions) {
        if (readingConditionKey(condition) == key)
            return condition;
    }
    return std::nullopt;
}

namespace {

using Json = nlohmann::ordered_json;

struct NumberMember
{
    const char* key;
    double UncertaintySettings::*member;
};

constexpr NumberMember numberMembers[] = {
    {"hydrometer", &UncertaintySettings::hydrometer},
    {"densitySampling", &UncertaintySettings::densitySampling},
    {"keelThickness", &UncertaintySettings::keelThickness},
    {"markOffset", &UncertaintySettings::markOffset},
    {"typedDeductiblePercent", &UncertaintySettings::typedDeductiblePercent},
    {"sounding", &UncertaintySettings::sounding},
    {"tankTablePercent", &UncertaintySettings::tankTablePercent},
};

OperationError badMember(const char* key, const char* what)
{
    return OperationError(QStringLiteral("the member \u201Cuncertainty\u201D holds a %1 that is not %2.")
                              .arg(QString::fromUtf8(key), QString::fromUtf8(what)));
}

double uncertaintyFigure(const Json& value, const char* key)
{
    if (!value.is_number())
        throw badMember(key, "a number");
    const double figure = value.get<double>();
    if (!std::isfinite(figure) || figure < 0.0)
        throw badMember(key, "a figure of zero or more");
    return figure;
}

} // namespace

Json uncertaintySettingsJson(const UncertaintySettings& settings)
{
    Json json = Json::object();
    json["readingConditions"] = {
        {"initial", readingConditionKey(settings.readingCondition(Survey::initial)).toStdString()},
        {"final", readingConditionKey(settings.readingCondition(Survey::final)).toStdString()},
    };
    for (const NumberMember& number : numberMembers)
        json[number.key] = settings.*number.member;
    json["tableTolerance"] = settings.tableTolerance ? Json(*settings.tableTolerance) : Json(nullptr);
    return json;
}

UncertaintySettings uncertaintySettingsFromJson(const Json& member)
{
    UncertaintySettings settings;
    if (member.is_null())
        return settings;
    if (!member.is_object())
        throw OperationError(QStringLiteral("the member \u201Cuncertainty\u201D is not an object."));
    if (const auto conditions = member.find("readingConditions");
        conditions != member.end() && !conditions->is_null()) {
        if (!conditions->is_object())
            throw badMember("readingConditions", "an object");
        const std::array<std::pair<const char*, Survey>, 2> surveys {
            {{"initial", Survey::initial}, {"final", Survey::final}}};
        for (const auto& [key, survey] : surveys) {
            const auto value = conditions->find(key);
            if (value == conditions->end() || value->is_null())
                continue;
            const std::optional<ReadingCondition> condition = value->is_string()
                ? readingConditionFromKey(QString::fromStdString(value->get<std::string>()))
                : std::nullopt;
            if (!condition)
                throw badMember(key, "a reading condition (calm, moderate or swell)");
            settings.readingConditions[static_cast<std::size_t>(survey)] = *condition;
        }
    }
    for (const NumberMember& number : numberMembers) {
        if (const auto value = member.find(number.key); value != member.end() && !value->is_null())
            settings.*number.member = uncertaintyFigure(*value, number.key);
    }
    if (const auto value = member.find("tableTolerance"); value != member.end() && !value->is_null())
        settings.tableTolerance = uncertaintyFigure(*value, "tableTolerance");
    return settings;
}

} // namespace keltora
