#pragma once
// The scent info modal's designed screens: "ScentInfo" (the phone's scent lab with the drawer,
// assets/scenes/ScentInfo.json) and "ScentInfoDesktop" (a few cards and the desktop modal). The
// flows place the prefabs prefabs/ScentLab/ScentInfoDrawerMobile and ScentInfoModalDesktop on
// their own screens and attach the modal with AttachScentInfoModal.
#include "platform/engine/Object.h"

namespace virel::views {

class ScentLabScentInfoModalController;

void RegisterScentInfoScenes();

// Attaches the level selector and the modal to an instantiated drawer or desktop modal prefab.
ScentLabScentInfoModalController* AttachScentInfoModal(engine::GameObject& prefabRoot);

}  // namespace virel::views
