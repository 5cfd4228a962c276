#pragma once
// The designed scene "MainMobile" (assets/scenes/MainMobile.json): its builder instantiates the
// description and attaches the views' logic components by name; the flow controller itself comes
// from MainMobileFlowBootstrap, with the description's "settings" block applied first.
#include <functional>
#include <string>
#include <vector>

#include "mobile/flow/MainMobileFlowSettings.h"
#include "platform/engine/Scene.h"

namespace virel::mobile {

class MainMobileScene {
public:
    static constexpr const char* DescriptionAsset = "scenes/MainMobile";
    // Registers the engine scene; before the description, the builder runs the host's extra step.
    static void Register(std::function<void(engine::Scene&)> beforeDescription = nullptr);
    // The controller's shipped settings of the description; a refused entry is logged and skipped.
    static void ApplyShippedSettings(MainMobileFlowController& controller);
    // The bootstrap's configure hook: the shipped settings, then the given overrides in order.
    static void InstallSettings(std::vector<MobileFlowSettingApply> overrides);
};

}  // namespace virel::mobile
