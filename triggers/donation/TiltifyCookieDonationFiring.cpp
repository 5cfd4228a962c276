// A qualifying donation becomes one "Cookie" burst on the device: paced, queued while the device is
// busy, skipped while the link is down, given up after a time-out; or the test sound instead.
#include <algorithm>
#include <exception>

#include "link/connection/ConnectionManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "triggers/donation/TiltifyCookieDonationManager.h"

namespace virel::triggers {

namespace text = engine::text;
using engine::Time;

namespace {

engine::Routine DestroyAfter(engine::GameObject* object, double seconds) {
    co_await engine::WaitForSeconds{seconds};
    engine::Destroy(object);
}

}  // namespace

session::OdorCatalogDatabase* TiltifyCookieDonationManager::ResolveOdorCatalog() {
    if (!odorCatalogDatabase) odorCatalogDatabase = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
    return odorCatalogDatabase.Get();
}

bool TiltifyCookieDonationManager::HasConnectedConnectionManager() const {
    const auto* link = Kyt::ConnectionManager::instance();
    return link && link->isConnected;
}

// --- Queue or fire ---

void TiltifyCookieDonationManager::QueueOrFireDonationTrigger(const TiltifyDonation& donation) {
    if (!queueDonationTriggers || minimumSecondsBetweenCookieFires <= 0) {
        FireDonationTriggerNow(donation);
        return;
    }
    if (!HasConnectedConnectionManager()) {
        FireDonationTriggerNow(donation);
        return;
    }
    const double now = Time::Realtime();
    if (pendingDonationTriggers.empty() &&
        (nextCookieFireRealtime < 0 || now >= nextCookieFireRealtime - engine::kTimeEpsilon)) {
        if (FireDonationTriggerNow(donation) != CookieFireResult::DeviceNotReady) return;
        EnqueueDonationTrigger(donation, "device is not ready");
        return;
    }
    EnqueueDonationTrigger(donation, "paced behind earlier donation");
}

void TiltifyCookieDonationManager::EnqueueDonationTrigger(const TiltifyDonation& donation, std::string_view reason) {
    if (static_cast<int>(pendingDonationTriggers.size()) < maxQueuedDonationTriggers) {
        pendingDonationTriggers.push_back({donation, Time::Realtime()});
        if (const std::string key = donation.DedupeKey(); !key.empty()) pendingDonationTriggerIds.insert(key);
        queuedDonationTriggers = static_cast<int>(pendingDonationTriggers.size());
        Log("Queued Cookie for Tiltify donation '" + engine::LogSafe(donation.donationId) + "' because " +
            std::string(reason) + ". Queue=" + std::to_string(queuedDonationTriggers) + ".");
        return;
    }
    ++droppedDonationTriggers;
    RememberProcessedDonation(donation);
    Log("Dropped Tiltify donation '" + engine::LogSafe(donation.donationId) +
        "' because the Cookie trigger queue is full (" + std::to_string(maxQueuedDonationTriggers) + ").");
}

void TiltifyCookieDonationManager::ClearQueuedDonationTriggers() {
    pendingDonationTriggers.clear();
    pendingDonationTriggerIds.clear();
    queuedDonationTriggers = 0;
    nextCookieFireRealtime = -1;
    cookieDeliveryPending = false;
}

// --- Firing ---

CookieFireResult TiltifyCookieDonationManager::FireDonationTriggerNow(const TiltifyDonation& donation) {
    const CookieFireResult result = TryFireCookie(donation);
    const double now = Time::Realtime();
    const std::string id = engine::LogSafe(donation.donationId);
    switch (result) {
        case CookieFireResult::DeviceNotReady:
            ++deviceNotReadyDeferrals;
            nextCookieFireRealtime = now + std::max(0.1, static_cast<double>(deviceReadyRetrySeconds));
            Log("Deferred Cookie for Tiltify donation '" + id + "': " + lastError);
            break;
        case CookieFireResult::ConnectionUnavailable:
            RememberProcessedDonation(donation);
            ++deviceUnavailableDonationSkips;
            nextCookieFireRealtime = -1;
            Log("Skipped Cookie for Tiltify donation '" + id + "' because the device connection is unavailable: " +
                lastError);
            break;
        case CookieFireResult::PermanentFailure:
            RememberProcessedDonation(donation);
            ++cookieFireFailureCount;
            break;
        case CookieFireResult::Dispatched:
            RememberProcessedDonation(donation);
            ++cookieFireSuccessCount;
            nextCookieFireRealtime =
                minimumSecondsBetweenCookieFires > 0 ? now + static_cast<double>(minimumSecondsBetweenCookieFires) : -1;
            cookieDeliveryPending = minimumSecondsBetweenCookieFires > 0 && !playDonationSoundInsteadOfOdor;
            Log(std::string(playDonationSoundInsteadOfOdor ? "Played donation test sound for Tiltify donation '"
                                                           : "Fired Cookie for Tiltify donation '") +
                id + "' amount='" + engine::LogSafe(FormatDonationAmount(donation)) + "' donor='" +
                engine::LogSafe(donation.displayName) + "'.");
            break;
    }
    return result;
}

const Kyt::OdorAsset* TiltifyCookieDonationManager::TryResolveCookieOdor() {
    if (cookieOdorAssetOverride) return cookieOdorAssetOverride.get();
    session::OdorCatalogDatabase* catalog = ResolveOdorCatalog();
    if (!catalog || text::IsBlank(cookieOdorKey)) return nullptr;
    session::OdorAssetPtr asset;
    if (!catalog->TryGetOdorAsset(text::Trim(cookieOdorKey), asset) || !asset) return nullptr;
    return asset.get();
}

CookieFireResult TiltifyCookieDonationManager::TryFireCookie(const TiltifyDonation& donation) {
    if (playDonationSoundInsteadOfOdor) return TryPlayDonationSound(donation);
    const Kyt::OdorAsset* odor = TryResolveCookieOdor();
    if (!odor) {
        lastError = "Could not resolve Cookie odor '" + engine::LogSafe(cookieOdorKey) + "'.";
        Warn(lastError);
        return CookieFireResult::PermanentFailure;
    }
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link) {
        lastError = "ConnectionManager instance not found.";
        return CookieFireResult::ConnectionUnavailable;
    }
    if (!link->isConnected) {
        lastError = "ConnectionManager is not connected.";
        return CookieFireResult::ConnectionUnavailable;
    }
    if (!link->CanAcceptNextOdorCommand()) {
        lastError = "device is not ready (globalReady=" + text::BoolText(link->bIsDeviceReady) +
                    ", localReady=" + text::BoolText(link->bIsDeviceReadyLocal) + ").";
        return CookieFireResult::DeviceNotReady;
    }
    try {
        if (link->PlayOdor(odor, cookieIntensity)) return CookieFireResult::Dispatched;
        lastError = "Cookie PlayOdor was not dispatched for donation '" + engine::LogSafe(donation.donationId) + "'.";
        return CookieFireResult::DeviceNotReady;
    } catch (const std::exception& e) {
        lastError = "Cookie PlayOdor threw for donation '" + engine::LogSafe(donation.donationId) +
                    "': " + engine::LogSafe(e.what());
        Warn(lastError);
        return CookieFireResult::PermanentFailure;
    }
}

CookieFireResult TiltifyCookieDonationManager::TryPlayDonationSound(const TiltifyDonation& donation) {
    if (!donationSoundClip) {
        lastError = "Donation sound test mode is enabled, but no donation sound clip is assigned.";
        Warn(lastError);
        return CookieFireResult::PermanentFailure;
    }
    try {
        auto* object = engine::GameObject::Create(std::string(TestSoundObjectName));
        object->transform().SetPosition(transform().position());
        object->SetActive(false);
        auto* source = object->AddComponent<audio::AudioSource>();
        source->playOnAwake = false;
        source->SetSpatialBlend(0);
        source->SetVolume(std::clamp(donationSoundVolume, 0.0f, 1.0f));
        source->clip = donationSoundClip;
        object->SetActive(true);
        source->Play();
        // Owned by the sound's own object, so it goes even when this component does first.
        source->StartCoroutine(DestroyAfter(object, std::max(0.1, donationSoundClip->length() + 0.25)));
        return CookieFireResult::Dispatched;
    } catch (const std::exception& e) {
        lastError = "Donation sound playback failed for donation '" + engine::LogSafe(donation.donationId) +
                    "': " + engine::LogSafe(e.what());
        Warn(lastError);
        return CookieFireResult::PermanentFailure;
    }
}

// --- Per frame ---

void TiltifyCookieDonationManager::NoteCookieDelivery() {
    if (!cookieDeliveryPending) return;
    const auto* link = Kyt::ConnectionManager::instance();
    if (!link || !link->isConnected) {
        cookieDeliveryPending = false;
        return;
    }
    // The burst waits in the link's queue behind other requests until the device reports itself busy.
    if (link->bIsDeviceReady) return;
    cookieDeliveryPending = false;
    nextCookieFireRealtime =
        std::max(nextCookieFireRealtime, Time::Realtime() + static_cast<double>(minimumSecondsBetweenCookieFires));
}

void TiltifyCookieDonationManager::ProcessPendingDonationTriggers() {
    NoteCookieDelivery();
    queuedDonationTriggers = static_cast<int>(pendingDonationTriggers.size());
    if (pendingDonationTriggers.empty()) return;
    const double now = Time::Realtime();
    if (nextCookieFireRealtime >= 0 && now < nextCookieFireRealtime - engine::kTimeEpsilon) return;

    auto takeHead = [this] {
        if (const std::string key = pendingDonationTriggers.front().donation.DedupeKey(); !key.empty())
            pendingDonationTriggerIds.erase(key);
        pendingDonationTriggers.pop_front();
        queuedDonationTriggers = static_cast<int>(pendingDonationTriggers.size());
    };
    const PendingDonationTrigger head = pendingDonationTriggers.front();
    const double waited = now - head.enqueuedRealtime;
    if (queuedDonationTriggerTimeoutSeconds > 0 &&
        waited >= static_cast<double>(queuedDonationTriggerTimeoutSeconds) - engine::kTimeEpsilon) {
        takeHead();
        RememberProcessedDonation(head.donation);
        ++timedOutDonationTriggers;
        ++cookieFireFailureCount;
        lastError = "Timed out waiting to fire Cookie for donation '" + engine::LogSafe(head.donation.donationId) +
                    "' after " + text::FormatNumber(waited, "0.0") + "s.";
        Warn(lastError);
        return;
    }
    if (FireDonationTriggerNow(head.donation) == CookieFireResult::DeviceNotReady) return;
    takeHead();
}

}  // namespace virel::triggers
