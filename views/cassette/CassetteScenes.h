#pragma once
// The designed cassette scenes: "CassetteDetails" (phone; assets/scenes/CassetteDetails.json) with
// the status card and the cassette drawer (prefabs/Cassette/CassetteStatusCard and
// CassetteDrawerMobile), and "CassetteDetailsDesktop" (1920x1080) with the desktop cassette modal
// (prefabs/Cassette/CassetteModalDesktop). Each builder adds the odor catalogue and the loading
// overlay and attaches the views' components by name; the phone builder stands in for the mobile
// flow's cassette-details handler.
#include "platform/engine/Object.h"

namespace virel::views {

void RegisterCassetteScenes();

class CassetteGaugePanelController;
// Gives the desktop gauge container its panel and each gauge row its status item.
CassetteGaugePanelController* AttachCassetteGaugePanel(engine::GameObject& panelObject);

}  // namespace virel::views
