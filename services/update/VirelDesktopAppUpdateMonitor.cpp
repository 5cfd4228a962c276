/*
 * Runs an automatic update check on desktop and keeps one inbox notification in step with its
 * outcome. Bootstrap creates the single instance, and Start launches a coroutine that waits a
 * frame and then checks if the interval has passed. Two stored preferences carry the state between
 * runs: the time of the last attempt and the identity of the last notified release. An available
 * update publishes a notification, an up-to-date answer removes it, and other outcomes leave the
 * inbox as it was.
 */
#include "services/update/VirelDesktopAppUpdateMonitor.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "services/build/VirelBuildVersion.h"
#include "services/update/VirelAppUpdateService.h"
#include "session/preferences/VirelNotificationServices.h"

namespace virel::services {
namespace {

using engine::DateTime;
using engine::Task;
using engine::TimeSpan;
using storage::Prefs;
using Instances = engine::SingleInstance<VirelDesktopAppUpdateMonitor>;

std::string PlatformCode() { return VirelBuildVersion::GetPlatformCode(VirelBuildVersion::CurrentPlatform()); }

// Stricter than a number parser: signs and blanks fail, and so does the empty text.
bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

VirelDesktopAppUpdateMonitor* VirelDesktopAppUpdateMonitor::Instance() { return Instances::Instance(); }

void VirelDesktopAppUpdateMonitor::Bootstrap() {
    const VirelReleasePlatform platform = VirelBuildVersion::CurrentPlatform();
    if (platform == VirelReleasePlatform::Windows || platform == VirelReleasePlatform::MacOS) EnsureInstance();
}

VirelDesktopAppUpdateMonitor* VirelDesktopAppUpdateMonitor::EnsureInstance() {
    return Instances::EnsureInstance(RootName);
}

void VirelDesktopAppUpdateMonitor::Awake() {
    // An instance that cannot claim the single place stops here, before it is marked to survive
    // scene changes.
    if (!Instances::Claim(this, engine::DuplicatePolicy::DestroyGameObject)) return;
    engine::DontDestroyOnLoad(&gameObject());
}

void VirelDesktopAppUpdateMonitor::OnDestroy() { Instances::Release(this); }

void VirelDesktopAppUpdateMonitor::Start() {
    // The flag allows one check per instance. Batch mode leaves before setting it.
    if (checkStarted_ || engine::Application::IsBatchMode()) return;
    checkStarted_ = true;
    StartCoroutine(AutomaticCheck(engine::MakeRef(this)));
}

// Receives a reference to the monitor, not a bare pointer, so the code after an await can find out
// whether the object still exists.
engine::Routine VirelDesktopAppUpdateMonitor::AutomaticCheck(engine::Ref<VirelDesktopAppUpdateMonitor> monitor) {
    co_await engine::NextFrame{};
    co_await CheckIfDueAsync(monitor);
}

Task<void> VirelDesktopAppUpdateMonitor::CheckIfDueAsync(engine::Ref<VirelDesktopAppUpdateMonitor> monitor) {
    // Tested before the attempt is recorded, so an app without a manifest does not use up its
    // interval.
    if (!VirelAppUpdateService::IsConfigured()) co_return;
    const DateTime now = engine::WallClock::UtcNow();
    if (!IsAutomaticCheckDue(now)) co_return;
    // Recorded first, so a failed check also waits its 12 hours.
    RecordAutomaticCheckAttempt(now);
    const VirelAppUpdateCheckResult result = co_await VirelAppUpdateService::CheckForUpdatesAsync();
    // The monitor may have been destroyed during the request; the result is then dropped, though
    // the attempt stays recorded.
    if (!monitor) co_return;
    if (result.Status() == VirelAppUpdateCheckStatus::UpdateAvailable && result.CanOpenDownloadPage())
        PublishUpdateNotification(result);
    else if (result.Status() == VirelAppUpdateCheckStatus::UpToDate)
        ClearStaleUpdateNotification();
}

// Any stored value that cannot be a past time counts as due, so a damaged entry costs one extra
// check and cannot block checking.
bool VirelDesktopAppUpdateMonitor::IsAutomaticCheckDue(DateTime nowUtc) {
    const std::string stored = Prefs::GetString(LastAttemptUtcTicksKey);
    std::int64_t ticks = 0;
    if (!IsDigits(stored) || !engine::text::TryParseInt(stored, ticks)) return true;
    // The range is checked before a DateTime is built from the number.
    if (ticks <= 0 || ticks > DateTime::MaxTicks) return true;
    if (ticks > nowUtc.Ticks()) return true;  // the clock went back
    // The check is due as soon as exactly the full interval has passed.
    return nowUtc - DateTime(ticks, engine::DateTimeKind::Utc) >= TimeSpan::FromHours(AutomaticCheckIntervalHours);
}

void VirelDesktopAppUpdateMonitor::RecordAutomaticCheckAttempt(DateTime nowUtc) {
    Prefs::SetString(LastAttemptUtcTicksKey, std::to_string(nowUtc.Ticks()));
    Prefs::Save();
}

// Version 2.1.0 with build 41 gives the platform code followed by _2_1_0_41. With the build
// included, a new build of the same version counts as a new release.
std::string VirelDesktopAppUpdateMonitor::BuildReleaseIdentity(const VirelAppUpdateCheckResult& result) {
    return PlatformCode() + "_" + engine::text::Replace(result.LatestVersion(), ".", "_") + "_" +
           std::to_string(std::max(result.LatestBuild(), 0));
}

void VirelDesktopAppUpdateMonitor::PublishUpdateNotification(const VirelAppUpdateCheckResult& result) {
    const std::string identity = BuildReleaseIdentity(result);
    const std::string stored = Prefs::GetString(LastNotifiedReleaseKey);
    auto* inbox = session::VirelNotificationInbox::Current();
    // Leaves before the identity is stored, so a release is not marked as notified when there was
    // no inbox to put it in.
    if (!inbox) return;
    // A different release first removes the notices of earlier ones, so two versions are not
    // offered side by side.
    if (stored != identity) {
        inbox->ClearLocalEventsByPrefix(NotificationIdPrefix);
        Prefs::SetString(LastNotifiedReleaseKey, identity);
        Prefs::Save();
    }
    const std::int64_t now = engine::WallClock::UtcNow().Ticks();
    session::VirelNotificationInboxItem item;
    // The id depends only on the release, so a later check that finds the same one addresses the
    // same entry.
    item.Id = std::string(NotificationIdPrefix) + identity;
    item.Title = "App update available";
    item.Body = "Virel Aromadesk v" + result.LatestVersion() + " is ready. Open the download page when convenient.";
    item.LinkText = "Open download page";
    item.Category = NotificationCategory;
    item.Severity = "info";
    item.Surface = "desktop";
    // The caller publishes only after CanOpenDownloadPage has accepted this address.
    item.DeepLink = result.DownloadUrl();
    item.Source = "local_app_update_monitor";
    item.Platforms = {PlatformCode()};
    item.CreatedUtcTicks = now;
    item.StartsUtcTicks = now;
    item.PushEligible = false;
    item.NativeAlertEligible = false;
    item.ToastEligible = true;
    inbox->UpsertLocalEvent(item);
}

void VirelDesktopAppUpdateMonitor::ClearStaleUpdateNotification() {
    if (auto* inbox = session::VirelNotificationInbox::Current()) inbox->ClearLocalEventsByPrefix(NotificationIdPrefix);
    // Skips the write when nothing is stored. Once the key is gone, a later notice counts as a new
    // release even if its identity is the same.
    if (Prefs::HasKey(LastNotifiedReleaseKey)) {
        Prefs::DeleteKey(LastNotifiedReleaseKey);
        Prefs::Save();
    }
}

}  // namespace virel::services
