/*
 * Declares three card components of one shape: Refs to labels and buttons, a stored SavedFormula
 * and a ClickBindings member. For MyScentPreview and UserScentLibraryPreview, UIManager clones a
 * card from a template, calls BindParts and then passes in the formula's name and the formula.
 * Awake calls BindParts as well, so it has to bear being run twice on one card. OnDisable clears
 * the click bindings, so a disabled card keeps no handlers.
 */
#pragma once
// Scent cards: a formula by name, with preview, apply, edit, delete and export. My Scents cards
// and the scent library's user cards are built by the lists; the built-in cards are authored.
#include <string>

#include "admin/data/ImportCSV.h"
#include "admin/editor/PlaybackStatusUIHandler.h"
#include "admin/shell/Binding.h"
#include "link/media/SavedFormula.h"
#include "platform/engine/Object.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class MyScentPreview final : public engine::Component {
    VIREL_COMPONENT("Kyt.MyScentPreview")
    VIREL_CLONEABLE(MyScentPreview)
public:
    engine::Ref<ui::Label> scentName;
    engine::Ref<ui::Button> shareButton, openScentButton, previewScentButton;
    engine::Ref<PlaybackStatusUIHandler> previewStatusIconHandler;
    engine::Ref<ImportCSV> csvHandler;

    void BindParts();
    // Also called on a card already in the list: UIManager::UpdateExistingScent passes the changed
    // name and formula without a new BindParts, so the parts bound earlier must still hold.
    void InitializeUserPreviewScent(const std::string& title, const Kyt::Data::SavedFormula& formula);
    void EditCurrentScent();
    void PreviewScent();
    // Returns a reference into the card, valid only while the card lives. Copy the formula before
    // anything that rebuilds the list, since a rebuild destroys the cards.
    const Kyt::Data::SavedFormula& Formula() const { return _formula; }

protected:
    void Awake() override { BindParts(); }
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    Kyt::Data::SavedFormula _formula;
    ClickBindings clicks_;
};

class UserScentLibraryPreview final : public engine::Component {
    VIREL_COMPONENT("Kyt.UserScentLibraryPreview")
    VIREL_CLONEABLE(UserScentLibraryPreview)
public:
    engine::Ref<ui::Button> previewButton, deleteButton, addButton, editButton;
    engine::Ref<ui::Label> scentName;
    engine::Ref<PlaybackStatusUIHandler> playbackStatusUIHandler;

    void BindParts();
    void InitializeUserScentPreview(const std::string& title, const Kyt::Data::SavedFormula& formula);
    void EditCurrentScent();
    void PreviewOdor();
    void AddOdor();
    void DeleteScent();
    // Switched for the whole list at once by EditUserLibraryScentsButton: true on entering edit
    // mode, false on leaving it or when that button is disabled.
    void SetEditActive(bool on);
    const Kyt::Data::SavedFormula& Formula() const { return _formula; }

protected:
    void Awake() override { BindParts(); }
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    Kyt::Data::SavedFormula _formula;
    ClickBindings clicks_;
};

class KytLibraryScentPreivew final : public engine::Component {
    VIREL_COMPONENT("Kyt.KytLibraryScentPreivew")
    VIREL_CLONEABLE(KytLibraryScentPreivew)
public:
    engine::Ref<ui::Button> previewButton, addButton;
    engine::Ref<ui::Label> scentName;
    engine::Ref<PlaybackStatusUIHandler> playbackStatusUIHandler;
    Kyt::Data::SavedFormula _formula;

    void BindParts();
    void InitializeUserScentPreview(const std::string& title, const Kyt::Data::SavedFormula& formula);
    void PreviewOdor();
    void AddOdor();

protected:
    void Awake() override { BindParts(); }
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

}  // namespace virel::admin
