#pragma once

// The file name ending of the libraries the programs load from data/ beside them: app, pdf_text,
// cli_report and cli_library.
#ifdef _WIN32
#define KELTORA_MODULE_SUFFIX ".dll"
#else
#define KELTORA_MODULE_SUFFIX ".so"
#endif
