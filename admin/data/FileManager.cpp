/*
 * Reads, replaces and exports text files below the persistent data folder, reporting failures
 * through the log and a false result. A load first clears away what interrupted writes left beside
 * the file. A write goes through a temporary file and then stores the earlier content as the
 * backup. Both exports share one routine that checks the name before it touches the disk.
 */
#include "admin/data/FileManager.h"

#include <signal.h>
#include <cerrno>
#include <unistd.h>

#include <system_error>

#include "admin/data/ExportFileName.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/storage/AtomicFile.h"

namespace virel::admin {

using engine::Debug;

std::filesystem::path FileManager::DataPath(std::string_view fileName) {
    return std::filesystem::path(engine::Application::PersistentDataPath()) / std::string(fileName);
}

bool FileManager::Exists(std::string_view fileName) {
    std::error_code error;
    return std::filesystem::exists(DataPath(fileName), error);
}

namespace {

// The temporaries an atomic write of the file or of its backup leaves when the process is killed
// mid-write ("<file>.tmp.<pid>.<n>", "<file>.bak.tmp.<pid>.<n>"), except those of a process still
// running, which may be writing them now.
void RemoveLeftoverTemporaries(const std::filesystem::path& path) {
    std::error_code error;
    const std::string file = path.filename().string();
    for (const std::string& prefix : {file + ".tmp.", file + std::string(FileManager::BackupSuffix) + ".tmp."}) {
        // With the error code passed in, a folder that cannot be opened gives an empty loop
        // instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(prefix)) continue;
            const std::string rest = name.substr(prefix.size());
            int pid = 0;
            // For "save.tmp.812.3" the rest is "812.3" and the pid 812. Zero and negative values
            // must be skipped, since kill would take them for process groups.
            if (!engine::text::TryParseInt(rest.substr(0, rest.find('.')), pid) || pid <= 0) continue;
            // Signal 0 sends nothing and only tests whether the process exists. EPERM means that
            // it exists but belongs to another user, so its file stays too.
            const bool running = pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
            if (running) continue;
            std::error_code removal;
            if (std::filesystem::remove(entry.path(), removal))
                Debug::Log("Removed an unfinished write: " + engine::LogSafe(name));
        }
    }
}

}  // namespace

bool FileManager::LoadFromFile(std::string_view fileName, std::string& result) {
    result.clear();
    const auto path = DataPath(fileName);
    // Runs before the existence check, so the leftovers of a first write that never finished are
    // removed as well.
    RemoveLeftoverTemporaries(path);
    if (!Exists(fileName)) {
        Debug::Log("No save data exists for " + std::string(fileName) + ", returning load operation");
        return false;
    }
    auto text = engine::ReadFile(path);
    if (!text) {
        Debug::LogError("Failed to read from " + path.string() + " with exception the file could not be read");
        return false;
    }
    result = std::move(*text);
    return true;
}

bool FileManager::WriteToFile(std::string_view fileName, std::string_view text) {
    const auto path = DataPath(fileName);
    // Has to be read before the write replaces it. If there is no file or it cannot be read, no
    // backup is written and an older one stays as it is.
    const auto previous = Exists(fileName) ? engine::ReadFile(path) : std::nullopt;
    if (!storage::WriteFileAtomically(path, text)) {
        Debug::LogError("Failed to write to " + path.string() + " with exception the atomic write failed");
        return false;
    }
    // Kept once the new content is safely in place.
    if (previous) {
        auto backup = path;
        backup += std::string(BackupSuffix);
        // A failed backup is only a warning, because the new content is already in place and the
        // write counts as done.
        if (!storage::WriteFileAtomically(backup, *previous))
            Debug::LogWarning("Could not keep the previous content of " + path.string() + " as " + backup.string());
    }
    return true;
}

bool FileManager::ExportOMDFile(std::string_view fileName, std::string_view text) {
    return Export(OmdExportsFolder, fileName, text);
}

bool FileManager::ExportScentFile(std::string_view fileName, std::string_view text) {
    return Export(ScentExportsFolder, fileName, text);
}

bool FileManager::Export(std::string_view folderName, std::string_view fileName, std::string_view text) {
    const auto folder = DataPath(folderName);
    // Joining a rooted name would discard the folder, and ".." would climb out of it, so the name
    // is checked for separators and the joined path for its place.
    const auto path = folder / std::string(fileName);
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string_view::npos ||
        !IsStrictlyInside(path, folder)) {
        Debug::LogError("Failed to export " + engine::LogSafe(path.string()) +
                        " with exception the name leaves the export folder");
        return false;
    }
    std::error_code error;
    // Returns false for a folder that already exists, so the error code is what tells a failure.
    std::filesystem::create_directories(folder, error);
    std::string message;
    if (error || !engine::WriteFile(path, text, &message)) {
        Debug::LogError("Failed to export " + engine::LogSafe(path.string()) + " with exception " +
                        (error ? error.message() : message));
        return false;
    }
    return true;
}

}  // namespace virel::admin
