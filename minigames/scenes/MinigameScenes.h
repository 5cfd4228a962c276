#pragma once
// The minigames' scenes, described in assets/scenes/ with their documents; the logic components
// are attached by code after loading, with the settings of the description's "settings" block
// (references as node paths from the scene's root):
//   "Minigames": the standalone memory game with the mobile odor catalogue and the scent log
//                overlay drawn above it.
//   "MinigameScreens": a screen stack whose default screen is the minigame menu, beside the
//                screen-stack memory game.
//   "TarrowTrail": the detective trail game on a phone screen: its menu with the device picker,
//                the gameplay view of the prototype case and the cutscene stage above both.
namespace virel::minigames {

void RegisterMinigameScenes();

}  // namespace virel::minigames
