#pragma once
// Attaches the phone flow's controller to the scene "MainMobile" whenever it loads.
#include "platform/engine/Scene.h"

namespace virel::mobile {

class MainMobileFlowController;

class MainMobileFlowBootstrap {
public:
    // After the first scene: watches scene loads (subscribed once however often it is called) and
    // attaches to the active scene.
    static void Register();
    static void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    // The controller goes on the scene's "Canvas", else on an object with the engine's default
    // name, else on a new "MainMobile Runtime Controller"; then it initialises.
    static void TryAttach(engine::Scene& scene);
    static MainMobileFlowController* FindExisting(const engine::Scene& scene);
    // Run between adding the controller and its initialisation (the host's setting overrides).
    static void SetConfigureHook(std::function<void(MainMobileFlowController&)> hook);
};

}  // namespace virel::mobile
