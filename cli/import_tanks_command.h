#pragma once

#include <QStringList>

#include <cstdio>

namespace keltora::cli {

// keltora-cli import-tanks FILE.xlsx [--json]: the tank calibration tables a workbook gives, as
// the tank import reads them: each tank's name, kind, rows and trims, and the warnings. Exit 0
// when tanks were read, 2 when the workbook is refused or cannot be read.
int runImportTanks(const QStringList& arguments, std::FILE* out, std::FILE* err);

} // namespace keltora::cli
