#pragma once
// Deleting saved scents from the scent library: the library's edit-mode switch shows each user
// scent card's delete button, and the delete pop-up's "Delete" removes the scent the card chose.
#include <vector>

#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class UserScentLibraryPreview;

class EditUserLibraryScentsButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.EditUserLibraryScentsButton")
public:
    engine::Ref<engine::GameObject> userScentLibraryRoot;
    engine::Ref<ui::Button> _button;
    // Reads "Edit" while the cards are as they were, "Done" in edit mode.
    engine::Ref<ui::Label> label;
    bool _isEditing = false;
    int currentScentCount = 0;

    // Edit mode on every card, or off again; nothing while navigation is locked.
    void SwitchModes();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void CollectCards();
    void SetEditing(bool on);
    std::vector<engine::Ref<UserScentLibraryPreview>> _userScentLibraryPreviews;
    ClickBindings clicks_;
};

class RemoveUserScentButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.RemoveUserScentButton")
public:
    engine::Ref<ui::Button> _button;
    engine::Ref<engine::GameObject> popUp;
    // Removes the scent the card chose, stores the save file and redraws the scent cards.
    void TryDeleteScent();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

}  // namespace virel::admin
