/*
 * Wires the menu's one button to load the game screen on the stack, and picks up the two status
 * elements the base class keeps current.
 */
#include "minigames/screens/MinigamesMenu.h"

#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Log.h"

namespace virel::minigames {

void MinigamesMenu::SetupUI() {
    if (!TakeRoot()) return;
    deviceStatusDot = Find("device-status-dot");
    deviceStatusLabel = Find("device-status-label");
    WireButton("btn-play-match", [] {
        if (ScreenManager* stack = ScreenManager::instance()) stack->LoadScreen(GameScreen, "");
    });
    engine::Debug::Log("[MinigamesMenu] UI setup complete.", this);
}

}  // namespace virel::minigames
