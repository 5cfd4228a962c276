#include "platform/files/NativeFilePicker.h"

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::files {
namespace {

struct PickerState {
    std::deque<NativeFilePicker::PickAnswer> answers;
    std::string exportFolder;
    Permission permission = Permission::Granted;
    bool busy = false;
    NativeFilePicker::FilePickedCallback openPick;  // of a dialog left open
    std::vector<NativeFilePicker::PickCall> pickCalls;
    std::vector<std::string> exportCalls;
    // Answers posted before a reset are dropped with the state they belonged to.
    unsigned generation = 0;
};

PickerState g_state;

[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    const unsigned generation = g_state.generation + 1;
    g_state = PickerState{};
    g_state.generation = generation;
});

// Runs the action in the next frame unless the state was reset meanwhile.
void Later(std::function<void()> action) {
    engine::MainThread::Post([generation = g_state.generation, action = std::move(action)] {
        if (generation == g_state.generation) action();
    });
}

bool CopyIntoExportFolder(const std::string& source) {
    namespace fs = std::filesystem;
    const fs::path name = fs::path(source).filename();
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(source, ec)) {
        engine::Debug::LogWarning("Export dialog: " + engine::LogSafe(source) + " is not a file.");
        return false;
    }
    fs::create_directories(g_state.exportFolder, ec);
    fs::copy_file(source, fs::path(g_state.exportFolder) / name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        engine::Debug::LogWarning("Export dialog: cannot copy " + engine::LogSafe(source) + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace

std::string_view PermissionName(Permission permission) {
    switch (permission) {
        case Permission::Denied: return "Denied";
        case Permission::Granted: return "Granted";
        case Permission::ShouldAsk: return "ShouldAsk";
    }
    return "Denied";
}

bool NativeFilePicker::IsFilePickerBusy() { return g_state.busy; }

Permission NativeFilePicker::PickFile(FilePickedCallback callback, std::vector<std::string> allowedFileTypes) {
    if (g_state.busy || g_state.permission != Permission::Granted) return g_state.permission;
    g_state.pickCalls.push_back({std::move(allowedFileTypes)});
    PickAnswer answer;
    if (!g_state.answers.empty()) {
        answer = std::move(g_state.answers.front());
        g_state.answers.pop_front();
    }
    g_state.busy = true;
    if (answer.kind == PickAnswer::Kind::Busy) {
        g_state.openPick = std::move(callback);
        return g_state.permission;
    }
    Later([answer, callback = std::move(callback)] {
        g_state.busy = false;
        if (callback)
            callback(answer.kind == PickAnswer::Kind::Path ? std::optional<std::string>(answer.path) : std::nullopt);
    });
    return g_state.permission;
}

void NativeFilePicker::CloseOpenDialog() {
    if (!g_state.openPick) return;
    auto callback = std::exchange(g_state.openPick, {});
    Later([callback = std::move(callback)] {
        g_state.busy = false;
        callback(std::nullopt);
    });
}

Permission NativeFilePicker::ExportFile(std::string filePath, FileExportedCallback callback) {
    if (g_state.busy || g_state.permission != Permission::Granted) return g_state.permission;
    g_state.exportCalls.push_back(filePath);
    g_state.busy = true;
    Later([filePath = std::move(filePath), callback = std::move(callback)] {
        g_state.busy = false;
        bool success = false;
        if (g_state.exportFolder.empty())
            engine::Debug::LogWarning("Export dialog: no export folder (use --export-dir)");
        else
            success = CopyIntoExportFolder(filePath);
        if (callback) callback(success);
    });
    return g_state.permission;
}

Permission NativeFilePicker::CheckPermission(bool /*readPermissionOnly*/) { return g_state.permission; }

std::string NativeFilePicker::ConvertExtensionToFileType(std::string_view extension) {
    static const std::map<std::string, std::string, std::less<>> kTypes = {
        {"bin", "application/octet-stream"}, {"csv", "text/csv"},          {"json", "application/json"},
        {"txt", "text/plain"},               {"png", "image/png"},         {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},              {"pdf", "application/pdf"},   {"zip", "application/zip"},
        {"mp4", "video/mp4"},                {"wav", "audio/wav"},         {"mp3", "audio/mpeg"},
    };
    std::string key = engine::text::ToLowerInvariant(engine::text::Trim(extension));
    if (!key.empty() && key.front() == '.') key.erase(0, 1);
    const auto it = kTypes.find(key);
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

void NativeFilePicker::QueuePickAnswers(std::vector<PickAnswer> answers) {
    for (auto& answer : answers) g_state.answers.push_back(std::move(answer));
}

void NativeFilePicker::SetExportFolder(std::string folder) { g_state.exportFolder = std::move(folder); }
void NativeFilePicker::SetPermission(Permission permission) { g_state.permission = permission; }
const std::vector<NativeFilePicker::PickCall>& NativeFilePicker::PickCalls() { return g_state.pickCalls; }
const std::vector<std::string>& NativeFilePicker::ExportCalls() { return g_state.exportCalls; }

}  // namespace virel::files
