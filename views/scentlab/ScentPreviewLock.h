#pragma once
// The class-wide preview lock of one kind of preview card: a cooldown started by every preview and
// a device-ready guard that holds further previews until the device has reported the odor command
// finished (not ready, then ready again), the link dropped, or a time-out passed. The scent-lab
// cards and the home preview cards each keep one; the two never block each other.
//
// Card must have the fields useDeviceReadyGuard and readyGuardTimeoutSeconds. Times are unscaled
// frame time.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace virel::views {

template <class Card>
class ScentPreviewLock {
public:
    static constexpr float DefaultReadyGuardTimeoutSeconds = 2.5f;
    static constexpr float MinimumDuration = 0.1f;
    static constexpr float MinimumReadyGuardTimeout = 0.2f;

    // owner names the card class in the time-out warning; applyVisual re-applies one card's visuals.
    ScentPreviewLock(std::string owner, void (*applyVisual)(Card&)) : owner_(std::move(owner)), applyVisual_(applyVisual) {}

    std::vector<Card*> activeInstances;  // registered (enabled) cards, in registration order
    bool isGlobalCooldownActive = false;
    double globalCooldownEndUnscaledTime = 0;
    bool isDeviceReadyGuardActive = false;
    bool isReadyGuardArmed = false;
    bool hasObservedNotReadySinceGuardArmed = false;
    double readyGuardArmedUnscaledTime = -1;
    int64_t lastGlobalStateRefreshFrame = -1;
    engine::Ref<Card> activePreviewCard;

    void Reset() {
        activeInstances.clear();
        isGlobalCooldownActive = false;
        globalCooldownEndUnscaledTime = 0;
        isDeviceReadyGuardActive = false;
        isReadyGuardArmed = false;
        hasObservedNotReadySinceGuardArmed = false;
        readyGuardArmedUnscaledTime = -1;
        lastGlobalStateRefreshFrame = -1;
        activePreviewCard.Reset();
    }

    bool IsBlocked() const { return isGlobalCooldownActive || isDeviceReadyGuardActive; }
    static bool LinkConnected() {
        const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
        return link && link->isConnected;
    }

    void Register(Card& card) {
        if (std::find(activeInstances.begin(), activeInstances.end(), &card) == activeInstances.end())
            activeInstances.push_back(&card);
    }
    void Unregister(Card& card) {
        std::erase(activeInstances, &card);
        if (activePreviewCard.Get() == &card) activePreviewCard.Reset();
        if (activeInstances.empty()) {
            Disarm();
            SetGuardActive(false);
        }
    }
    bool IsRegistered(const Card& card) const {
        return std::find(activeInstances.begin(), activeInstances.end(), &card) != activeInstances.end();
    }

    // Registered cards that are active and enabled.
    template <class F>
    void ForEachLive(F&& visit) const {
        const auto cards = activeInstances;
        for (Card* card : cards)
            if (card && card->isActiveAndEnabled()) visit(*card);
    }
    // Asked every frame: reads the list in place (ForEachLive copies it, for visitors that change it).
    bool GuardApplies() const {
        return std::any_of(activeInstances.begin(), activeInstances.end(), [](const Card* card) {
            return card && card->isActiveAndEnabled() && card->useDeviceReadyGuard;
        });
    }
    float GuardTimeout() const {
        for (Card* card : activeInstances)
            if (card && card->isActiveAndEnabled() && card->useDeviceReadyGuard)
                return std::max(card->readyGuardTimeoutSeconds, MinimumReadyGuardTimeout);
        return DefaultReadyGuardTimeoutSeconds;
    }

    void StartCooldown(float duration) {
        isGlobalCooldownActive = true;
        globalCooldownEndUnscaledTime = engine::Time::UnscaledNow() + std::max(duration, MinimumDuration);
        ApplyAllVisuals();
    }

    void Arm() {
        isReadyGuardArmed = true;
        hasObservedNotReadySinceGuardArmed = false;
        readyGuardArmedUnscaledTime = engine::Time::UnscaledNow();
        SetGuardActive(true);
    }
    void Disarm() {
        isReadyGuardArmed = false;
        hasObservedNotReadySinceGuardArmed = false;
        readyGuardArmedUnscaledTime = -1;
    }
    void SetGuardActive(bool active) {
        if (isDeviceReadyGuardActive == active) return;
        isDeviceReadyGuardActive = active;
        ApplyAllVisuals();
    }

    void RefreshGuard() {
        if (!GuardApplies()) {
            Disarm();
            SetGuardActive(false);
            return;
        }
        if (!isReadyGuardArmed) {
            SetGuardActive(false);
            return;
        }
        const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
        if (!link || !link->isConnected) {
            Disarm();
            SetGuardActive(false);
            return;
        }
        const float timeout = GuardTimeout();
        if (engine::Time::UnscaledNow() - readyGuardArmedUnscaledTime >= timeout - engine::kTimeEpsilon) {
            engine::Debug::LogWarning("[" + owner_ + "] Ready guard timed out after " +
                                      engine::text::FormatNumber(timeout, "0.##") + "s. Releasing blocked state.");
            Disarm();
            SetGuardActive(false);
            return;
        }
        if (!link->bIsDeviceReady) {
            hasObservedNotReadySinceGuardArmed = true;
            SetGuardActive(true);
            return;
        }
        if (!hasObservedNotReadySinceGuardArmed) {
            SetGuardActive(true);
            return;
        }
        Disarm();
        SetGuardActive(false);
    }

    // Guard refresh, then cooldown expiry, at most once per frame.
    void AdvanceOncePerFrame() {
        const auto frame = static_cast<int64_t>(engine::Time::FrameCount());
        if (lastGlobalStateRefreshFrame == frame) return;
        lastGlobalStateRefreshFrame = frame;
        RefreshGuard();
        if (isGlobalCooldownActive &&
            engine::Time::UnscaledNow() >= globalCooldownEndUnscaledTime - engine::kTimeEpsilon) {
            isGlobalCooldownActive = false;
            ApplyAllVisuals();
        }
    }

    // Drops a preview card that no longer holds the lock, then re-applies every live card.
    void ApplyAllVisuals() {
        if (Card* active = activePreviewCard.Get();
            active && (!IsBlocked() || !active->isActiveAndEnabled() || !IsRegistered(*active)))
            activePreviewCard.Reset();
        ForEachLive([&](Card& card) { applyVisual_(card); });
    }

private:
    std::string owner_;
    void (*applyVisual_)(Card&);
};

}  // namespace virel::views
