#pragma once

#include <functional>

namespace keltora {

// Calls work(i) once for each i in [0, count), on up to `threads` threads (0: one a core, as many
// as the process may use), the calling thread among them; returns when every call has. Each call
// must write only what belongs to its i: the order the calls run in is not fixed.
void forEachInParallel(int count, int threads, const std::function<void(int)>& work);

} // namespace keltora
