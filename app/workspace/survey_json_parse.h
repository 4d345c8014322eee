#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace keltora {

// Parses the JSON text of a survey file, counting as it goes, and refuses it with OperationError
// (the reason in plain words) when it is not valid JSON, holds a number beyond a double, nests
// deeper than maxSurveyFileDepth, gives a member twice, or passes the bounds on members of one
// object, elements of one list or values in all (survey_file.h). Time and memory are linear in
// the text: a member is appended to its object, not looked up among those before it.
nlohmann::ordered_json parseSurveyJson(const QByteArray& text);

} // namespace keltora
