/*
 * Runs three kinds of scent card, each holding its own copy of a saved formula. The Initialize
 * methods set the title and the formula, and a click hands that formula to the editor, the
 * playback manager, the exporter or the saved data. Until then the buttons would act on a default
 * formula. All three kinds share the preview flag in EditableScentManager, so a preview on one
 * card blocks the others.
 */
#include "admin/shell/ScentCards.h"

#include "admin/data/EditableScentManager.h"
#include "admin/data/SavedDataManager.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/shell/UIManager.h"

namespace virel::admin {

using Kyt::Data::SavedFormula;

namespace {

template <class T>
void BindPart(engine::GameObject& root, engine::Ref<T>& field, std::string_view name) {
    // Overwrites the field on every call, with whatever the lookup by name returns. The names are
    // plain strings, so renaming an object in the card breaks its binding without a compile error.
    field = FindNamedComponent<T>(root, name);
}

// One preview at a time across every card. The card's status widget plays it and clears the flag
// when it ends; a card without a working one plays nothing, so it must not take the flag.
void Preview(PlaybackStatusUIHandler* status, const SavedFormula& formula) {
    EditableScentManager* editor = EditableScentManager::Instance();
    if (editor->isPreviewingScent || !status || !status->isActiveAndEnabled()) return;
    // Raised before playback starts, so that a preview ending at once clears it afterwards instead
    // of leaving it set and blocking every later preview.
    editor->isPreviewingScent = true;
    status->PlayScentPreview(formula);
}

void Edit(const SavedFormula& formula) {
    EditableScentManager* editor = EditableScentManager::Instance();
    // Set first, so the flag already holds while EditExistingScent runs.
    editor->isEditingExistingScent = true;
    editor->EditExistingScent(formula);
}

}  // namespace

void MyScentPreview::BindParts() {
    engine::GameObject& root = gameObject();
    BindPart(root, scentName, "scentName");
    BindPart(root, shareButton, "shareButton");
    BindPart(root, openScentButton, "openScentButton");
    BindPart(root, previewScentButton, "previewScentButton");
    // Status and export widgets are found by type, not by name.
    previewStatusIconHandler = root.GetComponentInChildren<PlaybackStatusUIHandler>(true);
    csvHandler = root.GetComponentInChildren<ImportCSV>(true);
}

void MyScentPreview::InitializeUserPreviewScent(const std::string& title, const SavedFormula& formula) {
    if (scentName) scentName->text = title;
    _formula = formula;
}

void MyScentPreview::OnEnable() {
    clicks_.Clear();
    clicks_.Add(openScentButton, *this, [this] { EditCurrentScent(); });
    clicks_.Add(previewScentButton, *this, [this] { PreviewScent(); });
    // The formula is read at the click, not at binding, so one set after the card was enabled is
    // the one exported.
    clicks_.Add(shareButton, *this, [this] {
        if (csvHandler) csvHandler->OnExportBtnClicked(_formula);
    });
    // Puts the icon back to play whenever the card appears, whatever it showed when it was hidden.
    if (previewStatusIconHandler) previewStatusIconHandler->ShowPlayIcon();
}

// Besides opening the editor, this shows its delete entry and hides the spacer. The library card's
// method of the same name leaves both as they are.
void MyScentPreview::EditCurrentScent() {
    Edit(_formula);
    UIManager* ui = UIManager::Instance();
    if (ui->ScentEditorDelete) ui->ScentEditorDelete->SetActive(true);
    if (ui->ScentEditorSpacer) ui->ScentEditorSpacer->SetActive(false);
}

void MyScentPreview::PreviewScent() { Preview(previewStatusIconHandler.Get(), _formula); }

void UserScentLibraryPreview::BindParts() {
    engine::GameObject& root = gameObject();
    BindPart(root, previewButton, "previewButton");
    BindPart(root, deleteButton, "deleteButton");
    BindPart(root, addButton, "addButton");
    BindPart(root, editButton, "editButton");
    BindPart(root, scentName, "scentName");
    playbackStatusUIHandler = root.GetComponentInChildren<PlaybackStatusUIHandler>(true);
}

void UserScentLibraryPreview::InitializeUserScentPreview(const std::string& title, const SavedFormula& formula) {
    if (scentName) scentName->text = title;
    _formula = formula;
}

void UserScentLibraryPreview::OnEnable() {
    clicks_.Clear();
    clicks_.Add(addButton, *this, [this] { AddOdor(); });
    clicks_.Add(editButton, *this, [this] { EditCurrentScent(); });
    clicks_.Add(deleteButton, *this, [this] { DeleteScent(); });
    clicks_.Add(previewButton, *this, [this] { PreviewOdor(); });
    if (playbackStatusUIHandler) playbackStatusUIHandler->ShowPlayIcon();
}

void UserScentLibraryPreview::EditCurrentScent() { Edit(_formula); }
void UserScentLibraryPreview::PreviewOdor() { Preview(playbackStatusUIHandler.Get(), _formula); }
void UserScentLibraryPreview::AddOdor() { ScentPlaybackManager::Instance()->AdjustScentWithFormula(_formula); }

// Only arms the deletion: the discard pop-up opens and the formula is stored as pending in the
// same click. The saved scent is not removed here.
void UserScentLibraryPreview::DeleteScent() {
    UIManager::Instance()->SetDiscardScentActive(true);
    SavedDataManager::Instance()->SetPendingScentToDelete(_formula);
}

// Edit mode swaps the preview button for the delete button, so the two are not offered together.
// Without a preview button nothing changes, not even the delete button.
void UserScentLibraryPreview::SetEditActive(bool on) {
    if (!previewButton) return;
    previewButton->gameObject().SetActive(!on);
    if (deleteButton) deleteButton->gameObject().SetActive(on);
}

void KytLibraryScentPreivew::BindParts() {
    engine::GameObject& root = gameObject();
    BindPart(root, previewButton, "previewButton");
    BindPart(root, addButton, "addButton");
    BindPart(root, scentName, "scentName");
    playbackStatusUIHandler = root.GetComponentInChildren<PlaybackStatusUIHandler>(true);
}

void KytLibraryScentPreivew::InitializeUserScentPreview(const std::string& title, const SavedFormula& formula) {
    if (scentName) scentName->text = title;
    _formula = formula;
}

// Library scents can only be added or previewed from their card; there is no edit or delete
// binding.
void KytLibraryScentPreivew::OnEnable() {
    clicks_.Clear();
    clicks_.Add(addButton, *this, [this] { AddOdor(); });
    clicks_.Add(previewButton, *this, [this] { PreviewOdor(); });
}

void KytLibraryScentPreivew::PreviewOdor() { Preview(playbackStatusUIHandler.Get(), _formula); }
void KytLibraryScentPreivew::AddOdor() { ScentPlaybackManager::Instance()->AdjustScentWithFormula(_formula); }

}  // namespace virel::admin
