#pragma once

#include "hydro/hydro_trimmed_import.h"

#include <QString>

#include <vector>

namespace keltora {

class SurveyDocument;

// The sheets the latest hydrostatic import left out of its trimmed set (a copy of another trim, a
// sheet off the trend), kept so that the user who knows the sheet is right can put it back. Each
// import replaces them; opening or restoring another survey forgets them. Used on the window's
// thread only.
void keepLeftOutSheets(SurveyDocument& document, const std::vector<HydroLeftOutSheet>& sheets);

// The sheets that can still be put back: those of the latest import, while its document lives.
std::vector<HydroLeftOutSheet> leftOutSheetsToPutBack();

// Puts the sheet named back into the trimmed set of the import's document, in its place by trim,
// as one change, and says so at the foot of the window (or why it cannot: the set is gone, or
// another table holds its trim). Returns whether it was put back.
bool putBackLeftOutSheet(const QString& sheetName);

} // namespace keltora
