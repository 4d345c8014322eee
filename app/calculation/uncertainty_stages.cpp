#include "uncertainty_stages.h"

#include "calculation/survey_stages.h"

#include <map>
#include <utility>

namespace keltora {

namespace {

struct LineInputs
{
    const std::array<QString, surveyRoleCount>* inputs;
    const std::vector<TankLine>* tankLines;
    ReadingCondition condition;
    // How its tables were read when it was calculated (even keel beyond the trimmed tables or not).
    SurveyResults::Method method;
};

LineInputs lineInputs(const SurveySnapshot& snapshot, const UncertaintySettings& settings, std::size_t line)
{
    const std::size_t last = snapshot.stages.size() + 1;
    if (line == 0 || line == last) {
        const Survey survey = line == 0 ? Survey::initial : Survey::final;
        return {&snapshot.inputs[static_cast<std::size_t>(survey)],
            &snapshot.tankLines[static_cast<std::size_t>(survey)], settings.readingCondition(survey),
            snapshot.storedSurvey(survey).results.method};
    }
    const SurveyStage& stage = snapshot.stages.at(line - 1);
    return {&stage.inputs.inputs, &stage.inputs.tankLines, stage.inputs.readingCondition, stage.stored.results.method};
}

} // namespace

SurveySnapshot stagePairSnapshot(const SurveySnapshot& snapshot, std::size_t from, std::size_t to)
{
    const UncertaintySettings unused;
    const LineInputs earlier = lineInputs(snapshot, unused, from);
    const LineInputs later = lineInputs(snapshot, unused, to);
    SurveySnapshot pair = snapshot;
    pair.inputs[static_cast<std::size_t>(Survey::initial)] = *earlier.inputs;
    pair.tankLines[static_cast<std::size_t>(Survey::initial)] = *earlier.tankLines;
    pair.inputs[static_cast<std::size_t>(Survey::final)] = *later.inputs;
    pair.tankLines[static_cast<std::size_t>(Survey::final)] = *later.tankLines;
    // The trials read each line's tables the way that line was calculated.
    pair.stored[static_cast<std::size_t>(Survey::initial)].results.method = earlier.method;
    pair.stored[static_cast<std::size_t>(Survey::final)].results.method = later.method;
    pair.stages.clear();
    return pair;
}

UncertaintySettings stagePairSettings(
    const SurveySnapshot& snapshot, const UncertaintySettings& settings, std::size_t from, std::size_t to)
{
    UncertaintySettings pair = settings;
    pair.readingConditions
        = {lineInputs(snapshot, settings, from).condition, lineInputs(snapshot, settings, to).condition};
    return pair;
}

QString stageUncertaintyJob(const SurveySnapshot& snapshot, const UncertaintySettings& settings)
{
    if (!surveyIsCurrent(snapshot, Survey::initial))
        return {};
    QString job = QString::fromStdString(uncertaintySettingsJson(settings).dump());
    bool anyCurrent = false;
    for (std::size_t i = 0; i < snapshot.stages.size(); ++i) {
        const bool current = stageIsCurrent(snapshot, i);
        anyCurrent = anyCurrent || current;
        job += u'|' + (current ? snapshot.stages[i].stored.signature : QString()) + u'|'
            + readingConditionKey(snapshot.stages[i].inputs.readingCondition);
    }
    for (Survey survey : {Survey::initial, Survey::final})
        job += u'|' + (surveyIsCurrent(snapshot, survey) ? snapshot.storedSurvey(survey).signature : QString());
    return anyCurrent ? job : QString();
}

std::vector<StageUncertainty> stageUncertainties(
    const SurveySnapshot& snapshot, const UncertaintySettings& settings, const UncertaintyOptions& options)
{
    const std::vector<StageFigures> lines = stageFigures(snapshot);
    std::vector<StageUncertainty> result(lines.size());
    std::map<std::pair<std::size_t, std::size_t>, CargoUncertainty> worked;
    const auto between = [&](std::size_t from, std::size_t to) -> const CargoUncertainty& {
        const auto key = std::make_pair(from, to);
        auto found = worked.find(key);
        if (found == worked.end()) {
            // The final survey's total is the cargo's own figure, worked on the job as it is.
            CargoUncertainty outcome = from == 0 && to + 1 == lines.size()
                ? calculateUncertainty(snapshot, settings, options)
                : calculateUncertainty(
                    stagePairSnapshot(snapshot, from, to), stagePairSettings(snapshot, settings, from, to), options);
            found = worked.emplace(key, std::move(outcome)).first;
        }
        return found->second;
    };

    std::size_t previous = 0;
    for (std::size_t line = 1; line < lines.size(); ++line) {
        if (!lines[0].calculated || !lines[line].calculated)
            continue;
        StageUncertainty& entry = result[line];
        const CargoUncertainty& total = between(0, line);
        if (!total.succeeded()) {
            entry.failure = total.failure;
            continue;
        }
        entry.total = total.cargo;
        entry.method = total.method;
        const CargoUncertainty& since = between(previous, line);
        if (since.succeeded())
            entry.sincePrevious = since.cargo;
        else
            entry.failure = since.failure;
        previous = line;
    }
    return result;
}

} // namespace keltora
