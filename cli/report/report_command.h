#pragma once

namespace keltora::cli {

// keltora-cli report FILE.klt -o OUT.pdf [--logo IMAGE]: calculates both surveys as the
// buttons do and writes the PDF report the program would print. It makes its own
// QGuiApplication (the PDF writer needs fonts), so it runs before any other application
// object exists; argv is the whole command line. Exit 0 when the PDF was written (a survey
// that failed prints as "—"), 1 when the report could not be built or written, 2 for bad
// arguments or a file that is not a survey file.
int runReport(int argc, char** argv);

} // namespace keltora::cli
