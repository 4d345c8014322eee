/*
 * Shares numbered pieces of work among threads through one atomic counter, so a thread that
 * finishes early simply takes the next number.
 */
#include "uncertainty_parallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace keltora {

void forEachInParallel(int count, int threads, const std::function<void(int)>& work)
{
    if (count <= 0)
        return;
    std::atomic<int> next {0};
    const auto take = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    const int wanted = threads > 0 ? threads : QThread::idealThreadCount();
    // The caller is a worker too: 8 threads wanted for 3 pieces start 2 helpers.
    const int helpers = std::clamp(wanted, 1, count) - 1;
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(helpers));
    for (int i = 0; i < helpers; ++i)
        pool.emplace_back(take);
    take();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace keltora
