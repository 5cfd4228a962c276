// The scene card's archive export: the media file and the scene file staged in "<data>/Temp/<name>"
// and zipped into "<data>/<name>.omf".
#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <system_error>

#include "admin/data/ExportFileName.h"
#include "admin/shell/ScenePreview.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/PackedFiles.h"
#include "platform/files/NativeFilePicker.h"
#include "platform/storage/ZipArchive.h"

namespace virel::admin {

namespace fs = std::filesystem;
using engine::Debug;
using engine::LogSafe;
using files::NativeFilePicker;

namespace {

// How long the staging folder outlives a finished export on an active card. The archive is a
// separate file outside that folder, so the cleanup does not touch it.
constexpr float kStagingLifetimeSeconds = 2.0f;

fs::path DataFolder() { return engine::FullPath(engine::Application::PersistentDataPath()); }
fs::path TempFolder() { return DataFolder() / "Temp"; }

// Built-in media lie in the packed files; an imported scene's media lies in its extraction folder.
std::optional<std::ifstream> OpenMedia(const Kyt::Data::OMD& scene, std::string& error) {
    // The marker may stand anywhere in the directory text; it alone decides between the packed
    // files and the file system.
    if (scene.MediaDirectory.find("Streaming Assets") != std::string::npos) {
        auto stream = engine::PackedFiles::Open(scene.GetDirectory());
        if (!stream) error = "no packed file " + scene.GetDirectory();
        return stream;
    }
    const fs::path file = fs::path(scene.MediaDirectory) / scene.GetNameWithExtension();
    std::error_code code;
    // An empty directory is refused because the bare file name would otherwise be looked up in the
    // process's working directory. The error code overload turns an inaccessible path into false
    // instead of an exception.
    if (scene.MediaDirectory.empty() || !fs::is_regular_file(file, code)) {
        error = "no media file " + file.string();
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    return stream;
}

}  // namespace

// Builds the archive completely before asking for the export dialog, so the dialog is never
// offered a file whose creation failed. The busy check comes first to spare that work when no
// dialog could open.
void ScenePreview::OnSaveMediaToDevice() {
    Debug::Log("Wants to export");
    if (NativeFilePicker::IsFilePickerBusy()) return;
    const std::optional<std::string> stem = SanitizeExportFileName(SceneOmd.OMDSceneName);
    // The fallback only lets the path be formed before the test below, where a missing stem is
    // refused before the path is looked at.
    const fs::path archive = DataFolder() / (stem.value_or("") + ".omf");
    if (!stem || !IsStrictlyInside(archive, DataFolder())) {
        Debug::LogError("Export refused: the scene name " + LogSafe(SceneOmd.OMDSceneName) + " makes no file name");
        return;
    }
    if (!OnSuccessExport({archive.string()})) return;
    const files::Permission permission = NativeFilePicker::ExportFile(archive.string(), [](bool success) {
        Debug::Log(success ? "Exported File Success" : "Exported File Failed");
    });
    Debug::Log("Permission result: " + std::string(files::PermissionName(permission)));
}

// Checks the names, stages the media and the scene file, zips the folder and then arranges its
// removal. True means that the archive was written. A failure part way can leave the staging
// folder behind; the next export with the same stem clears it first.
bool ScenePreview::OnSuccessExport(const std::vector<std::string>& paths) {
    if (paths.empty() || paths.front().empty()) return false;
    const fs::path archive = paths.front();
    Debug::Log("Saving Media To Device: " + LogSafe(SceneOmd.MediaDirectory));
    std::string error;
    if (!engine::CreateFolders(TempFolder(), &error)) {
        Debug::LogError("Android: An error occurred: " + LogSafe(error));
        return false;
    }
    // The staging folder and the entries take the archive's stem, so the archive imports again.
    const std::string stem = archive.stem().string();
    // For "Rose.omf" the folder is "Temp/Rose" and the scene file in it "Rose.omd".
    const fs::path staging = TempFolder() / stem;
    // Must come before the recursive delete below: a stem of ".." would otherwise aim it at the
    // data folder itself. Checked here as well as in the caller, because this method accepts paths
    // of its own.
    if (!IsStrictlyInside(staging, TempFolder()) || !IsStrictlyInside(archive, DataFolder())) {
        Debug::LogError("Export refused: " + LogSafe(archive.filename().string()) + " is outside the data folder");
        return false;
    }
    const std::string mediaName = SceneOmd.GetNameWithExtension();
    // The name is joined to the staging folder, so one with a separator in it could put the copy
    // somewhere else.
    if (mediaName.empty() || !Kyt::Data::OlfactoryMediaDataHandler::IsPlainFileName(mediaName)) {
        Debug::LogError("Failed to copy media with error: the media file name is not plain-.omf file save will fail");
        return false;
    }
    // Staged afresh every time: an archive made before an edit must not be exported again.
    if (!engine::DeleteRecursively(staging, &error) || !engine::CreateFolders(staging, &error)) {
        Debug::LogError("Android: An error occurred: " + LogSafe(error));
        return false;
    }

    std::optional<std::ifstream> source = OpenMedia(SceneOmd, error);
    if (!source) {
        Debug::LogError("Failed to copy media with error: " + LogSafe(error) + "-.omf file save will fail");
        return false;
    }
    const fs::path stagedMedia = staging / mediaName;
    std::ofstream target(stagedMedia, std::ios::binary | std::ios::trunc);
    // Copying in 64 KiB pieces keeps memory use the same for media of any length. A 150 KiB file
    // passes as 64, 64 and 22 KiB.
    std::array<char, 64 * 1024> chunk;
    std::uint64_t copied = 0;
    while (target && *source) {
        source->read(chunk.data(), chunk.size());
        // The last, short read puts the stream in a failed state but still delivers bytes, so the
        // count decides whether to write, not the stream's state.
        const std::streamsize got = source->gcount();
        if (got <= 0) break;
        target.write(chunk.data(), got);
        copied += static_cast<std::uint64_t>(got);
    }
    // Reaching the end of the file sets the eof and fail bits, so only the bad bit tells a real
    // read error from a normal finish.
    if (source->bad()) {
        Debug::LogError("Failed to copy media with error: read error-.omf file save will fail");
        return false;
    }
    Debug::Log("Android: Successfully read MP4 file from " + std::to_string(copied));
    // Closing flushes what is still buffered, and a full disk may show only then; the stream is
    // therefore tested after the close.
    target.close();
    if (!target) {
        Debug::LogError("Android: An error occurred: cannot write " + LogSafe(stagedMedia.string()));
        return false;
    }
    Debug::Log("Android: Successfully saved MP4 file to " + LogSafe(stagedMedia.string()));

    try {
        // Only file system errors become a logged false; other exceptions pass on to the caller.
        Kyt::Data::OlfactoryMediaDataHandler::SaveOMDAsByteFile(SceneOmd, staging / (stem + ".omd"));
    } catch (const fs::filesystem_error& failure) {
        Debug::LogError("Android: An error occurred: " + LogSafe(failure.what()));
        return false;
    }
    // Comes after both files are complete, since it packs the folder as it stands at this moment.
    if (!storage::CreateZipFromFolder(staging, archive, &error)) {
        Debug::LogError("Zip failed: " + LogSafe(error));
        return false;
    }
    Debug::Log("Saved Media Scented Media Successfully");
    // Entered before the coroutine starts, because DeleteDirectory removes only folders it still
    // finds in this list.
    pendingStaging_.push_back(staging);
    // Deactivation stops the card's routines, so an inactive card cleans up now.
    if (gameObject().activeInHierarchy())
        StartCoroutine(DeleteDirectory(staging));
    else
        DeletePendingStaging();
    return true;
}

// Takes the folder by value, since the coroutine runs on after the caller's local path is gone. If
// the entry has vanished during the wait, DeletePendingStaging has already dealt with it and there
// is nothing to do.
engine::Routine ScenePreview::DeleteDirectory(fs::path folder) {
    co_await engine::WaitForSeconds{kStagingLifetimeSeconds};
    const auto pending = std::find(pendingStaging_.begin(), pendingStaging_.end(), folder);
    if (pending == pendingStaging_.end()) co_return;
    pendingStaging_.erase(pending);
    if (IsStrictlyInside(folder, TempFolder()) && engine::DeleteRecursively(folder)) Debug::Log("Deleted Directory");
}

// Handles all waiting folders at once and empties the list even if a delete fails, so there is no
// second attempt.
void ScenePreview::DeletePendingStaging() {
    for (const fs::path& folder : pendingStaging_)
        if (IsStrictlyInside(folder, TempFolder()) && engine::DeleteRecursively(folder)) Debug::Log("Deleted Directory");
    pendingStaging_.clear();
}

}  // namespace virel::admin
