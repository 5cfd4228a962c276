/*
 * Builds the phone scene from its JSON asset and configures the flow controller from the same
 * asset, along two separate paths. Register leaves a builder with the scene manager, which
 * instantiates the described objects and then adds behaviour to them by object name.
 * InstallSettings leaves a hook with the bootstrap, which applies the shipped values to the
 * controller before the host's overrides. Neither path calls the other, so a host that wants both
 * has to set up both.
 */
#include "mobile/flow/MainMobileScene.h"

#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/scene/SceneDescription.h"
#include "views/cassette/CassetteStatusCardController.h"
#include "views/scentlab/ScentInfoScenes.h"
#include "views/scentlab/ScentLabScenes.h"
#include "views/scentlab/ViewSearch.h"
#include "views/widgets/LoopingProgressBar.h"

namespace virel::mobile {
namespace {

// Each lookup tolerates a missing node, so a description without a card or drawer simply goes
// without its logic. The cassette card and the progress bars are tested for an existing component
// first, which keeps a repeated attachment from adding a second one.
void AttachViews(GameObject& root) {
    if (GameObject* card = views::FindDescendantNamed(root, "Cassette Status"))
        if (!card->GetComponent<views::CassetteStatusCardController>()) card->AddComponent<views::CassetteStatusCardController>();
    if (GameObject* list = views::FindDescendantNamed(root, "Scent Lab Card List")) views::AttachScentLabCardList(*list);
    // Home's top scents are plain card prefabs; the top-scents controller fills the cards it finds.
    if (GameObject* topScents = views::FindDescendantNamed(root, "Card Mobile Top Scents"))
        topScents->VisitSubtree(true, [](GameObject& go) {
            if (go.name().starts_with("Card Top Scent")) views::AttachScentCard(go);
            return true;
        });
    // One scent info drawer over Home and Scent Lab, opened by the cards of both.
    if (GameObject* drawer = views::FindDescendantNamed(root, MainMobileFlowController::ScentInfoDrawerName))
        views::AttachScentInfoModal(*drawer);
    // The busy sweep runs on each connection bar's track, whose direct child is the fill.
    root.VisitSubtree(true, [](GameObject& go) {
        // The parent's name is tested too, so a "Progress Bar" under some other parent gets no
        // sweep from here.
        if (go.name() == "Progress Bar" && go.transform().parent() &&
            go.transform().parent()->gameObject().name() == "Connection Loading Bar" &&
            !go.GetComponent<views::LoopingProgressBar>())
            go.AddComponent<views::LoopingProgressBar>();
        return true;
    });
}

}  // namespace

void MainMobileScene::Register(std::function<void(engine::Scene&)> beforeDescription) {
    engine::SceneManager::Register(std::string(MainMobileFlowController::SceneName),
                                   [beforeDescription](engine::Scene& scene) {
                                       if (beforeDescription) beforeDescription(scene);
                                       views::AddOdorCatalog();
                                       if (GameObject* root = ui::SceneDescription::Instantiate(std::string_view(DescriptionAsset)))
                                           AttachViews(*root);
                                   });
}

void MainMobileScene::ApplyShippedSettings(MainMobileFlowController& controller) {
    // Static, so the asset is loaded once and a failed load is remembered as well.
    static const std::optional<nlohmann::json> description = engine::Assets::LoadJson(DescriptionAsset);
    if (!description || !description->contains("settings")) return;
    const auto& block = (*description)["settings"];
    // For a block that is not an object, find returns end(), which reads here as no settings.
    auto it = block.find("MainMobileFlowController");
    if (it == block.end() || !it->is_object()) return;
    for (const auto& [name, value] : it->items()) {
        // The result holds either a function to run on the controller or the text of the refusal;
        // one refused entry does not stop the rest.
        auto parsed = ParseMobileFlowSetting(name, value);
        if (auto* apply = std::get_if<MobileFlowSettingApply>(&parsed))
            (*apply)(controller);
        else
            engine::Debug::LogWarning("[MainMobileScene] Skipped a shipped setting: " + std::get<std::string>(parsed));
    }
}

void MainMobileScene::InstallSettings(std::vector<MobileFlowSettingApply> overrides) {
    // Overrides run last, so where both set the same value the override stands.
    MainMobileFlowBootstrap::SetConfigureHook([overrides = std::move(overrides)](MainMobileFlowController& controller) {
        ApplyShippedSettings(controller);
        for (const auto& apply : overrides) apply(controller);
    });
}

}  // namespace virel::mobile
