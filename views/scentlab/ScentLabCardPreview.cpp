// The scent-lab cards' class-wide preview lock and the preview itself.
#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "views/scentlab/ScentLabScentCardController.h"

namespace virel::views {

namespace {

// Goes into each analytics record that Dispatch writes, so sent and failed previews from these
// cards share one source label.
constexpr std::string_view kSource = "scent_lab_card";

// A null link counts as not connected, so callers then skip the ready-guard steps.
bool LinkConnected() {
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    return link && link->isConnected;
}

}  // namespace

// The lock is a function-local static, built on the first call from a card or a static method. One
// instance serves all cards, so a preview started on one of them blocks the others too.
ScentLabScentCardController::Lock& ScentLabScentCardController::SharedLock() {
    static Lock lock("ScentLabScentCardController", &ScentLabScentCardController::ApplyVisualStateOf);
    return lock;
}

bool ScentLabScentCardController::IsGlobalPlaybackBlocked() { return SharedLock().IsBlocked(); }

// The preview duration is raised to Lock::MinimumDuration, then cut to the ready-guard fallback
// when this card uses the guard and the link is up. With a duration of 5, a fallback of 2 and a
// smaller minimum, the result is 2 while connected and 5 otherwise.
float ScentLabScentCardController::DispatchCooldown() const {
    float d = std::max(previewDurationSeconds, Lock::MinimumDuration);
    if (useDeviceReadyGuard && LinkConnected()) d = std::min(d, std::max(readyGuardFallbackSeconds, Lock::MinimumDuration));
    return d;
}

// Playback from elsewhere has no card of its own, so the shortest duration among the live cards is
// used. Durations 5 and 3 give 3; if the guard applies and the only guarded card has a fallback of
// 2, the result drops to 2 (minimum below that).
float ScentLabScentCardController::ExternalCooldown() {
    Lock& lock = SharedLock();
    bool any = false;
    float d = 0;
    lock.ForEachLive([&](ScentLabScentCardController& card) {
        const float own = std::max(card.previewDurationSeconds, Lock::MinimumDuration);
        d = any ? std::min(d, own) : own;
        any = true;
    });
    if (!any) d = DefaultReadyGuardFallbackSeconds;
    if (lock.GuardApplies() && LinkConnected()) {
        bool anyGuarded = false;
        float cap = 0;
        lock.ForEachLive([&](ScentLabScentCardController& card) {
            // Cards that do not use the guard must not shorten the cap, even if their fallback is
            // the smallest.
            if (!card.useDeviceReadyGuard) return;
            const float own = std::max(card.readyGuardFallbackSeconds, Lock::MinimumDuration);
            cap = anyGuarded ? std::min(cap, own) : own;
            anyGuarded = true;
        });
        if (anyGuarded) d = std::min(d, cap);
    }
    return d;
}

void ScentLabScentCardController::PlayPreview() { PlayPreviewWithIntensity(intensity); }

// Returns true only when the odor was sent and the cooldown started. A refused press is not
// queued, so the user has to press again.
bool ScentLabScentCardController::PlayPreviewWithIntensity(float previewIntensity) {
    WireCard();
    Lock& lock = SharedLock();
    // A press can arrive before a card's Update has run in this frame, so the lock is advanced
    // before IsBlocked is read.
    lock.AdvanceOncePerFrame();
    if (!playScentButton) {
        // Warns once per loss: WireCard clears the flag as soon as a button is found again.
        if (!missingButtonWarningLogged_) {
            missingButtonWarningLogged_ = true;
            engine::Debug::LogWarning("[ScentLabScentCardController] Play button not found under " +
                                          gameObject().name() + ".",
                                      this);
        }
        return false;
    }
    if (lock.IsBlocked()) return false;
    bool on = true;
    // An unconfirmed channel state is treated as not playable; the state is requested so that a
    // later press can succeed.
    if (!TryGetConfirmedScentEnabled(on)) {
        RequestChannelState();
        ApplyVisualState();
        return false;
    }
    if (!on) return false;
    const float value = std::clamp(previewIntensity, 0.0f, 255.0f);
    if (!Dispatch(value)) return false;
    // ApplyVisualState compares this field with the card to pick the playing icon, so it is set
    // before the cooldown starts.
    lock.activePreviewCard = this;
    lock.StartCooldown(DispatchCooldown());
    if (lock.GuardApplies() && LinkConnected()) lock.Arm();
    return true;
}

// Each path through here writes one analytics record. Failures before the send record intensity 0,
// while a send that PlayOdor refuses records the clamped value.
bool ScentLabScentCardController::Dispatch(float value) {
    using services::VirelAnalyticsService;
    const std::string name = gameObject().name();
    if (!odorAsset) {
        engine::Debug::LogWarning("[ScentLabScentCardController] No OdorAsset assigned for " + name + ".", this);
        VirelAnalyticsService::RecordScentPreview(kSource, std::string_view("unknown"), channelIndex, 0, false,
                                                  "odor_unavailable");
        return false;
    }
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link) {
        engine::Debug::LogWarning("[ScentLabScentCardController] ConnectionManager not found on " + name + ".", this);
        VirelAnalyticsService::RecordScentPreview(kSource, odorAsset.get(), channelIndex, 0, false,
                                                  "connection_manager_missing");
        return false;
    }
    if (link->PlayOdor(odorAsset.get(), value)) {
        VirelAnalyticsService::RecordScentPreview(kSource, odorAsset.get(), channelIndex, value, true, "");
        return true;
    }
    VirelAnalyticsService::RecordScentPreview(kSource, odorAsset.get(), channelIndex, value, false,
                                              "play_not_dispatched");
    Lock& lock = SharedLock();
    // A refused send starts no cooldown, but it arms the ready guard if this card uses it and the
    // link is up.
    if (useDeviceReadyGuard && link->isConnected) lock.Arm();
    lock.RefreshGuard();
    engine::Debug::LogWarning("[ScentLabScentCardController] PlayOdor was not dispatched for " + name + ".", this);
    return false;
}

void ScentLabScentCardController::NotifyExternalPlaybackDispatched() {
    Lock& lock = SharedLock();
    lock.AdvanceOncePerFrame();
    lock.StartCooldown(ExternalCooldown());
    if (lock.GuardApplies() && LinkConnected()) lock.Arm();
}

// Returns early when nothing is blocking, which saves a redraw. The flags are cleared before the
// redraw because the cards read the lock while drawing.
void ScentLabScentCardController::ForceUnblockAllCards() {
    Lock& lock = SharedLock();
    if (!lock.isGlobalCooldownActive && !lock.isDeviceReadyGuardActive && !lock.isReadyGuardArmed) return;
    lock.isGlobalCooldownActive = false;
    lock.isDeviceReadyGuardActive = false;
    lock.Disarm();
    lock.ApplyAllVisuals();
}

}  // namespace virel::views
