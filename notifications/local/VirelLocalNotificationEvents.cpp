// The local events' texts and rules: battery, cassette level, expiry and presence, device errors,
// empty channels, firmware, the unclean end of a run and the companion bridge.
#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/local/VirelLocalNotificationManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "services/links/VirelExternalLinks.h"
#include "session/errors/VirelDeviceErrorCatalog.h"
#include "session/status/DeviceStatus.h"

namespace virel::notifications {

using engine::RuntimePlatform;
using session::DeviceStatus;
using session::VirelDeviceErrorCatalog;
namespace text = engine::text;

namespace {

constexpr std::string_view kOpenPage = "Open page";
constexpr std::string_view kDeviceSettingsRoute = "preferences/device_settings";

// Both sides are lower-cased before the search, so "MobileMain" contains "mobile". An empty needle
// matches everything.
bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle) {
    return text::ToLowerInvariant(haystack).find(text::ToLowerInvariant(needle)) != std::string::npos;
}

std::string ActiveSceneName() { return engine::SceneManager::GetActiveScene().name; }

}  // namespace

// --- Raising and clearing ---

bool VirelLocalNotificationManager::UpsertEvent(std::string_view id, std::string_view title, std::string_view body,
                                                std::string_view category, std::string_view severity,
                                                std::string_view deepLink, std::string_view actionLabel,
                                                bool toastEligible, bool nativeAlertEligible) {
    // Instance, not EnsureInstance, is used: raising an event does not create the inbox, and
    // without one the event is dropped and false returned.
    VirelNotificationInboxService* inbox = VirelNotificationInboxService::Instance();
    if (!inbox) return false;
    const std::int64_t now = engine::WallClock::UtcNow().Ticks();
    VirelNotificationInboxItem item;
    item.Id = std::string(id);
    item.Title = std::string(title);
    item.Body = std::string(body);
    item.Category = std::string(category);
    item.Severity = std::string(severity);
    item.DeepLink = std::string(deepLink);
    // The label is kept only together with a link, so an item without a target has no link text.
    item.LinkText = text::IsBlank(deepLink) ? std::string() : text::Trim(actionLabel);
    item.Surface = ResolveCurrentSurface();
    item.Source = std::string(LocalEventSource);
    item.Platforms = {"all"};
    // Creation and start share one time, so the item is already within its start limit when it is
    // stored. Raising the same id again passes on the time of the later call.
    item.CreatedUtcTicks = now;
    item.StartsUtcTicks = now;
    // Zero leaves the expiry unset: the event does not run out by time and has to be cleared when
    // its cause is gone.
    item.ExpiresUtcTicks = 0;
    item.PushEligible = false;
    item.ToastEligible = toastEligible;
    item.NativeAlertEligible = nativeAlertEligible;
    return inbox->UpsertLocalEvent(item);
}

// False means either that there is no inbox or that the inbox itself returned false; callers here
// ignore the difference.
bool VirelLocalNotificationManager::ClearEvent(std::string_view id) {
    VirelNotificationInboxService* inbox = VirelNotificationInboxService::Instance();
    return inbox && inbox->ClearLocalEvent(id);
}

bool VirelLocalNotificationManager::ClearEventsByPrefix(std::string_view prefix) {
    VirelNotificationInboxService* inbox = VirelNotificationInboxService::Instance();
    return inbox && inbox->ClearLocalEventsByPrefix(prefix);
}

std::string VirelLocalNotificationManager::BuildHardwareErrorEventId(int code) {
    // Raising and clearing must both build the id here, or a clear would miss its event. Negative
    // codes are raised to 0, so -1 and 0 share one id.
    return std::string(DeviceErrorEventPrefix) + text::FormatInteger(std::max(code, 0), "x2");
}

// "mobile" is tested first, so a scene name holding both words counts as mobile. A name with
// neither word is used as it stands after trimming, and a blank one becomes "app".
std::string VirelLocalNotificationManager::ResolveCurrentSurface() {
    const std::string scene = ActiveSceneName();
    if (ContainsIgnoreCase(scene, "mobile")) return "mobile";
    if (ContainsIgnoreCase(scene, "desktop")) return "desktop";
    if (text::IsBlank(scene)) return "app";
    return text::Trim(scene);
}

std::string VirelLocalNotificationManager::CassetteOrderUrl() {
    return services::VirelExternalLinks::CassettePurchaseUrl();
}

// --- Battery and cassette ---

void VirelLocalNotificationManager::ApplyBatteryLevel(float level) {
    level = std::clamp(level, 0.0f, 1.0f);
    // Between the two thresholds nothing happens: an event that was raised stays and one that was
    // cleared stays away, so a level wavering around the low mark does not make the notification
    // flicker.
    if (level <= LowBatteryThreshold)
        UpsertEvent(LowBatteryEventId, "Virel's battery is running low.", "Plug it in to charge.", "low_battery",
                    "warning", kDeviceSettingsRoute, kOpenPage, true, false);
    else if (level >= LowBatteryClearThreshold)
        ClearEvent(LowBatteryEventId);
}

void VirelLocalNotificationManager::ScanCassetteLevel(const DeviceStatus& status) {
    // No channel data means the level is unknown, so an earlier event is left as it is and not
    // cleared.
    if (status.channelData.empty()) return;
    // Entries beyond the active channels are ignored: with 12 entries and 8 active channels, 8 are
    // scanned. The inner max keeps a negative count from turning into a huge unsigned number in
    // the cast.
    const std::size_t count =
        std::min(status.channelData.size(), static_cast<std::size_t>(std::max(DeviceStatus::ActiveChannelCount(), 0)));
    int low = 0;
    std::string firstNamed;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& channel = status.channelData[i];
        // A channel counts as low when the device flags it or when its burst count has reached the
        // threshold; either one is enough.
        if (!channel.isLow && channel.burstCount < CartridgeBurstLowThreshold) continue;
        ++low;
        // Remembers the first low channel that has a name. The body uses it only when exactly one
        // channel is low, as in "Pine is running low."; with three low channels it reads "3 scents
        // are running low."
        if (firstNamed.empty() && !text::IsBlank(channel.name)) firstNamed = text::Trim(channel.name);
    }
    if (low == 0) {
        ClearEvent(CassetteLowEventId);
        return;
    }
    const std::string body = low == 1 && !firstNamed.empty() ? firstNamed + " is running low."
                                                             : std::to_string(low) + " scents are running low.";
    UpsertEvent(CassetteLowEventId, "Cassette running low.", body, "cassette_updates", "warning", CassetteOrderUrl(),
                "Order cassette", false, false);
}

void VirelLocalNotificationManager::ScanCassetteBestBy(const DeviceStatus& status) {
    engine::DateTime bestBy;
    // Without a verified date the event is neither raised nor cleared, so a status that lacks the
    // date does not undo an earlier warning.
    if (!status.TryGetVerifiedCartridgeBestByDate(bestBy)) return;
    // Whole days are compared and the best-by day itself still counts as good: with a date of 10
    // March the event is raised from 11 March on.
    if (engine::WallClock::Now().Date() <= bestBy.Date())
        ClearEvent(CassetteExpiredEventId);
    else
        UpsertEvent(CassetteExpiredEventId, "Cassette may be expired.",
                    "Replace the cassette for the best scent experience.", "cassette_updates", "warning",
                    CassetteOrderUrl(), "Order cassette", true, false);
}

// --- Device errors ---

void VirelLocalNotificationManager::RaiseCatalogueEvent(std::string_view id, int code, std::string_view category,
                                                        std::string_view details) {
    // Title, body, severity, link and toast setting come from the catalogue entry for the code;
    // the caller chooses only the id and the category. This lets one code be stored under an id of
    // its own, as the missing cassette is.
    const auto definition = VirelDeviceErrorCatalog::GetOrCreateUnknown(code);
    std::string body = definition->BuildNotificationBody();
    if (!text::IsBlank(details)) {
        const std::string extra = "Additional details: " + text::Trim(details);
        // Details follow the catalogue text after a blank line, or stand alone when the catalogue
        // has no text.
        body = text::IsBlank(body) ? extra : body + "\n\n" + extra;
    }
    UpsertEvent(id, definition->BuildNotificationTitle(), body, category, definition->Severity(),
                definition->DeepLink(), definition->ActionLabel(), definition->ToastEligible(), false);
}

void VirelLocalNotificationManager::ReportLocalDeviceError(int errorCode, std::string_view details) {
    // Sleep is treated as the end of an error, not as one, and is handled before the reportable
    // check so that the clear happens in any case. The manager may not exist, but the event is
    // cleared even then.
    if (errorCode == DeviceSleepStatusCode) {
        if (VirelLocalNotificationManager* manager = Instance()) manager->activeHardwareErrors_.erase(errorCode);
        ClearEvent(BuildHardwareErrorEventId(errorCode));
        return;
    }
    if (!VirelDeviceErrorCatalog::IsReportable(errorCode)) return;
    // The code is not added to activeHardwareErrors_, so a later hardware report that merely lacks
    // it does not clear this event through the comparison in ApplyHardwareErrors.
    RaiseCatalogueEvent(BuildHardwareErrorEventId(errorCode), errorCode, "device_health", details);
}

void VirelLocalNotificationManager::ClearLocalDeviceError(int errorCode) {
    ClearEvent(BuildHardwareErrorEventId(errorCode));
}

// Treats the codes as the full set of present errors: events of tracked codes that are no longer
// listed are cleared, and the listed ones are raised again. An empty list therefore clears all
// tracked errors.
void VirelLocalNotificationManager::ApplyHardwareErrors(const std::vector<std::uint8_t>& codes) {
    std::set<int> reported;
    std::vector<int> channels;
    for (const std::uint8_t byte : codes) {
        const int code = byte;
        if (!VirelDeviceErrorCatalog::IsReportable(code)) continue;
        reported.insert(code);
        // Depleted channels are coded as 200 plus the channel number, so code 203 adds channel 3.
        if (VirelDeviceErrorCatalog::IsDepletedChannelCode(code)) channels.push_back(code - 200);
    }
    // Done before the comparison and whatever the report holds, so a sleep entry left from earlier
    // does not outlive a new report.
    activeHardwareErrors_.erase(DeviceSleepStatusCode);
    ClearEvent(BuildHardwareErrorEventId(DeviceSleepStatusCode));
    // The iterator moves on only when the entry is kept. After a removal, erase already returns
    // the next entry, and a further step would skip it.
    for (auto it = activeHardwareErrors_.begin(); it != activeHardwareErrors_.end();) {
        if (reported.contains(*it)) {
            ++it;
            continue;
        }
        ClearEvent(BuildHardwareErrorEventId(*it));
        it = activeHardwareErrors_.erase(it);
    }
    // The set gives each code once and in ascending order, even when the device lists it several
    // times. Codes that were already active are raised again too, which refreshes their events.
    for (const int code : reported) {
        activeHardwareErrors_.insert(code);
        // The missing cassette has its own event id, which the clearing loop above does not touch;
        // the last statement of this method clears it once the code is gone.
        if (code == NoCartridgeErrorCode)
            RaiseCatalogueEvent(CassetteMissingEventId, code, "cassette_updates", "");
        else if (VirelDeviceErrorCatalog::IsDepletedChannelCode(code))
            ClearEvent(BuildHardwareErrorEventId(code));  // reported together below
        else
            RaiseCatalogueEvent(BuildHardwareErrorEventId(code), code, "device_health", "");
    }
    // Called even with no depleted channels, because the empty list is what clears the combined
    // event.
    UpsertDepletedChannelsNotification(std::move(channels));
    if (!reported.contains(NoCartridgeErrorCode)) ClearEvent(CassetteMissingEventId);
}

// Joins the numbers as English text: {3} gives "3", {3, 5} gives "3 and 5", {1, 3, 5} gives "1, 3,
// and 5", and an empty list gives "". The order is taken as given, so the caller sorts.
std::string VirelLocalNotificationManager::FormatChannelList(const std::vector<int>& sorted) {
    std::vector<std::string> parts;
    for (const int channel : sorted) parts.push_back(std::to_string(channel));
    if (parts.size() <= 1) return parts.empty() ? std::string() : parts[0];
    if (parts.size() == 2) return parts[0] + " and " + parts[1];
    const std::string last = parts.back();
    parts.pop_back();
    return text::Join(parts, ", ") + ", and " + last;
}

void VirelLocalNotificationManager::UpsertDepletedChannelsNotification(std::vector<int> channels) {
    if (channels.empty()) {
        ClearEvent(DepletedChannelsEventId);
        return;
    }
    // Sorting must come first, since std::unique removes only equal neighbours: {5, 3, 5} becomes
    // {3, 5, 5} and then {3, 5}. Without it a repeated channel could be named twice and turn the
    // singular text into the plural.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    std::vector<int> codes;
    // The codes are rebuilt from the cleaned channel list, so both lists in the text match in
    // order and length: channels "3 and 5" go with errors "203 and 205".
    for (const int channel : channels) codes.push_back(channel + 200);
    const std::string channelText = FormatChannelList(channels);
    const std::string codeText = FormatChannelList(codes);
    const bool one = channels.size() == 1;
    const std::string body =
        one ? "Scent channel " + channelText + " has reached its expected burst limit.\n\n"
              "Replace the cassette to restore that scent channel.\n\n"
              "Other non-empty scent channels can still be used.\n\n"
              "Reported error: " + codeText + ".\n\nDevice indicator: Slow blinking green."
            : "Scent channels " + channelText + " have reached their expected burst limits.\n\n"
              "Replace the cassette to restore those scent channels.\n\n"
              "Other non-empty scent channels can still be used.\n\n"
              "Reported errors: " + codeText + ".\n\nDevice indicator: Slow blinking green.";
    UpsertEvent(DepletedChannelsEventId, one ? "Scent channel may be empty" : "Scent channels may be empty", body,
                "cassette_updates", "warning", CassetteOrderUrl(), "Order Cassette", true, false);
}

// --- Firmware and runs ---

void VirelLocalNotificationManager::ReportFirmwareCheckResult(const session::VirelFirmwareCheckResult* result,
                                                              std::string_view /*surface*/) {
    // A null result says nothing about the firmware, so the present event is left alone.
    if (result) ApplyFirmwareCheckResult(*result);
}

void VirelLocalNotificationManager::ApplyFirmwareCheckResult(const session::VirelFirmwareCheckResult& result) {
    using session::VirelFirmwareCheckStatus;
    // Up to date, or no release published any more: nothing is left to install.
    if (result.Status == VirelFirmwareCheckStatus::UpToDate || result.Status == VirelFirmwareCheckStatus::NotConfigured) {
        ClearEvent(FirmwareUpdateEventId);
        return;
    }
    // The remaining statuses prove neither that an update exists nor that none does, so an event
    // raised by an earlier check stays.
    if (result.Status != VirelFirmwareCheckStatus::UpdateAvailable) return;
    // The version is shown with one leading v: " 1.4.0 " becomes "v1.4.0", while "V2" is kept.
    // With no release or a blank version the body falls back to a sentence that names neither
    // version nor device.
    std::string version = result.LatestRelease ? text::Trim(result.LatestRelease->version) : std::string();
    if (!version.empty() && version[0] != 'v' && version[0] != 'V') version = "v" + version;
    std::string device = "your Virel";
    // The name from the device status comes first, then the connection's active name, then "your
    // Virel". A blank name counts as absent, so the next source is tried.
    if (const DeviceStatus* status = DeviceStatus::instance(); status && !text::IsBlank(status->deviceName))
        device = text::Trim(status->deviceName);
    else if (const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
             link && !text::IsBlank(link->activeDeviceName))
        device = text::Trim(link->activeDeviceName);
    const std::string body = version.empty() ? "A firmware update is ready to install."
                                             : version + " is ready to install on " + device + ".";
    UpsertEvent(FirmwareUpdateEventId, "Firmware update available", body, "firmware_update", "warning",
                "preferences/device_settings/firmware", kOpenPage, true, false);
}

void VirelLocalNotificationManager::ReportAppCrashDetected(std::string_view details) {
    // Given details replace the standard sentence; they are not appended to it.
    const std::string body =
        text::IsBlank(details) ? std::string("The last app session did not close normally.") : text::Trim(details);
    // Toast and native alert are both off, so the event asks for no pop-up and is raised only as
    // an inbox item.
    UpsertEvent(AppCrashEventId, "App crash detected.", body, "app_crash", "error", "preferences/feedback", kOpenPage,
                false, false);
}

void VirelLocalNotificationManager::ClearAppCrashDetected() { ClearEvent(AppCrashEventId); }

// --- Companion bridge (desktop only) ---

bool VirelLocalNotificationManager::IsMobileSurface() {
    // The scene name counts as well as the platform, so a desktop build or the editor running a
    // mobile scene is treated as mobile.
    return engine::Application::IsMobilePlatform() || ContainsIgnoreCase(ActiveSceneName(), "mobile");
}

bool VirelLocalNotificationManager::IsDesktopBridgeSurface() {
    const RuntimePlatform platform = engine::Application::Platform();
    const bool desktopPlayer = platform == RuntimePlatform::WindowsPlayer || platform == RuntimePlatform::OSXPlayer ||
                               platform == RuntimePlatform::LinuxPlayer;
    const bool desktopRuntime = desktopPlayer || engine::Application::IsEditor();
    if (!desktopRuntime || IsMobileSurface()) return false;
    // A desktop player passes in a scene of any name that is not mobile, while the editor also
    // needs "desktop" in the name. In a scene called "Lobby" a Windows player gives true and the
    // editor false; in "MobileLobby" both have already been turned away above.
    return ContainsIgnoreCase(ActiveSceneName(), "desktop") || desktopPlayer;
}

void VirelLocalNotificationManager::RaiseBridgeUnavailable(std::string_view reason) {
    // On other surfaces the call ends here, so neither the event nor the log line is produced.
    if (!IsDesktopBridgeSurface()) return;
    UpsertEvent(BridgeUnavailableEventId, "Bridge can't connect.", "Restart the Mod and VAD to reconnect.",
                "bridge_connection", "error", "preferences", kOpenPage, true, false);
    // The reason goes only to the log, trimmed and passed through LogSafe; the notification keeps
    // its fixed text whatever the cause was.
    if (!text::IsBlank(reason))
        engine::Debug::Log("[VirelLocalNotificationManager] Companion bridge local notification raised. reason=" +
                           engine::LogSafe(text::Trim(reason)));
}

}  // namespace virel::notifications
