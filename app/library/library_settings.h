#pragma once

#include "library/library_address.h"

namespace keltora {

// Which library the window uses, in the preferences: the user's own file (the default) or a
// team's server (host, port, database, user, whether TLS is required). The server's password is
// never among them: it is in the system's keychain (library_password.h).
LibraryAddress savedLibraryAddress();
void saveLibraryAddress(const LibraryAddress& address);

} // namespace keltora
