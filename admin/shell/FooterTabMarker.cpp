/*
 * Polls the shared app state every frame and recolours the footer tabs when the panel on show
 * changes.
 */
#include "admin/shell/FooterTabMarker.h"

#include "admin/shell/AppManager.h"
#include "admin/shell/MainPanels.h"

namespace virel::admin {

int FooterTabMarker::MarkedTab() const {
    AppManager* manager = app.Get();
    // -1 means no tab is marked; the first tab with a matching screen wins.
    if (!manager) return -1;
    for (size_t i = 0; i < tabs.size(); ++i) {
        engine::GameObject* panel = tabs[i].panel.Get();
        auto* info = panel ? panel->GetComponent<MainPanelInfo>() : nullptr;
        if (info && info->screenState == manager->appStateMachine.screenState) return static_cast<int>(i);
    }
    return -1;
}

void FooterTabMarker::Update() {
    const int marked = MarkedTab();
    // shown_ starts at -2, which MarkedTab does not return, so the first Update paints the tabs
    // even when none is marked.
    if (marked == shown_) return;
    shown_ = marked;
    for (size_t i = 0; i < tabs.size(); ++i) {
        const engine::Color color = static_cast<int>(i) == marked ? markedColor : mutedColor;
        if (ui::Image* icon = tabs[i].icon.Get()) icon->color = color;
        if (ui::Label* label = tabs[i].label.Get()) label->color = color;
    }
}

}  // namespace virel::admin
