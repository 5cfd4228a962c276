#pragma once
// Remote push through the cloud services. No push reaches this machine: the local backend's
// registration yields a new random token each time (held by the caller; the backend never writes
// or logs it), and remote notifications are delivered by whoever stands in for the push server
// (tests). Received notifications are always raised on the main thread.
#include <map>
#include <optional>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Task.h"

namespace virel::cloud {

// A remote notification's data: string keys, each with a text value or none for null.
using PushPayload = std::map<std::string, std::optional<std::string>>;

class PushNotifications {
public:
    // Main thread. The push token; faults with CloudServicesError unless the services are initialised.
    static engine::Task<std::string> RegisterForPushAsync();
    // Main thread. Raised for each received remote notification; the static reset drops listeners.
    static engine::Event<const PushPayload&>& RemoteNotificationReceived();
    // Any thread: a remote notification arrives; it is raised in the main thread's next drain.
    static void DeliverRemoteNotification(PushPayload data);
};

}  // namespace virel::cloud
