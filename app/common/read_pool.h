#pragma once

#include <QThreadPool>

// The object name of the pool below; the host, which does not link the logic, finds it by it.
#define KELTORA_READ_POOL_NAME "keltoraReadPool"

namespace keltora {

// The threads of the reads a user may cancel (imports, models): apart from Qt's global pool,
// which also writes survey files. When the window closes, the host waits a short while for this
// pool only and may then end the process with a read still running, never with a save
// (host/main.cpp). A child of the application object, named KELTORA_READ_POOL_NAME so the
// host finds it; without an application object it is never deleted.
// Used from the user-interface thread.
QThreadPool* readPool();

} // namespace keltora
