#include "services/analytics/VirelAnalyticsWritePacer.h"

#include <algorithm>

namespace virel::services {

bool VirelAnalyticsWritePacer::ShouldWrite(std::size_t batchBytes, double now) {
    if (refilledAt_ >= 0) allowance_ = std::min(BurstWrites, allowance_ + (now - refilledAt_) * WritesPerSecond);
    refilledAt_ = now;
    if (batchBytes == 0) return false;
    // A frame's rounding of the refill must not hold a due write back by another frame.
    constexpr double kRoundingSlack = 1e-6;
    if (retryAt_ >= 0) return now >= retryAt_ - kRoundingSlack;
    return batchBytes >= PromptBatchBytes || allowance_ >= 1 - kRoundingSlack;
}

void VirelAnalyticsWritePacer::Wrote() {
    allowance_ = std::max(0.0, allowance_ - 1);
    retryAt_ = -1;
}

void VirelAnalyticsWritePacer::Failed(double now) { retryAt_ = now + 1 / WritesPerSecond; }

}  // namespace virel::services
