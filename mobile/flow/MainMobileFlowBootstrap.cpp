/*
 * Gives the matching scene its flow controller, at start and after later scene loads. Register
 * subscribes to loads and then tries the active scene too, because that one loaded before the
 * subscription existed. Both routes end in TryAttach, which reuses a controller already in the
 * scene or adds one, and then calls InitializeIfNeeded. The configure hook sits in a static and
 * reaches only a controller added here, so it must be set before the attach it is meant for.
 */
#include "mobile/flow/MainMobileFlowBootstrap.h"

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/StaticReset.h"

namespace virel::mobile {
namespace {

engine::Subscription g_sceneLoaded;
std::function<void(MainMobileFlowController&)> g_configure;
const bool g_reset = engine::StaticReset::Register([] {
    g_sceneLoaded.Reset();
    g_configure = nullptr;
});

// Find is not limited to one scene, so a hit is accepted only if its scene handle matches.
// Otherwise a "Canvas" of another loaded scene could receive the controller.
GameObject* ActiveObjectOfScene(std::string_view name, const engine::Scene& scene) {
    GameObject* found = GameObject::Find(name);
    return found && found->scene() && found->scene()->handle == scene.handle ? found : nullptr;
}

}  // namespace

void MainMobileFlowBootstrap::Register() {
    (void)g_reset;
    g_sceneLoaded = engine::SceneManager::SceneLoaded.Subscribe(OnSceneLoaded);
    TryAttach(engine::SceneManager::GetActiveScene());
}

void MainMobileFlowBootstrap::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) { TryAttach(scene); }

void MainMobileFlowBootstrap::SetConfigureHook(std::function<void(MainMobileFlowController&)> hook) {
    g_configure = std::move(hook);
}

MainMobileFlowController* MainMobileFlowBootstrap::FindExisting(const engine::Scene& scene) {
    for (auto* controller : engine::FindObjectsOfType<MainMobileFlowController>(true))
        if (controller->gameObject().scene() && controller->gameObject().scene()->handle == scene.handle) return controller;
    return nullptr;
}

void MainMobileFlowBootstrap::TryAttach(engine::Scene& scene) {
    if (!scene.isLoaded || !engine::text::EqualsIgnoreCase(scene.name, MainMobileFlowController::SceneName)) return;
    MainMobileFlowController* controller = FindExisting(scene);
    if (!controller) {
        GameObject* host = ActiveObjectOfScene("Canvas", scene);
        if (!host) host = ActiveObjectOfScene(engine::DefaultObjectName, scene);
        if (!host) host = GameObject::Create("MainMobile Runtime Controller");
        // The settings apply on the inactive object; activating it wakes the controller.
        bool wasActive = host->activeSelf();
        if (g_configure) host->SetActive(false);
        controller = host->AddComponent<MainMobileFlowController>();
        if (g_configure) {
            g_configure(*controller);
            host->SetActive(wasActive);
        }
    }
    controller->InitializeIfNeeded();
}

}  // namespace virel::mobile
