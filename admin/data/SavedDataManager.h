#pragma once
// The older app's user data: scenes, scents, bookmarks and published scenes, held in memory and
// kept in "UserScenes.dat". Loaded when the manager wakes. Every change reaches the file: the
// operations that the editor saves at once write at once; the others mark the data dirty and the
// manager writes once at the end of that frame (and when it is destroyed).
#include <string>
#include <string_view>
#include <vector>

#include "admin/data/SaveData.h"
#include "firmware/Singleton.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::admin {

class SavedDataManager final : public engine::Component, public firmware::Singleton<SavedDataManager> {
    VIREL_COMPONENT("Kyt.SavedDataManager")
public:
    static constexpr std::string_view DataFileExtension = ".dat";
    static constexpr std::string_view DataFileName = "UserScenes.dat";

    std::vector<Kyt::Data::OMD> MyScenes;  // newest first
    std::vector<Kyt::Data::SavedFormula> UserScents;  // newest first
    std::vector<Kyt::Data::OMD> BookmarkedScenes;  // oldest first
    std::vector<Kyt::Data::OMD> UserPublishedScenes;

    void LoadJsonData();
    bool SaveJsonData();
    void PopulateSaveData(SaveData& data) const;
    void LoadFromSaveData(const SaveData& data);

    Kyt::Data::OMD GetOMDByName(std::string_view name) const;
    int GetOMDIndexByName(std::string_view name) const;
    int GetScentIndexByName(std::string_view name) const;
    bool CheckForExistingSceneName(std::string_view name) const;
    bool CheckForExistingScentName(std::string_view name) const;

    void SaveOMDToLibrary(const Kyt::Data::OMD& scene);
    void ReplaceOMDAtIndex(const Kyt::Data::OMD& scene, int index);
    void SaveScentToUserLibrary(const Kyt::Data::SavedFormula& formula);
    void ReplaceOdorAtIndex(const Kyt::Data::SavedFormula& formula, int index);
    void SaveBookmark(const Kyt::Data::OMD& scene);
    void RemoveBookmarkFromList(int index);
    void SetScenePublished(const Kyt::Data::OMD& scene);
    void SetPendingSceneToDelete(const Kyt::Data::OMD& scene) { _pendingSceneDelete = scene; }
    Kyt::Data::OMD GetPendingSceneToDelete() const { return _pendingSceneDelete; }
    void SetPendingScentToDelete(const Kyt::Data::SavedFormula& formula) { _pendingFormulaDelete = formula; }
    const Kyt::Data::SavedFormula& GetPendingScentToDelete() const { return _pendingFormulaDelete; }
    void RemovePendingScene();
    void RemovePendingScent();
    // Removes the entry the scent editor loaded (as it was loaded), writes, rebuilds My Scents.
    void RemoveUserScent(const Kyt::Data::SavedFormula& loadedFormula);
    // Empties scenes, scents and bookmarks (the published list stays) and writes at once.
    void ClearUserData();
    bool ExportOmdByName(std::string_view sceneName);
    bool ExportScentByName(std::string_view scentName);

    // A change that the file must get: written once at the end of this frame.
    void MarkDirty();
    bool IsDirty() const { return dirty_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine SaveAtEndOfFrame();
    void MoveCorruptFileAside(std::string_view reason);

    Kyt::Data::SavedFormula _pendingFormulaDelete;
    Kyt::Data::OMD _pendingSceneDelete;
    bool dirty_ = false;
    bool saveQueued_ = false;
};

}  // namespace virel::admin
