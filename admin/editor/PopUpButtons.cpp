/*
 * Routes the buttons' clicks to the UIManager's pop-ups, with setInactiveOnClick making a button
 * close its pop-up instead of opening it.
 */
#include "admin/editor/PopUpButtons.h"

#include "admin/editor/TimelineManager.h"
#include "admin/shell/UIManager.h"

namespace virel::admin {

void SavePopUpButton::OnEnable() {
    // Cleared first, so that repeated enabling does not stack handlers.
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { OnClick(); });
}

void SavePopUpButton::OnClick() {
    UIManager* ui = UIManager::Instance();
    if (setInactiveOnClick) {
        ui->SetSaveScenePopUpActive(false);
    } else if (TimelineManager::Instance()->isEditingScene) {
        // A scene being edited goes to the overwrite question instead.
        ui->SetOverwritePopUpActive(true);
    } else {
        ui->SetSaveScenePopUpActive(true);
    }
}

void DiscardPopUpButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { OnClick(); });
}

void DiscardPopUpButton::OnClick() { UIManager::Instance()->SetDiscardScenePopUpActive(!setInactiveOnClick); }

}  // namespace virel::admin
