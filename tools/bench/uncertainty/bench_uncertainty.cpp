// Times the Monte Carlo check of the cargo, 100,000 trials on the numeric path, for the worked
// example, the example with twelve tank lines, the worked example read from four trimmed tables,
// the worked example whose LCF is derived from LCA and the worked example on a 121-row table; and
// the whole uncertainty (the budget's central differences through calculateSurvey, then the
// trials), each on one thread and on one a core (pinned with taskset -c 0, "one a core" is one
// thread too). Each figure is the median of RUNS runs (default 11).
#include "../median_time.h"
#include "calculation/uncertainty.h"
#include "calculation/uncertainty_monte_carlo.h"
#include "common/decimal_parse.h"
#include "common/number_format.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace keltora;

namespace {

using bench::medianMs;

SurveySnapshot exampleSnapshot(const char* name)
{
    QFile file(QStringLiteral(KELTORA_SOURCE_DIR "/examples/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_uncertainty: examples/%s cannot be read\n", name);
        std::exit(1);
    }
    SurveyModel state;
    applySurveyFile(state, parseSurveyFile(file.readAll()));
    return state.snapshot();
}

// The worked example's table at four trims, the displacements 40 t and the TPCs 0.1 t/cm apart a
// metre of trim.
SurveySnapshot withTrimmedTables(SurveySnapshot snapshot)
{
    std::vector<TrimmedHydroTable> tables;
    for (double trim : {-2.0, 0.0, 1.0, 3.0}) {
        TrimmedHydroTable table;
        table.trim = trim;
        table.texts = snapshot.tableTexts;
        const std::array<std::pair<HydroColumn, double>, 2> shifts {
            {{HydroColumn::displacements, 40.0}, {HydroColumn::tpcs, 0.1}}};
        for (const auto& [column, perMetre] : shifts) {
            for (QString& text : table.texts[static_cast<std::size_t>(column)]) {
                if (const std::optional<double> value = parseFiniteDecimal(text))
                    text = shortestDecimal(*value + perMetre * trim);
            }
        }
        tables.push_back(std::move(table));
    }
    snapshot.trimmedTables = makeTrimmedTables(std::move(tables));
    return snapshot;
}

// The worked example with its LCF cells blank and LCA given: each trial derives the LCF at the
// LBP it draws, as the calculation does.
SurveySnapshot withLcfFromLca(SurveySnapshot snapshot)
{
    for (int row = 0; row < hydroRowCount; ++row) {
        if (const std::optional<double> lcf = snapshot.table.value(HydroColumn::lcfs, row)) {
            snapshot.table.setValue(HydroColumn::lcas, row, 90.0 - *lcf);
            snapshot.table.setValue(HydroColumn::lcfs, row, std::nullopt);
            snapshot.tableTexts[static_cast<std::size_t>(HydroColumn::lcas)][static_cast<std::size_t>(row)]
                = shortestDecimal(90.0 - *lcf);
            snapshot.tableTexts[static_cast<std::size_t>(HydroColumn::lcfs)][static_cast<std::size_t>(row)].clear();
        }
    }
    return snapshot;
}

// The worked example's table interpolated to 121 rows, 2.5 cm apart, as a vessel's booklet gives
// it: each lookup of a trial searches the rows.
SurveySnapshot withFineTable(SurveySnapshot snapshot)
{
    const HydroValues coarse = snapshot.table;
    for (HydroColumn column : allHydroColumns) {
        for (int fine = 0; fine <= 120; ++fine) {
            const int below = std::min(fine / 40, 2);
            const double fraction = (fine - 40 * below) / 40.0;
            const std::optional<double> a = coarse.value(column, below);
            const std::optional<double> b = coarse.value(column, below + 1);
            const std::optional<double> value
                = a && b ? std::optional<double>(*a + (*b - *a) * fraction) : std::nullopt;
            snapshot.table.setValue(column, fine, value);
            snapshot.tableTexts[static_cast<std::size_t>(column)][static_cast<std::size_t>(fine)]
                = value ? shortestDecimal(*value) : QString();
        }
    }
    return snapshot;
}

void timeJob(const char* name, const SurveySnapshot& snapshot, int runs)
{
    const std::vector<UncertainInput> inputs = uncertainInputs(snapshot, UncertaintySettings());
    MonteCarloCheck check;
    const double oneThreadMs = medianMs(runs, [&] { check = runMonteCarlo(snapshot, inputs, 100000, 0, 1, 1); });
    const double everyCoreMs = medianMs(runs, [&] { check = runMonteCarlo(snapshot, inputs, 100000, 0, 1, 0); });
    std::printf("Monte Carlo, 100,000 trials of %s: %.1f ms on one thread, %.1f ms on %d (%d trials, numeric path: "
                "%s)\n",
        name, oneThreadMs, everyCoreMs, QThread::idealThreadCount(), check.trials, check.fastPath ? "yes" : "no");
    CargoUncertainty outcome;
    UncertaintyOptions oneThread;
    oneThread.threads = 1;
    const double wholeOneMs
        = medianMs(runs, [&] { outcome = calculateUncertainty(snapshot, UncertaintySettings(), oneThread); });
    const double wholeMs = medianMs(runs, [&] { outcome = calculateUncertainty(snapshot, UncertaintySettings()); });
    std::printf("  the whole uncertainty (budget and check): %.1f ms on one thread, %.1f ms on every core, cargo %.1f "
                "t \u00B1 %.1f t (%.2f to %.2f by Monte Carlo)\n",
        wholeOneMs, wholeMs, outcome.cargo.value, outcome.cargo.expanded, check.low, check.high);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const SurveySnapshot worked = exampleSnapshot("worked-example.klt");
    timeJob("the worked example", worked, runs);
    timeJob("the example with tank lines", exampleSnapshot("tank-survey.klt"), runs);
    timeJob("the worked example on trimmed tables", withTrimmedTables(worked), runs);
    timeJob("the worked example with its LCF derived from LCA", withLcfFromLca(worked), runs);
    timeJob("the worked example on a 121-row table", withFineTable(worked), runs);
    return 0;
}
