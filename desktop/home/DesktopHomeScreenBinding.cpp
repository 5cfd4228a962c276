// The home screen's binding: its units' references and its own (modals, cassette cards, status hit
// areas), the button wiring and the vector bell.
#include "desktop/home/DesktopHomeSceneParts.h"
#include "desktop/home/DesktopHomeScreenController.h"
#include "desktop/home/DesktopMainMenuTabsController.h"
#include "mobile/pages/MobileUiKit.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using Home = DesktopHomeScreenController;
using home_parts::AllNamed;
using home_parts::At;
using home_parts::DirectChild;

// Colours are written as hex bytes divided by 255, since channels run from 0 to 1: 0x3F is 63, and
// 63 / 255 is about 0.247.
const Color Home::TopRightButtonTextColor{0x3F / 255.0f, 0x43 / 255.0f, 0x54 / 255.0f, 1};
const Color Home::NotificationButtonBorderColor{0xC2 / 255.0f, 0xAD / 255.0f, 0xFF / 255.0f, 1};
const Color Home::NotificationIconTileColor{0xEF / 255.0f, 0xEA / 255.0f, 0xFF / 255.0f, 1};
const Color Home::NotificationIconButtonBorderColor{0xB6 / 255.0f, 0x9C / 255.0f, 0xFF / 255.0f, 1};
const Color Home::NotificationIconColor{0x3F / 255.0f, 0x43 / 255.0f, 0x54 / 255.0f, 1};
const Color Home::NotificationUnreadIndicatorColor{0xE1 / 255.0f, 0x2D / 255.0f, 0x2D / 255.0f, 1};

// ---- the vector bell ----

void Home::BellIconGraphic::AddLine(ui::VertexHelper& vh, Vector2 start, Vector2 end, float thickness,
                                    engine::Color32 color) {
    mobile::MobileVectorIcons::AddLine(vh, start, end, thickness, color);
}

void Home::BellIconGraphic::AddPolyline(ui::VertexHelper& vh, const std::vector<Vector2>& points, float thickness,
                                        engine::Color32 color) {
    mobile::MobileVectorIcons::AddPolyline(vh, points, thickness, color);
}

// Uses the component's own rectangle and colour, so the bell follows its size and tint.
void Home::BellIconGraphic::OnPopulateMesh(ui::VertexHelper& vh) {
    // The phone's bell is the same drawing.
    mobile::MobileVectorIcons::PopulateBellIcon(vh, GetPixelAdjustedRect(), color);
}

// ---- references ----

DesktopMainMenuTabsController* Home::FindTabs() {
    // Searches from near to far: this object, its ancestors, its descendants, then the whole scene
    // with inactive objects. Tabs on the navigation below the home object, where AttachDesktopHome
    // puts them, are found in the third step if no ancestor has any.
    if (tabs_) return tabs_.Get();
    DesktopMainMenuTabsController* found = gameObject().GetComponent<DesktopMainMenuTabsController>();
    for (engine::Transform* t = transform().parent(); !found && t; t = t->parent())
        found = t->gameObject().GetComponent<DesktopMainMenuTabsController>();
    if (!found) found = views::FindComponentBelow<DesktopMainMenuTabsController>(gameObject());
    if (!found) found = engine::FindObjectOfType<DesktopMainMenuTabsController>(true);
    // A failed search leaves the cache empty, so the next call searches again and finds tabs that
    // were added in between.
    tabs_ = found;
    return found;
}

// Has to run before WireButtons, which subscribes to the buttons collected here.
void Home::ResolveReferences() {
    GameObject& home = gameObject();
    deviceSelection_.Bind();
    modals_.Bind();
    if (!homeScentIntensitySelector_) homeScentIntensitySelector_ = At(home, homeScentIntensitySelectorPath);
    notificationButtons_.Bind();
    outsideLinks_.Bind();
    FindTabs();
    // The status cards are direct children of the right column. If the column is not found, the
    // three references stay as they were.
    if (GameObject* right = At(home, rightColumnRootPath)) {
        cassetteStatusYellow_ = DirectChild(*right, cassetteStatusYellowName);
        cassetteStatusRed_ = DirectChild(*right, cassetteStatusRedName);
        cassetteStatusGreen_ = DirectChild(*right, cassetteStatusGreenName);
    }
    deviceDisplays_.Bind();

    GameObject& sceneRoot = transform().root()->gameObject();
    // Both searches below run in full at each call, so entries from an earlier one would otherwise
    // appear twice.
    connectionStatusButtons_.clear();
    // Covers the whole scene, not just the home screen. The two names must differ: with equal
    // names an object would be listed twice, and one click would be handled twice.
    std::vector<GameObject*> hits = AllNamed(sceneRoot, connectionStatusName);
    for (GameObject* go : AllNamed(sceneRoot, gameLinkStatusName)) hits.push_back(go);
    for (GameObject* go : hits) {
        ui::Button* button = home_parts::Ensure<ui::Button>(*go);
        // The hit image lets the status object itself take the pointer. It replaces the look of an
        // Image already there, so the visible content has to sit in children.
        button->targetGraphic = home_parts::MakeHitImage(*go);
        connectionStatusButtons_.emplace_back(button);
    }
}

// ---- wiring ----

void Home::WireButtons() {
    // The units call back into this class instead of acting alone, because a click in one may have
    // to close a panel that belongs to another. For example, opening the cassette modal first
    // hides the device-selection overlay.
    deviceSelection_.WireButtons({.currentDevice = [this] { ToggleDeviceSelectionOverlay(); },
                                  .deviceSelected = [this] { HideDeviceSelectionOverlay(); },
                                  .addDevice = [this] { HandleAddNewDeviceClicked(); }});
    notificationButtons_.WireButtons([this] { HandleNotificationsClicked(); });
    outsideLinks_.WireButtons({.scentScience = [this] { HandleScentScienceLearnMoreClicked(); },
                               .footer = [this] { HandleOdorframeFooterClicked(); },
                               .contactSupport = [this] { HandleContactSupportClicked(); }});
    modals_.WireButtons({.cassetteDetails = [this] { ShowCassetteModal(); },
                         .scentInfo = [this] { ShowScentModal(); },
                         .close = [this] { HideModals(); },
                         .dimmingLayer = [this] { HandleDesktopOverlayPressed(); }});
    connectionStatusClicks_.Clear();
    // A reference that no longer yields a button is passed over.
    for (auto& b : connectionStatusButtons_)
        if (ui::Button* button = b.Get())
            connectionStatusClicks_.Add(button->onClick.Subscribe(*this, [this] { HandleConnectionStatusClicked(); }));
}

}  // namespace virel::desktop
