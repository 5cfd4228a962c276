// What the scent info modal paints: the content, the smell button's and the toggle's looks, the
// scent picture on its gradient backdrop, the confirmation's layout and the fading of the dialog.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/Text.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::Color;
using Modal = ScentLabScentInfoModalController;
namespace Mathf = engine::Mathf;

namespace {

// Blends from opaque white to the base colour: tint 0 gives white, tint 1 the base itself. A red
// of 0.2 at tint 0.5 becomes 1 + (0.2 - 1) * 0.5 = 0.6. Alpha is blended the same way, starting
// from 1.
Color TowardsBase(Color base, float tint) {
    const float t = Mathf::Clamp01(tint);
    return {1 + (base.r - 1) * t, 1 + (base.g - 1) * t, 1 + (base.b - 1) * t, 1 + (base.a - 1) * t};
}

// Weak entries: a sprite no image holds any more counts as destroyed and is made anew.
std::map<int32_t, std::weak_ptr<ui::Sprite>>& GradientCache() {
    // One cache serves every modal, so equal gradients share a sprite. A rebuilt sprite takes over
    // the expired entry under its key.
    static std::map<int32_t, std::weak_ptr<ui::Sprite>> cache;
    return cache;
}

// A modal may have a plain label, a rich one, both or neither; whichever exist get the same text.
void SetTexts(ui::TextLabel* plain, ui::RichTextLabel* rich, const std::string& text) {
    if (plain) plain->text = text;
    if (rich) rich->text = text;
}

// Reuses an existing outline, so repainting a state again and again does not stack components.
ui::Outline* EnsureOutline(engine::GameObject& object) {
    ui::Outline* outline = object.GetComponent<ui::Outline>();
    return outline ? outline : object.AddComponent<ui::Outline>();
}

// Disables the outline and keeps the component, which EnsureOutline then finds again.
void DisableOutline(engine::GameObject& object) {
    if (auto* outline = object.GetComponent<ui::Outline>()) outline->SetEnabled(false);
}

}  // namespace

// Hashes the eight colour components in steps of 1/255 and the angle in tenths of a degree, so
// differences that vanish in this rounding share one sprite. The sum is unsigned because it is
// meant to wrap, which would be undefined for a signed int.
int32_t Modal::BuildGradientKey(Color top, Color bottom, float angleDegrees) {
    uint32_t key = 17;
    auto add = [&key](int value) { key = key * 31u + static_cast<uint32_t>(value); };
    for (const Color& c : {top, bottom})
        for (float component : {c.r, c.g, c.b, c.a}) add(Mathf::RoundToInt(component * 255));
    // Brings equal directions to one angle: -90 gives -90 - (-1 * 360) = 270, so -90 and 270
    // produce the same key.
    float wrapped = angleDegrees - std::floor(angleDegrees / 360.0f) * 360.0f;
    add(Mathf::RoundToInt(std::clamp(wrapped, 0.0f, 360.0f) * 10));
    return static_cast<int32_t>(key);
}

// Returns the cached sprite while it is alive and otherwise paints a new texture. The caller has
// to hold the result, since the cache alone does not keep it alive.
std::shared_ptr<ui::Sprite> Modal::GetOrCreateGradientSprite(Color top, Color bottom, float angleDegrees) {
    const int32_t key = BuildGradientKey(top, bottom, angleDegrees);
    auto& cache = GradientCache();
    if (auto it = cache.find(key); it != cache.end())
        if (auto live = it->second.lock()) return live;
    // The angle is measured from the y axis: 0 gives the direction (0, 1), so the blend rises with
    // y, and 90 gives (1, 0), so it rises with x.
    const float a = angleDegrees * Mathf::Deg2Rad;
    float dx = std::sin(a), dy = std::cos(a);
    const float length2 = dx * dx + dy * dy;
    if (length2 < 0.0001f) {
        dx = 0;
        dy = 1;
    } else {
        dx /= std::sqrt(length2);
        dy /= std::sqrt(length2);
    }
    auto texture = std::make_shared<ui::Texture2D>(GradientTextureWidth, GradientTextureHeight);
    texture->name = "ScentVisualGradientRuntime";
    texture->filterMode = ui::Texture2D::FilterMode::Bilinear;
    texture->wrapMode = ui::Texture2D::WrapMode::Clamp;
    for (int y = 0; y < GradientTextureHeight; ++y)
        for (int x = 0; x < GradientTextureWidth; ++x) {
            // Projects the pixel's offset from the centre onto the direction and shifts it by a
            // half. At angle 0 the row y = 0 gives -0.5 + 0.5 = 0, the bottom colour, and the last
            // row gives 1, the top colour. Slanted angles overshoot, which the clamp catches: at
            // 45 degrees the first pixel comes to about -0.21 and counts as 0.
            const float t = Mathf::Clamp01(dy * (static_cast<float>(y) / (GradientTextureHeight - 1) - 0.5f) +
                                           dx * (static_cast<float>(x) - 0.5f) + 0.5f);
            texture->SetPixel(x, y, {bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                                     bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t});
        }
    texture->Apply();
    auto sprite = ui::Sprite::Create(texture, {0, 0, GradientTextureWidth, GradientTextureHeight}, {0.5f, 0.5f}, 100);
    sprite->name = "ScentVisualGradient_" + std::to_string(key);
    cache[key] = sprite;
    return sprite;
}

// ---- content ----

void Modal::PopulateModalContent(const std::string& name, const session::OdorAssetPtr& asset,
                                 const session::OdorPicturePtr& picture) {
    // A name of nothing but blanks gets the placeholder. The title doubles as the first lookup key
    // below.
    std::string title = engine::text::Trim(name).empty() ? unknownScentLabel : name;
    std::string smells = missingSmellsLikeText, use = missingUseInGamesText;
    session::OdorPicturePtr image;
    Color base = defaultScentVisualBaseColor;
    if (odorCatalog) {
        session::OdorCatalogDatabase::EntryPtr entry;
        bool found = odorCatalog->TryGetEntry(engine::text::Trim(title), entry);
        // The asset's own odor name is tried only when the shown name is not in the catalogue.
        if (!found && asset && !engine::text::Trim(asset->odorName).empty())
            found = odorCatalog->TryGetEntry(asset->odorName, entry);
        if (found && entry) {
            // Blank catalogue fields leave the placeholder texts in place, and a base colour with
            // zero alpha counts as not set, which keeps the default one.
            if (!engine::text::Trim(entry->odorKey).empty()) title = entry->odorKey;
            if (!engine::text::Trim(entry->smellsLike).empty()) smells = entry->smellsLike;
            if (!engine::text::Trim(entry->useInGames).empty()) use = entry->useInGames;
            image = entry->imageAsset;
            if (entry->uiBaseColor.a > 0) base = entry->uiBaseColor;
        }
    }
    // The catalogue's picture wins; the caller's is used only when the entry has none or was not
    // found.
    if (!image) image = picture;
    SetTexts(scentNameText.Get(), scentNameTmpText.Get(), title);
    SetTexts(smellsLikeText.Get(), smellsLikeTmpText.Get(), smells);
    SetTexts(useInGamesText.Get(), useInGamesTmpText.Get(), use);
    // Must come before scentVisualImage is read, because it may point that reference at a separate
    // child image. Otherwise the picture and the gradient would be written to the same image.
    EnsureScentVisualLayering();
    if (ui::Image* visual = scentVisualImage.Get()) {
        visual->sprite = image;
        // Both sprite fields are written so that neither keeps the previous scent's picture. With
        // no picture at all both become null.
        visual->overrideSprite = image;
        visual->preserveAspect = true;
    }
    ApplyBackdropGradient(base);
}

// Gives the picture its own layer above the backdrop. When only one of the two references is set,
// or both name the same image, that image becomes the backdrop and a centred child, found by name
// or created, takes the picture.
void Modal::EnsureScentVisualLayering() {
    if (!scentVisualBackdropImage) scentVisualBackdropImage = scentVisualImage;
    ui::Image* backdrop = scentVisualBackdropImage.Get();
    if (!backdrop) return;
    // Two different images mean that the layers exist already, from the settings or an earlier
    // call. The child's size and anchors are therefore set up once and not on each opening.
    if (scentVisualImage && scentVisualImage.Get() != backdrop) return;
    engine::GameObject* child = FindDescendantNamed(backdrop->gameObject(), "img - Scent Visual Graphic");
    ui::RectTransform* rect = child ? ui::RectTransform::Of(*child) : nullptr;
    if (!rect) {
        rect = ui::RectTransform::Create("img - Scent Visual Graphic", backdrop->rectTransform());
        rect->gameObject().AddComponent<ui::CanvasRenderer>();
        rect->gameObject().AddComponent<ui::Image>();
    }
    ui::Image* image = rect->gameObject().GetComponent<ui::Image>();
    if (!image) image = rect->gameObject().AddComponent<ui::Image>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    engine::Vector2 size = scentVisualGraphicSize;
    // A size that is not positive, or is 58 by 58, asks for automatic sizing: 80% of the
    // backdrop's shorter side, held within 44 to 116. A backdrop of 100 by 90 gives 72, one of 40
    // by 40 gives 32 and so 44.
    const bool automatic = size.x <= 0 || size.y <= 0 ||
                           (std::fabs(size.x - 58) < 1e-4f && std::fabs(size.y - 58) < 1e-4f);
    if (automatic) {
        const engine::Rect area = backdrop->rectTransform()->rect();
        const float side = std::clamp(std::min(area.width, area.height) * 0.8f, 44.0f, 116.0f);
        size = {side, side};
    }
    rect->sizeDelta = size;
    image->color = Color::white;
    image->preserveAspect = true;
    // The picture lies over the backdrop and must not take pointer events from what is under it.
    image->raycastTarget = false;
    scentVisualImage = image;
}

void Modal::ApplyBackdropGradient(Color baseColor) {
    ui::Image* backdrop = scentVisualBackdropImage.Get();
    if (!applyDynamicScentVisualBackdropGradient || !backdrop) return;
    auto sprite = GetOrCreateGradientSprite(TowardsBase(baseColor, scentVisualGradientTopTint),
                                            TowardsBase(baseColor, scentVisualGradientBottomTint),
                                            scentVisualGradientAngle);
    // This reference is what keeps the weakly cached sprite alive while the modal shows it.
    backdrop->sprite = sprite;
    backdrop->overrideSprite = sprite;
    backdrop->type = ui::Image::Type::Simple;
    backdrop->preserveAspect = false;
    backdrop->fillCenter = true;
    // The image colour multiplies the sprite, so white leaves the gradient's colours as they were
    // painted.
    backdrop->color = Color::white;
}

// ---- smell button ----

void Modal::RememberDefaultSmellButtonLook() {
    // The look is taken once and has to be taken before ApplySmellButtonLook paints another state;
    // otherwise the triggered or disabled colours would be remembered as the default.
    if (defaultSmellLook_.taken) return;
    defaultSmellLook_.taken = true;
    // With both labels present the rich one's colour is kept, and the Default state then paints
    // both labels with it.
    if (smellButtonTmpText) defaultSmellLook_.textColor = smellButtonTmpText->color;
    else if (smellButtonText) defaultSmellLook_.textColor = smellButtonText->color;
    if (ui::Image* image = smellButton ? smellButton->image() : nullptr) {
        defaultSmellLook_.imageColor = image->color;
        defaultSmellLook_.sprite = image->sprite;
        defaultSmellLook_.overrideSprite = image->overrideSprite;
    }
}

// Paints label, icon, background and outline for a state. Hidden has no branch of its own: it gets
// the default label and text colour, is not clickable and shows no icon, while background and
// outline stay as they were.
void Modal::ApplySmellButtonLook(ModalState state) {
    ui::Button* button = smellButton.Get();
    const std::string& label = state == ModalState::Triggered  ? triggeredSmellButtonLabel
                               : state == ModalState::Disabled ? disabledSmellButtonLabel
                                                               : defaultSmellButtonLabel;
    SetTexts(smellButtonText.Get(), smellButtonTmpText.Get(), label);
    // Only Default accepts a press, so the button cannot be pressed again while it shows the
    // triggered look.
    if (button) button->SetInteractable(state == ModalState::Default);
    SetActiveIfDifferent(smellButtonPlayIcon.Get(), state == ModalState::Default);
    if (!button) return;
    ui::Image* image = button->image();
    if (!image) image = button->gameObject().GetComponent<ui::Image>();
    Color text = defaultSmellLook_.textColor;
    // The other states change only the image's colour; this one writes the sprites back as well,
    // from the remembered look.
    if (state == ModalState::Default) {
        if (image) {
            image->color = defaultSmellLook_.imageColor;
            image->sprite = defaultSmellLook_.sprite;
            image->overrideSprite = defaultSmellLook_.overrideSprite;
        }
        DisableOutline(button->gameObject());
    } else if (state == ModalState::Disabled) {
        text = disabledSmellButtonTextColor;
        if (image) image->color = disabledSmellButtonBackgroundColor;
        DisableOutline(button->gameObject());
    } else if (state == ModalState::Triggered) {
        text = triggeredSmellButtonTextColor;
        if (image) image->color = triggeredSmellButtonBackgroundColor;
        ui::Outline* outline = EnsureOutline(button->gameObject());
        outline->SetEnabled(true);
        outline->effectColor = triggeredSmellButtonBorderColor;
        outline->effectDistance = triggeredSmellButtonBorderThickness;
        outline->useGraphicAlpha = true;
    }
    if (smellButtonText) smellButtonText->color = text;
    if (smellButtonTmpText) smellButtonTmpText->color = text;
    if (auto* group = button->gameObject().GetComponent<ui::HorizontalLayoutGroup>()) {
        const bool icon = state == ModalState::Default;
        group->childAlignment = ui::TextAnchor::MiddleCenter;
        // The gap is 0 without the icon; back in Default the maximum of 0 and
        // SmellButtonIconSpacing restores it. The paddings below only ever grow to their minimum,
        // so repeated calls do not add up.
        group->spacing = icon ? std::max(group->spacing, SmellButtonIconSpacing) : 0;
        group->padding.left = std::max(group->padding.left, static_cast<int>(SmellButtonHorizontalPadding));
        group->padding.right = std::max(group->padding.right, static_cast<int>(SmellButtonHorizontalPadding));
        if (smellButtonPlayIcon) {
            auto* element = smellButtonPlayIcon->GetComponent<ui::LayoutElement>();
            if (!element) element = smellButtonPlayIcon->AddComponent<ui::LayoutElement>();
            // An ignored element takes no room in the group, so the label is centred on its own.
            element->ignore = !icon;
        }
        if (auto* rect = ui::RectTransform::Of(button->gameObject())) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*(rect));
    }
}

// ---- toggle ----

void Modal::EnsureToggle() {
    // Binds the toggle, its track and its knob under the modal root. A toggle or track already set
    // stays, while the knob is looked up again on each call.
    if (!modalRoot) return;
    engine::GameObject* toggleRoot = FindFirstNamed(*modalRoot, {"tgr - OnOff", "tgr - Mobile Scent OnOff"});
    if (!toggleRoot) return;
    if (!scentEnabledToggleTrackImage) scentEnabledToggleTrackImage = toggleRoot->GetComponent<ui::Image>();
    if (!scentEnabledToggle) {
        ui::Toggle* toggle = toggleRoot->GetComponent<ui::Toggle>();
        if (!toggle) {
            toggle = toggleRoot->AddComponent<ui::Toggle>();
            // ShowToggle colours the track itself, so a toggle created here must not tint it
            // through a transition of its own.
            toggle->transition = ui::Selectable::Transition::None;
        }
        scentEnabledToggle = toggle;
    }
    if (!scentEnabledToggle->targetGraphic) scentEnabledToggle->targetGraphic = scentEnabledToggleTrackImage.Get();
    if (engine::GameObject* knob = FindDescendantNamed(*toggleRoot, "knob")) {
        scentEnabledToggleKnobRect = ui::RectTransform::Of(*knob);
        scentEnabledToggleKnobImage = knob->GetComponent<ui::Image>();
    }
    // Leaves the toggle on without raising its change event. A caller that needs it off has to
    // call ShowToggle(false) afterwards.
    if (!scentEnabledToggle->isOn()) scentEnabledToggle->SetIsOnWithoutNotify(true);
}

void Modal::ShowToggle(bool on) {
    // Set silently, because painting a state must not run the change handler as if the user had
    // switched it.
    if (scentEnabledToggle) scentEnabledToggle->SetIsOnWithoutNotify(on);
    if (ui::Image* track = scentEnabledToggleTrackImage.Get()) {
        track->color = on ? toggleTrackOnColor : toggleTrackOffColor;
        if (enableToggleTrackBorder) {
            ui::Outline* outline = EnsureOutline(track->gameObject());
            outline->SetEnabled(true);
            outline->effectColor = toggleTrackBorderColor;
            outline->effectDistance = toggleTrackBorderThickness;
            outline->useGraphicAlpha = true;
        } else {
            DisableOutline(track->gameObject());
        }
        if (auto* group = track->gameObject().GetComponent<ui::HorizontalLayoutGroup>()) {
            // The knob changes sides through the group's alignment, right for on and left for off,
            // so it reaches its new end in the layout rebuild below.
            group->childAlignment = on ? ui::TextAnchor::MiddleRight : ui::TextAnchor::MiddleLeft;
            group->padding = {4, 4, 4, 4};
            group->spacing = 0;
        }
        if (auto* rect = track->rectTransform()) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*(rect));
    }
    if (ui::RectTransform* knob = scentEnabledToggleKnobRect.Get()) {
        // A size with a zero or negative side leaves the knob as large as it was.
        if (toggleKnobSize.x > 0 && toggleKnobSize.y > 0) knob->sizeDelta = toggleKnobSize;
        knob->transform().localScale = {1, 1, 1};
    }
    if (ui::Image* knob = scentEnabledToggleKnobImage.Get()) knob->color = on ? toggleKnobOnColor : toggleKnobOffColor;
}

// ---- confirmation ----

void Modal::ShowDontShowState() {
    if (ui::Toggle* box = disableScentConfirmDontShowToggle.Get()) box->SetIsOnWithoutNotify(disableConfirmDontShowAgain_);
    ui::Image* icon = disableScentConfirmDontShowIconImage.Get();
    if (!icon) return;
    auto picture = disableConfirmDontShowAgain_ ? disableScentConfirmCheckedSprite : disableScentConfirmUncheckedSprite;
    // If the picture for this state is missing, the other one stands in for it, so the icon goes
    // blank only when both are unset.
    if (!picture) picture = disableConfirmDontShowAgain_ ? disableScentConfirmUncheckedSprite : disableScentConfirmCheckedSprite;
    icon->sprite = picture;
    icon->overrideSprite = picture;
    icon->SetEnabled(true);
}

void Modal::SetDisableScentConfirmVisible(bool visible) {
    engine::GameObject* root = disableScentConfirmModalRoot.Get();
    if (!root) {
        // Without a confirmation dialog the main content is shown whatever was asked, as nothing
        // could later bring it back from being hidden.
        SetMainModalContentVisible(true);
        RefreshMobileOverlayState();
        return;
    }
    // A hidden modal cannot show its confirmation: a request to show it in that state closes it
    // instead.
    const bool show = visible && currentState_ != ModalState::Hidden;
    SetMainModalContentVisible(!show);
    // The event is raised only when the dialog really opens or closes, and after layout and
    // overlay are up to date, so listeners find the final state. Asking again for an open dialog
    // only renews its layout.
    if (root->activeSelf() != show) {
        root->SetActive(show);
        if (show) NormalizeDisableConfirmLayout();
        RefreshMobileOverlayState();
        ModalVisibilityChanged.Raise();
    } else if (show) {
        NormalizeDisableConfirmLayout();
    }
    RefreshMobileOverlayState();
}

void Modal::NormalizeDisableConfirmLayout() {
    engine::GameObject* root = disableScentConfirmModalRoot.Get();
    if (!root) return;
    const bool phone = engine::text::ContainsIgnoreCase(root->name(), MobileDisableConfirmModalRootName);
    if (auto* group = root->GetComponent<ui::VerticalLayoutGroup>()) {
        const int side = phone ? MobileDisableConfirmModalHorizontalPadding : DesktopDisableConfirmModalHorizontalPadding;
        group->padding = {side, side, DisableConfirmModalVerticalPadding, DisableConfirmModalVerticalPadding};
        group->spacing = std::max(group->spacing, 8.0f);
    }
    ui::Button* back = disableScentConfirmBackButton.Get();
    ui::Button* gotIt = disableScentConfirmGotItButton.Get();
    engine::Transform* row = nullptr;
    // The row is the parent both buttons share, or else the one of the Got It button. Without that
    // button there is no row and the buttons keep their sizes.
    if (back && gotIt && back->transform().parent() == gotIt->transform().parent()) row = back->transform().parent();
    else if (gotIt) row = gotIt->transform().parent();
    if (row) {
        auto* group = row->gameObject().GetComponent<ui::HorizontalLayoutGroup>();
        if (!group) group = row->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
        group->childAlignment = ui::TextAnchor::MiddleCenter;
        group->spacing = DisableConfirmButtonSpacing;
        // The group applies its children's preferred sizes but does not stretch them, so the
        // widths set below decide.
        group->childControlWidth = group->childControlHeight = true;
        group->childForceExpandWidth = group->childForceExpandHeight = false;
        ui::RectTransform* rowRect = ui::RectTransform::Of(row->gameObject());
        // A row with no width yet, for instance before its first layout, is taken as 311 wide. The
        // two buttons then share equally what the padding and one gap leave, but never get less
        // than the minimum width.
        const float rowWidth = rowRect && rowRect->rect().width > 0 ? rowRect->rect().width : 311;
        const float width = std::max(DisableConfirmMinimumButtonWidth,
                                     (rowWidth - group->padding.left - group->padding.right - DisableConfirmButtonSpacing) / 2);
        for (ui::Button* button : {back, gotIt}) {
            if (!button) continue;
            auto* element = button->gameObject().GetComponent<ui::LayoutElement>();
            if (!element) element = button->gameObject().AddComponent<ui::LayoutElement>();
            element->minWidthValue = element->preferredWidthValue = width;
            element->minHeightValue = element->preferredHeightValue = DisableConfirmButtonHeight;
            if (auto* rect = ui::RectTransform::Of(button->gameObject())) rect->sizeDelta = {width, DisableConfirmButtonHeight};
        }
        if (rowRect) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*(rowRect));
    }
    // The root is laid out after the button row, so that it works with the row's final size.
    if (auto* rect = ui::RectTransform::Of(*root)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*(rect));
}

void Modal::SetMainModalContentVisible(bool visible) {
    if (!hideMainModalWhileDisableConfirmVisible || !modalRoot) return;
    auto* group = modalRoot->GetComponent<ui::CanvasGroup>();
    if (!group) group = modalRoot->AddComponent<ui::CanvasGroup>();
    // Remembered once, before the first fade. Taking it on each call would store alpha 0 as the
    // normal look when the content is hidden twice in a row.
    if (!rememberedGroup_.taken) {
        rememberedGroup_ = {true, group->alpha, group->interactable, group->blocksRaycasts};
    }
    if (visible) {
        group->alpha = rememberedGroup_.alpha;
        group->interactable = rememberedGroup_.interactable;
        group->blocksRaycasts = rememberedGroup_.blocksRaycasts;
    } else {
        // Alpha 0 alone would leave invisible controls that still react to input, so interaction
        // and raycasts are switched off with it.
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

void Modal::RefreshMobileOverlayState() {
    // The two dialogs share the overlay, which stays up while either of them is visible.
    if (engine::GameObject* overlay = mobileOverlayRoot.Get())
        SetActiveIfDifferent(overlay, IsMainModalVisible() || IsDisableConfirmModalVisible());
}

void Modal::ScrollToTop() {
    ui::ScrollRect* scroll = modalScrollRect.Get();
    if (!scroll) return;
    // Pending layout is settled first, then content and viewport are rebuilt, because the
    // normalised position depends on both heights. Setting it before new texts have changed the
    // content's height could leave the view away from the top. Stopping the movement keeps an
    // earlier swipe from carrying on; position 1 is the top.
    ui::Canvas::ForceUpdateCanvases();
    if (scroll->content) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*(scroll->content.Get()));
    if (auto* view = scroll->viewRect()) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*(view));
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1);
}

}  // namespace virel::views
