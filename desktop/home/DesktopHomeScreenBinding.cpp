// The home screen's binding: references by path and by name, the runtime objects it adds (borders,
// bell, unread dot, dismiss layer), the button wiring and the vector bell.
#include <cfloat>
#include <cmath>

#include "desktop/home/DesktopHomeScreenController.h"
#include "desktop/home/DesktopMainMenuTabsController.h"
#include "mobile/pages/MobileUiKit.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"

namespace virel::desktop {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using Home = DesktopHomeScreenController;
namespace text = engine::text;

const Color Home::TopRightButtonTextColor{0x3F / 255.0f, 0x43 / 255.0f, 0x54 / 255.0f, 1};
const Color Home::NotificationButtonBorderColor{0xC2 / 255.0f, 0xAD / 255.0f, 0xFF / 255.0f, 1};
const Color Home::NotificationIconTileColor{0xEF / 255.0f, 0xEA / 255.0f, 0xFF / 255.0f, 1};
const Color Home::NotificationIconButtonBorderColor{0xB6 / 255.0f, 0x9C / 255.0f, 0xFF / 255.0f, 1};
const Color Home::NotificationIconColor{0x3F / 255.0f, 0x43 / 255.0f, 0x54 / 255.0f, 1};
const Color Home::NotificationUnreadIndicatorColor{0xE1 / 255.0f, 0x2D / 255.0f, 0x2D / 255.0f, 1};

namespace {

constexpr float kHitAlpha = 0.001f;

GameObject* At(GameObject& root, std::string_view path) {
    if (path.empty()) return nullptr;
    engine::Transform* found = root.transform().Find(path);
    return found ? &found->gameObject() : nullptr;
}

GameObject* DirectChild(GameObject& parent, std::string_view name) {
    for (int i = 0; i < parent.transform().childCount(); ++i)
        if (GameObject& child = parent.transform().GetChild(i)->gameObject(); child.name() == name) return &child;
    return nullptr;
}

template <class T>
T* Ensure(GameObject& go) {
    T* component = go.GetComponent<T>();
    return component ? component : go.AddComponent<T>();
}

ui::Button* EnsureButton(GameObject& go) { return Ensure<ui::Button>(go); }

// Every descendant (root excluded) with exactly this name, depth first.
std::vector<GameObject*> AllNamed(GameObject& root, std::string_view name) {
    std::vector<GameObject*> found;
    root.VisitSubtree(true, [&](GameObject& go) {
        if (&go != &root && go.name() == name) found.push_back(&go);
        return true;
    });
    return found;
}

template <class T>
std::vector<engine::Ref<T>> ComponentsNamed(GameObject& root, std::string_view name) {
    std::vector<engine::Ref<T>> found;
    root.VisitSubtree(true, [&](GameObject& go) {
        if (go.name() == name)
            if (T* c = go.GetComponent<T>()) found.emplace_back(c);
        return true;
    });
    return found;
}

GameObject* FirstContaining(GameObject& root, std::string_view fragment) {
    GameObject* found = nullptr;
    root.VisitSubtree(true, [&](GameObject& go) {
        if (&go != &root && text::ContainsIgnoreCase(go.name(), fragment)) found = &go;
        return found == nullptr;
    });
    return found;
}

template <class T>
T* FirstBelow(GameObject& root, bool includeRoot = true) {
    T* found = nullptr;
    root.VisitSubtree(true, [&](GameObject& go) {
        if (includeRoot || &go != &root) found = go.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

// An invisible hit area: white at alpha 0.001 that still catches the pointer.
ui::Image* MakeHitImage(GameObject& go) {
    auto* image = Ensure<ui::Image>(go);
    image->color = Color(1, 1, 1, kHitAlpha);
    image->raycastTarget = true;
    return image;
}

void DisableOutline(GameObject& go) {
    if (auto* outline = go.GetComponent<ui::Outline>()) outline->SetEnabled(false);
}

// A child that ignores layout and stretches over its parent, inset 0.5 on every side.
GameObject* EnsureStretchedChild(GameObject& parent, std::string_view name) {
    GameObject* child = DirectChild(parent, name);
    if (!child) child = &ui::RectTransform::Create(std::string(name), ui::RectTransform::Of(parent))->gameObject();
    ui::RectTransform* rect = ui::RectTransform::Of(*child);
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->SetOffsetMin({0.5f, 0.5f});
    rect->SetOffsetMax({-0.5f, -0.5f});
    child->transform().localRotation = engine::Quaternion::identity;
    child->transform().localScale = {1, 1, 1};
    Ensure<ui::LayoutElement>(*child)->ignore = true;
    return child;
}

ui::RoundedImage* StyleBorder(GameObject& go, float radius, Color fill, Color outline) {
    auto* image = Ensure<ui::RoundedImage>(go);
    image->shape = ui::RoundedImage::Shape::RoundedRectangle;
    image->SetAllRadii(radius);
    image->softEdge = 0.5f;
    image->color = fill;
    image->outlineColor = outline;
    image->outlineWidth = 1;
    image->raycastTarget = false;
    return image;
}

void Rebuild(ui::Button* button) {
    if (!button) return;
    if (ui::RectTransform* rect = ui::RectTransform::Of(button->gameObject()))
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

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
    if (!found) found = FirstBelow<DesktopMainMenuTabsController>(gameObject(), false);
    if (!found) found = engine::FindObjectOfType<DesktopMainMenuTabsController>(true);
    tabs_ = found;
    return found;
}

void Home::ResolveReferences() {
    GameObject& home = gameObject();
    if (!deviceSelectionOverlay_) deviceSelectionOverlay_ = At(home, deviceSelectionOverlayPath);
    if (!desktopOverlay_) desktopOverlay_ = At(home, desktopOverlayPath);
    if (!cassetteModal_) cassetteModal_ = At(home, cassetteModalPath);
    if (!scentModal_) scentModal_ = At(home, scentModalPath);
    if (!homeScentIntensitySelector_) homeScentIntensitySelector_ = At(home, homeScentIntensitySelectorPath);
    if (!currentDeviceButton_)
        if (GameObject* go = At(home, currentDeviceButtonPath)) currentDeviceButton_ = go->GetComponent<ui::Button>();
    if (!topRightButton_)
        if (GameObject* go = At(home, deviceSettingsButtonPath)) topRightButton_ = go->GetComponent<ui::Button>();
    if (!bellButton_)
        if (GameObject* go = At(home, deviceSettingsButtonPath + "/" + deviceSettingsIconButtonName))
            bellButton_ = go->GetComponent<ui::Button>();
    if (!scentInfoModal_) scentInfoModal_ = home.GetComponent<views::ScentLabScentInfoModalController>();

    if (!scentScienceLearnMoreButton_)
        if (GameObject* go = At(home, scentScienceLearnMorePath)) scentScienceLearnMoreButton_ = EnsureButton(*go);
    if (!odorframeFooterButton_) {
        GameObject* go = At(home, odorframeFooterPath);
        if (!go) go = At(home, DefaultOdorframeFooterPath);
        if (go) odorframeFooterButton_ = EnsureButton(*go);
    }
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
    if (GameObject* labRight = At(home, scentLabRightColumnRootPath)) {
        for (GameObject* go : AllNamed(*labRight, "btn - Button Cassette info")) cassetteDetailButtons_.emplace_back(EnsureButton(*go));
        if (!scentScienceLearnMoreButton_)
            if (GameObject* link = FirstContaining(*labRight, "Link Learn More about Scent Scie")) {
                ui::Image* image = MakeHitImage(*link);
                image->raycastPadding = {-10, -10, -10, -10};
                ui::Button* button = EnsureButton(*link);
                button->transition = ui::Selectable::Transition::None;
                button->navigation = ui::Selectable::NavigationMode::None;
                button->targetGraphic = image;
                scentScienceLearnMoreButton_ = button;
            }
    }

    deviceSelectButtons_.clear();
    addDeviceButtons_.clear();
    if (GameObject* overlay = deviceSelectionOverlay_.Get())
        for (ui::Button* button : overlay->GetComponentsInChildren<ui::Button>(true))
            (IsAddDeviceButton(*button) ? addDeviceButtons_ : deviceSelectButtons_).emplace_back(button);

    deviceNameLabels_.clear();
    batteryLabels_.clear();
    readinessLabels_.clear();
    transportIcons_.clear();
    statusLabels_.clear();
    ResolveDisplayLists();

    GameObject& sceneRoot = transform().root()->gameObject();
    connectionStatusButtons_.clear();
    std::vector<GameObject*> hits = AllNamed(sceneRoot, connectionStatusName);
    for (GameObject* go : AllNamed(sceneRoot, gameLinkStatusName)) hits.push_back(go);
    for (GameObject* go : hits) {
        ui::Button* button = EnsureButton(*go);
        button->targetGraphic = MakeHitImage(*go);
        connectionStatusButtons_.emplace_back(button);
    }
    contactSupportButtons_.clear();
    for (GameObject* go : AllNamed(sceneRoot, ContactSupportButtonName)) contactSupportButtons_.emplace_back(EnsureButton(*go));
}

void Home::ResolveDisplayLists() {
    GameObject& home = gameObject();
    if (deviceNameLabels_.empty()) {
        for (auto& l : ComponentsNamed<ui::Label>(home, ConnectedDeviceLabelNameDevi)) deviceNameLabels_.push_back(l);
        for (auto& l : ComponentsNamed<ui::Label>(home, ConnectedDeviceLabelNameVire)) deviceNameLabels_.push_back(l);
    }
    if (batteryLabels_.empty()) batteryLabels_ = ComponentsNamed<ui::Label>(home, batteryPercentLabelName);
    if (readinessLabels_.empty()) readinessLabels_ = ComponentsNamed<ui::Label>(home, ReadinessLabelName);
    if (transportIcons_.empty()) {
        transportIcons_ = ComponentsNamed<ui::Image>(home, ConnectedTransportIconName);
        if (!bleConnectedSprite)
            for (auto& icon : transportIcons_)
                if (icon->sprite) {
                    bleConnectedSprite = icon->sprite;
                    break;
                }
    }
    if (statusLabels_.empty()) statusLabels_ = ComponentsNamed<ui::Label>(home, connectionStatusLabelName);
}

bool Home::IsAddDeviceButton(const ui::Button& button) const {
    auto holdsAdd = [](std::string_view value) {
        return !text::IsBlank(value) && text::ContainsIgnoreCase(value, "Add") &&
               (text::ContainsIgnoreCase(value, "Device") || text::ContainsIgnoreCase(value, "Virel"));
    };
    GameObject& go = button.gameObject();
    if (go.name() == deviceSelectionAddButtonName || holdsAdd(go.name())) return true;
    // Rich and plain labels share one type here, so the first text is the first label of either kind.
    ui::Label* label = FirstBelow<ui::Label>(go);
    return label && holdsAdd(label->text);
}

GameObject* Home::Chevron() const {
    ui::Button* button = currentDeviceButton_.Get();
    if (!button) return nullptr;
    GameObject* chevron = FirstContaining(button->gameObject(), CurrentDeviceChevronNameFragment);
    return chevron ? chevron : FirstContaining(button->gameObject(), "chevron");
}

// ---- runtime objects ----

void Home::EnsureTopNavigationBorder(ui::Button* button, std::string_view name) {
    if (!button) return;
    GameObject& go = button->gameObject();
    DisableOutline(go);
    GameObject* border = EnsureStretchedChild(go, name);
    StyleBorder(*border, 4, Color::white, NotificationButtonBorderColor);
    border->transform().SetAsFirstSibling();
    if (button == currentDeviceButton_.Get()) Rebuild(button);
}

void Home::ConvertTopRightButton() {
    ui::Button* button = topRightButton_.Get();
    if (!button) return;
    GameObject& go = button->gameObject();
    go.SetName(std::string(NotificationsButtonName));
    if (ui::RectTransform* rect = ui::RectTransform::Of(go)) {
        if (auto* fitter = go.GetComponent<ui::ContentSizeFitter>())
            fitter->horizontalFit = ui::ContentSizeFitter::FitMode::Unconstrained;
        const float height = std::abs(rect->sizeDelta.y) < 0.001f ? 48 : rect->sizeDelta.y;
        rect->sizeDelta = {154, height};
        rect->anchoredPosition = {1051, rect->anchoredPosition.y};
        EnsureTopNavigationBorder(button, NotificationButtonBorderName);
    }
    ui::Label* label = nullptr;
    ui::Label* first = nullptr;
    go.VisitSubtree(true, [&](GameObject& below) {
        if (auto* l = below.GetComponent<ui::Label>()) {
            if (!first) first = l;
            if (l->text == "Device Settings" || l->text == TopRightNotificationsLabel) label = l;
        }
        return label == nullptr;
    });
    if (!label) label = first;
    if (label) {
        label->text = std::string(TopRightNotificationsLabel);
        label->color = TopRightButtonTextColor;
        label->fontSize = 14;
        label->fontStyle = ui::FontStyle::Normal;
        label->enableAutoSizing = false;
        label->overflowMode = ui::TextOverflow::Overflow;
        label->alignment = ui::TextAlignment::MidlineLeft;
    }
    ConvertBellButton();
    Rebuild(button);
}

void Home::ConvertBellButton() {
    ui::Button* bell = bellButton_.Get();
    if (!bell) return;
    GameObject& go = bell->gameObject();
    go.SetName(std::string(NotificationBellButtonName));
    if (auto* group = go.GetComponent<ui::HorizontalLayoutGroup>()) group->SetEnabled(false);
    if (auto* fitter = go.GetComponent<ui::ContentSizeFitter>()) fitter->SetEnabled(false);
    if (ui::RectTransform* rect = ui::RectTransform::Of(go)) rect->sizeDelta = {32, 32};
    auto* element = Ensure<ui::LayoutElement>(go);
    element->minWidthValue = element->preferredWidthValue = 32;
    element->minHeightValue = element->preferredHeightValue = 32;

    GameObject* icon = DirectChild(go, NotificationBellIconName);
    if (!icon) icon = &ui::RectTransform::Create(std::string(NotificationBellIconName), ui::RectTransform::Of(go))->gameObject();
    ui::RectTransform* iconRect = ui::RectTransform::Of(*icon);
    iconRect->anchorMin = iconRect->anchorMax = iconRect->pivot = {0.5f, 0.5f};
    iconRect->anchoredPosition = {0, 0};
    iconRect->sizeDelta = {24, 24};
    for (int i = 0; i < go.transform().childCount(); ++i) {
        GameObject& child = go.transform().GetChild(i)->gameObject();
        if (&child != icon && child.name() != NotificationUnreadIndicatorName && child.activeSelf()) child.SetActive(false);
    }
    ui::Graphic* drawn = nullptr;
    if (std::shared_ptr<ui::Sprite> sprite = ui::Sprite::LoadResource(NotificationBellSpriteResourcePath)) {
        if (auto* vector = icon->GetComponent<BellIconGraphic>()) vector->SetEnabled(false);
        auto* image = Ensure<ui::Image>(*icon);
        image->SetEnabled(true);
        image->sprite = sprite;
        image->type = ui::Image::Type::Simple;
        image->preserveAspect = true;
        drawn = image;
    } else {
        if (auto* image = icon->GetComponent<ui::Image>()) image->SetEnabled(false);
        auto* vector = Ensure<BellIconGraphic>(*icon);
        vector->SetEnabled(true);
        drawn = vector;
    }
    drawn->color = NotificationIconColor;
    drawn->raycastTarget = false;
    if (!icon->activeSelf()) icon->SetActive(true);

    DisableOutline(go);
    GameObject* border = EnsureStretchedChild(go, NotificationIconButtonBorderName);
    ui::RoundedImage* tile = StyleBorder(*border, 2, NotificationIconTileColor, NotificationIconButtonBorderColor);
    if (!border->activeSelf()) border->SetActive(true);
    border->transform().SetAsFirstSibling();
    if (auto* own = go.GetComponent<ui::Graphic>()) own->color.a = 0;
    bell->targetGraphic = tile;
    EnsureUnreadIndicator();
}

void Home::EnsureUnreadIndicator() {
    ui::Button* bell = bellButton_.Get();
    if (!bell) return;
    GameObject& go = bell->gameObject();
    GameObject* dot = DirectChild(go, NotificationUnreadIndicatorName);
    if (!dot) dot = &ui::RectTransform::Create(std::string(NotificationUnreadIndicatorName), ui::RectTransform::Of(go))->gameObject();
    auto* image = Ensure<ui::RoundedImage>(*dot);
    image->shape = ui::RoundedImage::Shape::Circle;
    image->softEdge = 0.5f;
    image->color = NotificationUnreadIndicatorColor;
    image->raycastTarget = false;
    ui::RectTransform* rect = ui::RectTransform::Of(*dot);
    rect->anchorMin = rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = NotificationUnreadIndicatorOffset;
    rect->sizeDelta = {NotificationUnreadIndicatorSize, NotificationUnreadIndicatorSize};
    dot->transform().localRotation = engine::Quaternion::identity;
    dot->transform().localScale = {1, 1, 1};
    dot->transform().SetAsLastSibling();
    unreadIndicator_ = dot;
    RefreshUnreadIndicator();
}

void Home::EnsureDismissLayer() {
    GameObject* overlay = deviceSelectionOverlay_.Get();
    if (!overlay || !overlay->transform().parent()) return;
    GameObject& parent = overlay->transform().parent()->gameObject();
    if (!dismissLayer_) dismissLayer_ = DirectChild(parent, DismissLayerName);
    if (dismissLayer_) return;
    ui::RectTransform* rect = ui::RectTransform::Create(std::string(DismissLayerName), ui::RectTransform::Of(parent));
    GameObject& layer = rect->gameObject();
    layer.transform().SetSiblingIndex(overlay->transform().GetSiblingIndex());
    rect->Stretch();
    ui::Image* image = MakeHitImage(layer);
    auto* button = layer.AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::None;
    button->targetGraphic = image;
    button->onClick.Add(*this, [this] { HideDeviceSelectionOverlay(); });
    layer.SetActive(false);
    dismissLayer_ = &layer;
}

void Home::WireButtons() {
    wiredClicks_.Clear();
    auto wire = [this](ui::Button* button, std::function<void()> handler) {
        if (button) wiredClicks_.Add(button->onClick.Subscribe(*this, std::move(handler)));
    };
    wire(currentDeviceButton_.Get(), [this] { ToggleDeviceSelectionOverlay(); });
    wire(topRightButton_.Get(), [this] { HandleNotificationsClicked(); });
    wire(bellButton_.Get(), [this] { HandleNotificationsClicked(); });
    if (ui::Button* link = scentScienceLearnMoreButton_.Get()) {
        if (!link->targetGraphic) link->targetGraphic = FirstBelow<ui::Graphic>(link->gameObject());
        wire(link, [this] { HandleScentScienceLearnMoreClicked(); });
    }
    if (ui::Button* footer = odorframeFooterButton_.Get()) {
        if (!footer->targetGraphic) footer->targetGraphic = FirstBelow<ui::Graphic>(footer->gameObject());
        footer->transition = ui::Selectable::Transition::None;
        wire(footer, [this] { HandleOdorframeFooterClicked(); });
    }
    for (auto& b : cassetteDetailButtons_) wire(b.Get(), [this] { ShowCassetteModal(); });
    for (auto& b : scentInfoButtons_) wire(b.Get(), [this] { ShowScentModal(); });
    for (auto& b : deviceSelectButtons_) wire(b.Get(), [this] { HideDeviceSelectionOverlay(); });
    for (auto& b : addDeviceButtons_) wire(b.Get(), [this] { HandleAddNewDeviceClicked(); });
    for (auto& b : connectionStatusButtons_) wire(b.Get(), [this] { HandleConnectionStatusClicked(); });
    for (auto& b : contactSupportButtons_) wire(b.Get(), [this] { HandleContactSupportClicked(); });
    for (std::string_view path : {"Modal Actions Cassette Gauge Inf/Container Casette Gauge Info/Content Header/btn - Button Icon Close",
                                  "Modal Actions Scent Category Inf/Container Scent Category Info an/Content Header/Button Icon Close"})
        if (GameObject* go = At(gameObject(), path)) wire(EnsureButton(*go), [this] { HideModals(); });
    if (GameObject* dim = desktopOverlay_.Get())
        if (auto* button = dim->GetComponent<ui::Button>()) wire(button, [this] { HandleDesktopOverlayPressed(); });
}

}  // namespace virel::desktop
