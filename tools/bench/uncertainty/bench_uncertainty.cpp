// Times the Monte Carlo check of the worked example's cargo: 100,000 trials on the numeric path,
// on one core (the program runs on one thread; pin it with taskset -c 0 to keep it on one), and
// the whole uncertainty (the budget's central differences through calculateSurvey, then the
// trials). Each figure is the median of RUNS runs (default 11).
#include "../median_time.h"
#include "calculation/uncertainty.h"
#include "calculation/uncertainty_monte_carlo.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace keltora;

namespace {

using bench::medianMs;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    QFile file(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_uncertainty: the worked example cannot be read\n");
        return 1;
    }
    SurveyModel state;
    applySurveyFile(state, parseSurveyFile(file.readAll()));
    const SurveySnapshot snapshot = state.snapshot();
    const std::vector<UncertainInput> inputs = uncertainInputs(snapshot, UncertaintySettings());

    MonteCarloCheck check;
    const double trialsMs = medianMs(runs, [&] { check = runMonteCarlo(snapshot, inputs, 100000, 0, 1); });
    std::printf("Monte Carlo, 100,000 trials of the worked example: %.1f ms (%d trials, numeric path: %s)\n", trialsMs,
        check.trials, check.fastPath ? "yes" : "no");
    CargoUncertainty outcome;
    const double wholeMs = medianMs(runs, [&] { outcome = calculateUncertainty(snapshot, UncertaintySettings()); });
    std::printf("The whole uncertainty (budget and check): %.1f ms, cargo %.1f t \u00B1 %.1f t\n", wholeMs,
        outcome.cargo.value, outcome.cargo.expanded);
    return 0;
}
