/*
 * Runs the edit mode of the user scent list and carries out the confirmed deletion of a scent. The
 * edit button keeps a cached list of cards with its count, refreshed on enable and when a click
 * finds a different number under the root. Deletion changes the saved data first and then has
 * UIManager rebuild the scent lists from it.
 */
#include "admin/shell/ScentLibraryEditing.h"

#include "admin/data/SavedDataManager.h"
#include "admin/shell/AppManager.h"
#include "admin/shell/ScentCards.h"
#include "admin/shell/UIManager.h"

namespace virel::admin {

void EditUserLibraryScentsButton::OnEnable() {
    CollectCards();
    clicks_.Clear();
    clicks_.Add(_button, *this, [this] { SwitchModes(); });
}

void EditUserLibraryScentsButton::OnDisable() {
    clicks_.Clear();
    // Ends edit mode along with the button, so the label reads "Edit" again when the page comes
    // back.
    SetEditing(false);
}

void EditUserLibraryScentsButton::CollectCards() {
    _userScentLibraryPreviews.clear();
    if (engine::GameObject* root = userScentLibraryRoot.Get())
        for (UserScentLibraryPreview* card : root->GetComponentsInChildren<UserScentLibraryPreview>(true))
            _userScentLibraryPreviews.emplace_back(card);
    currentScentCount = static_cast<int>(_userScentLibraryPreviews.size());
}

void EditUserLibraryScentsButton::SetEditing(bool on) {
    for (auto& card : _userScentLibraryPreviews)
        if (card) card->SetEditActive(on);
    _isEditing = on;
    if (ui::Label* text = label.Get()) text->text = on ? "Done" : "Edit";
}

void EditUserLibraryScentsButton::SwitchModes() {
    if (AppManager* app = AppManager::Instance(); app && app->appStateMachine.lockState == LockState::Locked) return;
    // Cards came or went since: start again from the cards as they are.
    engine::GameObject* root = userScentLibraryRoot.Get();
    const int cards = root ? static_cast<int>(root->GetComponentsInChildren<UserScentLibraryPreview>(true).size()) : 0;
    // Example: 3 cards cached in edit mode, 4 found now. The cached 3 are switched off first,
    // because SetEditing walks the cached list; then the 4 are collected, and as _isEditing is now
    // false the last line turns edit mode on for all 4.
    if (cards != currentScentCount || _userScentLibraryPreviews.empty()) {
        SetEditing(false);
        CollectCards();
    }
    if (_userScentLibraryPreviews.empty()) return;
    SetEditing(!_isEditing);
}

void RemoveUserScentButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(_button, *this, [this] { TryDeleteScent(); });
}

void RemoveUserScentButton::TryDeleteScent() {
    SavedDataManager* data = SavedDataManager::Instance();
    data->RemovePendingScent();
    // Stored at once, so a kill cannot bring the scent back.
    data->SaveJsonData();
    // The rebuild reads UserScents afresh, so it has to follow the removal.
    UIManager::Instance()->ReinitializeFormulas();
    if (engine::GameObject* shown = popUp.Get()) shown->SetActive(false);
}

}  // namespace virel::admin
