/*
 * Builds the view's root and its three pages, switches between them and keeps their texts current.
 * The constructor measures the width before building, because the page builders take their
 * positions from it, and leaves the view hidden. SetVisible activates the wanted page and calls
 * Refresh, which reads the connection, device status and preferences and hands them to the
 * refreshers. The firmware setters store their state first and then refresh; where the layout
 * depends on that state, they rebuild the Device Settings content in between. The primitives in
 * the middle place elements by their top left corner, with y growing downwards.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "firmware/release/QimUploadManager.h"
#include "link/connection/ConnectionManager.h"
#include "mobile/flow/MobileSceneLookup.h"
#include "mobile/pages/MobileUiKit.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Application.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"
#include "services/links/VirelExternalLinks.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {

using View = MainMobileFlowController::MobilePreferencesRuntimeView;
using engine::text::Trim;

namespace {

// Icons by name, shared by all instances of the view. The transparent comparator lets a
// string_view be looked up without making a string of it.
std::map<std::string, std::shared_ptr<ui::Sprite>, std::less<>> g_iconCache;
// Registers the clearing of the cache with StaticReset, so sprites loaded before a reset are not
// handed out after it.
const bool g_iconCacheReset = engine::StaticReset::Register([] { g_iconCache.clear(); });

}  // namespace

// ---- construction ----

View::MobilePreferencesRuntimeView(MainMobileFlowController& owner, Transform* parent)
    : owner_(&owner), ownerRef_(&owner) {
    auto* parentRect = parent ? ui::RectTransform::Of(parent->gameObject()) : nullptr;
    root_ = NewRect(std::string(RootName), parentRect);
    MobileUiKit::StretchToFill(root_.Get());
    ConfigureRuntimeRootLayout(root_.Get());
    root_->transform().SetAsLastSibling();
    auto page = [&](const char* name) {
        auto* rect = NewRect(name, root_.Get());
        MobileUiKit::StretchToFill(rect);
        return rect;
    };
    mainPage_ = page("Mobile Preferences Main");
    devicePage_ = page("Mobile Device Settings");
    appPage_ = page("Mobile App Preferences");
    // These three values must be set before the Build calls below, which place their elements from
    // them. The lane is centred: a page 400 wide with a lane of 350 gets a left edge of 25.
    pageWidth_ = ResolveFullScreenLocalWidth(root_.Get());
    contentWidth_ = ResolveContentLaneWidth(pageWidth_);
    contentLeft_ = (pageWidth_ - contentWidth_) / 2;
    mainScrollRect_ = BuildMainPage();
    deviceScrollRect_ = BuildDeviceSettingsPage();
    appScrollRect_ = BuildAppPreferencesPage();
    // Hides the root and returns before any refresh, so no live texts are fetched until the view
    // is first shown.
    SetVisible(false, false, false, false);
}

// ---- layout functions ----

float View::ResolveContentLaneWidth(float width) {
    // A width below the design's is treated as the design width, so the ratios below scale the
    // layout up but not down.
    const float w = std::max(width, PageWidth);
    const float inset = w * ContentSideInset / PageWidth;
    // The side inset grows with the page but is kept between 12 and 24 on each side, and `doubled`
    // is the sum of both sides: an inset of 10 gives 24, 18 gives 36 and 30 gives 48.
    const float doubled = inset < 12 ? 24 : 2 * std::min(inset, 24.0f);
    // The lane is the smaller of the design's share of the width and what the side insets leave
    // over.
    const float lane = std::min(w * DesignContentWidth / PageWidth, w - doubled);
    // The minimum is applied last and so wins over the insets.
    return lane < MinimumContentWidth ? MinimumContentWidth : std::min(lane, w);
}

namespace {

ui::Canvas* CanvasAbove(const ui::RectTransform* rect) {
    return rect ? rect->gameObject().GetComponentInParent<ui::Canvas>() : nullptr;
}

}  // namespace

float View::ResolveFullScreenLocalWidth(const ui::RectTransform* rect) {
    // Asked every frame: each rectangle is worked out once (each asks its parents for theirs).
    float width = rect ? rect->rect().width : 0;
    // Before layout has run, the rectangle may have no usable width. Written as a negation, the
    // test also catches NaN. The parent's width is tried next, then the screen's.
    if (!(width > 1)) {
        const auto* parent =
            rect && rect->transform().parent() ? ui::RectTransform::Of(rect->transform().parent()->gameObject()) : nullptr;
        const float parentWidth = parent ? parent->rect().width : 0;
        if (parentWidth > 1) {
            width = parentWidth;
        } else {
            auto* canvas = CanvasAbove(rect);
            // The screen is measured in pixels and has to be divided by the canvas scale: 1080
            // pixels at a scale of 2.7 give 400. A missing canvas or a scale of about zero falls
            // back to the design width, which avoids dividing by zero.
            width = !canvas || canvas->scaleFactor() <= FLT_MIN
                        ? PageWidth
                        : static_cast<float>(engine::Screen::Width()) / canvas->scaleFactor();
        }
    }
    return std::max(width, PageWidth);
}

// Takes the height from the screen and not from the rectangle, because ConfigureRuntimeRootLayout
// uses the answer to set that rectangle's height and would otherwise feed on its own result. 2160
// pixels at a scale of 2.7 give 800; the design height is the lower bound.
float View::ResolveFullScreenLocalHeight(const ui::RectTransform* rect) {
    auto* canvas = CanvasAbove(rect);
    if (!canvas || canvas->scaleFactor() <= FLT_MIN) return FigmaPreferencesFrameHeight;
    return std::max(FigmaPreferencesFrameHeight, static_cast<float>(engine::Screen::Height()) / canvas->scaleFactor());
}

// The height left between the top and bottom bars, held at 1 or more so that scroll views built
// from it have a positive size.
float View::LaidOutViewportHeight() const {
    return std::max(1.0f, ResolveFullScreenLocalHeight(root_.Get()) - SceneTopNavigationDesignHeight -
                              SceneBottomNavigationDesignHeight);
}

void View::ConfigureRuntimeRootLayout(ui::RectTransform* rect) const {
    if (!rect) return;
    // The layout element is reused when present, as SetVisible comes through here each time the
    // view is shown.
    auto* element = rect->gameObject().GetComponent<ui::LayoutElement>();
    if (!element) element = rect->gameObject().AddComponent<ui::LayoutElement>();
    // Inside the Home column the layout decides the height; until it has, the space between the bars.
    const float viewport = std::max(1.0f, ResolveFullScreenLocalHeight(rect) - SceneTopNavigationDesignHeight -
                                              SceneBottomNavigationDesignHeight);
    element->ignore = false;
    // The minimum does not exceed the space between the bars. With content of 600, a viewport of
    // 500 gives a minimum of 500, while a viewport of 700 gives a minimum of 600 and a preferred
    // height of 700.
    element->minHeightValue = std::min(viewport, MainPreferencesContentHeight);
    element->preferredHeightValue = viewport;
    element->flexibleHeightValue = 1;
}

void View::RefreshRuntimeRootLayout() { ConfigureRuntimeRootLayout(root_.Get()); }

// Does nothing unless both objects have the same parent, since a sibling index means something
// only within one parent's list of children.
void View::PlaceBefore(Transform* sibling) {
    if (!root_ || !sibling || root_->transform().parent() != sibling->parent()) return;
    root_->transform().SetSiblingIndex(sibling->GetSiblingIndex());
}

// Positions are fixed from pageWidth_ during construction, so another width calls for a new view.
// A difference of up to 1 is tolerated, which keeps rounding from triggering rebuilds.
bool View::NeedsRebuildForCurrentWidth() const {
    return root_ && std::abs(ResolveFullScreenLocalWidth(root_.Get()) - pageWidth_) > 1;
}

// Ends pending work before the objects it writes to go away. The routines run on the owner, not on
// the root, so destroying the root would not stop them.
void View::Dispose() {
    ResetActiveFeedbackSubmitForDisable();
    for (auto* slot : {&supportIdCopiedRoutine_, &appUpdateCheckRoutine_, &supportIdLoadRoutine_,
                       &supportIdCopyWaitRoutine_})
        StopOwnerRoutine(*slot);
    if (root_) {
        // Deactivating first takes the pages off the screen at once, whenever the destruction
        // itself takes effect.
        root_->gameObject().SetActive(false);
        MobileSceneLookup::DestroySceneObject(&root_->gameObject());
    }
    // With the root cleared, a second Dispose skips the destruction, and SetVisible, PlaceBefore
    // and NeedsRebuildForCurrentWidth do nothing.
    root_.Reset();
}

// The slot is emptied even when the owner is gone, so a stale handle cannot be stopped later.
void View::StopOwnerRoutine(engine::Coroutine& slot) {
    if (slot && ownerRef_) ownerRef_->StopCoroutine(slot);
    slot = {};
}

bool View::OwnerCanRun() const { return ownerRef_ && ownerRef_->isActiveAndEnabled(); }

// ---- status lines ----

void View::ShowMainStatus(std::string_view message) { SetText(mainStatusText_.Get(), message); }
void View::ShowDeviceStatus(std::string_view message) { SetText(deviceStatusText_.Get(), message); }

void View::ShowAppStatus(std::string_view message) {
    // A dismissal still pending belongs to an earlier message and could clear the new one, so it
    // is cancelled before the text changes.
    CancelFeedbackStatusDismissal();
    ++feedbackStatusRevision_;
    SetText(appStatusText_.Get(), message);
}

// A missing label is ignored, which lets the refreshers write to parts of a page that are not
// built at the moment. The text is taken as rich text, so callers escape what comes from a device
// or a release.
void View::SetText(ui::Label* label, std::string_view text) {
    if (label) label->text = std::string(text);
}

// ---- primitives ----

ui::RectTransform* View::NewRect(std::string name, ui::RectTransform* parent) const {
    return MobileUiKit::CreateUiRect(std::move(name), parent);
}

void View::SetTopLeft(ui::RectTransform* rect, float x, float y, float width, float height) {
    MobileUiKit::PositionTopLeft(rect, x, y, width, height);
}

ui::RectTransform* View::AddRoundedRect(ui::RectTransform* parent, std::string name, bool raycastTarget, float x,
                                        float y, float width, float height, Color colour, float radius) const {
    auto* rect = NewRect(std::move(name), parent);
    SetTopLeft(rect, x, y, width, height);
    MobileUiKit::AddRoundedRectImage(rect->gameObject(), colour, radius, raycastTarget);
    return rect;
}

ui::RectTransform* View::AddCard(ui::RectTransform* parent, std::string name, float x, float y, float width,
                                 float height, float radius) const {
    return AddRoundedRect(parent, std::move(name), false, x, y, width, height, SurfaceColor, radius);
}

// Works only on a rectangle that carries a RoundedImage, as those from AddRoundedRect do; on
// others it changes nothing.
void View::SetOutline(ui::RectTransform* rect, Color colour, float width) {
    if (!rect) return;
    if (auto* image = rect->gameObject().GetComponent<ui::RoundedImage>()) {
        image->outlineColor = colour;
        image->outlineWidth = width;
    }
}

// Makes a rectangle pressable and may be called again on the same one: it reuses the button and
// replaces its action. The result is null only for a null rectangle.
ui::Button* View::AddButton(ui::RectTransform* rect, std::function<void()> action) {
    if (!rect) return nullptr;
    auto* button = rect->gameObject().GetComponent<ui::Button>();
    if (!button) button = rect->gameObject().AddComponent<ui::Button>();
    ui::Graphic* graphic = rect->gameObject().GetComponent<ui::Graphic>();
    // A press is detected through a graphic. A bare rectangle, such as a row of the main page,
    // gets a fully transparent image for that purpose.
    if (!graphic) {
        auto* image = rect->gameObject().AddComponent<ui::Image>();
        image->color = Color(1, 1, 1, 0);
        graphic = image;
    }
    // Overrides the setting the graphic was made with. Cards are created deaf to touches and rely
    // on this line to become buttons.
    graphic->raycastTarget = true;
    button->targetGraphic = graphic;
    button->transition = ui::Selectable::Transition::None;
    // Without this, a second call would add its action to the first, and one press would run both.
    button->onClick.RemoveAll();
    if (action) button->onClick.Add(std::move(action));
    return button;
}

View::Label* View::AddText(ui::RectTransform* parent, std::string name, std::string_view text,
                           MobileTypographyWeight weight, float x, float y, float width, float height, float size,
                           Color colour) const {
    auto* label = MobileUiKit::CreateRuntimeText(owner_->TypographySettings(), std::move(name), parent, text, size,
                                                 ui::FontStyle::Normal, weight, colour);
    SetTopLeft(ui::RectTransform::Of(label->gameObject()), x, y, width, height);
    return label;
}

// Draws an icon in a rounded cell: the sprite centred and in its own proportions, or the fallback
// text when there is none. The sprite fills the cell unless spriteSize is given. Corner radius and
// fallback letter scale with the shorter side, so a cell of 40 gets a radius of 5 and a letter of
// 16.8.
ui::RectTransform* View::AddImageIcon(ui::RectTransform* parent, std::string name, std::shared_ptr<ui::Sprite> sprite,
                                      std::optional<Vector2> spriteSize, std::string_view fallbackText, float x,
                                      float y, float width, float height, Color fill, Color iconColour) const {
    auto* cell = AddRoundedRect(parent, std::move(name), false, x, y, width, height, fill,
                                std::min(width, height) * 0.125f);
    if (sprite) {
        auto* icon = NewRect("Icon", cell);
        icon->anchorMin = icon->anchorMax = icon->pivot = {0.5f, 0.5f};
        icon->anchoredPosition = {};
        icon->sizeDelta = spriteSize ? *spriteSize : Vector2(width, height);
        auto* image = icon->gameObject().AddComponent<ui::Image>();
        image->sprite = std::move(sprite);
        image->preserveAspect = true;
        image->color = iconColour;
        image->raycastTarget = false;
    } else {
        auto* label = MobileUiKit::CreateRuntimeText(owner_->TypographySettings(), "Text", cell, fallbackText,
                                                     std::min(width, height) * 0.42f, ui::FontStyle::Bold,
                                                     MobileTypographyWeight::SemiBold, iconColour);
        MobileUiKit::StretchToFill(ui::RectTransform::Of(label->gameObject()));
        label->alignment = ui::TextAlignment::Center;
        // The cell is small, so the text may spill over its edge instead of being wrapped or cut.
        label->wordWrapping = false;
        label->overflowMode = ui::TextOverflow::Overflow;
    }
    return cell;
}

// A chevron pointing right, turned by `degrees`: the scene's sprite when it has one, else drawn.
ui::Graphic* View::AddChevronIcon(ui::RectTransform* rect, float degrees, Color colour) const {
    // The rectangle turns about its pivot. Callers passing an angle other than 0 centre the pivot,
    // as the glyph would otherwise swing out of its place.
    rect->transform().localRotation = engine::Quaternion::Euler(0, 0, degrees);
    ui::Graphic* graphic = nullptr;
    if (auto sprite = ResolveChevronForwardSprite()) {
        auto* image = rect->gameObject().AddComponent<ui::Image>();
        image->sprite = sprite;
        image->preserveAspect = true;
        graphic = image;
    } else {
        graphic = MobileVectorIcons::AddChevronIconGraphic(rect->gameObject());
    }
    graphic->color = colour;
    // Touches pass through the glyph to the button beneath it.
    graphic->raycastTarget = false;
    return graphic;
}

ui::Graphic* View::AddChevron(ui::RectTransform* parent, float x, float y, Color colour) const {
    auto* rect = NewRect("Chevron", parent);
    SetTopLeft(rect, x, y, 16, 16);
    return AddChevronIcon(rect, 0, colour);
}

// The left-pointing glyph of a page's back button: the forward chevron turned round.
void View::AddBackGlyph(ui::RectTransform* button) const {
    auto* rect = NewRect("Back Chevron", button);
    // Anchored to the top left corner with a centred pivot, the glyph has its middle at 20 across
    // and 20 down, which is the centre of the 40 by 40 back button.
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {20, -20};
    rect->sizeDelta = {24, 24};
    AddChevronIcon(rect, 180, TextSecondaryColor);
}

// Takes the position of the label itself and makes it directly, so the owner's typography settings
// that AddText passes on play no part here.
View::Label* View::AddSectionLabel(ui::RectTransform* parent, float x, float y, std::string_view text) const {
    auto* rect = NewRect(std::string(text) + " Label", parent);
    SetTopLeft(rect, x, y, contentWidth_, 16);
    auto* label = rect->gameObject().AddComponent<Label>();
    label->text = std::string(text);
    label->fontSize = ui::type::Caption;
    label->fontStyle = ui::FontStyle::Bold;
    label->color = TextTertiaryColor;
    label->alignment = ui::TextAlignment::Left;
    label->wordWrapping = false;
    label->overflowMode = ui::TextOverflow::Ellipsis;
    label->raycastTarget = false;
    return label;
}

void View::AddAppSectionLabel(ui::RectTransform* parent, float y, std::string_view text) const {
    auto* rect = NewRect(std::string(text) + " Label", parent);
    // Here y is the top of the section and the label sits 28 below it, indented by 4.
    // AddSectionLabel, by contrast, is given the label's own y.
    SetTopLeft(rect, 4, y + 28, contentWidth_, 15);
    auto* label = rect->gameObject().AddComponent<Label>();
    label->text = std::string(text);
    label->fontSize = ui::type::Caption;
    label->color = TextTertiaryColor;
    label->alignment = ui::TextAlignment::Left;
    label->wordWrapping = false;
    label->overflowMode = ui::TextOverflow::Ellipsis;
    label->characterSpacing = 5.5f;
    label->raycastTarget = false;
}

void View::AddDisclosureChevron(ui::RectTransform* parent, float x, float y, Color colour, bool expanded) const {
    auto* rect = NewRect("Disclosure Chevron", parent);
    SetTopLeft(rect, x, y, 16, 16);
    // Moving the pivot to the centre changes what the anchored position refers to, so it is set
    // again to the middle of the 16 by 16 box: x = 300 and y = 16 give (308, -24). The sign flips
    // because anchored positions grow upwards.
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {x + 8, -(y + 8)};
    // The glyph points right when unturned, so 90 degrees point it up for an open card and -90
    // down for a closed one.
    AddChevronIcon(rect, expanded ? 90.0f : -90.0f, colour);
}

void View::AddFullWidthDivider(ui::RectTransform* parent, float y) const {
    auto* rect = NewRect("Divider", parent);
    SetTopLeft(rect, 0, y, contentWidth_, 1);
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->color = ControlBorderColor;
    image->raycastTarget = false;
}

// A page's scroll view: its top edge at y, its bottom edge on the page's bottom, so it always ends
// where the laid-out page ends.
ui::ScrollRect* View::AddScrollView(ui::RectTransform* parent, std::string name, float x, float y, float width,
                                    float height, float contentHeight) const {
    auto* rect = NewRect(std::move(name), parent);
    SetTopLeft(rect, x, y, width, height);
    // Stretches the view between the page's top and bottom, which replaces the height set just
    // above. With x = 25, y = 90 and a width of 350 the offsets are (25, 0) and (375, -90): the
    // top stays 90 below the page's top and the bottom follows the page.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 1};
    rect->SetOffsetMin({x, 0});
    rect->SetOffsetMax({x + width, -y});
    auto* surface = rect->gameObject().AddComponent<ui::Image>();
    // An invisible surface over the whole area, so a drag that starts between the elements still
    // scrolls.
    surface->color = Color(1, 1, 1, 0);
    surface->raycastTarget = true;
    auto* scroll = rect->gameObject().AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    scroll->inertia = true;
    scroll->scrollSensitivity = 24;
    auto* viewport = NewRect("Viewport", rect);
    MobileUiKit::StretchToFill(viewport);
    // Cuts off content that extends beyond the viewport; without it, scrolled content would be
    // drawn over the page header.
    viewport->gameObject().AddComponent<ui::RectMask>();
    auto* content = NewRect("Content", viewport);
    // The content keeps a height of its own, independent of the viewport. What exceeds the
    // viewport can be scrolled.
    SetTopLeft(content, 0, 0, width, contentHeight);
    scroll->viewport = viewport;
    scroll->content = content;
    return scroll;
}

void View::ClearChildren(ui::RectTransform* parent) {
    if (!parent) return;
    auto& t = parent->transform();
    // Goes backwards so that a child leaving the list does not shift the ones still to be visited.
    // Children are deactivated first, which takes them out of sight even if their destruction
    // comes later than the content built to replace them.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        auto& child = t.GetChild(i)->gameObject();
        child.SetActive(false);
        MobileSceneLookup::DestroySceneObject(&child);
    }
}

std::shared_ptr<ui::Sprite> View::LoadPreferencesIconSprite(std::string_view name) {
    (void)g_iconCacheReset;
    if (engine::text::IsBlank(name)) return nullptr;
    if (auto it = g_iconCache.find(name); it != g_iconCache.end()) return it->second;
    auto sprite = ui::Sprite::LoadResource(std::string(PreferencesIconResourcePrefix) + std::string(name));
    // A null sprite is stored as well, so a missing icon is not searched for again while the cache
    // lives; AddImageIcon then shows its fallback text.
    g_iconCache.emplace(std::string(name), sprite);
    return sprite;
}

std::shared_ptr<ui::Sprite> View::ResolveChevronForwardSprite() const { return owner_->ResolveChevronForwardSprite(); }

// Leaves the label as it is unless the owner has the typography switched on and the font is
// present. The font brings its own weight, so the style goes back to Normal.
void View::ApplyTitleFont(ui::Label* label) const {
    const auto font = owner_->TypographySettings().figmaMontserratSemiBoldFont;
    if (!label || !owner_->applyFigmaTypographyToRuntimeText || !font) return;
    label->font = font;
    label->fontStyle = ui::FontStyle::Normal;
}

void View::RestoreScroll(ui::ScrollRect* scroll, float position) {
    if (!scroll) return;
    // The position is a fraction of the scrollable length, so the layout must be current before it
    // is applied. Being a fraction, it does not keep the exact offset: 0.5 of 400 hidden units is
    // 200, and of 600 it is 300.
    ui::Canvas::ForceUpdateCanvases();
    scroll->SetVerticalNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
}

// ---- text rules ----

bool View::IsMeaningful(std::string_view value) {
    // Rejects the values that stand for "nothing known": blank text, "--" and "ERROR" in any case.
    // Only the whole trimmed text counts, so "Error 5" would pass.
    if (engine::text::IsBlank(value)) return false;
    const std::string trimmed = Trim(value);
    return !engine::text::EqualsIgnoreCase(trimmed, "ERROR") && trimmed != "--";
}

// The first usable name wins: the one in the device status, then the link's, then the saved
// connection's, and the product name last. Any of the three sources may be null, and the result is
// not blank as long as ProductName is not.
std::string View::ResolveDeviceName(const session::VirelPreferencesService* preferences,
                                    const Kyt::ConnectionManager* link, const session::DeviceStatus* status) {
    if (status && IsMeaningful(status->deviceName)) return Trim(status->deviceName);
    if (link) {
        const std::string name = link->GetDeviceName();
        if (IsMeaningful(name)) return Trim(name);
    }
    if (preferences) {
        const std::string saved = preferences->BuildSavedConnectionDisplayName();
        if (IsMeaningful(saved)) return Trim(saved);
    }
    return std::string(ProductName);
}

// A connection in any state other than SERIAL_STATE is reported as Bluetooth.
std::string View::ResolveTransportText(const Kyt::ConnectionManager* link) {
    if (!link || !link->isConnected) return "Not connected";
    return link->deviceState == Kyt::API::DeviceState::SERIAL_STATE ? "Serial" : "Bluetooth 5.0";
}

// Tells three cases apart: no saved connection, a saved one with a usable name, and a saved one
// whose name is blank or a placeholder.
std::string View::BuildDisconnectedDetail(const session::VirelPreferencesService* preferences) {
    if (!preferences || !preferences->HasSavedConnection()) return "No Virel connected";
    const std::string name = preferences->BuildSavedConnectionDisplayName();
    return IsMeaningful(name) ? "Last connection: " + Trim(name) : "Saved Virel available";
}

// Uses the service's check for version strings instead of IsMeaningful. The "--" returned
// otherwise is shown as it is on the main page, and RefreshFirmwareSummary takes it as no version.
std::string View::ResolveFirmwareText(const session::DeviceStatus* status) {
    if (status && session::VirelPreferencesService::IsValidFirmwareVersion(status->firmwareVersion))
        return Trim(status->firmwareVersion);
    return "--";
}

// A version still held in the status after the connection has ended is not shown.
std::string View::ResolveDeviceVersionText(const session::DeviceStatus* status, bool connected) {
    if (connected && status && IsMeaningful(status->deviceVersion)) return Trim(status->deviceVersion);
    return "Not reported";
}

std::string View::CleanReleaseDisplayText(std::string_view raw) {
    if (engine::text::IsBlank(raw)) return {};
    std::string text = Trim(raw);
    // Takes out the marker characters and keeps the words: "**Fixed** `BLE` drop" becomes "Fixed
    // BLE drop". Angle brackets go as single characters, so the name inside a tag stays as text.
    for (std::string_view markup : {"**", "__", "`", "<", ">"}) text = engine::text::Replace(text, markup, "");
    return text;
}

void View::OpenExternalUrl(const std::string& url, std::string_view label) {
    // A blank address is reported on the app status line and nothing is opened. The "Opening"
    // message appears only when TryOpenUrl returns true.
    if (engine::text::IsBlank(url)) {
        ShowAppStatus(std::string(label) + " is not linked yet.");
        return;
    }
    if (services::VirelExternalLinks::TryOpenUrl(url)) ShowAppStatus("Opening " + std::string(label) + "...");
}

// ---- visibility and refresh ----

void View::SetVisible(bool visible, bool deviceSettings, bool appPreferences, bool resetScroll) {
    if (!root_) return;
    // The state is compared before it is set, here and in `show`, so an object already in the
    // wanted state is not activated again.
    if (root_->gameObject().activeSelf() != visible) root_->gameObject().SetActive(visible);
    if (!visible) return;
    auto show = [](ui::RectTransform* page, bool shown) {
        if (page && page->gameObject().activeSelf() != shown) page->gameObject().SetActive(shown);
    };
    // The main page is shown when neither of the other two is asked for.
    show(mainPage_.Get(), !deviceSettings && !appPreferences);
    show(devicePage_.Get(), deviceSettings);
    show(appPage_.Get(), appPreferences);
    // Must come before Refresh: the rebuild makes new labels with placeholder texts, which Refresh
    // then fills.
    if (deviceSettings) RebuildDeviceSettingsContentPreservingScroll();
    Refresh();
    RefreshRuntimeRootLayout();
    if (!resetScroll) return;
    ui::ScrollRect* scroll = deviceSettings ? deviceScrollRect_.Get()
                             : appPreferences ? appScrollRect_.Get()
                                              : mainScrollRect_.Get();
    if (scroll) {
        // Any remaining inertia would carry the page away from the top again. The canvas update
        // makes the content height current before the position is set, and 1 means the top.
        scroll->StopMovement();
        ui::Canvas::ForceUpdateCanvases();
        scroll->SetVerticalNormalizedPosition(1);
    }
}

// Brings the texts of all three pages up to date from one reading of the connection and device
// status, so they agree with one another. It can run whether or not the device is connected: a
// missing link counts as not connected.
void View::Refresh() {
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    auto* status = session::DeviceStatus::instance();
    auto* link = Kyt::ConnectionManager::instance();
    const bool connected = link && link->isConnected;
    const std::string name = ResolveDeviceName(preferences, link, status);
    const std::string transport = ResolveTransportText(link);
    const std::string firmware = ResolveFirmwareText(status);
    if (!latestFirmwareRelease_) latestFirmwareRelease_ = firmware::QimUploadManager::LoadCachedLatestFirmwareRelease();
    // The name comes from the device: shown as written, never as markup.
    SetText(mainDeviceNameText_.Get(), ui::EscapeRichText(name));
    SetText(mainDeviceDetailText_.Get(), connected ? "Connected · " + transport + " · Firmware " + ui::EscapeRichText(firmware)
                                                   : BuildDisconnectedDetail(preferences));
    RefreshMainFirmwareBadge(connected);
    RefreshFirmwareSummary(connected, firmware);
    RefreshFirmwareHistoryRows();
    RefreshDeviceSettings(preferences, link, status, connected);
    RefreshAppPreferences(preferences);
    RefreshFeedbackControls();
}

// ---- firmware state ----

void View::SetFirmwareCheckInProgress(bool inProgress) {
    firmwareCheckInProgress_ = inProgress;
    // The old result is dropped when a check starts, so the badge and the details do not go on
    // stating an outcome that is being checked again. Ending a check through this method leaves
    // the result alone.
    if (inProgress) lastFirmwareCheckResult_.reset();
    Refresh();
}

// Takes the outcome of a check, which may be empty when the check gave none.
void View::ApplyFirmwareCheckResult(const std::optional<session::VirelFirmwareCheckResult>& result) {
    firmwareCheckInProgress_ = false;
    lastFirmwareCheckResult_ = result;
    // The install state survives only a result that still offers an update. With any other, the
    // notice has to make way for the banner.
    if (!result || result->Status != session::VirelFirmwareCheckStatus::UpdateAvailable) firmwareInstallInProgress_ = false;
    // Nothing published now: an older host's cached record would describe a release that is not offered.
    const bool published = !result || result->Status != session::VirelFirmwareCheckStatus::NotConfigured;
    latestFirmwareRelease_ = result && result->LatestRelease ? result->LatestRelease
                             : published ? firmware::QimUploadManager::LoadCachedLatestFirmwareRelease()
                                         : std::nullopt;
    // The result decides between the notice and the banner, which differ in structure, so the
    // content is rebuilt before Refresh fills its labels.
    RebuildDeviceSettingsContentPreservingScroll();
    Refresh();
}

void View::SetFirmwareInstallInProgress(bool inProgress) {
    // Repeated calls with the same value are cheap and leave the content alone.
    if (firmwareInstallInProgress_ == inProgress) return;
    firmwareInstallInProgress_ = inProgress;
    // The install button gets its caption and its interactable state while it is built, so the
    // change shows only after a rebuild.
    RebuildDeviceSettingsContentPreservingScroll();
    Refresh();
}

// ---- main page ----

ui::RectTransform* View::AddPageBackground(ui::RectTransform* page, std::string name) const {
    // The height of 1 is provisional, as the next call stretches the background over the page.
    // Sibling index 0 then puts it behind whatever else the page holds.
    auto* background = AddRoundedRect(page, std::move(name), false, 0, 0, pageWidth_, 1, NeutralSoftColor, 0);
    MobileUiKit::StretchToFill(background);
    background->transform().SetSiblingIndex(0);
    return background;
}

// Back button, title and subtitle of Device Settings and App Preferences.
void View::AddPageHeader(ui::RectTransform* page, std::string_view prefix, std::string_view title,
                         std::string_view subtitle) {
    // The header belongs to the page and not to its scroll content, so it stays in place while the
    // content moves. Its lowest part, the subtitle, ends at 49 + 32 = 81, above the 90 at which
    // the Device Settings scroll begins.
    auto* back = AddRoundedRect(page, std::string(prefix) + " Back Button", true, contentLeft_, 33, 40, 40, SurfaceColor, 4);
    SetOutline(back, TextTertiaryColor, 1);
    AddButton(back, [this] { Invoke(BackPressed); });
    AddBackGlyph(back);
    ApplyTitleFont(AddText(page, std::string(prefix) + " Title", title, MobileTypographyWeight::SemiBold,
                           contentLeft_ + 60, 23, 220, 24, ui::type::Title, TextPrimaryColor));
    AddText(page, std::string(prefix) + " Subtitle", subtitle, MobileTypographyWeight::Regular, contentLeft_ + 60, 49,
            std::max(180.0f, contentWidth_ - 76), 32, ui::type::Detail, TextTertiaryColor);
}

// Builds the main page from fixed positions. The device name, its detail line and the badge start
// with sample texts; their labels are kept in members so that Refresh can replace them.
ui::ScrollRect* View::BuildMainPage() {
    auto* page = mainPage_.Get();
    const float viewport = LaidOutViewportHeight();
    AddPageBackground(page, "Preferences Background");
    // The content is as tall as what it holds, so it scrolls only where it is taller than the view.
    auto* scroll = AddScrollView(page, "Preferences Main Scroll", 0, 0, pageWidth_, viewport, MainPreferencesContentHeight);
    auto* content = scroll->content.Get();
    const float cl = contentLeft_, cw = contentWidth_;
    // The scroll view spans the whole page, so elements placed directly in its content add the
    // lane's left edge themselves. Inside a card, x counts from the card.
    AddImageIcon(content, "Icon Preferences", LoadPreferencesIconSprite("preferences_header_icon"), std::nullopt, "P", cl,
                 33, 40, 40, AccentSoftColor, AccentColor);
    ApplyTitleFont(AddText(content, "Preferences Title", "Preferences", MobileTypographyWeight::SemiBold, cl + 60, 23,
                           180, 24, ui::type::Title, TextPrimaryColor));
    AddText(content, "Preferences Subtitle", "Manage your app preferences and device configuration",
            MobileTypographyWeight::Regular, cl + 60, 49, std::max(180.0f, cw - 76), 32, ui::type::Detail,
            TextTertiaryColor);
    AddSectionLabel(content, cl, 118, "DEVICE");
    auto* card = AddCard(content, "Current Virel Card", cl, 139, cw, 80, 12);
    AddButton(card, [this] { Invoke(DeviceCardPressed); });
    AddImageIcon(card, "Device Icon Cell", LoadPreferencesIconSprite("virel_device"), Vector2(20, 20),
                 ProductName.substr(0, 1), 16, 24, 32, 32, AccentSoftColor, AccentColor);
    mainDeviceNameText_ = AddText(card, "Device Name", ProductName, MobileTypographyWeight::Medium, 62, 13, 170, 20,
                                  ui::type::Body, TextPrimaryColor);
    mainDeviceDetailText_ =
        AddText(card, "Device Detail", "Connected · Bluetooth 5.0 · Firmware --", MobileTypographyWeight::Regular, 62,
                35, std::max(140.0f, cw - 162), 32, ui::type::Detail, TextTertiaryColor);
    auto* badge = AddRoundedRect(card, "Current Badge", false, std::max(0.0f, cw - 16 - 90), 30, 55, 20,
                                 SuccessFillColor, 10);
    // The image is kept apart from the text because RefreshMainFirmwareBadge recolours both.
    mainBadgeImage_ = badge->gameObject().GetComponent<ui::RoundedImage>();
    mainBadgeText_ = AddText(badge, "Text", "Current", MobileTypographyWeight::Regular, 0, 2, 55, 16, ui::type::Detail,
                             SuccessTextColor);
    mainBadgeText_->alignment = ui::TextAlignment::Center;
    AddChevron(card, ChevronX(), 32, TextTertiaryColor);
    AddSectionLabel(content, cl, 247, "APP PREFERENCES");
    // The card's height is the sum of its rows: three of 64, each followed by 1 unit for the
    // divider, start at 0, 65 and 130, and the last starts at 195 and is 58 high, which makes 253.
    // Adding or resizing a row means changing the card's height and the positions of the status
    // and footer below it.
    auto* apps = AddCard(content, "App Preferences Card", cl, 268, cw, 253, 12);
    using A = MobileAppPreferencesAnchor;
    AddMainAppRow(apps, "app_website", "G", "Support & Community", "Docs, website, contact", A::General, 0, 64,
                  AccentSoftColor, AccentColor);
    AddMainAppRow(apps, "notification_bell_smooth_raster", "N", "Notifications", "Game alerts, device updates, promotions",
                  A::Notifications, 65, 64, NotificationSoftColor, NotificationIconColor);
    AddMainAppRow(apps, "app_privacy_info", "P", "Privacy & Data", "Analytics, crash reporting", A::PrivacyData, 130, 64,
                  PrivacySoftColor, PrivacyIconColor);
    AddMainAppRow(apps, "feedback_general", "F", "Send Feedback", "", A::SendFeedback, 195, 58, NeutralSoftColor,
                  TextSecondaryColor);
    mainStatusText_ = AddText(content, "Preferences Placeholder Status", "", MobileTypographyWeight::Regular, cl, 524,
                              cw, 24, ui::type::Detail, TextSecondaryColor);
    mainStatusText_->alignment = ui::TextAlignment::Center;
    auto* footer = AddText(content, "Preferences Footer", "Built with the Odorframe", MobileTypographyWeight::Regular,
                           cl + 33, 553, std::max(220.0f, cw - 66), 33, ui::type::Detail, TextTertiaryColor);
    footer->alignment = ui::TextAlignment::Center;
    footer->raycastTarget = true;
    AddButton(ui::RectTransform::Of(footer->gameObject()),
              [this] { OpenExternalUrl(services::VirelExternalLinks::OdorframeUrl(), "Odorframe"); });
    return scroll;
}

void View::InvokeAnchor(MobileAppPreferencesAnchor anchor) const {
    // The callback is optional. Calling an empty std::function would throw, so without a handler
    // the press does nothing.
    if (AppPreferencesAnchorPressed) AppPreferencesAnchorPressed(anchor);
}

void View::AddMainAppRow(ui::RectTransform* card, std::string_view iconResourceName, std::string_view fallbackIcon,
                         std::string_view title, std::string_view detail, MobileAppPreferencesAnchor anchor, float y,
                         float height, Color iconFill, Color iconColour) {
    auto* row = NewRect(std::string(title) + " Row", card);
    SetTopLeft(row, 0, y, contentWidth_, height);
    // The anchor is captured by value, so the action does not depend on this call's parameters.
    AddButton(row, [this, anchor] { InvokeAnchor(anchor); });
    // The offsets centre a 32 high icon in both row heights: (64 - 32) / 2 = 16 and (58 - 32) / 2
    // = 13. The chevron below follows the same rule with 24 and 21 for its height of 16.
    AddImageIcon(row, "Icon " + std::string(fallbackIcon), LoadPreferencesIconSprite(iconResourceName), Vector2(20, 20),
                 fallbackIcon, 16, height <= 58 ? 13 : 16, 32, 32, iconFill, iconColour);
    // Text starts at 62, so this width ends it 14 before the chevron, unless the minimum of 120
    // applies.
    const float tw = std::max(120.0f, ChevronX() - 76);
    // With an empty detail the title moves from 13 to 19, which centres its height of 20 in a row
    // of 58.
    if (!detail.empty()) {
        AddText(row, std::string(title) + " Title", title, MobileTypographyWeight::Medium, 62, 13, tw, 20,
                ui::type::Body, TextPrimaryColor);
        AddText(row, std::string(title) + " Detail", detail, MobileTypographyWeight::Regular, 62, 35, tw, 16,
                ui::type::Detail, TextTertiaryColor);
    } else {
        AddText(row, std::string(title) + " Title", title, MobileTypographyWeight::Medium, 62, 19, tw, 20,
                ui::type::Body, TextPrimaryColor);
    }
    AddChevron(row, ChevronX(), height <= 58 ? 21 : 24, TextTertiaryColor);
    // The divider marks the top of a row and is left out for the first one, where it would lie on
    // the card's edge.
    if (y > 0) AddFullWidthDivider(card, y);
}

// ---- Device Settings frame ----

ui::ScrollRect* View::BuildDeviceSettingsPage() {
    auto* page = devicePage_.Get();
    const float viewport = LaidOutViewportHeight();
    AddPageBackground(page, "Device Settings Background");
    AddPageHeader(page, "Device Settings", "Device Settings", "Update your Virel and toggle device features");
    // The content starts empty with a height of 0 and is filled by
    // RebuildDeviceSettingsContentPreservingScroll. This scroll view is only as wide as the lane,
    // so x = 0 in its content is already the lane's left edge, unlike on the main page.
    return AddScrollView(page, "Device Settings Scroll", contentLeft_, 90, contentWidth_, std::max(1.0f, viewport - 90), 0);
}

// Replaces the whole content of Device Settings and returns to the same relative scroll position.
// The new labels hold placeholders, so the callers here follow it with Refresh.
void View::RebuildDeviceSettingsContentPreservingScroll() {
    auto* scroll = deviceScrollRect_.Get();
    if (!scroll || !scroll->content) return;
    // Read before the children are cleared, because the position depends on the content that is
    // about to go.
    const float position = scroll->verticalNormalizedPosition();
    ClearChildren(scroll->content.Get());
    BuildDeviceSettingsContent(scroll->content.Get());
    RestoreScroll(scroll, position);
}

std::string BuildMobilePreferencesFirmwareStatusMessage(const std::optional<session::VirelFirmwareCheckResult>& result) {
    if (!result) return "Firmware update check did not return a result.";
    using S = session::VirelFirmwareCheckStatus;
    // There is no default case, so a compiler that checks enum switches can point out a status
    // added later. A value without a case gives an empty message.
    switch (result->Status) {
        case S::NoConnectedDevice: return "Connect Virel before checking firmware.";
        case S::DeviceFirmwareUnavailable: return "Firmware version is not available yet.";
        case S::ServiceUnavailable: return "Firmware update services are unavailable.";
        case S::Failed: return "Unable to check firmware updates.";
        case S::UpToDate: return "Virel firmware is up to date.";
        case S::UpdateAvailable: return "Firmware update available.";
        case S::NotConfigured: return "No firmware update is offered.";
    }
    return {};
}

}  // namespace virel::mobile
