/*
 * Simulates the phone as one mutex-guarded state with two users: static setters that script it,
 * and Java class definitions through which the app reads and changes it. Starting a settings
 * screen or the Bluetooth prompt records the call and applies the scripted user reaction in the
 * same step. A permission request is answered from the script at once, with its callback posted to
 * the main thread, or is kept as an open dialog until AnswerOpenPermissionDialog closes it.
 * Callbacks are not run under the lock, so they may call back into these classes.
 */
#include "platform/android/AndroidSystem.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/android/PlatformClasses.h"
#include "platform/engine/Application.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/StaticReset.h"

namespace virel::android {
namespace {

// Both handed out as ACTION_REQUEST_ENABLE and compared in startActivityForResult, so the two uses
// have to share this constant.
constexpr std::string_view kRequestEnableAction = "android.bluetooth.adapter.action.REQUEST_ENABLE";
constexpr std::string_view kAppDetailsSettingsAction = "android.settings.APPLICATION_DETAILS_SETTINGS";

struct OpenDialog {
    std::string permission;
    std::shared_ptr<PermissionCallbacks> callbacks;
};

// The initial values describe a cooperative phone: Bluetooth and location on, an activity present,
// and permission requests granted by default. The static reset returns to exactly this state,
// which also drops open dialogs without calling their callbacks.
struct Phone {
    BuildFacts build;
    bool bluetoothSupported = true;
    bool bluetoothEnabled = true;
    bool locationEnabled = true;
    bool activityAvailable = true;
    std::set<std::string, std::less<>> granted;
    // Answers for single permissions; a name missing here falls back to defaultAnswer. The
    // std::less<> comparator allows lookup by string_view without building a string.
    std::map<std::string, PermissionAnswer, std::less<>> answers;
    PermissionAnswer defaultAnswer = PermissionAnswer::Grant;
    std::set<std::string, std::less<>> rationale;
    // Holds requests for permissions that were not granted at that moment, in order and with
    // repeats. The app settings screen also uses it as the list of what to switch on.
    std::vector<std::string> requested;
    std::vector<SettingsScreen> settings;
    bool enablePromptTurnsOn = true;
    bool appSettingsGrantRefused = false;
    bool enablePromptAvailable = true;
    std::vector<ActivityForResult> forResult;
    std::vector<OpenDialog> openDialogs;
};

std::mutex g_mutex;
Phone g_phone;

const bool g_reset = engine::StaticReset::Register([] {
    std::lock_guard lock(g_mutex);
    g_phone = Phone{};
});

// Runs f under the lock and returns its result by value, so lists handed out are snapshots. The
// mutex is not recursive: f must use the Phone it is given and not call AndroidSystem or
// Permissions, which lock again.
template <class F>
auto WithPhone(F&& f) {
    (void)g_reset;
    std::lock_guard lock(g_mutex);
    return f(g_phone);
}

class Activity final : public JavaInstance {
public:
    Activity() : JavaInstance(std::string(kPlayerActivityClass)) {
        DefineMethod("shouldShowRequestPermissionRationale", [](const JavaArgs& args) -> JavaValue {
            return AndroidSystem::ShowRationale(args.Get<std::string>(0));
        });
        DefineMethod("startActivity", [](const JavaArgs& args) -> JavaValue {
            auto intent = args.Get<JavaObject>(0);
            if (!intent) throw JavaException("java.lang.NullPointerException", "startActivity without an intent");
            // The intent is read before the lock is taken, so no bridge call runs while the mutex
            // is held.
            SettingsScreen screen{intent.Call<std::string>("getAction"), intent.Call<std::string>("getDataString")};
            WithPhone([&](Phone& p) {
                // The user switches the refused permissions on before coming back.
                if (p.appSettingsGrantRefused && screen.action == kAppDetailsSettingsAction)
                    for (const auto& permission : p.requested) p.granted.insert(permission);
                // Moved last, because the test above still needs screen.action.
                p.settings.push_back(std::move(screen));
            });
            return {};
        });
        DefineMethod("startActivityForResult", [](const JavaArgs& args) -> JavaValue {
            auto intent = args.Get<JavaObject>(0);
            if (!intent)
                throw JavaException("java.lang.NullPointerException", "startActivityForResult without an intent");
            ActivityForResult started{intent.Call<std::string>("getAction"), args.Get<int32_t>(1)};
            WithPhone([&](Phone& p) {
                // A throw here leaves the lambda before anything is recorded, and the lock guard
                // releases the mutex on the way out. Bluetooth being merely switched off is no
                // obstacle; a phone without Bluetooth is.
                if (started.action != kRequestEnableAction || !p.enablePromptAvailable || !p.bluetoothSupported)
                    throw JavaException("android.content.ActivityNotFoundException",
                                        "No Activity found to handle Intent { act=" + started.action + " }");
                p.forResult.push_back(started);
                // The user answers the prompt before the app is back in front.
                if (p.enablePromptTurnsOn) p.bluetoothEnabled = true;
            });
            return {};
        });
        DefineMethod("getWindow", [](const JavaArgs&) { return detail::ActivityWindow(); });
        DefineMethod("getResources", [](const JavaArgs&) { return detail::ActivityResources(); });
        DefineMethod("runOnUiThread", [](const JavaArgs& args) -> JavaValue {
            auto runnable = args.Get<JavaObject>(0);
            // Checked before posting, so the caller gets the exception instead of the posted call
            // failing later.
            if (!runnable) throw JavaException("java.lang.NullPointerException", "runOnUiThread without a runnable");
            detail::PostRunnableToUiThread([runnable] { runnable.Call("run"); });
            return {};
        });
    }
};

// The methods read the strings through this, so they are tied to this very instance and must not
// be used beyond its lifetime.
class Intent final : public JavaInstance {
public:
    Intent(std::string action, std::string data)
        : JavaInstance("android.content.Intent"), action_(std::move(action)), data_(std::move(data)) {
        DefineMethod("getAction", [this](const JavaArgs&) -> JavaValue { return action_; });
        DefineMethod("getDataString", [this](const JavaArgs&) -> JavaValue { return data_; });
    }

private:
    std::string action_;
    std::string data_;
};

// Holds no state of its own: isEnabled asks the phone on each call, so an adapter obtained earlier
// sees later changes.
class BluetoothAdapter final : public JavaInstance {
public:
    BluetoothAdapter() : JavaInstance("android.bluetooth.BluetoothAdapter") {
        DefineMethod("isEnabled", [](const JavaArgs&) -> JavaValue { return AndroidSystem::BluetoothEnabled(); });
    }
};

// The member pointer picks which optional string to read. readFails is tested first and throws
// even if the field has a value; a field without a value gives an empty JavaValue.
JavaValue BuildField(std::optional<std::string> BuildFacts::*field) {
    auto facts = AndroidSystem::Build();
    if (facts.readFails) throw JavaException("java.lang.SecurityException", "Build fields are not readable");
    const auto& value = facts.*field;
    return value ? JavaValue(*value) : JavaValue();
}

}  // namespace

namespace detail {

std::vector<JavaClassDefinition> PlatformClassDefinitions() {
    std::vector<JavaClassDefinition> out = NotificationClassDefinitions();

    JavaClassDefinition player;
    player.name = std::string(kPlayerActivityClass);
    // One activity for the whole run, as the real player has.
    auto activity = std::make_shared<Activity>();
    // Checked on each read, so making the activity unavailable and then available again yields the
    // same object.
    player.staticFields["currentActivity"] = [activity]() -> JavaValue {
        bool available = WithPhone([](Phone& p) { return p.activityAvailable; });
        return available ? JavaValue(JavaRef(activity)) : JavaValue();
    };
    out.push_back(std::move(player));

    JavaClassDefinition build;
    build.name = "android.os.Build";
    build.staticFields["MANUFACTURER"] = [] { return BuildField(&BuildFacts::manufacturer); };
    build.staticFields["BRAND"] = [] { return BuildField(&BuildFacts::brand); };
    build.staticFields["MODEL"] = [] { return BuildField(&BuildFacts::model); };
    build.staticFields["PRODUCT"] = [] { return BuildField(&BuildFacts::product); };
    out.push_back(std::move(build));

    JavaClassDefinition version;
    version.name = "android.os.Build$VERSION";
    version.staticFields["SDK_INT"] = []() -> JavaValue {
        auto facts = AndroidSystem::Build();
        if (facts.readFails) throw JavaException("java.lang.SecurityException", "Build fields are not readable");
        return int32_t(facts.sdkInt);
    };
    out.push_back(std::move(version));

    JavaClassDefinition adapter;
    adapter.name = "android.bluetooth.BluetoothAdapter";
    adapter.staticFields["ACTION_REQUEST_ENABLE"] = []() -> JavaValue { return std::string(kRequestEnableAction); };
    // One adapter object for the run; none on a phone without Bluetooth.
    auto defaultAdapter = std::make_shared<BluetoothAdapter>();
    adapter.staticMethods["getDefaultAdapter"] = [defaultAdapter](const JavaArgs&) -> JavaValue {
        // Support alone decides: with Bluetooth supported but off, the caller still gets the
        // adapter, and its isEnabled returns false.
        return AndroidSystem::BluetoothSupported() ? JavaValue(JavaRef(defaultAdapter)) : JavaValue();
    };
    out.push_back(std::move(adapter));

    JavaClassDefinition intent;
    intent.name = "android.content.Intent";
    intent.construct = [](const JavaArgs& args) -> JavaRef {
        // The data argument is optional; an intent made with an action alone has an empty data
        // string.
        std::string data = args.Size() > 1 ? args.Get<std::string>(1) : std::string();
        return std::make_shared<Intent>(args.Get<std::string>(0), std::move(data));
    };
    out.push_back(std::move(intent));
    for (auto& definition : WindowClassDefinitions()) out.push_back(std::move(definition));
    return out;
}

}  // namespace detail

bool RunsOnAndroid() { return engine::Application::Platform() == engine::RuntimePlatform::Android; }

BuildFacts AndroidSystem::Build() {
    return WithPhone([](Phone& p) { return p.build; });
}
void AndroidSystem::SetBuild(BuildFacts facts) {
    WithPhone([&](Phone& p) { p.build = std::move(facts); });
}
bool AndroidSystem::BluetoothSupported() {
    return WithPhone([](Phone& p) { return p.bluetoothSupported; });
}
bool AndroidSystem::BluetoothEnabled() {
    // Both flags count, so SetBluetooth(false, true) still reads as disabled.
    return WithPhone([](Phone& p) { return p.bluetoothSupported && p.bluetoothEnabled; });
}
void AndroidSystem::SetBluetooth(bool supported, bool enabled) {
    WithPhone([&](Phone& p) {
        p.bluetoothSupported = supported;
        p.bluetoothEnabled = enabled;
    });
}
bool AndroidSystem::LocationServicesEnabled() {
    return WithPhone([](Phone& p) { return p.locationEnabled; });
}
void AndroidSystem::SetLocationServicesEnabled(bool enabled) {
    WithPhone([&](Phone& p) { p.locationEnabled = enabled; });
}
void AndroidSystem::SetActivityAvailable(bool available) {
    WithPhone([&](Phone& p) { p.activityAvailable = available; });
}
JavaObject AndroidSystem::CurrentActivity() {
    return JavaClass(kPlayerActivityClass).GetStatic<JavaObject>("currentActivity");
}
void AndroidSystem::SetPermissionGranted(std::string_view permission, bool granted) {
    WithPhone([&](Phone& p) {
        if (granted)
            p.granted.insert(std::string(permission));
        else if (auto found = p.granted.find(permission); found != p.granted.end())
            p.granted.erase(found);
    });
}
void AndroidSystem::SetDefaultPermissionAnswer(PermissionAnswer answer) {
    WithPhone([&](Phone& p) { p.defaultAnswer = answer; });
}
void AndroidSystem::SetPermissionAnswer(std::string_view permission, PermissionAnswer answer) {
    // Replaces an earlier answer for the same name. It affects later requests; a dialog already
    // open keeps waiting.
    WithPhone([&](Phone& p) { p.answers[std::string(permission)] = answer; });
}
void AndroidSystem::SetShowRationale(std::string_view permission, bool show) {
    WithPhone([&](Phone& p) {
        if (show)
            p.rationale.insert(std::string(permission));
        else if (auto found = p.rationale.find(permission); found != p.rationale.end())
            p.rationale.erase(found);
    });
}
bool AndroidSystem::ShowRationale(std::string_view permission) {
    return WithPhone([&](Phone& p) { return p.rationale.contains(permission); });
}
std::vector<std::string> AndroidSystem::RequestedPermissions() {
    return WithPhone([](Phone& p) { return p.requested; });
}
std::vector<SettingsScreen> AndroidSystem::StartedSettingsScreens() {
    return WithPhone([](Phone& p) { return p.settings; });
}

void AndroidSystem::SetAppSettingsGrantRefusedPermissions(bool grants) {
    // Grants nothing by itself: the grant happens when startActivity next opens the app details
    // screen.
    WithPhone([&](Phone& p) { p.appSettingsGrantRefused = grants; });
}

void AndroidSystem::SetBluetoothEnablePromptAnswer(bool turnsOn) {
    WithPhone([&](Phone& p) { p.enablePromptTurnsOn = turnsOn; });
}

void AndroidSystem::SetBluetoothEnablePromptAvailable(bool available) {
    WithPhone([&](Phone& p) { p.enablePromptAvailable = available; });
}

std::vector<ActivityForResult> AndroidSystem::StartedActivitiesForResult() {
    return WithPhone([](Phone& p) { return p.forResult; });
}

bool AndroidSystem::AnswerOpenPermissionDialog(std::string_view permission, PermissionAnswer answer) {
    // NoAnswer would leave the dialog open, so it counts as nothing answered.
    if (answer == PermissionAnswer::NoAnswer) return false;
    std::shared_ptr<PermissionCallbacks> callbacks;
    const bool found = WithPhone([&](Phone& p) {
        for (auto it = p.openDialogs.begin(); it != p.openDialogs.end(); ++it) {
            // The first match is taken, so of two open dialogs for one permission the older is
            // answered and the other waits for a further call.
            if (it->permission != permission) continue;
            callbacks = it->callbacks;
            p.openDialogs.erase(it);
            // Granted under the same lock that removes the dialog and before the callback is
            // posted, so the callback finds the permission granted unless it was revoked in
            // between.
            if (answer == PermissionAnswer::Grant) p.granted.insert(std::string(permission));
            return true;
        }
        return false;
    });
    if (!found) return false;
    // The name is copied into a string because the caller's string_view may no longer be valid
    // when the posted call runs.
    engine::MainThread::Post([callbacks, name = std::string(permission), answer] {
        auto& callback = answer == PermissionAnswer::Grant ? callbacks->granted : callbacks->denied;
        if (callback) callback(name);
    });
    return true;
}

bool Permissions::IsGranted(std::string_view permission) {
    return WithPhone([&](Phone& p) { return p.granted.contains(permission); });
}

// Handles each permission separately, so one request can end in mixed results: with a granting
// default and a refusing answer set for the second of two names, granted is posted for the first
// and denied for the second.
void Permissions::Request(const std::vector<std::string>& permissions, std::shared_ptr<PermissionCallbacks> callbacks) {
    for (const auto& permission : permissions) {
        auto answer = WithPhone([&](Phone& p) {
            // Already granted: answered as a grant without a dialog, and not added to requested.
            if (p.granted.contains(permission)) return PermissionAnswer::Grant;
            p.requested.push_back(permission);
            auto found = p.answers.find(permission);
            PermissionAnswer a = found == p.answers.end() ? p.defaultAnswer : found->second;
            if (a == PermissionAnswer::Grant) p.granted.insert(permission);
            return a;
        });
        if (answer == PermissionAnswer::NoAnswer) {
            // Entries are stored only with callbacks present, which lets
            // AnswerOpenPermissionDialog use the pointer without a null test.
            if (callbacks) WithPhone([&](Phone& p) { p.openDialogs.push_back({permission, callbacks}); });
            continue;
        }
        if (!callbacks) continue;
        engine::MainThread::Post([callbacks, permission, answer] {
            auto& callback = answer == PermissionAnswer::Grant ? callbacks->granted : callbacks->denied;
            if (callback) callback(permission);
        });
    }
}

void Permissions::Request(const std::string& permission, std::shared_ptr<PermissionCallbacks> callbacks) {
    Request(std::vector<std::string>{permission}, std::move(callbacks));
}

}  // namespace virel::android
