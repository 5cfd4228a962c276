#pragma once
// Attaches the Home screen's components to the designed "MainDesktop" scene: the home controller
// and the scent info modal on the home object, the main-menu tabs on its navigation, the scent-lab
// cards and the cassette gauge panel; adds the odor catalogue when the app has none yet.
#include "platform/engine/Object.h"

namespace virel::desktop {

void AttachDesktopHome(engine::GameObject& canvas);

}  // namespace virel::desktop
