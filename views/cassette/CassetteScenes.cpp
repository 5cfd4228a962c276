/*
 * Builds the phone and desktop cassette scenes when the scene manager asks for them by name. Both
 * builders add the odor catalogue, instantiate a scene description and attach a loading overlay,
 * and both return early if the description yields no root. On the phone, button clicks go to a
 * small preview component that opens the drawer and hands over to the gauge panel. On the desktop
 * the panel is attached and opened straight away.
 */
#include "views/cassette/CassetteScenes.h"

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/scene/SceneDescription.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/supervisor/VirelAppManager.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "views/cassette/CassetteStatusCardController.h"
#include "views/cassette/ScentGaugeStatusItem.h"
#include "views/scentlab/ScentLabScenes.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::GameObject;

namespace {

// The root itself may be the part. A missing part is logged and returned as null, so callers have
// to check the result.
GameObject* Part(GameObject& root, std::string_view name) {
    GameObject* found = root.name() == name ? &root : FindDescendantNamed(root, name);
    if (!found) engine::Debug::LogWarning("[CassetteScenes] Missing " + std::string(name) + " under " + root.name());
    return found;
}

void AttachLoadingBlocker(GameObject& root) {
    // The check for an existing component keeps a scene that already has its overlay from getting
    // a second one.
    if (GameObject* blocker = Part(root, "Loading Blocker"))
        if (!blocker->GetComponent<session::AppLoadingBlocker>()) blocker->AddComponent<session::AppLoadingBlocker>();
}

// Stands in for the mobile flow's cassette-details handler: a detail button shows the drawer and
// tells the gauge panel, configured for the phone once; the exit button hides the drawer.
class CassetteDrawerPreview final : public engine::Component {
    VIREL_COMPONENT("CassetteDrawerPreview")
public:
    engine::Ref<GameObject> drawer;

    void Open() {
        const session::VirelAppManager* manager = session::VirelAppManager::Instance();
        // Only a cassette known to be absent blocks the drawer. While its presence is still
        // unknown the details open as usual.
        if (manager && manager->HasKnownCartridgePresence() && !manager->HasCartridgeInserted()) {
            engine::Debug::Log("[CassetteDrawerPreview] Cassette details ignored because no cassette is detected.", this);
            return;
        }
        if (!drawer) return;
        // The drawer is made active before the panel is found and told to open, so OnModalOpened
        // runs on a shown drawer.
        drawer->SetActive(true);
        GameObject* list = FindDescendantNamed(*drawer, "Content Mobile Details List of S");
        // The shorter fragment catches a list whose object name was cut off or extended
        // differently.
        if (!list) list = FindDescendantContaining(*drawer, "Content Mobile Details List of");
        if (!list) return;
        auto* panel = list->GetComponent<CassetteGaugePanelController>();
        if (!panel) panel = list->AddComponent<CassetteGaugePanelController>();
        // The defaults overwrite panel settings, so they are applied on the first opening alone.
        // They must come before OnModalOpened, which would otherwise run with the desktop
        // settings.
        if (!configured_) {
            panel->ConfigureMobileRuntimeDefaults();
            configured_ = true;
        }
        panel->OnModalOpened();
    }
    void Close() {
        if (drawer) drawer->SetActive(false);
    }

private:
    bool configured_ = false;
};

void BuildPhoneScene() {
    AddOdorCatalog();
    GameObject* root = ui::SceneDescription::Instantiate(std::string_view("scenes/CassetteDetails"));
    if (!root) return;
    AttachLoadingBlocker(*root);
    GameObject* card = Part(*root, "Cassette Status");
    if (card && !card->GetComponent<CassetteStatusCardController>()) card->AddComponent<CassetteStatusCardController>();
    auto* preview = root->AddComponent<CassetteDrawerPreview>();
    preview->drawer = Part(*root, "Mobile Drawer Modal Cassette Det");
    // The walk includes inactive objects, because the exit button may sit in a drawer that is
    // still hidden. Returning true lets the walk go on to the remaining buttons.
    root->VisitSubtree(true, [preview](GameObject& go) {
        auto* button = go.GetComponent<ui::Button>();
        if (button && go.name() == CassetteStatusCardController::DetailButtonName)
            button->onClick.Add(*preview, [preview] { preview->Open(); });
        if (button && go.name() == "btn - Button Exit Modal") button->onClick.Add(*preview, [preview] { preview->Close(); });
        return true;
    });
}

void BuildDesktopScene() {
    AddOdorCatalog();
    GameObject* root = ui::SceneDescription::Instantiate(std::string_view("scenes/CassetteDetailsDesktop"));
    if (!root) return;
    AttachLoadingBlocker(*root);
    GameObject* modal = Part(*root, "Modal Actions Cassette Gauge Inf");
    engine::Transform* host =
        modal ? modal->transform().Find("Container Casette Gauge Info/Container Scent Category Gauge I") : nullptr;
    // Without the container there is nowhere to put the panel, so the scene stays up without
    // gauges.
    if (!host) {
        engine::Debug::LogWarning("[CassetteScenes] Missing the desktop gauge container");
        return;
    }
    AttachCassetteGaugePanel(host->gameObject())->OnModalOpened();
}

}  // namespace

CassetteGaugePanelController* AttachCassetteGaugePanel(GameObject& panelObject) {
    // The object's own active flag is restored at the end, so a container that was hidden stays
    // hidden.
    const bool wasActive = panelObject.activeSelf();
    panelObject.SetActive(false);  // the rows wake with their parts, the panel with its rows
    panelObject.VisitSubtree(true, [](GameObject& go) {
        if (go.name() == ScentGaugeStatusItem::DesktopEmptyOverlayName && !go.GetComponent<ScentGaugeStatusItem>())
            go.AddComponent<ScentGaugeStatusItem>();
        return true;
    });
    // An existing panel is reused, as are existing status items above, so a repeated call adds
    // nothing twice.
    auto* panel = panelObject.GetComponent<CassetteGaugePanelController>();
    if (!panel) panel = panelObject.AddComponent<CassetteGaugePanelController>();
    panelObject.SetActive(wasActive);
    return panel;
}

void RegisterCassetteScenes() {
    engine::SceneManager::Register("CassetteDetails", [](engine::Scene&) { BuildPhoneScene(); });
    engine::SceneManager::Register("CassetteDetailsDesktop", [](engine::Scene&) { BuildDesktopScene(); });
}

}  // namespace virel::views
