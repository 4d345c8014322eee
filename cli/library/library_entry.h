#pragma once

#include <QStringList>

#include <cstdio>

// The one function data/cli_library.so exports: keltora-cli's library command, called once the
// program's QCoreApplication exists, with the arguments after "library".
#define KELTORA_CLI_LIBRARY_ENTRY_SYMBOL "keltora_cli_library"

extern "C" {
using KeltoraCliLibrary = int (*)(const QStringList* arguments, std::FILE* out, std::FILE* err);
}
