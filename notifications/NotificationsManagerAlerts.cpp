// Native desktop alerts: Windows toasts under the app's AppUserModelID, whose Start Menu shortcut is
// written here too, and macOS posts through the bridge.
#include "notifications/NotificationsManager.h"
#include "notifications/mac/VirelMacNotificationBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/windows/WindowsShell.h"

namespace virel::notifications {

using engine::Debug;
using engine::RuntimePlatform;
using engine::Task;
using MacBridge = VirelMacNotificationBridge;
namespace fs = std::filesystem;

// The Windows editor counts as well as the player, so toasts can be sent from both.
bool NotificationsManager::IsWindowsToastPlatform() {
    const auto platform = engine::Application::Platform();
    return platform == RuntimePlatform::WindowsPlayer || platform == RuntimePlatform::WindowsEditor;
}

bool NotificationsManager::IsDesktopNotificationPlatform() {
    return IsWindowsToastPlatform() || MacBridge::IsMacPlayer();
}

// The same test as CanSendNotifications for the desktop platforms, but static, so it works with no
// live component. Android and iOS always get false here.
bool NotificationsManager::CanSendNativeNotifications() {
    if (!GetStoredNotificationsGranted() || !IsAppNotificationPreferenceEnabled()) return false;
    if (IsWindowsToastPlatform()) return true;
    if (MacBridge::IsMacPlayer()) return MacBridge::IsAuthorizedCached();
    return false;
}

Task<bool> NotificationsManager::TrySendNativeNotificationAsync(std::string identifier, std::string title,
                                                                std::string body) {
    // A live component takes over completely, so its own app id, shortcut name and shortcut
    // setting apply. The code below is the fallback with the default values.
    if (NotificationsManager* manager = instance())
        return manager->TrySendNotificationAsync(std::move(identifier), std::move(title), std::move(body));
    if (!CanSendNativeNotifications()) return Task<bool>::FromResult(false);
    if (IsWindowsToastPlatform()) {
        const std::string appId(DefaultWindowsAumid);
        // Windows ties a desktop app's toast to a Start Menu shortcut carrying the same
        // AppUserModelID. The shortcut is therefore written first, and both calls must get the
        // same appId.
        EnsureWindowsShortcut(appId, std::string(DefaultWindowsShortcutName));
        return Task<bool>::FromResult(SendWindowsToast(appId, title, body));
    }
    if (MacBridge::IsMacPlayer()) return MacBridge::PostAsync(std::move(identifier), std::move(title), std::move(body));
    return Task<bool>::FromResult(false);
}

// The identifier reaches only the macOS post; a Windows toast is sent without it. The Windows
// result is known at once, so it comes back as a finished task, while macOS hands on the bridge's
// own task.
Task<bool> NotificationsManager::TrySendNotificationAsync(std::string identifier, std::string title,
                                                          std::string body) {
    if (!CanSendNotifications()) return Task<bool>::FromResult(false);
    if (IsWindowsToastPlatform()) {
        // A moved or deleted shortcut is rewritten before every toast.
        if (createShortcutOnGrant) EnsureWindowsShortcut();
        return Task<bool>::FromResult(SendWindowsToast(title, body));
    }
    if (MacBridge::IsMacPlayer()) return MacBridge::PostAsync(std::move(identifier), std::move(title), std::move(body));
    return Task<bool>::FromResult(false);
}

bool NotificationsManager::TrySendNativeNotification(const std::string& title, const std::string& body) {
    if (NotificationsManager* manager = instance()) return manager->TrySendNotification(title, body);
    // This synchronous form serves Windows only, because a macOS post completes later. A Mac with
    // permission granted still gets false and has to use the async form.
    if (!CanSendNativeNotifications() || !IsWindowsToastPlatform()) return false;
    const std::string appId(DefaultWindowsAumid);
    EnsureWindowsShortcut(appId, std::string(DefaultWindowsShortcutName));
    return SendWindowsToast(appId, title, body);
}

bool NotificationsManager::TrySendNotification(const std::string& title, const std::string& body) {
    if (!CanSendNotifications() || !IsWindowsToastPlatform()) return false;
    if (createShortcutOnGrant) EnsureWindowsShortcut();
    return SendWindowsToast(title, body);
}

fs::path NotificationsManager::GetShortcutPath(const std::string& shortcutName) {
    // A blank name falls back to the default, giving Programs/Virel.lnk under the Start Menu
    // folder instead of a file with no name before its extension.
    const std::string name = engine::text::IsBlank(shortcutName) ? std::string(DefaultWindowsShortcutName) : shortcutName;
    return windows::WindowsShell::Current().StartMenuFolder() / "Programs" / (name + ".lnk");
}

fs::path NotificationsManager::GetExecutablePath() {
    if (engine::Application::IsEditor()) {
        std::error_code ec;
        // The error_code overload keeps a failed lookup from throwing; the code then falls through
        // to the path derived from the data folder.
        const fs::path self = fs::read_symlink("/proc/self/exe", ec);
        if (!ec && !self.empty()) return self;
    }
    const std::string data = engine::Application::PersistentDataPath();
    if (engine::text::IsBlank(data)) return {};
    // The player's executable is expected beside its data folder: with data at /games/app/data and
    // the product name Virel, the result is /games/app/Virel.exe.
    const fs::path parent = fs::path(data).lexically_normal().parent_path();
    // A bare relative name has an empty parent and a root is its own parent. Neither gives a
    // folder to look in, so the result is empty.
    if (parent.empty() || parent == fs::path(data).lexically_normal()) return {};
    return parent / (engine::Application::ProductName() + ".exe");
}

void NotificationsManager::EnsureWindowsShortcut(const std::string& appId, const std::string& shortcutName) {
    windows::WindowsShell& shell = windows::WindowsShell::Current();
    const fs::path executable = GetExecutablePath();
    // The path is derived, not reported by the system, so it is checked first to avoid writing a
    // shortcut that points at nothing.
    if (executable.empty() || !shell.FileExists(executable)) {
        Debug::LogWarning("[NotificationsManager] Cannot create shortcut. Executable not found.");
        return;
    }
    // A failed write is only logged and does not reach the caller, so the toast that follows is
    // still attempted.
    try {
        windows::ShellLink link;
        link.target = executable.string();
        link.workingDirectory = executable.parent_path().string();
        link.description = shortcutName;
        link.iconPath = executable.string();
        link.iconIndex = 0;
        // This property links the shortcut to the toasts and has to equal the id they are sent
        // under. VT_LPWSTR denotes a wide string, hence the UTF-16 conversion.
        link.properties.push_back({windows::AppUserModelIdKey, windows::VT_LPWSTR, engine::text::Utf8ToUtf16(appId)});
        shell.SaveShellLink(link, GetShortcutPath(shortcutName));
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("[NotificationsManager] Failed to create shortcut: ") +
                          engine::LogSafe(e.what()));
    }
}

void NotificationsManager::EnsureWindowsShortcut() { EnsureWindowsShortcut(windowsAumid, windowsShortcutName); }

bool NotificationsManager::SendWindowsToast(const std::string& appId, const std::string& title,
                                            const std::string& body) {
    // Checked again because this overload is public and can be called directly. It covers the
    // permission flag only; the app's own preference is left to the callers' checks.
    if (!GetStoredNotificationsGranted()) return false;
    if (engine::text::IsBlank(appId)) {
        Debug::LogWarning("[NotificationsManager] AUMID is not set. Toast will not be sent.");
        return false;
    }
    // Title and body are data of the toast, never part of a command line or script.
    windows::Toast toast{appId, "ToastText02", {{"1", title}, {"2", body}}};
    try {
        windows::WindowsShell::Current().ShowToast(toast);
        // True means that the shell accepted the toast without throwing, not that the user has
        // seen it.
        return true;
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("[NotificationsManager] Failed to send toast: ") + engine::LogSafe(e.what()));
        return false;
    }
}

bool NotificationsManager::SendWindowsToast(const std::string& title, const std::string& body) {
    return SendWindowsToast(windowsAumid, title, body);
}

}  // namespace virel::notifications
