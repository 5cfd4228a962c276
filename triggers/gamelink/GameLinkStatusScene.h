#pragma once
// The designed desktop scene "GameLinkStatus" (assets/scenes/GameLinkStatus.json): the app header
// with the Game Link status badge (prefabs/Desktop/GameLinkStatusBadge), painted by the run's bridge.
namespace virel::triggers {

void RegisterGameLinkStatusScene();

}  // namespace virel::triggers
