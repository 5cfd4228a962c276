#include "admin/data/AddSceneButton.h"

#include <unistd.h>

#include <system_error>
#include <thread>

#include "admin/data/ExportFileName.h"
#include "admin/data/PickImportFile.h"
#include "admin/data/SavedDataManager.h"
#include "admin/shell/NoticePopUp.h"
#include "admin/shell/UIManager.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Task.h"
#include "platform/files/NativeFilePicker.h"
#include "platform/storage/ZipArchive.h"

namespace virel::admin {

namespace fs = std::filesystem;
using engine::Debug;
using engine::LogSafe;
using files::NativeFilePicker;

namespace {

void Refuse(const std::string& reason) {
    Debug::LogError("Scene archive refused: " + LogSafe(reason));
    NoticePopUp::Inform("Import failed", "This scene archive could not be imported: " + reason + ".");
}

// "Name", or the first of "Name (2)", "Name (3)", ... for which taken is false.
template <class Taken>
std::string FirstFree(const std::string& name, Taken taken) {
    if (!taken(name)) return name;
    for (int n = 2;; ++n) {
        std::string candidate = name + " (" + std::to_string(n) + ")";
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace

void AddSceneButton::Awake() { _button = gameObject().GetComponent<ui::Button>(); }

void AddSceneButton::Start() {
    omfFileType = NativeFilePicker::ConvertExtensionToFileType("omf");
    Debug::Log("Permission result: " + std::string(files::PermissionName(NativeFilePicker::CheckPermission())));
}

void AddSceneButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(_button, *this, [this] { AddScene(); });
}

void AddSceneButton::AddScene() {
    PickImportFile(*this, {"application/*"});
}

void AddSceneButton::OnCancelImport() { Debug::Log("Import Canceled"); }

std::string AddSceneButton::GetFileName(std::string_view path) { return fs::path(path).stem().string(); }

void AddSceneButton::OnSuccessImport(const std::vector<std::string>& paths) {
    const fs::path data = engine::FullPath(engine::Application::PersistentDataPath());
    const fs::path imported = data / ImportedContentFolder;
    std::string error;
    if (!engine::CreateFolders(imported, &error)) {
        Debug::LogError("Cannot create the imported content folder: " + LogSafe(error));
        return;
    }
    if (paths.empty() || paths.front().empty()) {
        Debug::Log("Import File: NO valid File Path");
        return;
    }
    const fs::path archive = paths.front();
    const std::optional<std::string> name = SanitizeExportFileName(GetFileName(archive.string()));
    if (!name) return Refuse("the file name makes no folder name");

    const auto entries = storage::ListZipEntries(archive, &error);
    if (!entries) return Refuse(error);
    const storage::ZipLimits limits{.maxEntries = 64, .maxTotalBytes = maxArchiveBytes, .maxCompressionRatio = MaxCompressionRatio};
    if (auto reason = storage::RefuseZipEntries(*entries, limits)) return Refuse(*reason);
    const std::string sceneFile = *name + ".omd";
    for (const storage::ZipEntry& entry : *entries)
        if (entry.name == sceneFile && entry.size > MaxSceneFileBytes) return Refuse("the scene file is above 1 MiB");

    std::uint64_t needed = 0;
    for (const storage::ZipEntry& entry : *entries) needed += entry.size;
    std::error_code spaceError;
    const fs::space_info space = fs::space(imported, spaceError);
    if (!spaceError && space.available < needed + FreeSpaceReserveBytes)
        return Refuse("there is not enough free space for its " + std::to_string(needed / (1024 * 1024) + 1) + " MB");
    if (extracting_) return Refuse("another archive is still being imported");

    // Nothing appears under its final name before every entry is written. The extraction runs
    // beside the frame loop; the rest of the import follows on the main thread.
    const fs::path staging = imported / (".staging-" + std::to_string(::getpid()) + "-" + *name);
    engine::DeleteRecursively(staging);
    extracting_ = true;
    engine::TaskCompletionSource<std::string> extracted;
    std::thread([archive, staging, limits, extracted] {
        std::string failure;
        extracted.TrySetResult(storage::ExtractZip(archive, staging, limits, &failure) ? std::string() : failure.empty() ? "it could not be extracted" : failure);
    }).detach();
    const engine::Ref<AddSceneButton> self(this);
    extracted.GetTask().ContinueWith([self, imported, staging, sceneFile, name = *name](const engine::Task<std::string>& done) {
        if (!self) {
            engine::DeleteRecursively(staging);
            return;
        }
        self->extracting_ = false;
        const std::string failure = done.Result();
        if (!failure.empty()) return Refuse(failure);
        self->FinishImport(imported, staging, sceneFile, name);
    });
}

void AddSceneButton::FinishImport(const fs::path& imported, const fs::path& staging, const std::string& sceneFile,
                                  const std::string& name) {
    const fs::path data = imported.parent_path();
    Kyt::Data::OMD scene;
    bool read = false;
    try {
        read = Kyt::Data::OlfactoryMediaDataHandler::LoadOMDFile(staging / sceneFile, scene);
    } catch (const std::exception& failure) {
        engine::DeleteRecursively(staging);
        return Refuse(failure.what());
    }
    if (!read) {
        engine::DeleteRecursively(staging);
        Debug::Log("Failed to Load OMD File Data on add scene button execution");
        NoticePopUp::Inform("Import failed", "This scene archive could not be imported: it holds no scene file named \"" + sceneFile + "\".");
        return;
    }

    // A second import of a scene keeps the first one's files and record apart from its own.
    SavedDataManager* library = SavedDataManager::Instance();
    const std::string folderName = FirstFree(name, [&](const std::string& n) {
        std::error_code code;
        return fs::exists(fs::symlink_status(imported / n, code));
    });
    const fs::path folder = imported / folderName;
    std::error_code code;
    fs::rename(staging, folder, code);
    if (code) {
        engine::DeleteRecursively(staging);
        Debug::Log("Imported File Does Not Exist");
        NoticePopUp::Inform("Import failed", "This scene archive could not be imported: its files could not be stored.");
        return;
    }
    Debug::Log("Imported File Exists");
    const std::string sceneName =
        FirstFree(scene.OMDSceneName, [&](const std::string& n) { return library->CheckForExistingSceneName(n); });
    if (sceneName != scene.OMDSceneName)
        Debug::Log("Imported scene " + LogSafe(scene.OMDSceneName) + " stored as " + LogSafe(sceneName));
    scene.OMDSceneName = sceneName;
    scene.MediaDirectory = folder.string();
    Debug::Log("Media Saved at " + data.string() + "/" + std::string(ImportedContentFolder));
    library->SaveOMDToLibrary(scene);
    UIManager::Instance()->AddNewSceneToSceneLibrary();
    library->SaveJsonData();
    // Only once the scene is stored.
    Debug::Log("Import Success");
}

}  // namespace virel::admin
