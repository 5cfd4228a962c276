/*
 * Registers the builders of two scenes and offers the attach functions they use to turn plain
 * designed nodes into working views. A builder creates the catalogue first, then instantiates the
 * description, looks up its nodes by name and attaches controllers to them. A node that is not
 * found is logged and costs only its own feature, while a description that fails to load ends the
 * build. Where a controller depends on child cards, the cards receive theirs first. Level changes
 * made by the user in the lab's selector are passed on to the preferences service.
 */
#include "views/scentlab/ScentLabScenes.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/scene/SceneDescription.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "session/preferences/VirelPreferencesService.h"
#include "views/scentlab/ScentIntensityLevelController.h"
#include "views/scentlab/ScentLabCardListController.h"
#include "views/scentlab/ScentLabScentCardController.h"
#include "views/scentlab/ScentPreviewCardController.h"
#include "views/scentlab/TopScentsController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::GameObject;

namespace {

// The root itself may be the wanted node, so its name is tested before its descendants. Returns
// null after the warning, and callers must test for that.
GameObject* Part(GameObject& root, std::string_view name) {
    GameObject* found = root.name() == name ? &root : FindDescendantNamed(root, name);
    if (!found) engine::Debug::LogWarning("[ScentLabScenes] Missing " + std::string(name) + " under " + root.name());
    return found;
}

}  // namespace

void AddOdorCatalog() {
    GameObject* object = GameObject::Create("Odor Catalog");
    // Kept inactive until forceMobileCatalog is set, so the component does not wake with the
    // default value.
    object->SetActive(false);
    object->AddComponent<session::OdorCatalogDatabase>()->forceMobileCatalog = true;
    object->SetActive(true);
}

// The check keeps a node that already carries the controller from getting a second one, so
// repeated calls do no harm.
void AttachScentCard(GameObject& card) {
    if (!card.GetComponent<ScentLabScentCardController>()) card.AddComponent<ScentLabScentCardController>();
}

// Call once per selector, since a new controller is added without looking for an existing one.
ScentIntensityLevelController* AttachIntensitySelector(GameObject& selector) {
    // The earlier active state is restored at the end, so a selector that was hidden stays hidden.
    const bool wasActive = selector.activeSelf();
    selector.SetActive(false);  // wakes with its sprites in place
    auto* controller = selector.AddComponent<ScentIntensityLevelController>();
    // Builds the resource path from level and state: level 2 selected loads
    // "sprites/scentlab/Level2Selected".
    auto load = [](int level, bool selected) {
        return ui::Sprite::Load("sprites/scentlab/Level" + std::to_string(level) + (selected ? "Selected" : "Unselected"));
    };
    controller->level1SelectedSprite = load(1, true);
    controller->level2SelectedSprite = load(2, true);
    controller->level3SelectedSprite = load(3, true);
    controller->level4SelectedSprite = load(4, true);
    controller->level1UnselectedSprite = load(1, false);
    controller->level2UnselectedSprite = load(2, false);
    controller->level3UnselectedSprite = load(3, false);
    controller->level4UnselectedSprite = load(4, false);
    selector.SetActive(wasActive);
    return controller;
}

namespace {

// The lab's selector keeps the app-wide level (its default key), which is the default level of
// every channel: as with the calibration level, the user's choice sets the device's channel volumes.
void ApplyDefaultLevelOnDevice(ScentIntensityLevelController& selector) {
    // The service is looked up at each change rather than captured, so the handler holds no
    // pointer that could go stale.
    selector.UserLevelChanged.Add(selector, [](int level) {
        if (auto* preferences = session::VirelPreferencesService::EnsureInstance())
            preferences->SetCalibrationIntensityLevel(level);
    });
}

}  // namespace

void AttachScentLabCardList(GameObject& list) {
    // The template gets its card controller before the list controller is added, because the list
    // looks for a card with that component. Without a template node the list is still attached.
    if (GameObject* card = FindDescendantNamed(list, ScentLabCardListController::TemplateCardName))
        AttachScentCard(*card);
    if (!list.GetComponent<ScentLabCardListController>()) list.AddComponent<ScentLabCardListController>();
}

void AttachScentPreviewCard(GameObject& card) {
    if (!card.GetComponent<ScentPreviewCardController>()) card.AddComponent<ScentPreviewCardController>();
}

void AttachTopScentsCard(GameObject& group) {
    group.VisitSubtree(true, [](GameObject& go) {
        // Matches by prefix, so numbered cards such as "Card Top Scent 1" are included. They are
        // fitted before the group's controller is added.
        if (go.name().starts_with("Card Top Scent")) AttachScentCard(go);
        return true;
    });
    if (!group.GetComponent<TopScentsController>()) group.AddComponent<TopScentsController>();
}

void RegisterScentLabScenes() {
    engine::SceneManager::Register("ScentLab", [](engine::Scene&) {
        // Created ahead of the views so that it exists when they wake. It stays in the scene even
        // if the description below cannot be instantiated.
        AddOdorCatalog();
        GameObject* root = ui::SceneDescription::Instantiate(std::string_view("scenes/ScentLab"));
        if (!root) return;
        if (GameObject* selector = Part(*root, "Intensity Selector"))
            ApplyDefaultLevelOnDevice(*AttachIntensitySelector(*selector));
        if (GameObject* list = Part(*root, "Scent Lab Card List")) AttachScentLabCardList(*list);
    });
    engine::SceneManager::Register("ScentHome", [](engine::Scene&) {
        AddOdorCatalog();
        GameObject* root = ui::SceneDescription::Instantiate(std::string_view("scenes/ScentHome"));
        if (!root) return;
        // The two parts are independent: if one is absent, the other is still attached.
        if (GameObject* card = Part(*root, "Card Home Scent Preview")) AttachScentPreviewCard(*card);
        if (GameObject* group = Part(*root, "Card Mobile Top Scents")) AttachTopScentsCard(*group);
    });
}

}  // namespace virel::views
