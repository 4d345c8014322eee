// keltora-staged-example: writes the example of a loading in stages from the worked example.
//
//   keltora-staged-example WORKED-EXAMPLE.klt OUT.klt
//
// Three intermediate surveys are read between the worked example's initial and final ones, each
// typed as a surveyor would; the suite checks that the committed example is what this program
// writes.
#include "example_generator.h"

namespace {

using namespace keltora;

struct ExampleStage
{
    const char* name;
    const char* time;
    // The six readings, then the density and the five deductible weights.
    const char* texts[12];
};

constexpr SurveyRole stageRoles[12] = {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort, SurveyRole::midStbd,
    SurveyRole::aftPort, SurveyRole::aftStbd, SurveyRole::density, SurveyRole::fuelOil, SurveyRole::dieselOil,
    SurveyRole::freshWater, SurveyRole::ballastWater, SurveyRole::others};

// The vessel loads between the worked example's two surveys while its ballast is pumped out.
constexpr ExampleStage exampleStages[] = {
    {"After hold 3", "06:40",
        {"6.78", "6.82", "7.44", "7.47", "8.05", "8.12", "1.016", "488", "97", "188", "1170", "0"}},
    {"Shipper B complete", "11:15",
        {"7.35", "7.38", "7.83", "7.85", "8.22", "8.27", "1.018", "475", "95", "175", "760", "5"}},
    {"Trimming check", "15:30",
        {"7.86", "7.90", "8.15", "8.14", "8.38", "8.43", "1.019", "462", "92", "162", "390", "10"}},
};

} // namespace

int main(int argc, char** argv)
{
    return runExampleGenerator(argc, argv, "keltora-staged-example", [](SurveyModel& state) -> QString {
        state.field(Particular::vesselName)->setText(QStringLiteral("MV Keltora Stages"));
        for (const ExampleStage& example : exampleStages) {
            // The mark offsets and keel thickness come from the initial survey.
            const int stage = state.addStage(QString::fromUtf8(example.name));
            if (stage < 0)
                return QStringLiteral("the survey holds no more intermediate surveys.");
            state.setStageTime(stage, QString::fromUtf8(example.time));
            for (std::size_t i = 0; i < std::size(stageRoles); ++i)
                state.setStageInput(stage, stageRoles[i], QString::fromUtf8(example.texts[i]));
        }
        return {};
    });
}
