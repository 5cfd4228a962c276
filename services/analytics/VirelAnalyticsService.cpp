/*
 * Runs the single analytics recorder from launch to quit. Awake claims the instance, binds the
 * sources it watches and starts the cloud services; events recorded before that start finishes
 * wait in a bounded queue, which is drained once consent is applied. RecordInternal decides
 * whether an event is dropped, queued or handed to RecordNow, and LateUpdate writes sent events in
 * paced batches. The preference is read again for each event, and a refusal empties the queue.
 * Quitting runs FinalizeAnalyticsSession once, which records the session end, writes the last
 * batch and closes recording.
 */
#include "services/analytics/VirelAnalyticsService.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "link/connection/ConnectionManager.h"
#include "platform/cloud/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/engine/Uuid.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/supervisor/VirelAppManager.h"

namespace virel::services {

using engine::text::IsBlank;

using Single = engine::SingleInstance<VirelAnalyticsService>;
using cloud::CloudServices;
using cloud::ServicesState;

// Raised once, at the start of FinalizeAnalyticsSession, while recording is still open, so
// handlers can send their last events.
engine::Callback<VirelAnalyticsService> VirelAnalyticsService::ApplicationQuitRecording;

namespace {

// A start that another part of the app began is awaited for at most about 10 s.
constexpr int kMaxStartWaits = 100;
// 100 waits of 0.1 s make the 10 s above.
constexpr double kStartWaitSeconds = 0.1;

// The callback is static and outlives the component, so handlers of one run would otherwise still
// be called in the next.
[[maybe_unused]] const bool kResetRegistered =
    engine::StaticReset::Register([] { VirelAnalyticsService::ApplicationQuitRecording.RemoveAll(); });

void Warn(std::string_view message) { engine::Debug::LogWarning("[VirelAnalyticsService] " + std::string(message)); }

// An exception_ptr cannot be read directly; rethrowing it is the way to reach what().
std::string ErrorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error.";
    }
}

}  // namespace


// --- Lifecycle and access ---

void VirelAnalyticsService::Bootstrap() { EnsureInstance(); }

// May be null; EnsureInstance is the one that creates.
VirelAnalyticsService* VirelAnalyticsService::Instance() { return Single::Instance(); }

VirelAnalyticsService* VirelAnalyticsService::EnsureInstance() {
    if (VirelAnalyticsService* current = Single::Instance()) return current;
    // Covers a recorder that exists but has not claimed the instance yet, so no second one is
    // created.
    if (auto* found = engine::FindObjectOfType<VirelAnalyticsService>()) {
        Single::Claim(found);
        return found;
    }
    engine::GameObject* object = engine::GameObject::Create(std::string(RootName));
    engine::DontDestroyOnLoad(object);
    object->AddComponent<VirelAnalyticsService>();  // wakes at once and claims the instance
    return Single::Instance();
}

void VirelAnalyticsService::Awake() {
    // A duplicate stops here, before it starts a session or subscribes to anything.
    if (!Single::Claim(this, engine::DuplicatePolicy::DestroyGameObject)) return;
    engine::DontDestroyOnLoad(&gameObject());
    sessionId_ = engine::NewUuidHex();
    sessionStartRealtime_ = engine::Time::Realtime();
    LoadDedupeSets();
    // Binds the sources that already exist; the InstanceChanged subscriptions below cover those
    // that appear later.
    HookPreferencesService();
    HookConnectionManager();
    HookAppManager();

    serviceSubscriptions_.Clear();
    serviceSubscriptions_.Add(engine::SceneManager::SceneLoaded.Subscribe(
        *this, [this](engine::Scene& scene, engine::LoadSceneMode mode) { HandleSceneLoaded(scene, mode); }));
    serviceSubscriptions_.Add(engine::Application::Quitting.Subscribe(*this, [this] { FinalizeAnalyticsSession(); }));
    // A source created or replaced later is bound at once; one that goes keeps its old binding.
    serviceSubscriptions_.Add(session::VirelPreferencesService::InstanceChanged.Subscribe(
        *this, [this](session::VirelPreferencesService* live) {
            if (live) HookPreferencesService();
        }));
    serviceSubscriptions_.Add(Kyt::ConnectionManager::InstanceChanged.Subscribe(*this, [this](Kyt::ConnectionManager* live) {
        if (live) HookConnectionManager();
    }));
    serviceSubscriptions_.Add(session::VirelAppManager::InstanceChanged.Subscribe(
        *this, [this](session::VirelAppManager* live) {
            if (live) HookAppManager();
        }));

    // The returned task can be dropped, because InitializePlexoServicesAsync catches its own
    // errors and logs them.
    EnsurePlexoServicesInitializedAsync();
}

void VirelAnalyticsService::OnEnable() {
    if (Instance() != this) return;
    SubscribeDeviceStatusEvents();
}

void VirelAnalyticsService::OnDisable() { UnsubscribeDeviceStatusEvents(); }

void VirelAnalyticsService::Start() {
    // A duplicate destroys itself in Awake but lives until the end of the frame.
    if (Instance() != this) return;
    // The services are often still starting at this point; both events then wait in the queue.
    RecordInternal("vad_app_launch", nullptr, ResolveCurrentSurface());
    RecordInternal("vad_app_session_started", nullptr, ResolveCurrentSurface());
}

void VirelAnalyticsService::LateUpdate() {
    // After every Update and routine of the frame: one write for all the events they sent, paced.
    if (Instance() == this && writePacer_.ShouldWrite(cloud::Analytics::BatchBytes(), engine::Time::Realtime()))
        WriteSentEvents();
}

void VirelAnalyticsService::OnApplicationPause(bool paused) {
    if (Instance() != this || !paused) return;
    FlushAnalyticsIfAvailable("application_pause");
}

void VirelAnalyticsService::OnApplicationQuit() {
    if (Instance() != this) return;
    FinalizeAnalyticsSession();
}

// A duplicate leaves at the first line, so it cannot release the live recorder's claim. The
// subscriptions are cleared before unhooking, so that a source appearing meanwhile is not bound
// again.
void VirelAnalyticsService::OnDestroy() {
    if (Instance() != this) return;
    WriteSentEvents();  // a shutdown without a quit
    serviceSubscriptions_.Clear();
    UnhookPreferencesService();
    UnhookConnectionManager();
    UnhookAppManager();
    Single::Release(this);
}

void VirelAnalyticsService::HandleSceneLoaded(const engine::Scene&, engine::LoadSceneMode mode) {
    const VirelAnalyticsParameters parameters{
        {"load_mode", mode == engine::LoadSceneMode::Single ? "Single" : "Additive"}};
    RecordInternal("vad_scene_loaded", &parameters, ResolveCurrentSurface());
}

// --- Consent ---

bool VirelAnalyticsService::IsAnalyticsEnabled() const {
    // The live service decides; without one the stored choice counts, with true as the default.
    if (const session::VirelPreferencesService* service = preferencesService_.Get()) return service->AnalyticsEnabled();
    return session::VirelPreferencesService::GetStoredAnalyticsEnabledOrDefault(true);
}

bool VirelAnalyticsService::ApplyAnalyticsConsentFromPreferences() {
    const bool enabled = IsAnalyticsEnabled();
    // Reset first, so that an exception below leaves recording closed until a later call succeeds.
    consentStateApplied_ = false;
    try {
        // Starts from the current consent so that only the analytics status changes.
        cloud::ConsentState consent = CloudServices::GetConsent();
        consent.analytics = enabled ? cloud::ConsentStatus::Granted : cloud::ConsentStatus::Denied;
        CloudServices::SetConsent(consent);
    } catch (const std::exception& e) {
        Warn(std::string("Failed to apply analytics consent. Analytics will no-op until consent is valid. ") +
             e.what());
        return false;
    }
    consentStateApplied_ = true;
    // Events queued before a refusal must not go out if the user agrees later. The result is still
    // true: it says that the choice was applied, not that analytics is on.
    if (!enabled) ClearPendingEvents();
    return true;
}

bool VirelAnalyticsService::CanUseAnalyticsSdk() const {
    return servicesReady_ && consentStateApplied_ && IsAnalyticsEnabled() &&
           CloudServices::State() == ServicesState::Initialized;
}

// --- Cloud services start-up and support id ---

engine::Task<void> VirelAnalyticsService::EnsurePlexoServicesInitializedAsync() {
    if (servicesReady_) return engine::Task<void>::Completed();
    // One start per run: a finished start, failed or not, is not tried again.
    if (!initializationTask_.Valid()) initializationTask_ = InitializePlexoServicesAsync();
    // Callers share this one task, so they all wait for the same start.
    return initializationTask_;
}

engine::Task<void> VirelAnalyticsService::InitializePlexoServicesAsync() {
    // The component can be destroyed while the coroutine is suspended, so self is tested after the
    // waits before any member is touched.
    const engine::Ref<VirelAnalyticsService> self(this);
    std::exception_ptr error;
    try {
        int waits = 0;
        // Avoids a second start while another is under way. If the state is still Initializing
        // after the last wait, the code goes on to InitializeAsync.
        while (CloudServices::State() == ServicesState::Initializing && waits < kMaxStartWaits) {
            co_await engine::Tasks::Delay(kStartWaitSeconds);
            ++waits;
        }
        if (CloudServices::State() != ServicesState::Initialized) co_await CloudServices::InitializeAsync();
        if (!self) co_return;
        // Set before draining, because DrainPendingEvents returns at once while it is false.
        servicesReady_ = CloudServices::State() == ServicesState::Initialized;
        // Consent is applied even when the services are not ready, so a refusal clears the queue
        // in that case too.
        if (ApplyAnalyticsConsentFromPreferences() && servicesReady_ && IsAnalyticsEnabled()) DrainPendingEvents();
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || !error) co_return;
    servicesReady_ = false;
    Warn("Plexo Services initialization failed. Analytics will no-op. " + ErrorMessage(error));
}

engine::Task<void> VirelAnalyticsService::EnsurePlexoServicesInitializedForExternalUse() {
    return EnsureInstance()->EnsurePlexoServicesInitializedAsync();
}

engine::Task<std::string> VirelAnalyticsService::GetSupportIdAsync() {
    // A failed start does not throw here; it shows up as false from TryGetSupportId and gives an
    // empty id.
    co_await EnsurePlexoServicesInitializedForExternalUse();
    std::string supportId;
    if (!TryGetSupportId(supportId)) co_return std::string();
    co_return supportId;
}

bool VirelAnalyticsService::TryGetSupportId(std::string& supportId) {
    supportId.clear();
    // Depends only on the state of the services, so it needs no recorder instance. A blank id
    // counts as none.
    if (CloudServices::State() != ServicesState::Initialized) return false;
    try {
        supportId = engine::text::Trim(cloud::Analytics::UserId());
    } catch (const std::exception& e) {
        Warn(std::string("Support ID is temporarily unavailable. ") + e.what());
        supportId.clear();
        return false;
    }
    return !supportId.empty();
}

// --- Record path and queue ---

bool VirelAnalyticsService::Record(std::string_view eventName, const VirelAnalyticsParameters* parameters,
                                   std::string_view surface) {
    return EnsureInstance()->RecordInternal(eventName, parameters, surface);
}

// True means sent or queued. A queued event can still be refused by RecordNow or discarded later.
bool VirelAnalyticsService::RecordInternal(std::string_view eventName, const VirelAnalyticsParameters* parameters,
                                           std::string_view surface) {
    if (appQuitting_ || IsBlank(eventName)) return false;
    if (!IsAnalyticsEnabled()) {
        ClearPendingEvents();
        return false;
    }
    // With the services running but consent not applied, the event is dropped, not queued.
    if (servicesReady_ && CloudServices::State() == ServicesState::Initialized)
        return consentStateApplied_ && RecordNow(eventName, parameters, surface);
    // The services stopped (or never started): keep the event until a start drains the queue.
    servicesReady_ = false;
    // No drain follows a quit, so queueing now would only lose the event while reporting success.
    if (finalizingAnalytics_) return false;
    QueuePendingEvent(eventName, parameters, surface);
    return true;
}

void VirelAnalyticsService::QueuePendingEvent(std::string_view eventName, const VirelAnalyticsParameters* parameters,
                                              std::string_view surface) {
    // Makes room by dropping the oldest event, so the queue keeps the latest MaxPendingEventCount.
    // The warning comes once until the queue is cleared or drained.
    if (pendingEvents_.size() >= MaxPendingEventCount) {
        pendingEvents_.pop_front();
        if (!pendingQueueOverflowLogged_) {
            pendingQueueOverflowLogged_ = true;
            Warn("Pending analytics queue reached capacity. The oldest event was discarded.");
        }
    }
    // Everything is copied, since the caller's map and text may be gone by the time of the drain;
    // HandleSceneLoaded passes a local map. Null parameters stay distinct from an empty map.
    pendingEvents_.push_back(PendingAnalyticsEvent{
        std::string(eventName), parameters ? std::optional(*parameters) : std::nullopt, std::string(surface)});
}

void VirelAnalyticsService::ClearPendingEvents() {
    pendingEvents_.clear();
    pendingQueueOverflowLogged_ = false;
}

void VirelAnalyticsService::DrainPendingEvents() {
    if (!servicesReady_ || !consentStateApplied_ || !IsAnalyticsEnabled()) return;
    while (!pendingEvents_.empty()) {
        // Taken off the queue before it is recorded, so the event in hand survives even if the
        // queue is cleared meanwhile. An event that RecordNow refuses is not put back.
        const PendingAnalyticsEvent event = std::move(pendingEvents_.front());
        pendingEvents_.pop_front();
        RecordNow(event.EventName, event.Parameters ? &*event.Parameters : nullptr, event.Surface);
    }
    pendingQueueOverflowLogged_ = false;
}

// --- Pause and quit ---

void VirelAnalyticsService::FlushAnalyticsIfAvailable(std::string_view context) {
    if (!CanUseAnalyticsSdk()) return;
    try {
        cloud::Analytics::Flush();
    } catch (const std::exception& e) {
        Warn("Analytics flush failed during " + std::string(context) + ". " + e.what());
    }
}

// Warns once per run of failures: two failed writes, a good one and another failure give two
// warnings. The pacer gets the time of each failure.
void VirelAnalyticsService::WriteSentEvents() {
    try {
        cloud::Analytics::WriteBatch();
        writePacer_.Wrote();
        batchWriteFailureLogged_ = false;
    } catch (const std::exception& e) {
        writePacer_.Failed(engine::Time::Realtime());
        if (batchWriteFailureLogged_) return;
        batchWriteFailureLogged_ = true;
        Warn(std::string("Failed to write analytics events. ") + e.what());
    }
}

void VirelAnalyticsService::FinalizeAnalyticsSession() {
    // Quitting reaches this through both Application::Quitting and OnApplicationQuit. The flag is
    // set before the callback runs, so a handler that leads back here returns at once.
    if (shutdownAnalyticsFinalized_) return;
    finalizingAnalytics_ = true;
    shutdownAnalyticsFinalized_ = true;

    if (!ApplicationQuitRecording.Empty()) {
        try {
            ApplicationQuitRecording.RaiseUnchecked();
        } catch (...) {
            Warn("Pre-quit analytics callback failed: " + ErrorMessage(std::current_exception()));
        }
    }

    // Halves round to the even neighbour.
    const double elapsed = std::max(0.0, std::nearbyint(engine::Time::Realtime() - sessionStartRealtime_));
    // Without usable services the end event is skipped, since it could not be delivered later.
    if (CanUseAnalyticsSdk()) {
        const VirelAnalyticsParameters parameters{{"elapsed_seconds", static_cast<std::int32_t>(elapsed)}};
        RecordNow("vad_app_session_ended", &parameters, ResolveCurrentSurface());
    }
    WriteSentEvents();  // no frame follows a quit
    // Set last, because RecordInternal refuses everything from here on, including what the quit
    // handlers record above.
    appQuitting_ = true;
    finalizingAnalytics_ = false;
}

}  // namespace virel::services
