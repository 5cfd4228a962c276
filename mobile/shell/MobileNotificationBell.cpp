// The notification bell: the top bars' bell button, its unread dot and the notification routes.
#include <algorithm>
#include <array>

#include "mobile/shell/MobileNotificationBell.h"

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/pages/MobileUiKit.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::mobile {
namespace {

using C = MainMobileFlowController;
using engine::GameObject;

// Looks at direct children only and passes over those awaiting destruction. BuildBell destroys
// children that may carry the same names, and a dying one must not be taken for the live part.
ui::RectTransform* FindDirectChild(ui::RectTransform& parent, std::string_view name) {
    for (int i = 0; i < parent.transform().childCount(); ++i) {
        auto& child = parent.transform().GetChild(i)->gameObject();
        if (child.name() == name && !child.destroyPending()) return ui::RectTransform::Of(child);
    }
    return nullptr;
}

}  // namespace

// The bell's own name wins; the older settings button name is only a fallback.
// ConfigureMobileTopNavigationNotificationButton renames what it is given, so a converted button
// is found by the first lookup afterwards.
Transform* MobileNotificationBell::FindMobileTopNavigationNotificationButton(Transform* content) {
    if (!content) return nullptr;
    if (auto* found = MobileSceneLookup::FindDeepExact(content, C::MobileTopNavigationNotificationButtonName)) return found;
    return MobileSceneLookup::FindDeepExact(content, C::MobileLegacyTopNavigationSettingsButtonName);
}

// Can be run again on the same button: an existing Button component, a complete bell and an
// existing dot are all reused, and only the references and placement are set anew.
void MobileNotificationBell::ConfigureMobileTopNavigationNotificationButton(ui::RectTransform* button) {
    if (!button) return;
    GameObject& node = button->gameObject();
    node.SetName(std::string(C::MobileTopNavigationNotificationButtonName));
    auto* bell = node.GetComponent<ui::Button>();
    if (!bell) {
        bell = node.AddComponent<ui::Button>();
        bell->transition = ui::Selectable::Transition::ColorTint;
        bell->navigation = ui::Selectable::NavigationMode::None;
    }
    // The shipped scene designs the bell; an older scene's settings button is rebuilt into one.
    auto* background = FindDirectChild(*button, BackgroundName);
    // Background and icon count as one unit. If either is missing, both are built afresh, and
    // BuildBell clears away the one that was left.
    if (!background || !FindDirectChild(*button, IconName)) background = BuildBell(*button);
    // Set on every pass, because a rebuild replaces the background and the button's tint has to
    // act on the current one.
    bell->targetGraphic = background->gameObject().GetComponent<ui::Graphic>();
    AttachMobileNotificationUnreadIndicator(button);
    RefreshMobileTopNavigationNotificationButtonLayout(button);
}

// Turns whatever the button held into a background with an icon and returns the background. The
// unread dot is the one child that survives.
ui::RectTransform* MobileNotificationBell::BuildBell(ui::RectTransform& button) {
    GameObject& node = button.gameObject();
    if (!node.GetComponent<ui::LayoutElement>()) node.AddComponent<ui::LayoutElement>()->ignore = false;
    // Images on the button node itself would still draw beside the new background, so they are
    // switched off rather than removed.
    for (auto* image : node.GetComponents<ui::Image>()) image->SetEnabled(false);
    // Counting down keeps the indexes still to be visited valid if a child leaves the list during
    // the loop.
    for (int i = button.transform().childCount() - 1; i >= 0; --i) {
        auto& child = button.transform().GetChild(i)->gameObject();
        if (child.name() == C::MobileNotificationUnreadIndicatorName) continue;
        // Destruction can be pending for a while, so the child is deactivated first and disappears
        // at once.
        child.SetActive(false);
        MobileSceneLookup::DestroySceneObject(&child);
    }
    auto* background = MobileUiKit::CreateUiRect(std::string(BackgroundName), &button);
    PositionMobileNotificationButtonChild(background, C::MobileTopNavigationNotificationButtonSize,
                                          C::MobileTopNavigationNotificationButtonSize, 0, 0);
    // Siblings draw in order, so the background goes first to stay behind the icon. A kept dot now
    // sits below the new icon until AttachMobileNotificationUnreadIndicator moves it to the end.
    background->transform().SetAsFirstSibling();
    auto* fill = MobileUiKit::AddRoundedRectImage(background->gameObject(), C::MobileTopNavigationNotificationFillColor, 4, true);
    fill->outlineWidth = 1;
    fill->outlineColor = C::MobileTopNavigationNotificationOutlineColor;
    auto* icon = MobileUiKit::CreateUiRect(std::string(IconName), &button);
    PositionMobileTopNavigationNotificationIcon(icon);
    auto* iconImage = icon->gameObject().AddComponent<ui::Image>();
    iconImage->sprite = ui::Sprite::LoadResource(C::NotificationBellSprite);
    iconImage->type = ui::Image::Type::Simple;
    iconImage->preserveAspect = true;
    iconImage->color = C::MobileTopNavigationNotificationIconColor;
    // The icon takes no raycasts, leaving taps to the background beneath it.
    iconImage->raycastTarget = false;
    return background;
}

// Finds the button's dot or creates one, places it on top and returns it; null only for a null
// button. Its visibility is not decided here but by the shared refresh at the end, which updates
// the other remembered dots too.
ui::RectTransform* MobileNotificationBell::AttachMobileNotificationUnreadIndicator(ui::RectTransform* button) {
    if (!button) return nullptr;
    ui::RectTransform* dot = nullptr;
    for (int i = 0; i < button->transform().childCount(); ++i) {
        auto& child = button->transform().GetChild(i)->gameObject();
        if (child.name() == C::MobileNotificationUnreadIndicatorName && !child.destroyPending()) dot = ui::RectTransform::Of(child);
    }
    if (!dot) {
        dot = MobileUiKit::CreateUiRect(std::string(C::MobileNotificationUnreadIndicatorName), button);
        MobileUiKit::AddCircleImage(dot->gameObject(), C::MobileNotificationUnreadIndicatorColor, false);
    }
    PositionMobileNotificationUnreadIndicator(dot);
    dot->transform().SetAsLastSibling();
    // Remembered before the refresh, so that a dot just created gets its visibility in this same
    // pass.
    RememberUnreadIndicator(dot);
    RefreshMobileNotificationUnreadIndicators();
    return dot;
}

// Restores the fixed geometry of the button and its known children. It creates nothing, so it can
// run on each refresh, and a button lacking some of the parts is simply placed as far as it goes.
void MobileNotificationBell::RefreshMobileTopNavigationNotificationButtonLayout(ui::RectTransform* button) {
    if (!button) return;
    constexpr float size = C::MobileTopNavigationNotificationButtonSize;
    button->sizeDelta = {size, size};
    // Layout groups and the fitter would otherwise move the children or resize the button after
    // the values set here.
    DisableNotificationButtonInternalLayout(button);
    if (auto* element = button->gameObject().GetComponent<ui::LayoutElement>()) {
        // Equal minimum and preferred sizes with no flexible share ask a parent layout group for
        // exactly this size, neither squeezed nor stretched.
        element->minWidthValue = element->preferredWidthValue = element->minHeightValue = element->preferredHeightValue = size;
        element->flexibleWidthValue = element->flexibleHeightValue = 0;
    }
    for (int i = 0; i < button->transform().childCount(); ++i) {
        auto& child = button->transform().GetChild(i)->gameObject();
        auto* rect = ui::RectTransform::Of(child);
        if (child.name() == BackgroundName) PositionMobileNotificationButtonChild(rect, size, size, 0, 0);
        if (child.name() == IconName) PositionMobileTopNavigationNotificationIcon(rect);
        if (child.name() == C::MobileNotificationUnreadIndicatorName) PositionMobileNotificationUnreadIndicator(rect);
    }
}

void MobileNotificationBell::DisableNotificationButtonInternalLayout(ui::RectTransform* button) {
    if (!button) return;
    for (auto* group : button->gameObject().GetComponents<ui::LayoutGroup>()) group->SetEnabled(false);
    if (auto* fitter = button->gameObject().GetComponent<ui::ContentSizeFitter>()) fitter->SetEnabled(false);
}

// Anchors and pivot are at the middle, so x and y are offsets from the button's centre: 0, 0
// centres the child, and positive values move it right and up. Rotation and scale are reset as
// well, so values left in the scene do not distort the part.
void MobileNotificationBell::PositionMobileNotificationButtonChild(ui::RectTransform* rect, float width, float height,
                                                                     float x, float y) {
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {x, y};
    rect->sizeDelta = {width, height};
    rect->transform().localRotation = engine::Quaternion::identity;
    rect->transform().localScale = {1, 1, 1};
}

void MobileNotificationBell::PositionMobileTopNavigationNotificationIcon(ui::RectTransform* rect) {
    PositionMobileNotificationButtonChild(rect, C::MobileTopNavigationNotificationIconSize,
                                          C::MobileTopNavigationNotificationIconSize, 0, 0);
}

void MobileNotificationBell::PositionMobileNotificationUnreadIndicator(ui::RectTransform* rect) {
    // The same offset on both axes puts the dot on the button's diagonal.
    PositionMobileNotificationButtonChild(rect, C::MobileNotificationUnreadIndicatorSize, C::MobileNotificationUnreadIndicatorSize,
                                          C::MobileNotificationUnreadIndicatorOffset, C::MobileNotificationUnreadIndicatorOffset);
}

void MobileNotificationBell::CollectExistingMobileNotificationUnreadIndicators(Transform* root) {
    if (!root) return;
    MobileSceneLookup::Visit(root, [&](Transform& node) {
        // Nodes with other names are passed over but the walk goes on, since dots can sit at any
        // depth.
        if (node.gameObject().name() != C::MobileNotificationUnreadIndicatorName) return true;
        if (auto* rect = ui::RectTransform::Of(node.gameObject())) RememberUnreadIndicator(rect);
        return true;
    });
}

// Judges by name alone, ignoring case, over the nodes visited from this rect. A child called
// "icon_bell" is enough to make its button count.
bool MobileNotificationBell::IsLikelyMobileNotificationButton(ui::RectTransform* rect) {
    if (!rect) return false;
    bool likely = false;
    MobileSceneLookup::Visit(&rect->transform(), [&](Transform& node) {
        const std::string& name = node.gameObject().name();
        likely = engine::text::ContainsIgnoreCase(name, "Notification") || engine::text::ContainsIgnoreCase(name, "Bell");
        // The walk ends at the first hit; otherwise the next node would overwrite likely with its
        // own result.
        return !likely;
    });
    return likely;
}

ui::RectTransform* MobileNotificationBell::AttachMobileNotificationUnreadIndicatorIfNotificationButton(
    ui::RectTransform* rect) {
    // A null rect fails the name test, so it yields null here without a check of its own.
    return IsLikelyMobileNotificationButton(rect) ? AttachMobileNotificationUnreadIndicator(rect) : nullptr;
}

void MobileNotificationBell::CollectUnreadIndicatorsOfPagesIfChanged() {
    // A dot is new to the pages only with a new object or a move, each a change of the scene's shape.
    const std::array<GameObject*, 2> roots = {flow_.homeRoot.Get(), flow_.scentLabRoot.Get()};
    // Walking two page trees on every refresh would be wasteful, so it is skipped while the
    // hierarchy revision is unchanged. The roots are compared too, because binding another page
    // root calls for a new walk even at the same revision.
    if (collectedAt_ == engine::HierarchyRevision() && collectedRoots_ == roots) return;
    for (GameObject* root : roots)
        if (root) CollectExistingMobileNotificationUnreadIndicators(&root->transform());
    collectedAt_ = engine::HierarchyRevision();
    collectedRoots_ = roots;
}

// Dots are collected first, so that those new to the pages are included below. Then both top bar
// buttons are laid out again, and one answer from the flow is applied to every remembered dot.
void MobileNotificationBell::RefreshMobileNotificationUnreadIndicators() {
    CollectUnreadIndicatorsOfPagesIfChanged();
    RefreshMobileTopNavigationNotificationButtonLayout(flow_.topNavigationRightButtonRect.Get());
    RefreshMobileTopNavigationNotificationButtonLayout(flow_.scentLabTopNavigationRightButtonRect.Get());
    bool show = flow_.ShouldShowMobileNotificationUnreadIndicator();
    // Runs from the end because entries are erased on the way. If entry 1 of 3 is gone, erasing it
    // moves only entry 2, which has been handled already, and the loop continues with entry 0.
    for (int i = static_cast<int>(mobileNotificationUnreadIndicators_.size()) - 1; i >= 0; --i) {
        auto* dot = mobileNotificationUnreadIndicators_[i].Get();
        if (!dot) {
            mobileNotificationUnreadIndicators_.erase(mobileNotificationUnreadIndicators_.begin() + i);
            continue;
        }
        // Activation is touched only when it differs, so a refresh without a change does not
        // toggle the object.
        if (dot->gameObject().activeSelf() != show) dot->gameObject().SetActive(show);
        // Siblings added or reordered since the last pass could cover the dot, so a visible one is
        // moved to the end again.
        if (show) dot->transform().SetAsLastSibling();
    }
}

// Names the top bar of the current page; a page without a case of its own is reported as home.
std::string MobileNotificationBell::CurrentNotificationSurface() const {
    switch (flow_.currentPage()) {
        case Page::ScentLab: return "mobile_scent_lab_top_nav";
        case Page::Preferences: return "mobile_preferences_top_nav";
        case Page::DeviceSettings: return "mobile_device_settings_top_nav";
        case Page::AppPreferences: return "mobile_app_preferences_top_nav";
        default: return "mobile_home_top_nav";
    }
}

// Returns true only when a known route was carried through. A blank route or a running firmware
// transfer is turned down before anything on screen changes.
bool MobileNotificationBell::TryOpenMobileNotificationRoute(std::string_view route) {
    if (engine::text::Trim(route).empty()) return false;
    // A route never pulls the user off a running transfer.
    if (flow_.IsMobileFirmwareTransferRunning()) return false;
    std::string normalized = notifications::VirelNotificationFlowHosts::NormalizeRoute(route);
    // Scan, overlay and modal are ended before the table is searched, so the new page does not
    // open beneath them. This also happens for a route that then matches nothing.
    flow_.StopScan();
    if (flow_.deviceOverlay() && flow_.deviceOverlay()->activeSelf()) flow_.SetDeviceOverlayOpen(false);
    if (flow_.cassetteModal && flow_.cassetteModal->activeSelf()) flow_.cassetteModal->SetActive(false);
    struct Route {
        std::string_view route;
        Page page;
        bool firmwareAutoCheck;
    };
    // Matched by whole string after normalizing, so order does not matter and a longer path needs
    // its own row. Several routes may share a page: both app preferences routes open the same one,
    // and the feedback route is told apart further down.
    static constexpr Route routes[] = {
        {"home", Page::Home, false},
        {"scent_lab", Page::ScentLab, false},
        {"preferences", Page::Preferences, true},
        {"preferences/device_settings", Page::DeviceSettings, true},
        {"preferences/device_settings/firmware", Page::DeviceSettings, true},
        {"preferences/app_preferences", Page::AppPreferences, false},
        {"preferences/feedback", Page::AppPreferences, false},
    };
    for (const auto& known : routes) {
        if (known.route != normalized) continue;
        flow_.SetPage(known.page, true);
        // Comes after SetPage, so the check starts with the target page already current.
        if (known.firmwareAutoCheck) flow_.MaybeStartMobilePreferencesFirmwareAutoCheck();
        if (known.route == "preferences/feedback") {
            auto* view = flow_.preferencesView();
            // The page has already been switched at this point; false reports that the feedback
            // step could not be done.
            if (!view) return false;
            // The prefill is applied before the scroll to the feedback section starts.
            view->ApplyPendingNotificationFeedbackPrefill();
            flow_.StartMobileAppPreferencesAnchorScroll(MobileAppPreferencesAnchor::SendFeedback);
        }
        return true;
    }
    return false;
}

// The same dot arrives both from attaching and from the page walks, so it is added only once.
// Entries whose object is gone give null and never equal a live dot; they stay until the refresh
// erases them.
void MobileNotificationBell::RememberUnreadIndicator(ui::RectTransform* dot) {
    bool known = std::any_of(mobileNotificationUnreadIndicators_.begin(), mobileNotificationUnreadIndicators_.end(),
                             [dot](const engine::Ref<ui::RectTransform>& r) { return r.Get() == dot; });
    if (!known) mobileNotificationUnreadIndicators_.push_back(dot);
}

}  // namespace virel::mobile
