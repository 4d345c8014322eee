#pragma once

// Baselines and survey states the trimming tests start from.

#include "support/model_actions.h"
#include "support/stored_results.h"
#include "trimming/trim_estimate.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QTest>

namespace keltora::test {

// LBP 100 m, constant TPC 20, MTC 100 and LCF 0 from 0 to `lastDraft` m, all draughts 5 m.
inline TrimBaseline uniformBaseline(double density = 1.025, double lastDraft = 20.0)
{
    TrimBaseline b;
    b.lbp = 100.0;
    b.breadth = 20.0;
    b.fwd = b.mid = b.aft = b.meanDraft = 5.0;
    b.density = density;
    for (double draft = 0.0; draft <= lastDraft + 1e-9; draft += 1.0)
        b.rows.push_back({draft, 20.0, 100.0, 0.0});
    b.signature = QStringLiteral("baseline-1");
    return b;
}

inline QString workedExamplePath()
{
    return QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");
}

// The worked example opened and both surveys calculated.
inline void loadWorkedExample(SurveyModel& state)
{
    QFile file(workedExamplePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    applySurveyFile(state, parseSurveyFile(file.readAll()));
    calculateAsTheButtonDoes(state, Survey::initial);
    calculateAsTheButtonDoes(state, Survey::final);
    QVERIFY(state.isCurrent(Survey::final));
}

// Marks both surveys calculated for the present inputs without running the calculation, so a
// table the calculation would refuse can still reach the baseline.
inline void markCurrent(SurveyModel& state)
{
    markCalculated(state, state.cargoWeight());
}

} // namespace keltora::test
