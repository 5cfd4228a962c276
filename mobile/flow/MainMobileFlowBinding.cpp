// Binding to the designed scene "MainMobile" by object names, once, at initialisation.
#include "mobile/flow/MainMobileFlowController.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "services/links/VirelExternalLinks.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/TopScentsController.h"
#include "views/widgets/OpenExternalUrlOnClick.h"

namespace virel::mobile {
namespace {

using L = MobileSceneLookup;

// These helpers pass null through, so a lookup that finds nothing turns into a null reference at
// the end of a chain such as Rect(L::FindDeepExact(...)) instead of a crash. Later code therefore
// has to test what was bound before using it.
GameObject* Node(Transform* t) { return t ? &t->gameObject() : nullptr; }
Transform* Tr(const Ref<GameObject>& o) { return o ? &o->transform() : nullptr; }
ui::RectTransform* Rect(Transform* t) { return t ? ui::RectTransform::Of(t->gameObject()) : nullptr; }
Transform* Tr(const Ref<ui::RectTransform>& r) { return r ? &r->transform() : nullptr; }

}  // namespace

// Makes the Scent Lab root fill its parent whatever the scene had saved for it. Anchors at the
// parent's opposite corners with a zero size delta give it the parent's own size, so a 390 by 844
// parent yields a 390 by 844 root. A missing root is left alone.
void MainMobileFlowController::NormalizeScentLabRootRect() {
    auto* labRect = Rect(Tr(scentLabRoot));
    if (!labRect) return;
    labRect->anchorMin = {0, 0};
    labRect->anchorMax = {1, 1};
    labRect->pivot = {0.5f, 0.5f};
    labRect->SetAnchoredPosition3D({});
    labRect->sizeDelta = {};
    Transform& t = labRect->transform();
    t.localRotation = engine::Quaternion::identity;
    t.localScale = {1, 1, 1};
}

// The order matters. The roots come first because almost every later lookup searches below them,
// the pages come before the buttons because page buttons are searched inside their page, and the
// modals come before the scroll views found inside them. Moving a step ahead of its source binds
// null without any message.
void MainMobileFlowController::ResolveReferences() {
    ResolveRootObjects();
    NormalizeScentLabRootRect();
    ResolveHomeAndScentLabObjects();
    ResolvePages();
    ResolveButtons();
    BindScentScienceLearnMoreLink();
    ApplyTouchTargetPaddings();
    ResolveButtonLists();
    // Scent Lab's intensity buttons look like Home's.
    ApplyScentLabIntensitySelectorVisualTemplate(Tr(scentLabRoot) ? Tr(scentLabRoot) : Tr(scentLabScentDetailModal));
    ResolveConnectedLabels();
    ResolveLayoutNodes();
    EnsureMobilePreferencesRuntimeView();
    ResolveBottomNavigationStateReferences();
    detectedDeviceRows_.Bind();
    // Plain text does not swallow taps meant for what lies under it.
    Transform* home = Tr(homeRoot);
    Transform* lab = Tr(scentLabRoot);
    Transform* ble = Tr(bleRoot);
    // Text is switched off as a tap target only when the setting asks for it, while the text
    // performance settings below apply in either case.
    if (disableNonInteractiveTextRaycasts)
        for (Transform* root : {home, lab, ble}) DisableNonInteractiveTextRaycasts(root);
    // The run-time text settings over the designed labels.
    for (Transform* root : {home, lab, ble}) MobileUiKit::ApplyMobileTextPerformanceSettings(TypographySettings(), root);
    // The designed top padding and offsets the safe-area pass starts from.
    CaptureTopSafeAreaBaseLayout();
    // Comes last, when the roots, scroll views and base paddings have been bound and captured.
    RefreshHomeScrollLayout();
}

// The roots are found by candidate scene paths, not by a name search, and become the starting
// points for the searches in the other methods. A root that is not found stays null, and what is
// searched below it stays unbound too.
void MainMobileFlowController::ResolveRootObjects() {
    homeRoot = Node(L::FindFirstByPath(HomePaths()));
    scentLabRoot = Node(L::FindFirstByPath(ScentLabPaths()));
    bleRoot = Node(L::FindFirstByPath(BlePaths()));
}

void MainMobileFlowController::ResolveHomeAndScentLabObjects() {
    Transform* home = Tr(homeRoot);
    Transform* lab = Tr(scentLabRoot);
    // The same object name, "Mobile Overlay", is used under both roots, so each overlay has to be
    // searched from its own root.
    homeBackdrop = Node(L::FindDeepExact(home, "Mobile Overlay"));
    deviceOverlay_.Bind(home);
    cassetteModal = Node(L::FindDeepExact(home, "Mobile Drawer Modal Cassette Det"));
    scentLabBaseContainer = Node(L::FindDeepExact(lab, "Container Mobile Scent Lab"));
    scentLabOverlay = Node(L::FindDeepExact(lab, "Mobile Overlay"));
    // The scent info drawer lives under the Scent Lab or Home root, or beside them on the canvas.
    Transform* drawer = L::FindFirstByPath({"Canvas/" + std::string(ScentInfoDrawerName)});
    // The first hit wins in the order Scent Lab, Home, canvas drawer. If a modal of the same name
    // existed under both roots, the one under Scent Lab would be bound.
    auto labHomeElseDrawer = [&](std::string_view name) {
        for (Transform* root : {lab, home, drawer})
            if (Transform* found = L::FindDeepExact(root, name)) return Node(found);
        return static_cast<GameObject*>(nullptr);
    };
    scentLabScentDetailModal = labHomeElseDrawer("Mobile Drawer Modal Scent Detail");
    scentLabDialogUnchecked = labHomeElseDrawer("Dialog Mobile Modal Check Unchec");
    scentLabDialogChecked = labHomeElseDrawer("Dialog Mobile Modal Check Checke");
    // The controller is looked up from the modal through its ancestors, so it may sit on the
    // drawer that holds the modal.
    scentInfoModal = scentLabScentDetailModal
                         ? scentLabScentDetailModal->GetComponentInParent<views::ScentLabScentInfoModalController>()
                         : nullptr;
    // Depends on cassetteModal, which was bound above; with no modal it leaves the panel null.
    ResolveMobileCassetteGaugePanel();
    // The hero picture lives under Home; the built pages take their device picture from it.
    heroImageRect = Rect(L::FindDeepContains(home, "img - Visual DeviceHero"));
}

// The onboarding pages of later builders stay empty when the scene lacks them.
void MainMobileFlowController::ResolvePages() {
    // Fills the pages table from the rows. An object already in the scene is preferred, and a
    // row's builder runs only when the scene has none and the onboarding root exists. The slot is
    // written even when the result is null, which is what PageObject checks elsewhere can rely on
    // to pick another page.
    Transform* ble = Tr(bleRoot);
    for (const PageRow& row : MainMobilePageTable::Rows()) {
        // A row without an object name has nothing to search for, so its slot is not touched here.
        if (row.objectName.empty()) continue;
        GameObject* page = Node(L::FindDeepContains(ble, row.objectName));
        if (!page && row.build && ble) page = (this->*row.build)(Rect(ble));
        pages[static_cast<int>(row.page)] = page;
    }
    ApplyPairingFailureCopy();
    // The two prompt overlays take their names from the same table rows as their pages, so
    // renaming one means changing the row and not this line.
    permissionPromptOverlay = Node(L::FindDeepExact(ble, MainMobilePageTable::Row(Page::PermissionsPrompt).overlayName));
    notificationPromptOverlay = Node(L::FindDeepExact(ble, MainMobilePageTable::Row(Page::NotificationsPrompt).overlayName));
    permissions_.Bind();
}

// Many of these names end after 32 characters, as "btn - Button Navigate to Scent L" does, and
// must stay cut exactly so. The trailing space in "btn - Button Navigate to Browse " is the 32nd
// character and part of the name.
void MainMobileFlowController::ResolveButtons() {
    Transform* home = Tr(homeRoot);
    Transform* lab = Tr(scentLabRoot);
    deviceSelectorBtn = L::FindFirstButton(home, "btn - Button Device Selector");
    // The bell's name is tried first and the older settings name second. This is a provisional
    // choice: ResolveTopNavigationButtons replaces it later when the top bar's bell carries a
    // Button.
    deviceSettingsBtn = L::FindFirstButton(home, MobileTopNavigationNotificationButtonName);
    if (!deviceSettingsBtn) deviceSettingsBtn = L::FindFirstButton(home, MobileLegacyTopNavigationSettingsButtonName);
    cassetteExitBtn = L::FindFirstButton(home, "btn - Button Exit Modal");
    // Uses homeBackdrop from ResolveHomeAndScentLabObjects and may add a Button to it, unlike the
    // plain lookups around it.
    homeBackdropBtn = ResolveBackdropButton(homeBackdrop.Get());
    deviceScan_.Bind();
    homeHomeBtn = L::FindFirstButton(home, "btn - Button Navigate to Home");
    homeScentLabBtn = L::FindFirstButton(home, "btn - Button Navigate to Scent L");
    playDemoBtn = L::FindFirstButton(home, "btn - Play Demo");
    homeBrowseBtn = L::FindFirstButton(home, "btn - Button Navigate to Browse ");
    homeAppPreferencesBtn = L::FindFirstButton(home, "btn - Button Navigate to App Pre");
    scentLabHomeBtn = L::FindFirstButton(lab, "btn - Button Navigate to Home");
    scentLabScentLabBtn = L::FindFirstButton(lab, "btn - Button Navigate to Scent L");
    scentLabBrowseBtn = L::FindFirstButton(lab, "btn - Button Navigate to Browse ");
    scentLabAppPreferencesBtn = L::FindFirstButton(lab, "btn - Button Navigate to App Pre");
    // Page buttons are searched inside their own page, so ResolvePages must have filled the table
    // by now. Pages made by a row's builder are covered in the same way as designed ones.
    connectedOnwardsBtn = L::FindFirstButton(Tr(pages[int(Page::Connected)]), "btn - Onwards");
    welcomeProceedBtn = L::FindFirstButton(Tr(pages[int(Page::Welcome)]), "btn - Welcome Proceed");
    welcomeAssemblyGuideBtn = L::FindFirstButton(Tr(pages[int(Page::Welcome)]), "btn - Welcome Assembly Guide");
    firmware_.Bind();
    almostThereCalibrateBtn = L::FindFirstButton(Tr(pages[int(Page::AlmostThere)]), "btn - Almost There Calibrate");
    almostThereSkipBtn = L::FindFirstButton(Tr(pages[int(Page::AlmostThere)]), "btn - Almost There Skip");
    allDoneCalibrateBtn = L::FindFirstButton(Tr(pages[int(Page::AllDone)]), "btn - All Done Lets Go");
    assemblyGuide_.Bind(pages[int(Page::AssemblyGuide)].Get());
    allDoneSkipBtn = L::FindFirstButton(Tr(pages[int(Page::AllDone)]), "btn - All Done Skip");
    calibration_.Bind();
    naming_.Bind();
}

// The learn-more link opens the maker's news page.
void MainMobileFlowController::BindScentScienceLearnMoreLink() {
    // The link under Scent Lab is preferred, and Home is searched only when Scent Lab has none.
    Transform* link = L::FindDeepContains(Tr(scentLabRoot), "Link Learn More about Scent Scie");
    if (!link) link = L::FindDeepContains(Tr(homeRoot), "Link Learn More about Scent Scie");
    // Cleared before the early return, so binding again after the link has gone does not keep the
    // old opener.
    scentScienceLearnMoreLink = nullptr;
    if (!link) return;
    // An opener already on the link is reused, so a second binding reconfigures it and does not
    // stack another that would open the page twice.
    auto* opener = link->gameObject().GetComponent<views::OpenExternalUrlOnClick>();
    if (!opener) opener = link->gameObject().AddComponent<views::OpenExternalUrlOnClick>();
    // A URL set on the controller takes precedence, and an empty one selects the built-in news
    // page.
    opener->Configure(scentScienceLearnMoreUrl.empty() ? services::VirelExternalLinks::ScentScienceNewsUrl()
                                                       : scentScienceLearnMoreUrl,
                      true, 10);
    scentScienceLearnMoreLink = opener;
}

void MainMobileFlowController::ApplyTouchTargetPaddings() {
    ApplyDeviceSelectorTouchTargetPadding();
    ApplyCloseTouchTargetPadding();
    ApplyBackTouchTargetPadding();
    ApplyBottomNavigationTouchTargetPadding();
}

// Both lists are emptied before they are filled, so resolving twice does not double the entries
// and make one button appear under two indexes.
void MainMobileFlowController::ResolveButtonLists() {
    Transform* home = Tr(homeRoot);
    cassetteDetailButtons.clear();
    std::vector<ui::Button*> found;
    L::CollectButtons(home, "btn - Button See Cassette Detail", &found);
    for (auto* b : found) cassetteDetailButtons.emplace_back(b);
    homeIntensityButtons.clear();
    for (auto name : {"btn - Button Level 1 Scent Inten", "btn - Button Level 2 Scent Inten",
                      "btn - Button Level 3 Scent Inten", "btn - Button Level 4 Scent Inten"}) {
        // The scratch list is emptied for each name, which keeps one level's buttons from being
        // carried into the next. The result is grouped by level: with two buttons per level,
        // entries 0 and 1 are level 1 and entries 2 and 3 are level 2.
        found.clear();
        L::CollectButtons(home, name, &found);
        for (auto* b : found) homeIntensityButtons.emplace_back(b);
    }
}

void MainMobileFlowController::ResolveLayoutNodes() {
    Transform* home = Tr(homeRoot);
    homeContainerRect = Rect(L::FindDeepExact(home, "Container Mobile Home Screen"));
    // Has to precede the calls below, since the top navigation, the scroll views and the two cards
    // all take their rects from responsiveLayout_.
    responsiveLayout_.Bind();
    // The battery label and the two icons are assigned only when their object is found. A failed
    // lookup keeps the earlier value, whereas most other references here are overwritten with
    // null.
    if (Transform* battery = L::FindDeepContains(home, "Text Body Batter"))
        batteryLabel = battery->gameObject().GetComponent<ui::RichTextLabel>();
    if (Transform* icon = L::FindDeepExact(home, "Icon battery")) batteryIcon = icon->gameObject().GetComponent<ui::Image>();
    if (Transform* icon = L::FindDeepContains(home, "Icon bluetooth_connected"))
        connectionIcon = icon->gameObject().GetComponent<ui::Image>();
    ResolveTopNavigationButtons();
    ResolveScrollViews();
    bottomNavigationRect = Rect(L::FindDeepContains(home, "Navigation BottomNavigationMobil"));
    ApplyHomeScentIntensitySelectorVisibility();
    EnsureTopScentsController();
    ResolveDetailScrollViews();
}

// The top bars' left button, and their bell, which also serves as the device-settings button.
void MainMobileFlowController::ResolveTopNavigationButtons() {
    // The searches start at each bar's content rect, so a button of the same name elsewhere on the
    // screen, for instance in a modal, is not picked up.
    Transform* topNavigationContent = Tr(responsiveLayout_.topNavigationContentRect());
    Transform* labTopNavigationContent = Tr(responsiveLayout_.scentLabTopNavigationContentRect());
    topNavigationLeftButtonRect = Rect(L::FindDeepExact(topNavigationContent, "btn - Button Device Selector"));
    EnsureDeviceOverlayDismissLayer();
    topNavigationRightButtonRect = Rect(FindMobileTopNavigationNotificationButton(topNavigationContent));
    scentLabTopNavigationRightButtonRect = Rect(FindMobileTopNavigationNotificationButton(labTopNavigationContent));
    ConfigureMobileTopNavigationNotificationButton(topNavigationRightButtonRect.Get());
    ConfigureMobileTopNavigationNotificationButton(scentLabTopNavigationRightButtonRect.Get());
    // The bell in the bar takes over from whatever ResolveButtons had found. Without a Button
    // component on it the earlier choice stands.
    if (topNavigationRightButtonRect)
        if (auto* bell = topNavigationRightButtonRect->gameObject().GetComponent<ui::Button>()) deviceSettingsBtn = bell;
}

// A scroll rect is bound only when the layout knows the view, and the configuring calls run even
// if it is null.
void MainMobileFlowController::ResolveScrollViews() {
    ui::RectTransform* homeScroll = responsiveLayout_.homeScrollRect();
    ui::RectTransform* labScroll = responsiveLayout_.scentLabScrollRect();
    homeContentScrollRect = homeScroll ? homeScroll->gameObject().GetComponent<ui::ScrollRect>() : nullptr;
    scentLabContentScrollRect = labScroll ? labScroll->gameObject().GetComponent<ui::ScrollRect>() : nullptr;
    homeScrollContentRootRect = Rect(L::FindDeepExact(Tr(homeScroll), "Content Mobile Home Screen"));
    ConfigureHomeScrollRect();
    EnsureScrollGestureSurface(homeScroll);
    EnsureScrollGestureSurface(labScroll);
}

// Both drawers are handled alike: the view is searched by its designed name, and failing that any
// ScrollRect below the modal is taken. The true argument includes inactive children, which matters
// because a closed drawer is inactive while this runs.
void MainMobileFlowController::ResolveDetailScrollViews() {
    Transform* cassetteScroll = L::FindDeepExact(Tr(cassetteModal), "scroll - ScrollView");
    cassetteDetailsScrollRect = cassetteScroll ? cassetteScroll->gameObject().GetComponent<ui::ScrollRect>() : nullptr;
    // The shipped drawer's scroll view carries a name of its own.
    if (!cassetteDetailsScrollRect && cassetteModal)
        cassetteDetailsScrollRect = cassetteModal->GetComponentInChildren<ui::ScrollRect>(true);
    ConfigureCassetteDetailsScrollRect();
    Transform* detail = Tr(scentLabScentDetailModal);
    // The exact name is tried before the partial one, so that a longer name sharing this beginning
    // wins only when there is no precise match.
    Transform* scentScroll = L::FindDeepExact(detail, "scroll - ScrollView Mobile Scent");
    if (!scentScroll) scentScroll = L::FindDeepContains(detail, "scroll - ScrollView Mobile Scent");
    scentDetailsScrollRect = scentScroll ? scentScroll->gameObject().GetComponent<ui::ScrollRect>() : nullptr;
    // The shipped drawer's scroll view carries a name of its own.
    if (!scentDetailsScrollRect && detail)
        scentDetailsScrollRect = detail->gameObject().GetComponentInChildren<ui::ScrollRect>(true);
    ConfigureScentDetailsScrollRect();
}

// The backdrop catches taps with its own image and no visual response.
ui::Button* MainMobileFlowController::ResolveBackdropButton(GameObject* backdrop) {
    if (!backdrop) return nullptr;
    auto* image = backdrop->GetComponent<ui::Image>();
    // Without a raycast target the backdrop would receive no taps, and its button would never
    // fire.
    if (image) image->raycastTarget = true;
    // A Button already present is reused, which keeps its listeners and avoids a second one when
    // binding runs again.
    auto* button = backdrop->GetComponent<ui::Button>();
    if (!button) button = backdrop->AddComponent<ui::Button>();
    if (image) button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::None;
    return button;
}

void MainMobileFlowController::ApplyHomeScentIntensitySelectorVisibility() {
    // The state is compared first, so SetActive is called only when the card's visibility really
    // changes.
    ui::RectTransform* card = responsiveLayout_.scentIntensityCardRect();
    if (card && card->gameObject().activeSelf() != showHomeScentIntensitySelector)
        card->gameObject().SetActive(showHomeScentIntensitySelector);
}

void MainMobileFlowController::EnsureTopScentsController() {
    // Reset first so that a layout without the card leaves no reference to an earlier controller.
    // With a card, the controller is reused or added and its list is refreshed on every binding.
    topScentsController = nullptr;
    ui::RectTransform* cardRect = responsiveLayout_.topScentsCardRect();
    if (!cardRect) return;
    auto& card = cardRect->gameObject();
    auto* top = card.GetComponent<views::TopScentsController>();
    if (!top) top = card.AddComponent<views::TopScentsController>();
    topScentsController = top;
    top->RefreshTopScents();
}

void MainMobileFlowController::DisableNonInteractiveTextRaycasts(Transform* root) {
    if (!root) return;
    // A label that a button or other selectable uses as its graphic keeps its raycast target,
    // because that label may be the control's only tappable surface. Inactive labels are included,
    // so pages that open later are treated as well.
    for (auto* label : root->gameObject().GetComponentsInChildren<ui::Label>(true))
        if (label->raycastTarget && !L::IsGraphicReferencedBySelectable(label)) label->raycastTarget = false;
}

void MainMobileFlowController::ResolveMobileCassetteGaugePanel() {
    // Null unless both the modal and its list are found. The list is matched by its exact name and
    // then by a shorter part of it, and the mobile defaults are applied to a designed panel as
    // well as to an added one.
    cassetteGaugePanel = nullptr;
    if (!cassetteModal) return;
    Transform* list = L::FindDeepExact(Tr(cassetteModal), "Content Mobile Details List of S");
    if (!list) list = L::FindDeepContains(Tr(cassetteModal), "Content Mobile Details List of");
    if (!list) return;
    auto* panel = list->gameObject().GetComponent<views::CassetteGaugePanelController>();
    if (!panel) panel = list->gameObject().AddComponent<views::CassetteGaugePanelController>();
    panel->ConfigureMobileRuntimeDefaults();
    cassetteGaugePanel = panel;
}

}  // namespace virel::mobile
