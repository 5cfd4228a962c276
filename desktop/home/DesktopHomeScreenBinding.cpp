// The home screen's binding: its units' references and its own (modals, cassette cards, status hit
// areas), the button wiring and the vector bell.
#include "desktop/home/DesktopHomeSceneParts.h"
#include "desktop/home/DesktopHomeScreenController.h"
#include "desktop/home/DesktopMainMenuTabsController.h"
#include "mobile/pages/MobileUiKit.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using Home = DesktopHomeScreenController;
using home_parts::AllNamed;
using home_parts::At;
using home_parts::DirectChild;

const Color Home::TopRightButtonTextColor{0x3F / 255.0f, 0x43 / 255.0f, 0x54 / 255.0f, 1};
const Color Home::NotificationButtonBorderColor{0xC2 / 255.0f, 0xAD / 255.0f, 0xFF / 255.0f, 1};
const Color Home::NotificationIconTileColor{0xEF / 255.0f, 0xEA / 255.0f, 0xFF / 255.0f, 1};
const Color Home::NotificationIconButtonBorderColor{0xB6 / 255.0f, 0x9C / 255.0f, 0xFF / 255.0f, 1};
const Color Home::NotificationIconColor{0x3F / 255.0f, 0x43 / 255.0f, 0x54 / 255.0f, 1};
const Color Home::NotificationUnreadIndicatorColor{0xE1 / 255.0f, 0x2D / 255.0f, 0x2D / 255.0f, 1};

namespace {
ui::Button* EnsureButton(GameObject& go) { return home_parts::Ensure<ui::Button>(go); }
}  // namespace

// ---- the vector bell ----

void Home::BellIconGraphic::AddLine(ui::VertexHelper& vh, Vector2 start, Vector2 end, float thickness,
                                    engine::Color32 color) {
    mobile::MobileVectorIcons::AddLine(vh, start, end, thickness, color);
}

void Home::BellIconGraphic::AddPolyline(ui::VertexHelper& vh, const std::vector<Vector2>& points, float thickness,
                                        engine::Color32 color) {
    mobile::MobileVectorIcons::AddPolyline(vh, points, thickness, color);
}

void Home::BellIconGraphic::OnPopulateMesh(ui::VertexHelper& vh) {
    // The phone's bell is the same drawing.
    mobile::MobileVectorIcons::PopulateBellIcon(vh, GetPixelAdjustedRect(), color);
}

// ---- references ----

DesktopMainMenuTabsController* Home::FindTabs() {
    if (tabs_) return tabs_.Get();
    DesktopMainMenuTabsController* found = gameObject().GetComponent<DesktopMainMenuTabsController>();
    for (engine::Transform* t = transform().parent(); !found && t; t = t->parent())
        found = t->gameObject().GetComponent<DesktopMainMenuTabsController>();
    if (!found) found = views::FindComponentBelow<DesktopMainMenuTabsController>(gameObject());
    if (!found) found = engine::FindObjectOfType<DesktopMainMenuTabsController>(true);
    tabs_ = found;
    return found;
}

void Home::ResolveReferences() {
    GameObject& home = gameObject();
    deviceSelection_.Bind();
    if (!desktopOverlay_) desktopOverlay_ = At(home, desktopOverlayPath);
    if (!cassetteModal_) cassetteModal_ = At(home, cassetteModalPath);
    if (!scentModal_) scentModal_ = At(home, scentModalPath);
    if (!homeScentIntensitySelector_) homeScentIntensitySelector_ = At(home, homeScentIntensitySelectorPath);
    notificationButtons_.Bind();
    if (!scentInfoModal_) scentInfoModal_ = home.GetComponent<views::ScentLabScentInfoModalController>();
    outsideLinks_.Bind();
    if (!cassetteGaugePanel_)
        if (GameObject* go = At(home, cassetteGaugePanelPath))
            cassetteGaugePanel_ = go->GetComponent<views::CassetteGaugePanelController>();
    FindTabs();

    cassetteDetailButtons_.clear();
    scentInfoButtons_.clear();
    if (GameObject* right = At(home, rightColumnRootPath)) {
        cassetteStatusYellow_ = DirectChild(*right, cassetteStatusYellowName);
        cassetteStatusRed_ = DirectChild(*right, cassetteStatusRedName);
        cassetteStatusGreen_ = DirectChild(*right, cassetteStatusGreenName);
        for (GameObject* go : AllNamed(*right, "btn - Button See Cassette Detail")) cassetteDetailButtons_.emplace_back(EnsureButton(*go));
        for (GameObject* go : AllNamed(*right, "btn - Button Scent Category Info")) scentInfoButtons_.emplace_back(EnsureButton(*go));
    }
    if (GameObject* labRight = At(home, scentLabRightColumnRootPath))
        for (GameObject* go : AllNamed(*labRight, "btn - Button Cassette info")) cassetteDetailButtons_.emplace_back(EnsureButton(*go));

    deviceDisplays_.Bind();

    GameObject& sceneRoot = transform().root()->gameObject();
    connectionStatusButtons_.clear();
    std::vector<GameObject*> hits = AllNamed(sceneRoot, connectionStatusName);
    for (GameObject* go : AllNamed(sceneRoot, gameLinkStatusName)) hits.push_back(go);
    for (GameObject* go : hits) {
        ui::Button* button = EnsureButton(*go);
        button->targetGraphic = home_parts::MakeHitImage(*go);
        connectionStatusButtons_.emplace_back(button);
    }
}

// ---- wiring ----

void Home::WireButtons() {
    wiredClicks_.Clear();
    auto wire = [this](ui::Button* button, std::function<void()> handler) {
        if (button) wiredClicks_.Add(button->onClick.Subscribe(*this, std::move(handler)));
    };
    deviceSelection_.WireButtons({.currentDevice = [this] { ToggleDeviceSelectionOverlay(); },
                                  .deviceSelected = [this] { HideDeviceSelectionOverlay(); },
                                  .addDevice = [this] { HandleAddNewDeviceClicked(); }});
    notificationButtons_.WireButtons([this] { HandleNotificationsClicked(); });
    outsideLinks_.WireButtons({.scentScience = [this] { HandleScentScienceLearnMoreClicked(); },
                               .footer = [this] { HandleOdorframeFooterClicked(); },
                               .contactSupport = [this] { HandleContactSupportClicked(); }});
    for (auto& b : cassetteDetailButtons_) wire(b.Get(), [this] { ShowCassetteModal(); });
    for (auto& b : scentInfoButtons_) wire(b.Get(), [this] { ShowScentModal(); });
    for (auto& b : connectionStatusButtons_) wire(b.Get(), [this] { HandleConnectionStatusClicked(); });
    for (std::string_view path : {"Modal Actions Cassette Gauge Inf/Container Casette Gauge Info/Content Header/btn - Button Icon Close",
                                  "Modal Actions Scent Category Inf/Container Scent Category Info an/Content Header/Button Icon Close"})
        if (GameObject* go = At(gameObject(), path)) wire(EnsureButton(*go), [this] { HideModals(); });
    if (GameObject* dim = desktopOverlay_.Get())
        if (auto* button = dim->GetComponent<ui::Button>()) wire(button, [this] { HandleDesktopOverlayPressed(); });
}

}  // namespace virel::desktop
