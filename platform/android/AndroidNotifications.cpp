/*
 * Keeps channels and permission answers in one mutex-guarded state, reached both through Java
 * class definitions and through C++ classes that call those definitions over the bridge. A channel
 * passes from the app class through the Java method into the list the scripting class reads back.
 * A permission request either ends at once with a scripted outcome or goes to the phone, whose
 * callbacks store the answer later. The permission query combines that last answer with the
 * phone's own grant.
 */
#include "platform/android/AndroidNotifications.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/android/AndroidSystem.h"
#include "platform/android/PlatformClasses.h"
#include "platform/engine/StaticReset.h"

namespace virel::android {
namespace {

struct PluginState {
    std::vector<NotificationChannel> channels;
    std::optional<NotificationPermissionStatus> scriptedOutcome;
    // The last answer of a request, read while the permission is not granted.
    NotificationPermissionStatus lastAnswer = NotificationPermissionStatus::NotRequested;
};

std::mutex g_mutex;
PluginState g_state;

const bool g_reset = engine::StaticReset::Register([] {
    std::lock_guard lock(g_mutex);
    g_state = PluginState{};
});

// Runs f under the lock. The mutex is not recursive, so f must not call WithState again. The plain
// auto return type drops references, so callers get a copy that stays valid after unlocking.
template <class F>
auto WithState(F&& f) {
    (void)g_reset;
    std::lock_guard lock(g_mutex);
    return f(g_state);
}

// The phone's grant wins over the stored answer: after Denied, a grant set on the phone reads as
// Allowed, and removing it reads as Denied again. A request still waiting for its answer does not
// change this result.
NotificationPermissionStatus CurrentPermission() {
    if (Permissions::IsGranted(kPostNotificationsPermission)) return NotificationPermissionStatus::Allowed;
    return WithState([](PluginState& s) { return s.lastAnswer; });
}

// The status is a shared atomic held by the callbacks too, so an answer that arrives after this
// object is gone still has valid memory to write to.
class PermissionRequestInstance final : public JavaInstance {
public:
    PermissionRequestInstance()
        : JavaInstance(std::string(kNotificationPermissionRequestClass)),
          status_(std::make_shared<std::atomic<int>>(static_cast<int>(NotificationPermissionStatus::RequestPending))) {
        DefineMethod("getStatus", [status = status_](const JavaArgs&) -> JavaValue { return int32_t(status->load()); });
        const auto scripted = WithState([](PluginState& s) { return s.scriptedOutcome; });
        // A scripted outcome bypasses the phone, so it neither records a request nor grants
        // anything there. A scripted Allowed reaches userPermissionToPost through lastAnswer
        // alone.
        if (scripted) {
            Finish(status_, *scripted);
            return;
        }
        auto callbacks = std::make_shared<PermissionCallbacks>();
        callbacks->granted = [status = status_](const std::string&) {
            Finish(status, NotificationPermissionStatus::Allowed);
        };
        callbacks->denied = [status = status_](const std::string&) {
            Finish(status, NotificationPermissionStatus::Denied);
        };
        Permissions::Request(std::string(kPostNotificationsPermission), std::move(callbacks));
    }

private:
    static void Finish(const std::shared_ptr<std::atomic<int>>& status, NotificationPermissionStatus answer) {
        status->store(static_cast<int>(answer));
        WithState([&](PluginState& s) { s.lastAnswer = answer; });
    }
    std::shared_ptr<std::atomic<int>> status_;
};

}  // namespace

namespace detail {

std::vector<JavaClassDefinition> NotificationClassDefinitions() {
    std::vector<JavaClassDefinition> out;
    JavaClassDefinition center;
    center.name = std::string(kNotificationCenterClass);
    center.staticMethods["registerNotificationChannel"] = [](const JavaArgs& args) -> JavaValue {
        NotificationChannel channel{args.Get<std::string>(0), args.Get<std::string>(1), args.Get<std::string>(2),
                                    args.Get<int32_t>(3)};
        // An empty id throws before the list is touched. A repeated id is appended as a further
        // entry, not merged.
        if (channel.id.empty()) throw JavaException("java.lang.IllegalArgumentException", "channel id is empty");
        WithState([&](PluginState& s) { s.channels.push_back(std::move(channel)); });
        return {};
    };
    center.staticMethods["userPermissionToPost"] = [](const JavaArgs&) -> JavaValue {
        return int32_t(static_cast<int>(CurrentPermission()));
    };
    out.push_back(std::move(center));

    JavaClassDefinition request;
    request.name = std::string(kNotificationPermissionRequestClass);
    request.construct = [](const JavaArgs&) -> JavaRef { return std::make_shared<PermissionRequestInstance>(); };
    out.push_back(std::move(request));
    return out;
}

}  // namespace detail

const char* NotificationPermissionStatusName(NotificationPermissionStatus status) {
    switch (status) {
        case NotificationPermissionStatus::NotRequested: return "NotRequested";
        case NotificationPermissionStatus::Allowed: return "Allowed";
        case NotificationPermissionStatus::Denied: return "Denied";
        case NotificationPermissionStatus::DeniedAndDontAskAgain: return "DeniedAndDontAskAgain";
        case NotificationPermissionStatus::RequestPending: return "RequestPending";
        case NotificationPermissionStatus::Blocked: return "Blocked";
    }
    // Reached when an int cast to the enum matches none of its values.
    return "Unknown";
}

void AndroidNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    JavaClass(kNotificationCenterClass)
        .CallStatic("registerNotificationChannel", channel.id, channel.name, channel.description,
                    int32_t(channel.importance));
}

NotificationPermissionStatus AndroidNotifications::UserPermissionToPost() {
    // The number is cast without a range check, so both sides must keep the same enum values: 2
    // comes back as Denied.
    return static_cast<NotificationPermissionStatus>(
        JavaClass(kNotificationCenterClass).CallStatic<int32_t>("userPermissionToPost"));
}

NotificationPermissionRequest::NotificationPermissionRequest()
    : request_(JavaObject::New(kNotificationPermissionRequestClass)) {}

NotificationPermissionStatus NotificationPermissionRequest::Status() const {
    return static_cast<NotificationPermissionStatus>(request_.Call<int32_t>("getStatus"));
}

std::vector<NotificationChannel> AndroidNotificationsPlugin::RegisteredChannels() {
    return WithState([](PluginState& s) { return s.channels; });
}

void AndroidNotificationsPlugin::SetScriptedRequestOutcome(std::optional<NotificationPermissionStatus> status) {
    WithState([&](PluginState& s) { s.scriptedOutcome = status; });
}

}  // namespace virel::android
