#pragma once

#include "calculation/survey_snapshot.h"

#include <QAnyStringView>
#include <QString>

#include <array>
#include <optional>
#include <span>

namespace keltora {

// One text input of the survey job.
struct InputSpec
{
    const char* key; // survey-file key, also the store key
    const char* label; // the visible label; empty for the hidden particulars
    bool numeric; // the form offers a numeric keyboard
    int formOrder; // position among the eleven shown particulars, else -1
    bool storeRecord; // copied into the particulars store on every save
    std::optional<Survey> survey; // set for the inputs of one survey
    SurveyRole role; // meaningful only when survey is set
    std::optional<Particular> particular; // set for the inputs of neither survey
    // Written into the survey file only when it holds a text, so a survey without it saves the
    // bytes it always did (the vessel library's IMO number, call sign and operation, the surveys'
    // dates, times and place).
    bool writtenWhenEmpty = true;
};

// All text inputs, in the order the survey file writes them: the fifty of every survey file,
// then the three the vessel library reads (IMO number, call sign, operation), then when and where
// the surveys were read (each survey's date and time, the place).
constexpr std::size_t inputCount = 58;
std::span<const InputSpec> inputCatalogue();

// The entry of a key, or nullptr.
const InputSpec* findInput(QAnyStringView key);

// The entry of one survey's input, and of a particular.
const InputSpec& surveyInput(Survey survey, SurveyRole role);
const InputSpec& particularInput(Particular particular);

// The eleven shown particulars in the order the form shows them.
std::array<const InputSpec*, 11> shownParticulars();

} // namespace keltora
