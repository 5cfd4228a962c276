/*
 * Registers a builder that loads the scene's JSON, instantiates it and then hands its settings
 * block to the bridge, which repaints the badge that now exists. A missing asset or a failed
 * instantiation ends the builder before the bridge is touched.
 */
#include "triggers/gamelink/GameLinkStatusScene.h"

#include "platform/engine/Assets.h"
#include "platform/engine/Scene.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/ui/text/RichText.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::triggers {

namespace {
constexpr std::string_view kAssetName = "scenes/GameLinkStatus";
}

void RegisterGameLinkStatusScene() {
    engine::SceneManager::Register("GameLinkStatus", [](engine::Scene&) {
        const auto description = engine::Assets::LoadJson(kAssetName);
        if (!description || !ui::SceneDescription::Instantiate(*description)) return;
        HandTheBadgeToTheBridge(description->value("settings", nlohmann::json::object()));
    });
}

void HandTheBadgeToTheBridge(const nlohmann::json& settings) {
    auto* bridge = engine::FindObjectOfType<VirelWebSocketBridge>(true);
    if (!bridge) return;
    // A missing or unparsable colour leaves the bridge's own in place, while both sprites are
    // overwritten by whatever their lookup gives.
    if (auto color = ui::ParseColor(settings.value("bridgeConnectedColor", ""))) bridge->bridgeConnectedColor = *color;
    bridge->bridgeConnectedIconSprite = ui::Sprite::LoadResource(settings.value("bridgeConnectedIconSprite", ""));
    bridge->bridgeDisconnectedIconSprite = ui::Sprite::LoadResource(settings.value("bridgeDisconnectedIconSprite", ""));
    // The labels and icons are looked up before the repaint, which could not reach the newly
    // loaded badge otherwise.
    bridge->ResolveBridgeConnectionTextReferences();
    bridge->ResolveBridgeConnectionIconReferences();
    bridge->UpdateBridgeConnectionVisual();
}

}  // namespace virel::triggers
