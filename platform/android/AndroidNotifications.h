#pragma once
// The Android notifications plug-in: notification channels, the user's permission to post, and a
// permission request whose status reads pending while the system dialog is open. The permission is
// the simulated phone's "android.permission.POST_NOTIFICATIONS" (AndroidSystem.h): its dialog
// answers as scripted there, and a dialog left open waits for AndroidSystem::AnswerOpenPermissionDialog.
//
// Java side (registered with the platform's own classes):
//   kNotificationCenterClass   static "registerNotificationChannel"(String id, String name,
//                              String description, int importance); static "userPermissionToPost"()
//                              -> int status
//   kNotificationPermissionRequestClass  constructed without arguments (shows the dialog);
//                              "getStatus"() -> int status
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/JavaBridge.h"

namespace virel::android {

inline constexpr std::string_view kNotificationCenterClass = "com.virel.notifications.NotificationCenter";
inline constexpr std::string_view kNotificationPermissionRequestClass = "com.virel.notifications.PermissionRequest";
inline constexpr std::string_view kPostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";

enum class NotificationPermissionStatus : int {
    NotRequested = 0,
    Allowed = 1,
    Denied = 2,
    DeniedAndDontAskAgain = 3,
    RequestPending = 4,
    Blocked = 5,
};

const char* NotificationPermissionStatusName(NotificationPermissionStatus status);

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // default importance in Android's numbering
    friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

// The app's side, through the bridge. Main thread.
class AndroidNotifications {
public:
    static void RegisterNotificationChannel(const NotificationChannel& channel);
    static NotificationPermissionStatus UserPermissionToPost();
};

// One request for the posting permission; the dialog opens when it is made.
class NotificationPermissionRequest {
public:
    NotificationPermissionRequest();
    NotificationPermissionStatus Status() const;

private:
    JavaObject request_;
};

// Scripting and reading the plug-in's state. Any thread.
class AndroidNotificationsPlugin {
public:
    // Every channel registered, in order.
    static std::vector<NotificationChannel> RegisteredChannels();
    // Requests made from now on end with this status at once, without a dialog (for example
    // DeniedAndDontAskAgain, Blocked or NotRequested); none lets the dialog answer.
    static void SetScriptedRequestOutcome(std::optional<NotificationPermissionStatus> status);
};

}  // namespace virel::android
