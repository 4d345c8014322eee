#pragma once

namespace keltora::cli {

// Runs the report command from data/cli_report.so beside the program (see report/report_entry.h);
// exit code 1 with the reason on standard error when the module cannot be loaded.
int runReportFromModule(int argc, char** argv);

} // namespace keltora::cli
