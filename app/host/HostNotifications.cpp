#include "desktop/setup/DesktopSetupFlowController.h"
#include "app/host/HostNotifications.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "notifications/NotificationsManager.h"
#include "notifications/mac/VirelMacNotificationBridge.h"
#include "platform/android/AndroidNotifications.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/NativeLibrary.h"
#include "platform/engine/Object.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/windows/WindowsShell.h"
#include "sim/SimScheduler.h"

namespace virel::app {
namespace {

using engine::Debug;
using notifications::NotificationsManager;
using Bridge = notifications::VirelMacNotificationBridge;
using Json = nlohmann::ordered_json;

// None until a permission is set; the host then asks nobody.
std::optional<std::string> g_permissionFact;

// One JSON line per accepted native alert. Main thread.
class NativeAlertLog {
public:
    explicit NativeAlertLog(std::string platform)
        : platform_(std::move(platform)),
          path_(std::filesystem::path(engine::Application::PersistentDataPath()) / "notifications" /
                "native-alerts.jsonl") {}

    void Append(const std::string& kind, const std::string& title, const Json& fields) {
        Json line{{"time", engine::Time::Realtime()}, {"platform", platform_}, {"kind", kind}};
        // The fields follow time, platform and kind in the order given, as the JSON type keeps
        // insertion order; a field with one of those three names would replace its value.
        for (const auto& [key, value] : fields.items()) line[key] = value;
        std::error_code ec;
        // The error is not looked at here: without the folder the file cannot be opened, and the
        // stream test below reports that.
        std::filesystem::create_directories(path_.parent_path(), ec);
        // Appending keeps the lines of earlier runs, and binary mode keeps "\n" from becoming
        // "\r\n" on Windows.
        std::ofstream out(path_, std::ios::app | std::ios::binary);
        out << line.dump() << '\n';
        if (!out) {
            Debug::LogWarning("[NativeAlerts] Cannot write path=" + path_.string());
            return;
        }
        Debug::Log("[NativeAlerts] Recorded " + kind + ": " + engine::LogSafe(title));
    }

private:
    std::string platform_;
    std::filesystem::path path_;
};

// The macOS stand-in library: statuses from the fact, every post accepted. Answers run on the
// scheduler's worker, released by the pump once a frame.
struct MacStandIn {
    sim::SimScheduler scheduler;
    // Has to stay below `scheduler`: members are initialized in order, and the lane is added to
    // it.
    sim::SimScheduler::LaneId lane = scheduler.AddLane("mac notifications");
    int status = 0;
    NativeAlertLog* log = nullptr;

    void Answer(std::int64_t id, std::int32_t result);
};

// Not owned. Set only while a macOS `HostNotifications` lives; the plain functions of the library
// have no other way to reach its state.
MacStandIn* g_mac = nullptr;
// Handed over once and kept for the process, as the library does; a process may run the app more
// than once (tests).
std::atomic<Bridge::NativeCallback> g_macCallback{nullptr};

void MacStandIn::Answer(std::int64_t id, std::int32_t result) {
    // Even with a delay of 0 the answer waits for the pump instead of running inside the request.
    // The callback is looked up only then, and without one the answer is dropped.
    scheduler.After(lane, 0, [id, result] {
        if (auto callback = g_macCallback.load()) callback(id, result, nullptr);
    });
}

void MacInitialize(Bridge::NativeCallback callback) { g_macCallback = callback; }
void MacGetStatus(std::int64_t id) { g_mac->Answer(id, g_mac->status); }
// No prompt is imitated: a request gets the same status as a query.
void MacRequestAuthorization(std::int64_t id) { g_mac->Answer(id, g_mac->status); }
// The alert is recorded before the answer is queued, and the result is 1 whatever the permission
// status says.
void MacPost(std::int64_t id, const char* identifier, const char* title, const char* body) {
    g_mac->log->Append("alert", title, Json{{"identifier", identifier}, {"title", title}, {"body", body}});
    g_mac->Answer(id, 1);
}

template <class Fn>
void* Address(Fn function) {
    return reinterpret_cast<void*>(function);
}

class MacStandInLibrary final : public engine::NativeLibrary {
public:
    void* FindEntryPoint(std::string_view name) const override {
        if (name == Bridge::InitializeEntryPoint) return Address(&MacInitialize);
        if (name == Bridge::GetAuthorizationStatusEntryPoint) return Address(&MacGetStatus);
        if (name == Bridge::RequestAuthorizationEntryPoint) return Address(&MacRequestAuthorization);
        if (name == Bridge::PostEntryPoint) return Address(&MacPost);
        return nullptr;
    }
};

class MacStandInPump final : public engine::Component {
    VIREL_COMPONENT("Virel.HostMacNotificationsPump")
protected:
    void LateUpdate() override {
        // The pump's object is persistent and the destructor does not remove it, so it may still
        // run after `g_mac` is cleared.
        if (g_mac) g_mac->scheduler.RunDue(engine::Time::Realtime());
    }
};

int MacStatusOf(const std::optional<std::string>& fact) {
    using Status = notifications::VirelMacNotificationAuthorizationStatus;
    // An absent fact equals neither text, so it ends as not determined, like any value other than
    // "allow" and "deny".
    if (fact == "allow") return static_cast<int>(Status::Authorized);
    if (fact == "deny") return static_cast<int>(Status::Denied);
    return static_cast<int>(Status::NotDetermined);
}

}  // namespace

struct HostNotifications::Impl {
    // Declared before `mac`, which points to it: members are destroyed in reverse order, so the
    // log goes last.
    std::unique_ptr<NativeAlertLog> log;
    std::unique_ptr<MacStandIn> mac;
};

void SetHostNotificationPermission(const std::string& value) {
    g_permissionFact = value;
    if (engine::Application::Platform() == engine::RuntimePlatform::Android) {
        const auto answer = value == "allow"  ? android::PermissionAnswer::Grant
                            : value == "deny" ? android::PermissionAnswer::Deny
                                              : android::PermissionAnswer::NoAnswer;
        android::AndroidSystem::SetPermissionAnswer(android::kPostNotificationsPermission, answer);
    }
    if (g_mac) g_mac->status = MacStatusOf(g_permissionFact);
}

HostNotifications::HostNotifications() : impl_(std::make_unique<Impl>()) {
    // A process may run the app again, so a permission left from an earlier run is dropped.
    g_permissionFact.reset();
    const auto platform = engine::Application::Platform();
    if (NotificationsManager::IsWindowsToastPlatform()) {
        impl_->log = std::make_unique<NativeAlertLog>("windows");
        if (auto* shell = windows::RecordingWindowsShell::Installed()) {
            // The two hooks keep this plain pointer; the destructor clears them before the log is
            // freed.
            NativeAlertLog* log = impl_->log.get();
            shell->onLinkSaved = [log](const windows::RecordingWindowsShell::SavedLink& saved) {
                // Stays empty when the link has no such property.
                std::string appId;
                for (const auto& property : saved.link.properties)
                    if (property.key == windows::AppUserModelIdKey) appId = engine::text::Utf16ToUtf8(property.value);
                log->Append("shortcut", saved.link.description,
                            Json{{"path", saved.file.string()},
                                 {"target", saved.link.target},
                                 {"workingDirectory", saved.link.workingDirectory},
                                 {"description", saved.link.description},
                                 {"iconPath", saved.link.iconPath},
                                 {"iconIndex", saved.link.iconIndex},
                                 {"appId", appId}});
            };
            shell->onToastShown = [log](const windows::Toast& toast) {
                std::string title, body;
                // Id "1" is the title and any other id the body, so with ids "1", "2" and "3" the
                // body is the text of "3".
                for (const auto& text : toast.texts) (text.id == "1" ? title : body) = text.text;
                log->Append("toast", title,
                            Json{{"appId", toast.appId}, {"template", toast.templateName}, {"title", title}, {"body", body}});
            };
        }
    } else if (platform == engine::RuntimePlatform::OSXPlayer) {
        impl_->log = std::make_unique<NativeAlertLog>("macos");
        impl_->mac = std::make_unique<MacStandIn>();
        impl_->mac->log = impl_->log.get();
        g_mac = impl_->mac.get();
        engine::NativeLibraries::Install(std::string(Bridge::NativeLibraryName), std::make_shared<MacStandInLibrary>());
        engine::GameObject* pump = engine::GameObject::Create("Mac Notifications (Stand-in)");
        engine::DontDestroyOnLoad(pump);
        pump->AddComponent<MacStandInPump>();
    }
}

HostNotifications::~HostNotifications() {
    if (impl_->mac) {
        // Stopped while the log, the library and `g_mac` are all still in place.
        impl_->mac->scheduler.Stop();
        // Taken out before `g_mac` is cleared, because the library's functions work through that
        // pointer.
        engine::NativeLibraries::Install(std::string(Bridge::NativeLibraryName), nullptr);
        g_mac = nullptr;
    }
    if (auto* shell = windows::RecordingWindowsShell::Installed()) {
        shell->onLinkSaved = nullptr;
        shell->onToastShown = nullptr;
    }
    g_permissionFact.reset();
}

void HostNotifications::AddNotificationsManager(engine::Scene&) {
    engine::GameObject::Create("Notifications Manager")->AddComponent<NotificationsManager>();
}

void HostNotifications::AskOnceAfterFirstScene() {
    // Without a scripted permission the app is left to ask in its own time.
    if (!g_permissionFact) return;
    // The desktop setup flow asks on its own permission page.
    if (desktop::DesktopSetupFlowController::Instance()) return;
    NotificationsManager* manager = NotificationsManager::instance();
    if (!manager) {
        Debug::Log("[virel] notificationPermission: this scene has no Notifications Manager; nobody asks.");
        return;
    }
    using engine::RuntimePlatform;
    switch (engine::Application::Platform()) {
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhonePlayer:
            manager->GrantNotifications();
            return;
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
            // No OS prompt: the user's answer is the fact.
            if (*g_permissionFact == "allow") manager->GrantDesktopNotificationsAsync();
            // A value other than "allow" and "deny" makes no call on Windows, as if the user had
            // not answered.
            if (*g_permissionFact == "deny") manager->DenyNotifications();
            return;
        case RuntimePlatform::OSXPlayer:
            manager->GrantDesktopNotificationsAsync();
            return;
        default:
            manager->GrantNotifications();
            return;
    }
}

}  // namespace virel::app
