#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <vector>

namespace keltora {

// The "rows" of one tank of the file's "tanks" list, read straight from the parser's events
// into numbers: a large vessel's tank tables are most of a survey file, and a value in the
// document costs an allocation or two and a copy more.
struct TankRowsRead
{
    // Why the first row that is not a sounding and its volumes cannot be one.
    enum class Problem { none, notNumbers, emptyRow };
    Problem problem = Problem::none;
    std::vector<double> soundings; // the first number of each row
    std::vector<std::vector<double>> volumes; // the rest of each row
};

struct ParsedSurveyJson
{
    nlohmann::ordered_json root;
    // A tank whose "rows" is a list holds, in place of it in root, a binary value whose subtype
    // is the index of its rows here (JSON text has no binary values, so it cannot be mistaken).
    std::vector<TankRowsRead> tankRows;
};

// The rows read aside for a "rows" member of a tank, or null when the member is not one.
TankRowsRead* tankRowsOf(ParsedSurveyJson& parsed, const nlohmann::ordered_json& rows);

// Parses the JSON text of a survey file, counting as it goes, and refuses it with OperationError
// (the reason in plain words) when it is not valid JSON, holds a number beyond a double, nests
// deeper than maxSurveyFileDepth, gives a member twice, or passes the bounds on members of one
// object, elements of one list or values in all (survey_file.h). The rows of the tanks are
// counted and bounded as any other values. Time and memory are linear in the text: a member is
// appended to its object, not looked up among those before it.
ParsedSurveyJson parseSurveyJson(const QByteArray& text);

} // namespace keltora
