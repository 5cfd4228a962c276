#pragma once
// The Android system around the app, as far as the app sees it: whether it runs on Android at all,
// the player activity, runtime permissions, Build facts, the Bluetooth adapter, location services
// and system settings screens. Everything is scriptable, so tests and `virel run` describe the phone
// they pretend to be; the static reset restores the defaults (a current phone with Bluetooth and
// location on and no permission granted yet, whose permission dialogs answer "allow").
//
// Java side (through the bridge):
//   kPlayerActivityClass     static field "currentActivity": the activity (null when scripted away);
//                            the activity answers "shouldShowRequestPermissionRationale"(String) and
//                            "startActivity"(Intent).
//   "android.os.Build"          static String fields MANUFACTURER, BRAND, MODEL, PRODUCT
//   "android.os.Build$VERSION"  static int field SDK_INT
//   "android.content.Intent"    constructed with an action, or an action and a data text
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/JavaBridge.h"

namespace virel::android {

// Our name for the engine's Java player class.
inline constexpr std::string_view kPlayerActivityClass = "com.virel.player.PlayerActivity";

// The "runs on Android" fact: the engine's running platform is Android. Tests switch it off with
// engine::Application::SetPlatform.
bool RunsOnAndroid();

struct BuildFacts {
    int sdkInt = 34;
    // Absent fields read as Java null.
    std::optional<std::string> manufacturer = "Google";
    std::optional<std::string> brand = "google";
    std::optional<std::string> model = "Pixel 8";
    std::optional<std::string> product = "shiba";
    // Every read of a Build field throws (java.lang.SecurityException).
    bool readFails = false;
};

// How the permission dialog answers.
enum class PermissionAnswer { Grant, Deny, NoAnswer };

struct SettingsScreen {
    std::string action;
    std::string data;
};

// An activity started for a result (the Bluetooth enable prompt).
struct ActivityForResult {
    std::string action;
    int requestCode = 0;
};

// Scripting and reading the simulated phone's state. Callable from any thread.
class AndroidSystem {
public:
    static BuildFacts Build();
    static void SetBuild(BuildFacts facts);

    static bool BluetoothSupported();
    static bool BluetoothEnabled();
    static void SetBluetooth(bool supported, bool enabled);
    static bool LocationServicesEnabled();
    static void SetLocationServicesEnabled(bool enabled);

    // Whether the player class's "currentActivity" is set.
    static void SetActivityAvailable(bool available);
    static JavaObject CurrentActivity();

    static void SetPermissionGranted(std::string_view permission, bool granted);
    // The dialog's answer for one permission, and for those without an answer of their own (Grant).
    // A granted answer leaves the permission granted.
    static void SetPermissionAnswer(std::string_view permission, PermissionAnswer answer);
    static void SetDefaultPermissionAnswer(PermissionAnswer answer);
    static void SetShowRationale(std::string_view permission, bool show);
    static bool ShowRationale(std::string_view permission);
    // Answers the oldest dialog of that permission left open (scripted NoAnswer); its callback runs
    // on the main thread in the next frame. False when no such dialog is open or the answer is
    // NoAnswer.
    static bool AnswerOpenPermissionDialog(std::string_view permission, PermissionAnswer answer);
    // Every permission a dialog was shown for, in order.
    static std::vector<std::string> RequestedPermissions();

    // Settings screens started through the activity, in order.
    static std::vector<SettingsScreen> StartedSettingsScreens();
    // Whether the user grants, on the app's own settings screen, every permission a dialog was
    // refused for before coming back (default no).
    static void SetAppSettingsGrantRefusedPermissions(bool grants);

    // The system's Bluetooth enable prompt: whether the user turns Bluetooth on there (default
    // yes), and whether the phone can show it at all (default yes; no: starting it throws).
    static void SetBluetoothEnablePromptAnswer(bool turnsOn);
    static void SetBluetoothEnablePromptAvailable(bool available);
    // Activities started for a result, in order.
    static std::vector<ActivityForResult> StartedActivitiesForResult();
};

// The callbacks of one permission request, each called with the permission's name.
struct PermissionCallbacks {
    std::function<void(const std::string&)> granted;
    std::function<void(const std::string&)> denied;
};

// Runtime permissions as the engine exposes them. Main thread.
class Permissions {
public:
    static bool IsGranted(std::string_view permission);
    // Shows the dialog for each permission not yet granted (one already granted answers granted
    // without a dialog). The answers arrive on the main thread in the next frame, one callback per
    // permission in list order; a dialog scripted with NoAnswer stays open and never answers.
    static void Request(const std::vector<std::string>& permissions, std::shared_ptr<PermissionCallbacks> callbacks);
    static void Request(const std::string& permission, std::shared_ptr<PermissionCallbacks> callbacks);
};

}  // namespace virel::android
