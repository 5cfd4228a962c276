#include "platform/windows/WindowsShell.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::windows {
namespace {

std::shared_ptr<WindowsShell>& Slot() {
    static std::shared_ptr<WindowsShell> shell;
    return shell;
}

[[maybe_unused]] const bool g_reset = engine::StaticReset::Register([] { Slot().reset(); });

}  // namespace

// Do not hold the reference across Install or a static reset: the slot may be the shell's last
// owner.
WindowsShell& WindowsShell::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<RecordingWindowsShell>();
    return *slot;
}

void WindowsShell::Install(std::shared_ptr<WindowsShell> shell) { Slot() = std::move(shell); }

RecordingWindowsShell* RecordingWindowsShell::Installed() {
    return dynamic_cast<RecordingWindowsShell*>(&WindowsShell::Current());
}

std::filesystem::path RecordingWindowsShell::StartMenuFolder() const {
    return std::filesystem::path(engine::Application::PersistentDataPath()) / "windows" / "Start Menu";
}

bool RecordingWindowsShell::FileExists(const std::filesystem::path& path) const {
    // Compared as written: "app.EXE" is looked up on disk instead.
    if (path.extension() == ".exe") return executablePresent_;
    std::error_code ec;
    // The error_code overload turns a lookup error into false instead of an exception.
    return std::filesystem::is_regular_file(path, ec);
}

void RecordingWindowsShell::SaveShellLink(const ShellLink& link, const std::filesystem::path& file) {
    if (linkFailure_) throw WindowsShellError(*linkFailure_);
    // ordered_json keeps insertion order, so equal links give identical file text.
    nlohmann::ordered_json properties = nlohmann::ordered_json::array();
    for (const auto& property : link.properties)
        properties.push_back({{"formatId", property.key.formatId},
                              {"propertyId", property.key.propertyId},
                              {"type", property.type},
                              {"value", engine::text::Utf16ToUtf8(property.value)}});
    const nlohmann::ordered_json record{{"target", link.target},
                                        {"workingDirectory", link.workingDirectory},
                                        {"description", link.description},
                                        {"iconPath", link.iconPath},
                                        {"iconIndex", link.iconIndex},
                                        {"properties", properties}};
    std::error_code ec;
    // The error is not read here; a folder that could not be made surfaces when the write fails.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!engine::WriteFile(file, record.dump(), &error)) throw WindowsShellError(error);
    // Appends even when the path was saved before, so the list is a history while the file holds
    // the latest link.
    links_.push_back({file, link});
    if (onLinkSaved) onLinkSaved(links_.back());
}

void RecordingWindowsShell::ShowToast(const Toast& toast) {
    if (toastFailure_) throw WindowsShellError(*toastFailure_);
    toasts_.push_back(toast);
    if (onToastShown) onToastShown(toasts_.back());
}

}  // namespace virel::windows
