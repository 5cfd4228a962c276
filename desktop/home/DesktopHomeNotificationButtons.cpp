/*
 * Turns two designed buttons into the Notifications button and its bell, and shows a dot on the
 * bell while the inbox asks for attention. Bind finds the buttons by their designed paths, and
 * Convert then renames, resizes and restyles them, so Bind has to come first. Children made at run
 * time are looked up by name before they are created, which lets Convert run again on its own
 * result. The dot is placed at the end of the bell's conversion; from then on, inbox changes and
 * direct calls only switch it on or off.
 */
#include "desktop/home/DesktopHomeNotificationButtons.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "desktop/home/DesktopHomeSceneParts.h"
#include "desktop/home/DesktopHomeScreenController.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/engine/Log.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/Label.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::GameObject;
using Home = DesktopHomeScreenController;
using notifications::VirelNotificationInboxService;
namespace parts = home_parts;

void DesktopHomeNotificationButtons::Bind() {
    GameObject& home = home_.gameObject();
    std::vector<std::string> missing;
    const auto button = [&](engine::Ref<ui::Button>& ref, const std::string& path) {
        // A reference already held is kept and not searched for again: Convert renames both
        // objects, so their designed paths no longer lead to them.
        if (ref) return;
        if (GameObject* go = parts::At(home, path))
            ref = go->GetComponent<ui::Button>();
        else
            missing.push_back(path);
    };
    button(refs_.notificationsButton, home_.deviceSettingsButtonPath);
    button(refs_.bellButton, home_.deviceSettingsButtonPath + "/" + home_.deviceSettingsIconButtonName);

    if (missingLogged_) return;
    missingLogged_ = true;
    for (const std::string& path : missing)
        engine::Debug::LogWarning("[DesktopHomeScreenController] Notifications button not found: '" + path + "'.",
                                  &home_);
}

void DesktopHomeNotificationButtons::WireButtons(const std::function<void()>& onClick) {
    clicks_.Clear();
    // Both buttons run the same handler, so a click on the bell does what a click on the button
    // around it does.
    for (ui::Button* button : {refs_.notificationsButton.Get(), refs_.bellButton.Get()})
        if (button) clicks_.Add(button->onClick.Subscribe(home_, onClick));
}

void DesktopHomeNotificationButtons::Convert() {
    ui::Button* button = refs_.notificationsButton.Get();
    if (!button) return;
    GameObject& go = button->gameObject();
    go.SetName(std::string(NotificationsButtonName));
    if (ui::RectTransform* rect = ui::RectTransform::Of(go)) {
        // A fitter still controlling the width would replace the fixed one set below.
        if (auto* fitter = go.GetComponent<ui::ContentSizeFitter>())
            fitter->horizontalFit = ui::ContentSizeFitter::FitMode::Unconstrained;
        // A height within 0.001 of zero counts as unset and becomes 48; a designed height of 40
        // stays 40.
        const float height = std::abs(rect->sizeDelta.y) < 0.001f ? 48 : rect->sizeDelta.y;
        rect->sizeDelta = {154, height};
        // Only the horizontal place is fixed; the designed vertical position is kept.
        rect->anchoredPosition = {1051, rect->anchoredPosition.y};
        parts::EnsureTopNavigationBorder(*button, Home::NotificationButtonBorderName,
                                         Home::NotificationButtonBorderColor);
    }
    ui::Label* label = nullptr;
    ui::Label* first = nullptr;
    go.VisitSubtree(true, [&](GameObject& below) {
        if (auto* l = below.GetComponent<ui::Label>()) {
            if (!first) first = l;
            // Either text is accepted: the designed one on the first run, the new one when Convert
            // runs again.
            if (l->text == "Device Settings" || l->text == Home::TopRightNotificationsLabel) label = l;
        }
        return label == nullptr;
    });
    // With neither text found, the first label met is used; a button without labels keeps its new
    // size and border and gets no text.
    if (!label) label = first;
    if (label) {
        label->text = std::string(Home::TopRightNotificationsLabel);
        label->color = Home::TopRightButtonTextColor;
        label->fontSize = ui::type::Body;
        label->fontStyle = ui::FontStyle::Normal;
        // Automatic sizing could override the font size just set.
        label->enableAutoSizing = false;
        label->overflowMode = ui::TextOverflow::Overflow;
        label->alignment = ui::TextAlignment::MidlineLeft;
    }
    ConvertBellButton();
    // Comes last, so the layout is worked out from the final text, border and bell size.
    parts::RebuildLayout(button);
}

void DesktopHomeNotificationButtons::ConvertBellButton() {
    ui::Button* bell = refs_.bellButton.Get();
    if (!bell) return;
    GameObject& go = bell->gameObject();
    go.SetName(std::string(NotificationBellButtonName));
    // The group and the fitter would otherwise go on placing the children and resizing the button,
    // undoing the fixed sizes set below.
    if (auto* group = go.GetComponent<ui::HorizontalLayoutGroup>()) group->SetEnabled(false);
    if (auto* fitter = go.GetComponent<ui::ContentSizeFitter>()) fitter->SetEnabled(false);
    if (ui::RectTransform* rect = ui::RectTransform::Of(go)) rect->sizeDelta = {32, 32};
    // States the same 32 by 32 to a layout group above the bell, so it does not stretch or shrink
    // the button.
    auto* element = parts::Ensure<ui::LayoutElement>(go);
    element->minWidthValue = element->preferredWidthValue = 32;
    element->minHeightValue = element->preferredHeightValue = 32;

    GameObject* icon = parts::DirectChild(go, NotificationBellIconName);
    if (!icon)
        icon = &ui::RectTransform::Create(std::string(NotificationBellIconName), ui::RectTransform::Of(go))
                    ->gameObject();
    ui::RectTransform* iconRect = ui::RectTransform::Of(*icon);
    iconRect->anchorMin = iconRect->anchorMax = iconRect->pivot = {0.5f, 0.5f};
    iconRect->anchoredPosition = {0, 0};
    iconRect->sizeDelta = {24, 24};
    // Hides the designed content and leaves the icon and the unread dot alone. On a second run
    // this also switches off the border made by the first, which is why the border is activated
    // again further down.
    for (int i = 0; i < go.transform().childCount(); ++i) {
        GameObject& child = go.transform().GetChild(i)->gameObject();
        if (&child != icon && child.name() != Home::NotificationUnreadIndicatorName && child.activeSelf())
            child.SetActive(false);
    }
    ui::Graphic* drawn = nullptr;
    // The sprite is preferred, with the drawn bell as fallback. Whichever is not used is disabled,
    // not removed, so a later run that goes the other way does not show both.
    if (std::shared_ptr<ui::Sprite> sprite = ui::Sprite::LoadResource(Home::NotificationBellSpriteResourcePath)) {
        if (auto* vector = icon->GetComponent<Home::BellIconGraphic>()) vector->SetEnabled(false);
        auto* image = parts::Ensure<ui::Image>(*icon);
        image->SetEnabled(true);
        image->sprite = sprite;
        image->type = ui::Image::Type::Simple;
        image->preserveAspect = true;
        drawn = image;
    } else {
        if (auto* image = icon->GetComponent<ui::Image>()) image->SetEnabled(false);
        auto* vector = parts::Ensure<Home::BellIconGraphic>(*icon);
        vector->SetEnabled(true);
        drawn = vector;
    }
    drawn->color = Home::NotificationIconColor;
    // The icon takes no pointer hits, leaving them to the button's own graphics.
    drawn->raycastTarget = false;
    if (!icon->activeSelf()) icon->SetActive(true);

    parts::DisableOutline(go);
    GameObject* border = parts::EnsureStretchedChild(go, Home::NotificationIconButtonBorderName);
    ui::RoundedImage* tile =
        parts::StyleBorder(*border, 2, Home::NotificationIconTileColor, Home::NotificationIconButtonBorderColor);
    if (!border->activeSelf()) border->SetActive(true);
    // First among the children means drawn first, so the tile lies behind the icon and the dot.
    border->transform().SetAsFirstSibling();
    // Only the alpha changes: the button's original graphic becomes invisible but remains in
    // place, and the tile is seen instead.
    if (auto* own = go.GetComponent<ui::Graphic>()) own->color.a = 0;
    // Hover and press effects now act on the visible tile, not on the graphic just made
    // transparent.
    bell->targetGraphic = tile;
    EnsureUnreadIndicator();
}

void DesktopHomeNotificationButtons::EnsureUnreadIndicator() {
    ui::Button* bell = refs_.bellButton.Get();
    if (!bell) return;
    GameObject& go = bell->gameObject();
    GameObject* dot = parts::DirectChild(go, Home::NotificationUnreadIndicatorName);
    if (!dot)
        dot = &ui::RectTransform::Create(std::string(Home::NotificationUnreadIndicatorName), ui::RectTransform::Of(go))
                   ->gameObject();
    auto* image = parts::Ensure<ui::RoundedImage>(*dot);
    image->shape = ui::RoundedImage::Shape::Circle;
    image->softEdge = 0.5f;
    image->color = Home::NotificationUnreadIndicatorColor;
    image->raycastTarget = false;
    ui::RectTransform* rect = ui::RectTransform::Of(*dot);
    // Anchored to the bell's top right corner with a centred pivot, so the offset gives the
    // distance from that corner to the middle of the dot.
    rect->anchorMin = rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = Home::NotificationUnreadIndicatorOffset;
    rect->sizeDelta = {Home::NotificationUnreadIndicatorSize, Home::NotificationUnreadIndicatorSize};
    // A dot found by name may carry its own rotation or scale; both are reset so that it shows at
    // the size set above.
    dot->transform().localRotation = engine::Quaternion::identity;
    dot->transform().localScale = {1, 1, 1};
    dot->transform().SetAsLastSibling();
    refs_.unreadIndicator = dot;
    // A newly created dot must not wait for the next inbox change to get its proper state.
    RefreshUnreadIndicator();
}

void DesktopHomeNotificationButtons::ListenToInbox(VirelNotificationInboxService* inbox) {
    // The same inbox again keeps its subscription. Another one replaces it, and null leaves an
    // empty subscription, so the former inbox no longer drives the dot.
    if (inbox != inbox_.Get()) {
        inbox_ = inbox;
        inboxChanged_ =
            inbox ? inbox->InboxChanged.Subscribe(home_, [this] { RefreshUnreadIndicator(); }) : engine::Subscription{};
    }
    RefreshUnreadIndicator();
}

// The dot keeps its last state here. A later refresh reads the shared inbox, since no inbox is
// held any more.
void DesktopHomeNotificationButtons::StopListeningToInbox() {
    inboxChanged_.Reset();
    inbox_.Reset();
}

void DesktopHomeNotificationButtons::RefreshUnreadIndicator() {
    GameObject* dot = refs_.unreadIndicator.Get();
    if (!dot) return;
    VirelNotificationInboxService* inbox = inbox_ ? inbox_.Get() : VirelNotificationInboxService::Instance();
    // A count of 3 shows the dot; a count of 0, or having no inbox at all, hides it.
    const bool on = inbox && inbox->AttentionCount() > 0;
    views::SetActiveIfDifferent(dot, on);
    // Moved to the end each time it shows, in case children were added to the bell after it.
    if (on) dot->transform().SetAsLastSibling();
}

}  // namespace virel::desktop
