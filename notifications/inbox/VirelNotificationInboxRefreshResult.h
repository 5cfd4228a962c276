#pragma once
// The outcome of one inbox refresh; made only by its three factories.
#include <string>

namespace virel::notifications {

struct VirelNotificationInboxRefreshResult {
    bool Success = false;  // only when the cloud refresh completed
    std::string Source;    // "cloud_save_custom", "local_cache" or "noop"
    std::string Details;   // failure text, "" on success
    int ItemCount = 0;     // visible items after the refresh

    static VirelNotificationInboxRefreshResult FromCloud(int itemCount) {
        return {true, "cloud_save_custom", "", itemCount};
    }
    static VirelNotificationInboxRefreshResult FromCache(int itemCount, std::string details) {
        return {false, "local_cache", std::move(details), itemCount};
    }
    static VirelNotificationInboxRefreshResult EmptyNoop(std::string details) {
        return {false, "noop", std::move(details), 0};
    }
};

}  // namespace virel::notifications
