#pragma once

#include <QStringList>

#include <cstdio>

namespace keltora::cli {

// The library command itself, in data/cli_library.so (see library_entry.h); keltora-cli reaches
// it through runLibrary (library_command.h beside the program's sources).
int runLibraryCommand(const QStringList& arguments, std::FILE* out, std::FILE* err);

} // namespace keltora::cli
