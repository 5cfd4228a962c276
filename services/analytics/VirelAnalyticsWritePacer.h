#pragma once
// When the recorder appends the events sent in a frame to the events file: at once while events
// come now and then, at most WritesPerSecond times a second once they come frame after frame (a
// flood of Game Link commands records several a frame), and at once whenever the waiting batch
// has grown large, so it stays far below the file's bound. An event so waits at most
// 1 / WritesPerSecond seconds, and a file write no longer costs every frame of a flood. A write
// that failed is tried again 1 / WritesPerSecond seconds later, however large the batch: a full
// disk or a missing folder must not cost every frame a failing write of the whole batch.
#include <cstddef>

namespace virel::services {

class VirelAnalyticsWritePacer {
public:
    static constexpr double WritesPerSecond = 4;
    // Writes that may follow each other at once after a quiet spell.
    static constexpr double BurstWrites = 4;
    static constexpr std::size_t PromptBatchBytes = std::size_t{256} << 10;

    // Whether a batch of that many bytes is to be written now (real time, seconds).
    bool ShouldWrite(std::size_t batchBytes, double now);
    // A write that succeeded.
    void Wrote();
    // A write that failed, at that time.
    void Failed(double now);

private:
    double allowance_ = BurstWrites;
    double refilledAt_ = -1;
    double retryAt_ = -1;  // after a failed write
};

}  // namespace virel::services
