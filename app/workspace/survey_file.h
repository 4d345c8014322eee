#pragma once

#include "calculation/trimmed_hydrostatics.h"
#include "calculation/uncertainty_settings.h"
#include "common/errors.h"
#include "common/hydro_table.h"
#include "tanks/tank_table.h"
#include "workspace/survey_inputs.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace keltora {

class SurveyModel;

// A whole survey is well under 1 MB; anything this large is not one and is refused before it
// is read, so a hostile file never fills the memory.
constexpr qint64 maxSurveyFileBytes = 64 * 1024 * 1024;
// A survey nests four levels (the file, the planner settings, their list of holds, one hold);
// deeper files are refused while they are parsed, long before copying them could exhaust the stack.
constexpr int maxSurveyFileDepth = 64;
// A survey's largest object is the file itself (some sixty members) and its longest lists are a
// tank's rows; with all 64 trimmed tables a file holds some 140,000 texts, and a large vessel's
// tank tables at fine steps a few hundred thousand numbers. These bounds are far beyond that and
// keep a hostile file under 1 GB and a few seconds (a text costs some 64 bytes once parsed).
constexpr int maxSurveyFileMembers = 10'000; // members of one object
constexpr int maxSurveyFileListElements = 100'000; // elements of one list
constexpr qint64 maxSurveyFileTexts = 1'000'000; // texts (keys not counted) of the whole file
constexpr qint64 maxSurveyFileValues = 8'000'000; // values of any kind of the whole file
// The key of a final survey input in an intermediate survey: "finalFpPort" gives "fpPort".
QString intermediateSurveyKey(SurveyRole role);

// A vessel has a few hundred tanks at most, and a survey one line for each.
constexpr int maxSurveyFileTanks = maxVesselTanks;
constexpr int maxSurveyFileTankLines = 2'000; // of one survey

// The survey file: one compact UTF-8 JSON object of the inputs (the IMO number, call sign and
// operation only when given), the seven table
// columns (300 strings each) and the planner's settings, then, only for a vessel with tanks,
// "tanks" (a list of {"name", "kind", "readingType", "ullageReference" for a tank read by ullage,
// "trims" when the table has trim columns, "rows": [[sounding, volume, ...], ...]}) and
// "tankLines" ({"initial": [{"tank", "reading", "density"}, ...], "final": [...]}), only when
// they are not the defaults the uncertainty settings ("uncertainty", see uncertaintySettingsJson),
// and only for a loading in stages "intermediateSurveys": a list, in order, of objects holding
// "name", "time" and the final survey's inputs under their keys without "final" ("fpPort",
// "foController"), with their tank lines as "tankLines". Results are never written.
QByteArray surveyFileBytes(const SurveyModel& state);

// A survey file read and checked whole, ready to be applied.
struct SurveyFileContent
{
    std::vector<QString> texts; // catalogue order; missing or null gives ""
    // At most 300 texts each; absent (missing or null member) and short columns are blank beyond.
    std::array<std::optional<std::vector<QString>>, hydroColumnCount> columns;
    nlohmann::ordered_json finalTrimming = nlohmann::ordered_json::object(); // not an object: empty
    // The set of trimmed tables ("trimmedHydrostatics"), sorted by trim; empty when the file has none.
    std::vector<TrimmedHydroTable> trimmedTables;
    // The vessel's tanks and each survey's worksheet lines; none when the file has no tanks.
    std::vector<Tank> tanks;
    std::array<std::vector<TankLine>, 2> tankLines;
    // The settings of the cargo's uncertainty ("uncertainty"); the defaults when the file has none.
    UncertaintySettings uncertainty;
    // The intermediate surveys in order ("intermediateSurveys"); none when the file has none.
    std::vector<StageInputs> stages;
};

// Reads a survey file; throws OperationError with the reason when it is not one (the caller
// shows "Survey open failed: " + reason), so a bad file never changes a field. Files larger
// than maxSurveyFileBytes, nested deeper than maxSurveyFileDepth or giving a member twice are
// refused, and so are tanks the job could not keep (see tankListFailure) and tank lines naming a
// tank the file does not give, or one tank twice.
SurveyFileContent parseSurveyFile(const QByteArray& bytes);

// The file at a path could not be read as a file: it is missing, unreadable, a folder, not a
// regular file (a device, a pipe) or larger than maxSurveyFileBytes. The message names the path.
class SurveyFileUnreadable : public OperationError
{
public:
    using OperationError::OperationError;
};

// Reads and parses the survey file at a path. A path that is not a regular file is refused at
// once, without reading from it or waiting for it; throws SurveyFileUnreadable for such a file
// and OperationError (from parseSurveyFile) for one that is not a survey.
SurveyFileContent readSurveyFile(const QString& path);

// Writes a survey file through a temporary file in the same folder, so a failed save never
// damages the file that was there. A file size limit (ulimit -f) gives a failure like a full
// disk instead of ending the program. Returns the reason of a failure, or an empty text.
QString writeSurveyFile(const QString& path, const QByteArray& bytes);

// From the first call on, a write past a file size limit (ulimit -f) fails with an error
// instead of ending the program with SIGXFSZ. Called by the survey state and every save.
void ignoreFileSizeSignal();

// Replaces the whole survey with the file's: every input, every table cell (rows the file does
// not give become blank) and the planner's settings; the results of earlier calculations go
// back to their start values. Raises trimmingViewGeneration and makes both surveys not current.
void applySurveyFile(SurveyModel& state, const SurveyFileContent& content);
// The same, taking the tanks and lines of a content the caller no longer needs instead of copying them.
void applySurveyFile(SurveyModel& state, SurveyFileContent&& content);

// The sixteen particulars copied into the store on every save, in the order they are put.
std::vector<std::pair<QString, QString>> storeRecord(const SurveyModel& state);

} // namespace keltora
