/*
 * Hands out push tokens and passes remote notifications to the listeners of one shared event, by
 * way of the main thread's queue.
 */
#include "platform/cloud/Push.h"

#include "platform/cloud/LocalBackend.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/StaticReset.h"

namespace virel::cloud {
namespace {

engine::Event<const PushPayload&>& Received() {
    static engine::Event<const PushPayload&> event;
    return event;
}

[[maybe_unused]] const bool g_reset = engine::StaticReset::Register([] { Received().RemoveAll(); });

}  // namespace

engine::Task<std::string> PushNotifications::RegisterForPushAsync() {
    try {
        // A throw here is turned into a faulted task below, so callers find the failure in the
        // task and not at the call.
        detail::RequireInitialized("Push registration");
        return engine::Task<std::string>::FromResult(detail::RandomHex(32));
    } catch (...) {
        return engine::Task<std::string>::FromException(std::current_exception());
    }
}

engine::Event<const PushPayload&>& PushNotifications::RemoteNotificationReceived() { return Received(); }

void PushNotifications::DeliverRemoteNotification(PushPayload data) {
    // The payload moves into the posted function, which touches the event only on the main thread.
    // Listeners added before it runs are still reached.
    engine::MainThread::Post([data = std::move(data)] { Received().Raise(data); });
}

}  // namespace virel::cloud
