#pragma once

#include <QtGlobal>

#include <atomic>

namespace keltora {

// Shared by a reading thread and the screen that started it: the screen asks the read to stop,
// the reader checks that between the pieces it reads (pages, sheets, inflated chunks) and reports
// how far it has come. Every member may be used from any thread.
class HydroReadControl
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // `done` of `total` (pages, bytes): kept as a share of 1000; a total of 0 leaves it unknown.
    void setProgress(qint64 done, qint64 total)
    {
        if (total > 0)
            m_perMille.store(int(qBound(qint64(0), done * 1000 / total, qint64(1000))), std::memory_order_relaxed);
    }
    // The share read so far, 0 to 1000; -1 while it is not known.
    int perMille() const { return m_perMille.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled {false};
    std::atomic<int> m_perMille {-1};
};

// Thrown by a reader that saw its read cancelled; nothing it read is kept.
struct HydroReadCancelled
{
};

} // namespace keltora
