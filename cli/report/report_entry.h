#pragma once

// The one function data/cli_report.so exports: keltora-cli's report command, argv being the whole
// command line. It makes its own QGuiApplication, so it is called before any application object
// exists.
#define KELTORA_CLI_REPORT_ENTRY_SYMBOL "keltora_cli_report"

extern "C" {
using KeltoraCliReport = int (*)(int argc, char** argv);
}
