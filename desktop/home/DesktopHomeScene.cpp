/*
 * Finds the home screen below the canvas and gives its designed objects their behaviour. The odor
 * catalogue is created first if there is none, then the views and the tabs are attached, and the
 * home controller comes last, so that the tabs already exist when it looks for them. A missing
 * part is skipped and the rest is still attached; without the home screen itself nothing is done.
 */
#include "desktop/home/DesktopHomeScene.h"

#include <string>

#include "desktop/home/DesktopHomeScreenController.h"
#include "desktop/home/DesktopMainMenuTabsController.h"
#include "platform/engine/Log.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "views/cassette/CassetteScenes.h"
#include "views/scentlab/ScentInfoScenes.h"
#include "views/scentlab/ScentLabScenes.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::GameObject;

namespace {

constexpr std::string_view kNavigationPath =
    "Container Home Screen UI/Content Home Screen UI/Content Left Side Home Screen Me/Home Screen Menu Navigation";

// Looks up a path below root and logs a warning when it leads nowhere, so callers need only test
// for null.
GameObject* Part(GameObject& root, std::string_view path) {
    engine::Transform* found = root.transform().Find(path);
    if (!found) engine::Debug::LogWarning("[DesktopHomeScene] Missing " + std::string(path));
    return found ? &found->gameObject() : nullptr;
}

}  // namespace

void AttachDesktopHome(GameObject& canvas) {
    GameObject* home = views::FindDescendantNamed(canvas, DesktopMainMenuTabsController::HomeScreenName);
    if (!home) {
        engine::Debug::LogWarning("[DesktopHomeScene] Missing the home screen");
        return;
    }
    // The search includes inactive objects, so a catalogue that is switched off still counts and
    // no second one is made.
    if (!engine::FindObjectOfType<session::OdorCatalogDatabase>(true))
        GameObject::Create("Odor Catalog")->AddComponent<session::OdorCatalogDatabase>();
    // Found by name at any depth; a missing list is passed over without a warning, unlike the
    // parts looked up through Part.
    if (GameObject* list = views::FindDescendantNamed(*home, "Scent Lab Card List")) views::AttachScentLabCardList(*list);
    if (GameObject* gauges = Part(*home, "Modal Actions Cassette Gauge Inf/Container Casette Gauge Info/Container Scent Category Gauge I"))
        views::AttachCassetteGaugePanel(*gauges);
    views::AttachScentInfoModal(*home);
    if (GameObject* navigation = Part(*home, kNavigationPath)) {
        // Tabs already placed on the navigation are reused, which keeps their scene settings.
        auto* tabs = navigation->GetComponent<DesktopMainMenuTabsController>();
        if (!tabs) tabs = navigation->AddComponent<DesktopMainMenuTabsController>();
        // The tabs leave Browse Games to the scene: here it is selected and shows the home menu.
        if (engine::Transform* browse = navigation->transform().Find("btn - Button Browse Games"))
            if (auto* button = browse->gameObject().GetComponent<ui::Button>())
                button->onClick.Add(*tabs, [tabs] { tabs->SelectTab(DesktopMainMenuTabsController::TabId::BrowseGames); });
    }
    if (!home->GetComponent<DesktopHomeScreenController>()) home->AddComponent<DesktopHomeScreenController>();
}

}  // namespace virel::desktop
