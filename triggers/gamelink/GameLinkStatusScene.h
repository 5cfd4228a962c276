#pragma once
// The designed desktop scene "GameLinkStatus" (assets/scenes/GameLinkStatus.json): the app header
// with the Game Link status badge (prefabs/Desktop/GameLinkStatusBadge), painted by the run's bridge.
#include <nlohmann/json.hpp>

namespace virel::triggers {

void RegisterGameLinkStatusScene();

// The run's bridge woke before a scene with a status badge was loaded: it takes the design's
// connected colour and pictures from the scene's settings block (bridgeConnectedColor,
// bridgeConnectedIconSprite, bridgeDisconnectedIconSprite) and looks for the badge now.
void HandTheBadgeToTheBridge(const nlohmann::json& settings);

}  // namespace virel::triggers
