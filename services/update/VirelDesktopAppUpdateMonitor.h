#pragma once
// On desktop, checks for a newer app at start at most once every 12 hours (the time spans runs) and
// tells the user through the in-app inbox: an update with a public download page posts one local
// item, an up-to-date answer removes such items again.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"
#include "platform/engine/WallClock.h"
#include "services/update/VirelAppUpdateCheckResult.h"

namespace virel::services {

class VirelDesktopAppUpdateMonitor final : public engine::Component {
    VIREL_COMPONENT("VirelDesktopAppUpdateMonitor")

public:
    static constexpr std::string_view RootName = "Virel Desktop App Update Monitor";
    static constexpr std::string_view LastAttemptUtcTicksKey = "virel_desktop_app_update_last_attempt_utc_ticks_v1";
    static constexpr std::string_view LastNotifiedReleaseKey = "virel_desktop_app_update_last_notified_release_v1";
    static constexpr std::string_view NotificationIdPrefix = "app_update_available_desktop_";
    static constexpr std::string_view NotificationCategory = "product_device_updates";
    static constexpr double AutomaticCheckIntervalHours = 12.0;

    static VirelDesktopAppUpdateMonitor* Instance();
    // Runs before the first scene: creates the monitor on Windows and macOS, does nothing elsewhere.
    static void Bootstrap();
    static VirelDesktopAppUpdateMonitor* EnsureInstance();

    // No readable attempt time, one in the future, or one 12 h or more before now.
    static bool IsAutomaticCheckDue(engine::DateTime nowUtc);
    // "windows_1_4_0_57": platform code, version with "_" for ".", build.
    static std::string BuildReleaseIdentity(const VirelAppUpdateCheckResult& result);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static engine::Routine AutomaticCheck(engine::Ref<VirelDesktopAppUpdateMonitor> monitor);
    static engine::Task<void> CheckIfDueAsync(engine::Ref<VirelDesktopAppUpdateMonitor> monitor);
    static void RecordAutomaticCheckAttempt(engine::DateTime nowUtc);
    static void PublishUpdateNotification(const VirelAppUpdateCheckResult& result);
    static void ClearStaleUpdateNotification();

    bool checkStarted_ = false;
};

}  // namespace virel::services
