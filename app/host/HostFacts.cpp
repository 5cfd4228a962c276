/*
 * Turns KEY=VALUE texts into settings of the simulated platform, driven by one table whose rows
 * hold a key, its accepted values, a help text and a setter. Parsing checks a text against the
 * table and applies nothing; applying looks the key up again and runs the row's setter. The
 * setters convert without checking, so facts have to pass ParseHostFact before they reach
 * ApplyHostFacts. The internal-build flag also lives here, as a process-wide value that a static
 * reset puts back to true.
 */
#include "app/host/HostFacts.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "app/host/HostNotifications.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/StaticReset.h"
#include "session/status/DeviceStatus.h"

namespace virel::app {
namespace {

struct FactKey {
    const char* key;
    // Doubles as the help text's value list. Where accepts is set it is not consulted:
    // phoneBattery lists "F", yet "phoneBattery=F" is rejected because it holds no number.
    std::vector<std::string> values;  // the accepted values
    const char* help;
    // Expects a value that was already accepted; the battery setter, for one, dereferences its
    // parse result directly.
    std::function<void(const std::string& value)> apply;
    // For values not listed (numbers): whether one is accepted; the list then only names them.
    std::function<bool(const std::string& value)> accepts = {};
};

// Serves both as the check and as the conversion, so the two cannot disagree. "unknown" becomes
// -1, outside the 0..1 range of real levels.
std::optional<float> ParseBatteryLevel(const std::string& value) {
    if (value == "unknown") return -1.0f;
    char* end = nullptr;
    const float level = std::strtof(value.c_str(), &end);
    // The whole text must be a number: "0.5" passes, while "0.5x" stops before the x and fails.
    // Empty text needs its own test, because there the end pointer equals the start. The negated
    // range check also rejects NaN, for which both comparisons are false.
    if (value.empty() || end != value.c_str() + value.size() || !(level >= 0 && level <= 1)) return std::nullopt;
    return level;
}

std::vector<std::string> SdkLevels() {
    std::vector<std::string> levels;
    // Both ends are included, giving "21" to "35". As only these texts are accepted, the setter's
    // std::stoi always gets a valid number.
    for (int level = 21; level <= 35; ++level) levels.push_back(std::to_string(level));
    return levels;
}

struct PlatformDevice {
    const char* model;
    const char* os;
};

PlatformDevice DeviceOf(engine::RuntimePlatform platform) {
    using P = engine::RuntimePlatform;
    // There is no default label, so compilers that check enum switches can point out a platform
    // added later. Android, and any value not listed, ends at the return below.
    switch (platform) {
        case P::IPhonePlayer: return {"Virel Simulated iPhone", "iOS 17.4"};
        case P::WindowsPlayer:
        case P::WindowsEditor: return {"Virel Simulated PC", "Windows 11  (10.0.22631) 64bit"};
        case P::OSXPlayer:
        case P::OSXEditor: return {"Virel Simulated Mac", "Mac OS X 14.4.1"};
        case P::LinuxPlayer:
        case P::LinuxEditor: return {"Virel Simulated PC", "Linux 6.1 Debian GNU/Linux 12 64bit"};
        case P::Android: break;
    }
    return {"Virel Simulated Phone", "Android OS 14 / API-34"};
}

// The scripted platform facts.
const std::vector<FactKey>& FactTable() {
    // Built on the first call and kept until the program ends, so the pointers FindKey returns
    // into it stay valid.
    static const std::vector<FactKey> table{
        {"notificationPermission", {"allow", "deny", "none"},
         "the OS answer to the notification permission (the phone's dialog, the macOS status); the host asks once",
         SetHostNotificationPermission},
        {"androidSdk", SdkLevels(), "the simulated phone's Android version (SDK level)",
         [](const std::string& value) {
             // Reads the current build first, so that only the SDK level changes and its other
             // fields are kept.
             auto build = android::AndroidSystem::Build();
             build.sdkInt = std::stoi(value);
             android::AndroidSystem::SetBuild(build);
         }},
        {"bluetooth", {"on", "off", "none"}, "the simulated phone's Bluetooth: on, off, or no adapter",
         [](const std::string& value) { android::AndroidSystem::SetBluetooth(value != "none", value == "on"); }},
        {"bluetoothPrompt", {"accept", "decline"}, "the answer of the phone's turn-on-Bluetooth dialog; default accept",
         [](const std::string& value) { android::AndroidSystem::SetBluetoothEnablePromptAnswer(value == "accept"); }},
        {"location", {"on", "off"}, "the simulated phone's location services",
         [](const std::string& value) { android::AndroidSystem::SetLocationServicesEnabled(value == "on"); }},
        {"permissions", {"allow", "deny", "none"}, "the answer of the nearby-device permission dialog",
         [](const std::string& value) {
             using android::PermissionAnswer;
             // "none" is kept apart from "deny": the dialog gets no answer instead of a refusal.
             const PermissionAnswer answer = value == "allow"  ? PermissionAnswer::Grant
                                             : value == "deny" ? PermissionAnswer::Deny
                                                               : PermissionAnswer::NoAnswer;
             // One fact answers all three permissions alike; they cannot be scripted separately.
             for (const char* permission : {"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT",
                                            "android.permission.ACCESS_FINE_LOCATION"})
                 android::AndroidSystem::SetPermissionAnswer(permission, answer);
         }},
        {"internalBuild", {"true", "false"},
         "whether the build is an internal one (the older app's test and manufacturing screens); default true",
         [](const std::string& value) {
             HostInternalBuild() = value == "true";
             // An existing DeviceStatus has its own internalApp field, so changing the flag alone
             // would not reach it.
             if (session::DeviceStatus* status = session::DeviceStatus::instance()) status->internalApp = HostInternalBuild();
         }},
        {"phoneBattery", {"F", "unknown"}, "the simulated phone's battery level, 0..1 (or unknown)",
         [](const std::string& value) { engine::SystemInfo::SetBatteryLevel(*ParseBatteryLevel(value)); },
         [](const std::string& value) { return ParseBatteryLevel(value).has_value(); }},
        {"phoneCharging", {"on", "off"}, "whether the simulated phone is on a charger",
         [](const std::string& value) {
             engine::SystemInfo::SetBatteryStatus(value == "on" ? engine::BatteryStatus::Charging
                                                                : engine::BatteryStatus::Discharging);
         }},
        {"decimalSeparator", {".", ","}, "the decimal separator of the simulated phone's language",
         [](const std::string& value) { engine::SystemInfo::SetDecimalSeparator(value); }},
    };
    return table;
}

const FactKey* FindKey(std::string_view key) {
    for (const auto& entry : FactTable())
        if (entry.key == key) return &entry;
    return nullptr;
}

}  // namespace

namespace {
bool g_internalBuild = true;
// A public build scripted by one run must not hide the internal screens of the next.
[[maybe_unused]] const bool kInternalBuildReset = engine::StaticReset::Register([] { g_internalBuild = true; });
}  // namespace

// Returned by reference, so callers can set the flag as well as read it.
bool& HostInternalBuild() { return g_internalBuild; }

// Matches exact lower-case names and yields only player platforms, never the editor ones.
std::optional<engine::RuntimePlatform> ParsePlatformName(std::string_view name) {
    using engine::RuntimePlatform;
    if (name == "android") return RuntimePlatform::Android;
    if (name == "ios") return RuntimePlatform::IPhonePlayer;
    if (name == "windows") return RuntimePlatform::WindowsPlayer;
    if (name == "macos") return RuntimePlatform::OSXPlayer;
    if (name == "linux") return RuntimePlatform::LinuxPlayer;
    return std::nullopt;
}

// Splits at the first '=', so the value may contain more of them: "a=b=c" gives key "a" and value
// "b=c". An empty key fails here, while an empty value is left to the row's check. The error text
// is written only on failure.
std::optional<HostFact> ParseHostFact(std::string_view text, std::string& error) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        error = "--fact needs KEY=VALUE";
        return std::nullopt;
    }
    HostFact fact{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
    const FactKey* entry = FindKey(fact.key);
    if (!entry) {
        error = "unknown fact '" + fact.key + "'";
        return std::nullopt;
    }
    const bool accepted = entry->accepts ? entry->accepts(fact.value)
                                         : std::find(entry->values.begin(), entry->values.end(), fact.value) !=
                                               entry->values.end();
    if (!accepted) {
        error = "fact '" + fact.key + "' cannot be '" + fact.value + "'";
        return std::nullopt;
    }
    return fact;
}

void ApplyPlatformDeviceFacts(engine::RuntimePlatform platform) {
    const PlatformDevice device = DeviceOf(platform);
    engine::SystemInfo::SetDeviceModel(device.model);
    engine::SystemInfo::SetOperatingSystem(device.os);
}

// Applies facts in list order, so for a repeated key the last one wins: location=on followed by
// location=off leaves it off. Unknown keys are passed over silently.
void ApplyHostFacts(const std::vector<HostFact>& facts) {
    for (const auto& fact : facts)
        if (const FactKey* entry = FindKey(fact.key)) entry->apply(fact.value);
}

std::string HostFactsHelp() {
    std::string help;
    for (const auto& entry : FactTable()) {
        std::string values;
        // The separator goes before every value but the first, so "on" and "off" become "on|off".
        for (const auto& value : entry.values) values += (values.empty() ? "" : "|") + value;
        help += "  " + std::string(entry.key) + "=" + values + "  " + entry.help + "\n";
    }
    return help;
}

}  // namespace virel::app
