#include "notifications/delivery/VirelNotificationDeliveryService.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "notifications/NotificationsManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/KeyValueStore.h"

namespace virel::notifications {

using engine::Debug;
using engine::Task;
using Single = engine::SingleInstance<VirelNotificationDeliveryService>;
using storage::Prefs;
namespace text = engine::text;

namespace {

constexpr std::string_view kLogPrefix = "[VirelNotificationDeliveryService] ";

std::int64_t AlertReferenceTicks(const VirelNotificationInboxItem& item) {
    return std::max(item.CreatedUtcTicks, item.StartsUtcTicks);
}

std::string DescribeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const engine::TaskCanceledError& e) {
        return std::string("TaskCanceledError: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("Exception: ") + e.what();
    } catch (...) {
        return "Exception: unknown error";
    }
}

}  // namespace

void VirelNotificationDeliveryService::Bootstrap() { EnsureInstance(); }

VirelNotificationDeliveryService* VirelNotificationDeliveryService::EnsureInstance() {
    return Single::EnsureInstance(RootName);
}

VirelNotificationDeliveryService* VirelNotificationDeliveryService::Instance() { return Single::Instance(); }

bool VirelNotificationDeliveryService::IsDesktopRuntime() {
    using engine::RuntimePlatform;
    switch (engine::Application::Platform()) {
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::OSXEditor: return true;
        default: return false;
    }
}

void VirelNotificationDeliveryService::Awake() {
    if (!Single::Claim(this, engine::DuplicatePolicy::DestroyGameObject)) return;
    engine::DontDestroyOnLoad(&gameObject());
    appFocused_ = engine::Application::IsFocused();
    LoadAlertedIdsIfNeeded();
    // Items older than the app's first start are never alerted.
    if (text::IsBlank(Prefs::GetString(LastBackgroundPollTicksKey, ""))) {
        Prefs::SetString(LastBackgroundPollTicksKey, std::to_string(engine::WallClock::UtcNow().Ticks()));
        Prefs::Save();
    }
    ScheduleNextBackgroundPoll(InitialBackgroundPollDelaySeconds);
}

void VirelNotificationDeliveryService::OnDestroy() { Single::Release(this); }

void VirelNotificationDeliveryService::OnApplicationFocus(bool focused) {
    if (Instance() != this) return;
    appFocused_ = focused;
    if (!focused) ScheduleNextBackgroundPoll(FocusLossPollDelaySeconds);
}

void VirelNotificationDeliveryService::ScheduleNextBackgroundPoll(double delaySeconds) {
    nextBackgroundPollRealtime_ = engine::Time::Realtime() + std::max(delaySeconds, 1.0);
}

bool VirelNotificationDeliveryService::AppInBackground() const {
    return !appFocused_ && !engine::Application::IsFocused();
}

bool VirelNotificationDeliveryService::ShouldRunBackgroundPolling() const {
    const bool playing = !engine::Application::IsEditor() || engine::Application::IsPlaying();
    return playing && !pollInFlight_ && IsDesktopRuntime() && AppInBackground() &&
           NotificationsManager::CanSendNativeNotifications();
}

void VirelNotificationDeliveryService::Update() {
    if (Instance() != this || !ShouldRunBackgroundPolling()) return;
    const double now = engine::Time::Realtime();
    if (nextBackgroundPollRealtime_ < 0) {
        nextBackgroundPollRealtime_ = now + InitialBackgroundPollDelaySeconds;
        return;
    }
    if (now < nextBackgroundPollRealtime_) return;
    nextBackgroundPollRealtime_ = now + BackgroundPollIntervalSeconds;
    RunBackgroundPollAsync("desktop_background_poll");
}

std::int64_t VirelNotificationDeliveryService::ReadLastPollTicks() {
    std::int64_t ticks = 0;
    if (!text::TryParseInt(Prefs::GetString(LastBackgroundPollTicksKey, ""), ticks)) return 0;
    return ticks;
}

Task<void> VirelNotificationDeliveryService::RunBackgroundPollAsync(std::string surface) {
    if (pollInFlight_ || !ShouldRunBackgroundPolling()) co_return;
    const engine::Ref<VirelNotificationDeliveryService> self(this);
    pollInFlight_ = true;
    std::exception_ptr error;
    try {
        const std::int64_t pollStartTicks = engine::WallClock::UtcNow().Ticks();
        const std::int64_t previousPollTicks = ReadLastPollTicks();
        LoadAlertedIdsIfNeeded();
        VirelNotificationInboxService* inbox = VirelNotificationInboxService::EnsureInstance();
        const engine::Ref<VirelNotificationInboxService> inboxRef(inbox);
        auto refresh = inbox->RefreshAsync(surface);
        const VirelNotificationInboxRefreshResult result = co_await refresh;
        // Destroyed meanwhile: nothing alerted, nothing stored.
        if (!self.Get()) co_return;
        auto deliver = TryDeliverNativeAlertsAsync(inboxRef.Get(), previousPollTicks);
        const int delivered = co_await deliver;
        if (!self.Get()) co_return;
        Prefs::SetString(LastBackgroundPollTicksKey, std::to_string(pollStartTicks));
        Prefs::Save();
        SaveAlertedIds();
        if (delivered >= 1)
            Debug::Log(std::string(kLogPrefix) + "Delivered " + std::to_string(delivered) +
                       " native notification alert(s). source=" + result.Source + ", surface=" + surface);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        Debug::LogWarning(std::string(kLogPrefix) + "Background notification poll failed. surface=" + surface +
                          ", reason=" + DescribeError(error));
    if (self.Get()) pollInFlight_ = false;
}

Task<int> VirelNotificationDeliveryService::TryDeliverNativeAlertsAsync(VirelNotificationInboxService* inbox,
                                                                       std::int64_t previousPollTicks) {
    if (!inbox || !AppInBackground() || !NotificationsManager::CanSendNativeNotifications()) co_return 0;
    const engine::Ref<VirelNotificationDeliveryService> self(this);
    std::vector<VirelNotificationInboxItem> candidates;
    for (const auto& item : inbox->Items())
        if (ShouldDeliverNativeAlert(inbox, &item, previousPollTicks)) candidates.push_back(item);
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return AlertReferenceTicks(a) > AlertReferenceTicks(b);
    });
    if (candidates.size() > static_cast<std::size_t>(MaxAlertsPerPoll)) candidates.resize(MaxAlertsPerPoll);
    int delivered = 0;
    for (const auto& item : candidates) {
        const std::string id = text::Trim(item.Id);
        if (id.empty()) continue;
        auto send = NotificationsManager::TrySendNativeNotificationAsync(item.Id, item.Title, item.Body);
        const bool sent = co_await send;
        if (!self.Get()) co_return delivered;
        // Not retried: the next poll only looks at items newer than this poll's start.
        if (!sent) continue;
        alertedIds_.insert(id);
        ++delivered;
    }
    co_return delivered;
}

bool VirelNotificationDeliveryService::ShouldDeliverNativeAlert(const VirelNotificationInboxService* inbox,
                                                                const VirelNotificationInboxItem* item,
                                                                std::int64_t previousPollTicks) const {
    if (!inbox || !item || item->IsRead || item->IsDismissed || !item->NativeAlertEligible) return false;
    const std::string id = text::Trim(item->Id);
    if (id.empty() || alertedIds_.contains(id)) return false;
    if (!VirelNotificationInboxService::IsAttentionEnabled(*item)) return false;
    return previousPollTicks > 0 && previousPollTicks < AlertReferenceTicks(*item);
}

void VirelNotificationDeliveryService::LoadAlertedIdsIfNeeded() {
    if (alertedIdsLoaded_) return;
    alertedIdsLoaded_ = true;
    alertedIds_.clear();
    const std::string stored = Prefs::GetString(AlertedIdsKey, "");
    if (text::IsBlank(stored)) return;
    try {
        const auto document = nlohmann::json::parse(stored);
        if (!document.is_object()) return;
        auto ids = document.find("alertedIds");
        if (ids == document.end() || !ids->is_array()) ids = document.find("alerted_ids");
        if (ids == document.end() || !ids->is_array()) return;
        for (const auto& element : *ids) {
            if (!element.is_string()) continue;
            const std::string id = text::Trim(element.get<std::string>());
            if (!id.empty()) alertedIds_.insert(id);
        }
    } catch (const nlohmann::json::exception&) {
        alertedIds_.clear();
    }
}

void VirelNotificationDeliveryService::SaveAlertedIds() {
    // The first ids in ordinal order, not the newest.
    std::set<std::string> kept;
    for (const auto& id : alertedIds_) {
        if (kept.size() >= MaxStoredAlertIds) break;
        if (!text::IsBlank(id)) kept.insert(id);
    }
    alertedIds_ = std::move(kept);
    nlohmann::ordered_json document;
    document["version"] = 1;
    document["updatedUtc"] = engine::WallClock::UtcNow().ToString("O");
    document["alertedIds"] = nlohmann::ordered_json::array();
    for (const auto& id : alertedIds_) document["alertedIds"].push_back(id);
    Prefs::SetString(AlertedIdsKey, document.dump());
    Prefs::Save();
}

}  // namespace virel::notifications
