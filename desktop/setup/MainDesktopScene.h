#pragma once
// The desktop app's designed scene "MainDesktop" (assets/scenes/MainDesktop.json): the canvas with
// its platform setup, window constraints and the notifications manager, the setup screen with its
// flow controller, the final setup screen, the Home frame and the global auto-connect handler.
// Logic components are attached by code: each gets its block of the scene's "settings", then the
// command line's --desktop-setting values, on its inactive object, before the object wakes.
#include <string>
#include <utility>
#include <vector>

#include "desktop/setup/DesktopSetupFlowController.h"

namespace virel::desktop {

void RegisterMainDesktopScene();

// NAME=VALUE settings of DesktopSetupFlowController for the next loads of the scene.
void SetDesktopSettingOverrides(std::vector<std::pair<std::string, std::string>> overrides);

// Sets one field by name from its text form: numbers, booleans ("true"/"false"), texts, page
// names, colours "#RRGGBBAA" and 2-vectors "x,y". False with a message for an unknown name, a
// field of another type or a bad value.
bool ApplyDesktopSetting(DesktopSetupFlowController& flow, const std::string& name, const std::string& value,
                         std::string& error);

}  // namespace virel::desktop
