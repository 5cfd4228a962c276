/*
 * Holds the user's lists and carries them to and from the save file by way of SaveData. Most edits
 * change a vector and call MarkDirty, which queues one coroutine for the end of the frame;
 * RemoveUserScent and ClearUserData save directly. Scenes are found by name and scents by name or
 * by equality of the whole record. Saving clears the dirty flag only on success, and OnDestroy
 * makes a last attempt if it is still set.
 */
#include "admin/data/SavedDataManager.h"

#include <algorithm>
#include <system_error>

#include "admin/data/ExportFileName.h"
#include "admin/data/FileManager.h"
#include "admin/shell/UIManager.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"

namespace virel::admin {

using engine::Debug;
using Kyt::Data::OlfactoryMediaDataHandler;
using Kyt::Data::OMD;
using Kyt::Data::SavedFormula;

namespace {

// The name lookups return -1 for no match, which fails here, so their result can be passed to the
// replace methods unchecked. An index equal to the size fails too.
bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

void SavedDataManager::Awake() { LoadJsonData(); }

void SavedDataManager::OnDestroy() {
    // Covers changes that the end-of-frame write did not reach, such as those made while the
    // manager was inactive or whose write failed.
    if (dirty_) SaveJsonData();
}

void SavedDataManager::LoadJsonData() {
    std::string json;
    if (!FileManager::LoadFromFile(DataFileName, json)) {
        // A file that does not exist is the normal first start and leaves the lists as they are;
        // only one that exists yet cannot be read is moved away.
        if (FileManager::Exists(DataFileName)) MoveCorruptFileAside("it could not be read");
        return;
    }
    // Parsed into a local record, so a broken file never reaches the live lists.
    SaveData data;
    try {
        data.LoadFromJson(json);
    } catch (const std::exception& error) {
        MoveCorruptFileAside(error.what());
        return;
    }
    LoadFromSaveData(data);
    Debug::Log("Loading finished");
}

// A file that exists but cannot be used is kept, so the next save cannot overwrite what it holds.
void SavedDataManager::MoveCorruptFileAside(std::string_view reason) {
    const auto path = FileManager::DataPath(DataFileName);
    auto aside = path;
    // The UTC time, fourteen digits down to the second, gives files set aside at different times
    // different names.
    aside += ".corrupt-" + engine::WallClock::UtcNow().ToString("yyyyMMddHHmmss");
    std::error_code error;
    // This overload reports failure through the error code instead of throwing, so loading goes on
    // to log it.
    std::filesystem::rename(path, aside, error);
    if (error) {
        Debug::LogError("The save file " + path.string() + " cannot be used (" + engine::LogSafe(reason) +
                        ") and could not be moved aside: " + error.message());
        return;
    }
    Debug::LogError("The save file " + path.string() + " cannot be used (" + engine::LogSafe(reason) +
                    "); moved aside as " + aside.filename().string() + ". The lists start empty.");
}

bool SavedDataManager::SaveJsonData() {
    SaveData data;
    PopulateSaveData(data);
    if (!FileManager::WriteToFile(DataFileName, data.ToJson())) return false;
    // Reached only after a successful write; a failed one stays dirty and is tried again after the
    // next change or on destruction.
    dirty_ = false;
    Debug::Log("Save Successful");
    return true;
}

void SavedDataManager::PopulateSaveData(SaveData& data) const {
    data.UserScenes = MyScenes;
    data.UserScents = UserScents;
    data.BookmarkedScenes = BookmarkedScenes;
    data.PublishedScenes = UserPublishedScenes;
}

void SavedDataManager::LoadFromSaveData(const SaveData& data) {
    MyScenes = data.UserScenes;
    UserScents = data.UserScents;
    BookmarkedScenes = data.BookmarkedScenes;
    UserPublishedScenes = data.PublishedScenes;
}

// Returns a copy, so edits to it do not reach the library. An unknown name gives a default scene,
// which callers cannot tell from a stored one without GetOMDIndexByName.
OMD SavedDataManager::GetOMDByName(std::string_view name) const {
    const int index = GetOMDIndexByName(name);
    return index < 0 ? OMD() : MyScenes[static_cast<size_t>(index)];
}

// Exact, case-sensitive match. Since new scenes go to the front, the newest of several with the
// same name wins.
int SavedDataManager::GetOMDIndexByName(std::string_view name) const {
    for (size_t i = 0; i < MyScenes.size(); ++i)
        if (MyScenes[i].OMDSceneName == name) return static_cast<int>(i);
    return -1;
}

int SavedDataManager::GetScentIndexByName(std::string_view name) const {
    for (size_t i = 0; i < UserScents.size(); ++i)
        if (UserScents[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SavedDataManager::CheckForExistingSceneName(std::string_view name) const { return GetOMDIndexByName(name) >= 0; }

bool SavedDataManager::CheckForExistingScentName(std::string_view name) const { return GetScentIndexByName(name) >= 0; }

void SavedDataManager::SaveOMDToLibrary(const OMD& scene) {
    // Inserting at the front moves every stored scene up by one, so an index looked up earlier now
    // names its neighbour.
    MyScenes.insert(MyScenes.begin(), scene);
    MarkDirty();
}

void SavedDataManager::ReplaceOMDAtIndex(const OMD& scene, int index) {
    if (!InRange(index, MyScenes.size())) return;
    MyScenes[static_cast<size_t>(index)] = scene;
    MarkDirty();
}

void SavedDataManager::SaveScentToUserLibrary(const SavedFormula& formula) {
    UserScents.insert(UserScents.begin(), formula);
    MarkDirty();
}

void SavedDataManager::ReplaceOdorAtIndex(const SavedFormula& formula, int index) {
    Debug::Log("Trying to replace but not breaking");
    if (!InRange(index, UserScents.size())) return;
    UserScents[static_cast<size_t>(index)] = formula;
    MarkDirty();
}

void SavedDataManager::SaveBookmark(const OMD& scene) {
    BookmarkedScenes.push_back(scene);
    MarkDirty();
}

void SavedDataManager::RemoveBookmarkFromList(int index) {
    if (!InRange(index, BookmarkedScenes.size())) return;
    // The index only picks the value; the first equal bookmark is the one erased. With A, B, A and
    // index 2, the list becomes B, A.
    const OMD target = BookmarkedScenes[static_cast<size_t>(index)];
    auto it = std::find(BookmarkedScenes.begin(), BookmarkedScenes.end(), target);
    BookmarkedScenes.erase(it);
    MarkDirty();
}

// Flags only the first scene of that name and copies nothing else from the argument. The published
// list is not touched, and an unknown name changes nothing.
void SavedDataManager::SetScenePublished(const OMD& scene) {
    for (auto& mine : MyScenes)
        if (mine.OMDSceneName == scene.OMDSceneName) {
            mine.IsPublished = true;
            MarkDirty();
            return;
        }
}

void SavedDataManager::RemovePendingScene() {
    // The reference points into the pending record, not into a list, so it stays valid while the
    // entries are erased.
    const std::string& name = _pendingSceneDelete.OMDSceneName;
    auto byName = [&](const OMD& scene) { return scene.OMDSceneName == name; };
    auto mine = std::find_if(MyScenes.begin(), MyScenes.end(), byName);
    // The published entry goes only together with a scene of the same name in the library; without
    // one, neither list changes.
    if (mine == MyScenes.end()) return;
    MyScenes.erase(mine);
    auto published = std::find_if(UserPublishedScenes.begin(), UserPublishedScenes.end(), byName);
    if (published != UserPublishedScenes.end()) UserPublishedScenes.erase(published);
    MarkDirty();
}

void SavedDataManager::RemovePendingScent() {
    // Compares the whole record, not just the name: if the stored scent was edited after it was
    // marked for deletion, nothing matches and nothing is removed.
    auto it = std::find(UserScents.begin(), UserScents.end(), _pendingFormulaDelete);
    if (it == UserScents.end()) return;
    UserScents.erase(it);
    MarkDirty();
}

void SavedDataManager::RemoveUserScent(const SavedFormula& loadedFormula) {
    auto it = std::find(UserScents.begin(), UserScents.end(), loadedFormula);
    if (it != UserScents.end()) UserScents.erase(it);
    // Saves even when no entry matched, which also writes out other changes still waiting. The
    // previews are rebuilt afterwards, from the shortened list.
    SaveJsonData();
    UIManager::Instance()->InitializeMyScentPreviews();
}

void SavedDataManager::ClearUserData() {
    MyScenes.clear();
    UserScents.clear();
    BookmarkedScenes.clear();
    // A write already queued for this frame finds the dirty flag cleared and does nothing, unless
    // this save failed.
    SaveJsonData();
}

bool SavedDataManager::ExportOmdByName(std::string_view sceneName) {
    // There is no separate not-found branch: an unknown name goes on as a default scene and meets
    // the file name check below.
    const OMD scene = GetOMDByName(sceneName);
    const auto fileName = SanitizeExportFileName(scene.OMDSceneName);
    if (!fileName) {
        Debug::LogError("Failed to export " + engine::LogSafe(scene.OMDSceneName) + ".omd with exception the name is blank");
        return false;
    }
    const std::string json = OlfactoryMediaDataHandler::OMDToJSON(scene);
    const bool ok = FileManager::ExportOMDFile(*fileName + ".omd", json);
    Debug::Log(engine::LogSafe(json));
    return ok;
}

bool SavedDataManager::ExportScentByName(std::string_view scentName) {
    const int index = GetScentIndexByName(scentName);
    const SavedFormula formula = index < 0 ? SavedFormula() : UserScents[static_cast<size_t>(index)];
    const auto fileName = SanitizeExportFileName(formula.name);
    if (!fileName) {
        Debug::LogError("Failed to export " + engine::LogSafe(formula.name) + ".scent with exception the name is blank");
        return false;
    }
    const std::string json = OlfactoryMediaDataHandler::FormulaToJSON(formula);
    const bool ok = FileManager::ExportOMDFile(*fileName + ".scent", json);
    Debug::Log(engine::LogSafe(json));
    return ok;
}

// Ten changes in one frame start one coroutine and cause one write. While the manager is inactive
// no coroutine is started; the flag stays set for a later change or OnDestroy to act on.
void SavedDataManager::MarkDirty() {
    dirty_ = true;
    if (saveQueued_ || !isActiveAndEnabled()) return;
    saveQueued_ = true;
    StartCoroutine(SaveAtEndOfFrame());
}

engine::Routine SavedDataManager::SaveAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    // Cleared before saving, so a later change can queue a new write. The dirty check skips the
    // work if a direct save has happened in the meantime.
    saveQueued_ = false;
    if (dirty_) SaveJsonData();
}

}  // namespace virel::admin
