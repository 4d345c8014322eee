#include "trim_bench_command.h"

#include "common/text_field.h"
#include "trimming/trimming_planner.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace keltora::cli {

namespace {

// A 180 m ship from 2 m to 12 m draught with TPC, MTC and LCF changing along the table.
TrimBaseline benchBaseline()
{
    TrimBaseline b;
    b.lbp = 180.0;
    b.breadth = 30.0;
    b.fwd = 7.9;
    b.mid = 8.0;
    b.aft = 8.2;
    b.meanDraft = 8.0;
    b.density = 1.018;
    for (int i = 0; i <= 100; ++i) {
        const double draft = 2.0 + i * 0.1;
        b.rows.push_back({draft, 20.0 + 0.6 * draft, 250.0 + 9.0 * draft, 2.0 - 0.35 * draft});
    }
    b.signature = QStringLiteral("bench");
    return b;
}

} // namespace

int runTrimBench(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    int runs = 200;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size()) {
            bool ok = false;
            runs = arguments[++i].toInt(&ok);
            if (!ok || runs < 1) {
                std::fprintf(err, "keltora-cli trim-bench: --runs needs a positive whole number\n");
                return 2;
            }
        } else {
            std::fprintf(err, "keltora-cli trim-bench: unknown argument %s\n", qPrintable(arguments[i]));
            return 2;
        }
    }

    const TrimBaseline baseline = benchBaseline();
    nlohmann::ordered_json holds = nlohmann::ordered_json::array();
    for (int i = 0; i < TrimmingPlanner::maximumHolds; ++i) {
        const double lcg = 170.0 - i * 5.5;
        holds.push_back({{"name", "Hold " + std::to_string(i + 1)}, {"lcg", std::to_string(lcg)}, {"weight", "100"},
            {"capacity", "100000"}});
    }
    TrimmingPlanner planner([&baseline]() { return std::optional<TrimBaseline>(baseline); },
        nlohmann::ordered_json {{"midships", false}, {"target", "1.5"}, {"holds", holds}},
        [](const nlohmann::ordered_json&) {});
    planner.setSelectedHold(TrimmingPlanner::maximumHolds - 1); // the aftmost hold trims by the stern

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(runs));
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        for (TrimmingHold* hold : planner.holds())
            hold->weight()->setText(QStringLiteral("100"));
        timer.start();
        planner.solve();
        times.push_back(timer.nsecsElapsed() / 1.0e6);
        if (planner.error() || !planner.result()) {
            std::fprintf(err, "keltora-cli trim-bench: the plan failed: %s\n",
                qPrintable(planner.error().value_or(QStringLiteral("no result"))));
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    const double median = runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2.0;
    std::fprintf(out,
        "trim-bench: %d solves of %d holds; load %s t; median %.3f ms, fastest %.3f ms, slowest %.3f ms\n", runs,
        TrimmingPlanner::maximumHolds, qPrintable(planner.holds().back()->weight()->text()), median, times.front(),
        times.back());
    return 0;
}

} // namespace keltora::cli
