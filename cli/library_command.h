#pragma once

#include <QStringList>

#include <cstdio>

namespace keltora::cli {

// keltora-cli library [--library PATH|URL] add|list|show|new ...: the vessel library.
// Exit 0 when done, 1 when the library refused (no such vessel, a survey that cannot be
// calculated, a vessel saved by someone else meanwhile, a read-only library), 2 when the
// arguments are wrong or a file or the library cannot be read.
int runLibrary(const QStringList& arguments, std::FILE* out, std::FILE* err);

} // namespace keltora::cli
