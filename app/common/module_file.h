#pragma once

// The file name ending of the libraries the programs load from data/ beside them: app, pdf_text
// and cli_report.
#ifdef _WIN32
#define KELTORA_MODULE_SUFFIX ".dll"
#else
#define KELTORA_MODULE_SUFFIX ".so"
#endif
