/*
 * Builds mobile UI in code: named rects with images, labels and buttons attached, plus small icons
 * drawn as meshes. Builders start from CreateUiRect, then set anchors, add the graphic and last
 * the button that targets it. Text goes through CreateRuntimeText, which picks a font from the
 * settings passed in and then applies the text performance switches. Loading bars come in two
 * kinds: looping ones that run by themselves, and a manual one whose fill and caption go back to
 * the caller for SetManualProgress. Icon graphics hand their rect and colour to a Populate
 * function, which scales points from an 18-unit grid and emits line quads.
 */
#include "mobile/pages/MobileUiKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/pages/MobileOnboardingFrame.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/Font.h"
#include "views/widgets/LoopingProgressBar.h"

namespace virel::mobile {

using engine::Color;
using engine::Vector2;

// Fills in the fonts and leaves the switches at their declared defaults. A null entry is tolerated
// later, because the resolvers skip it and try a lighter weight.
MobileTypographySettings MobileTypographySettings::WithAppFonts() {
    MobileTypographySettings out;
    out.figmaInterRegularFont = ui::FontAsset::Load("Inter-Regular");
    out.figmaInterMediumFont = ui::FontAsset::Load("Inter-Medium");
    out.figmaInterSemiBoldFont = ui::FontAsset::Load("Inter-SemiBold");
    out.figmaInterBoldFont = ui::FontAsset::Load("Inter-Bold");
    out.figmaMontserratSemiBoldFont = ui::FontAsset::Load("Montserrat-SemiBold");
    return out;
}

// Gives callers a known starting transform. Anchors, pivot and size are not set here, so each
// caller has to place the rect itself.
ui::RectTransform* MobileUiKit::CreateUiRect(std::string name, ui::RectTransform* parent) {
    auto* rect = ui::RectTransform::Create(std::move(name), parent);
    // Adds a renderer unless the new object already carries one, so there is no duplicate.
    if (!rect->gameObject().GetComponent<ui::CanvasRenderer>()) rect->gameObject().AddComponent<ui::CanvasRenderer>();
    rect->anchoredPosition = {};
    rect->transform().localScale = {1, 1, 1};
    rect->transform().localRotation = engine::Quaternion::identity;
    return rect;
}

// Ties the rect to all four parent edges, so it follows later size changes of the parent. The zero
// offsets discard any earlier size or position.
void MobileUiKit::StretchToFill(ui::RectTransform* rect) {
    if (!rect) return;
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
}

// Places a fixed-size rect by distances from the parent's top-left corner. The y axis points up,
// so top is negated: left 16 and top 24 give an anchored position of {16, -24}. Earlier rotation
// and scale are reset too.
void MobileUiKit::PositionTopLeft(ui::RectTransform* rect, float left, float top, float width, float height) {
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->sizeDelta = {width, height};
    rect->anchoredPosition = {left, -top};
    rect->transform().localRotation = engine::Quaternion::identity;
    rect->transform().localScale = {1, 1, 1};
}

// Adds no border of its own; callers that want one set outlineWidth and outlineColor on the
// returned image.
ui::RoundedImage* MobileUiKit::AddRoundedRectImage(engine::GameObject& target, Color color, float radius,
                                                   bool receivesTouches) {
    auto* image = target.AddComponent<ui::RoundedImage>();
    image->shape = ui::RoundedImage::Shape::RoundedRectangle;
    image->SetAllRadii(radius);
    image->softEdge = 0.5f;
    image->color = color;
    image->raycastTarget = receivesTouches;
    return image;
}

ui::RoundedImage* MobileUiKit::AddCircleImage(engine::GameObject& target, Color color, bool receivesTouches) {
    auto* image = target.AddComponent<ui::RoundedImage>();
    image->shape = ui::RoundedImage::Shape::Circle;
    image->softEdge = 0.5f;
    image->color = color;
    image->raycastTarget = receivesTouches;
    return image;
}

// True when the heaviness should come from the font asset itself. ApplyRuntimeTypography then
// removes the synthetic bold flag, since bolding an already bold font would thicken it twice.
bool MobileUiKit::ShouldUseFontAssetWeight(MobileTypographyWeight weight, ui::FontStyle style) {
    return weight == MobileTypographyWeight::SemiBold || weight == MobileTypographyWeight::Bold ||
           ui::HasStyle(style, ui::FontStyle::Bold);
}

// Lists candidate fonts from the wanted weight down to Regular and returns the first one that is
// set. If Bold is wanted but the Bold and SemiBold fonts are null, the Medium font is returned.
std::shared_ptr<ui::FontAsset> MobileUiKit::ResolveRuntimeTypographyFont(const MobileTypographySettings& s,
                                                                         ui::FontStyle style,
                                                                         MobileTypographyWeight weight) {
    MobileTypographyWeight wanted = weight;
    // The Bold style raises the weight only when the weight is Regular. An explicit Medium or
    // SemiBold wins over the style and keeps its own chain.
    if (weight == MobileTypographyWeight::Regular && ui::HasStyle(style, ui::FontStyle::Bold))
        wanted = MobileTypographyWeight::Bold;
    // Unused slots stay null, so the loop below tests the slot first and then the font it points
    // to.
    const std::shared_ptr<ui::FontAsset>* chain[4] = {};
    switch (wanted) {
        case MobileTypographyWeight::Regular: chain[0] = &s.figmaInterRegularFont; break;
        case MobileTypographyWeight::Medium:
            chain[0] = &s.figmaInterMediumFont;
            chain[1] = &s.figmaInterRegularFont;
            break;
        case MobileTypographyWeight::SemiBold:
            chain[0] = &s.figmaInterSemiBoldFont;
            chain[1] = &s.figmaInterMediumFont;
            chain[2] = &s.figmaInterRegularFont;
            break;
        case MobileTypographyWeight::Bold:
            chain[0] = &s.figmaInterBoldFont;
            chain[1] = &s.figmaInterSemiBoldFont;
            chain[2] = &s.figmaInterMediumFont;
            chain[3] = &s.figmaInterRegularFont;
            break;
    }
    for (auto* font : chain)
        if (font && *font) return *font;
    // Null tells ApplyRuntimeTypography to leave the label alone.
    return nullptr;
}

void MobileUiKit::ApplyRuntimeTypography(const MobileTypographySettings& s, ui::Label* label, ui::FontStyle style,
                                         MobileTypographyWeight weight) {
    if (!s.applyFigmaTypographyToRuntimeText || !label) return;
    auto font = ResolveRuntimeTypographyFont(s, style, weight);
    // Returning before the style is touched matters: a label without a replacement font keeps its
    // synthetic bold and still looks heavy.
    if (!font) return;
    label->font = font;
    label->fontStyle = ShouldUseFontAssetWeight(weight, style) ? StripSyntheticBold(style) : style;
}

// Picks an Inter font by looking for words in the old font's name, ignoring case. Null means no
// swap, which covers a missing font, an unnamed one, a name without Montserrat, or no suitable
// Inter font being set. "Montserrat-SemiBold" yields Inter SemiBold, or Medium, then Regular, if
// that is null.
std::shared_ptr<ui::FontAsset> MobileUiKit::ResolveInterReplacementForLegacyFont(
    const MobileTypographySettings& s, const std::shared_ptr<ui::FontAsset>& font) {
    if (!font || font->name.empty() || !engine::text::ContainsIgnoreCase(font->name, "Montserrat")) return nullptr;
    auto first = [](std::initializer_list<const std::shared_ptr<ui::FontAsset>*> chain) -> std::shared_ptr<ui::FontAsset> {
        for (auto* f : chain)
            if (*f) return *f;
        return nullptr;
    };
    if (engine::text::ContainsIgnoreCase(font->name, "Semi"))
        return first({&s.figmaInterSemiBoldFont, &s.figmaInterMediumFont, &s.figmaInterRegularFont});
    if (engine::text::ContainsIgnoreCase(font->name, "Medium"))
        return first({&s.figmaInterMediumFont, &s.figmaInterRegularFont});
    // A Montserrat name with neither word in it gets the Regular font, which may itself be null.
    return s.figmaInterRegularFont;
}

// The first switch gates everything here; the remaining switches then act separately.
void MobileUiKit::ApplyMobileTextPerformanceSettings(const MobileTypographySettings& s, ui::Label* label) {
    if (!s.optimizeMobileTextForRuntime || !label) return;
    // The swap needs both switches, so turning runtime typography off also stops legacy fonts from
    // being replaced. A null replacement leaves the current font in place.
    if (s.replaceLegacyMontserratFontsWithInter && s.applyFigmaTypographyToRuntimeText)
        if (auto replacement = ResolveInterReplacementForLegacyFont(s, label->font)) label->font = replacement;
    if (s.disableMobileTextKerning) label->enableKerning = false;
    if (s.clearMobileTextFontFeatures && !label->fontFeatures.empty()) label->fontFeatures.clear();
}

// Applies the same settings to the RichTextLabel components found from root's object downwards.
// Labels of another type are not picked up by this search.
void MobileUiKit::ApplyMobileTextPerformanceSettings(const MobileTypographySettings& s, engine::Transform* root) {
    if (!root) return;
    for (auto* label : root->gameObject().GetComponentsInChildren<ui::RichTextLabel>(true))
        ApplyMobileTextPerformanceSettings(s, label);
}

// Creates a label with shared defaults and leaves its rect unplaced, so callers stretch it or let
// a layout size it. Callers also override the left alignment afterwards where they need to.
ui::RichTextLabel* MobileUiKit::CreateRuntimeText(const MobileTypographySettings& s, std::string name,
                                                  ui::RectTransform* parent, std::string_view text, float fontSize,
                                                  ui::FontStyle style, MobileTypographyWeight weight, Color colour) {
    auto* rect = CreateUiRect(std::move(name), parent);
    auto* label = rect->gameObject().AddComponent<ui::RichTextLabel>();
    label->text = std::string(text);
    label->fontSize = fontSize;
    // This is the fallback style. It stays when runtime typography is off or no font is found.
    label->fontStyle = style;
    label->color = colour;
    label->alignment = ui::TextAlignment::Left;
    label->wordWrapping = true;
    label->overflowMode = ui::TextOverflow::Ellipsis;
    // Labels sit on top of button graphics, so they must not take the touch meant for the button.
    label->raycastTarget = false;
    // Typography runs first because the performance pass reads label->font and may replace it.
    ApplyRuntimeTypography(s, label, style, weight);
    ApplyMobileTextPerformanceSettings(s, label);
    return label;
}

// The primary flag changes only the fill, a pale tint instead of white; border, text and size are
// the same for both.
ui::Button* MobileUiKit::CreateOnboardingButton(const MobileTypographySettings& s, ui::RectTransform* parent,
                                                std::string name, std::string_view label, bool primary) {
    auto* rect = CreateUiRect(std::move(name), parent);
    StretchToFill(rect);
    auto* element = rect->gameObject().AddComponent<ui::LayoutElement>();
    // Equal minimum and preferred heights with no flexible height hold the button at 52 in a
    // layout group, while the flexible width lets it take spare width.
    element->preferredHeightValue = element->minHeightValue = 52;
    element->flexibleHeightValue = 0;
    element->flexibleWidthValue = 1;
    // Colour channels run from 0 to 1, so hex bytes are divided by 255: 0xF6 is 246, which gives
    // about 0.965. The f suffix keeps this from being integer division.
    auto* shape = AddRoundedRectImage(rect->gameObject(), primary ? Color(0xF6 / 255.0f, 0xF3 / 255.0f, 1, 1) : Color::white,
                                      2, true);
    shape->outlineWidth = 1;
    shape->outlineColor = Color(0xC2 / 255.0f, 0xAD / 255.0f, 1, 1);
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::ColorTint;
    button->navigation = ui::Selectable::NavigationMode::None;
    // The tint transition recolours this graphic, so the shape has to exist before the button is
    // set up.
    button->targetGraphic = shape;
    auto* text =
        CreateRuntimeText(s, "Text Button", rect, label, ui::type::Body, ui::FontStyle::Normal,
                          MobileTypographyWeight::Medium, Color(0x1E / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1));
    text->alignment = ui::TextAlignment::Center;
    StretchToFill(ui::RectTransform::Of(text->gameObject()));
    return button;
}

// Drives the bar made by BuildManualLoadingBarWithHelper. Either pointer may be null, and the
// other part is still updated.
void MobileUiKit::SetManualProgress(ui::RectTransform* fill, ui::Label* caption, float normalized,
                                    std::string_view captionText) {
    if (fill) {
        // A share of the parent by anchors, so a bar set before its parent is laid out (or resized
        // later) still shows the right fill.
        fill->anchorMin = {0, fill->anchorMin.y};
        // A value of 0.25 puts the right anchor a quarter of the way along the track; 1.3 is
        // clamped to a full bar and negative values to an empty one.
        fill->anchorMax = {std::clamp(normalized, 0.0f, 1.0f), fill->anchorMax.y};
        // With split anchors, sizeDelta is added to the anchored width, so it must be zero or the
        // fill would overshoot its share. anchoredPosition is not reset, so the fill has to start
        // at x 0, as the manual bar's does.
        fill->sizeDelta = {0, 0};
    }
    if (caption) caption->text = std::string(captionText);
}

// A square turned by 45 degrees. Its sides are 14, so it measures about 19.8 from corner to corner
// and needs that much room in the parent.
ui::RoundedImage* MobileUiKit::AddDiamondIcon(ui::RectTransform* parent, Color colour) {
    auto* rect = CreateUiRect("Diamond", parent);
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {14, 14};
    rect->transform().localRotation = engine::Quaternion::Euler(0, 0, 45);
    // The fill has zero alpha, so only the outline shows.
    auto* shape = AddRoundedRectImage(rect->gameObject(), Color(1, 1, 1, 0), 2, false);
    shape->outlineWidth = 2;
    shape->outlineColor = colour;
    return shape;
}

void MobileUiKit::AddOutline(engine::GameObject& target, Color colour, float size) {
    auto* outline = target.AddComponent<ui::Outline>();
    outline->effectColor = colour;
    // One size sets both offsets: 2 gives {2, -2}.
    outline->effectDistance = {size, -size};
    outline->useGraphicAlpha = false;
}

ui::RoundedImage* MobileUiKit::CreateDeviceBackdropShape(ui::RectTransform* parent, std::string name, Vector2 size,
                                                         Vector2 position, Color colour) {
    auto* shape = CreateUiRect(std::move(name), parent);
    MobileOnboardingFrame::NormalizeRectTransform(shape, size);
    // Set after the normalising call, so this position is the one that stands.
    shape->anchoredPosition = position;
    return AddRoundedRectImage(shape->gameObject(), colour, 4, false);
}

void MobileUiKit::BuildDeviceBackdrop(ui::RectTransform* parent) {
    using C = MainMobileFlowController;
    CreateDeviceBackdropShape(parent, "Device Backdrop Horizontal", {296, 64}, {0, 0}, C::DeviceBackdropNeutralColor);
    CreateDeviceBackdropShape(parent, "Device Backdrop Left", {63, 63}, {-117, -8}, C::DeviceBackdropNeutralColor);
    // Added last so that the purple piece lies over the two neutral ones where they overlap.
    CreateDeviceBackdropShape(parent, "Device Backdrop Vertical", {63, 138}, {0, 0}, C::DeviceBackdropPurpleColor);
}

// Meant to run after CreateRuntimeText, whose performance pass can swap a Montserrat font for
// Inter. Running that pass again over the same label can undo this choice.
void MobileUiKit::ApplyMontserratSemiBold(const MobileTypographySettings& s, ui::Label* label) {
    if (!s.applyFigmaTypographyToRuntimeText || !label || !s.figmaMontserratSemiBoldFont) return;
    label->font = s.figmaMontserratSemiBoldFont;
    // The weight is already in the font asset, so no synthetic bold is added.
    label->fontStyle = ui::FontStyle::Normal;
}

// Works like PositionTopLeft but centres horizontally and leaves rotation and scale as they were.
void MobileUiKit::PositionTopCenter(ui::RectTransform* rect, float width, float height, float top) {
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 1};
    rect->sizeDelta = {width, height};
    rect->anchoredPosition = {0, -top};
}

ui::Image* MobileUiKit::AddDivider(ui::RectTransform* parent, std::string name) {
    auto* rect = CreateUiRect(std::move(name), parent);
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    // The anchors already span the parent's width, so x 0 means full width; y 1 is the line's
    // thickness.
    rect->sizeDelta = {0, 1};
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->color = MainMobileFlowController::AndroidPromptStrokeColor;
    image->raycastTarget = false;
    return image;
}

// Makes a full-width row 46 high, measured down from the parent's top. A topOffset of 100 gives a
// bottom offset of -146 and a top offset of -100, so the next row down would start at 146.
ui::Button* MobileUiKit::CreateDialogActionButton(const MobileTypographySettings& s, ui::RectTransform* parent,
                                                  std::string name, std::string_view label, float topOffset) {
    auto* rect = CreateUiRect(std::move(name), parent);
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    rect->SetOffsetMin({0, -(topOffset + 46)});
    rect->SetOffsetMax({0, -topOffset});
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    // Almost invisible, so the dialog behind shows through, yet the image still serves as touch
    // area and tint target.
    image->color = Color(1, 1, 1, 0.01f);
    image->raycastTarget = true;
    AddDivider(rect, "Divider");
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::ColorTint;
    button->navigation = ui::Selectable::NavigationMode::None;
    button->targetGraphic = image;
    // Bold and SemiBold work together: when a font is found the Bold flag is stripped, and when
    // none is, the flag stays and keeps the label heavy.
    auto* text =
        CreateRuntimeText(s, "Text Button", rect, label, ui::type::Detail, ui::FontStyle::Bold,
                          MobileTypographyWeight::SemiBold, MainMobileFlowController::AndroidPromptActionColor);
    text->alignment = ui::TextAlignment::Center;
    StretchToFill(ui::RectTransform::Of(text->gameObject()));
    return button;
}

// Lays a touch area over the whole parent. There is no transition, so pressing it never tints the
// nearly clear image into view.
ui::Button* MobileUiKit::CreateTransparentButton(ui::RectTransform* parent, std::string name) {
    auto* rect = CreateUiRect(std::move(name), parent);
    StretchToFill(rect);
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->color = Color(1, 1, 1, 0.001f);
    image->raycastTarget = true;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::None;
    button->navigation = ui::Selectable::NavigationMode::None;
    button->targetGraphic = image;
    return button;
}

// Draws a cross from two 16 by 2 bars turned 45 degrees either way about the parent's centre. The
// bars ignore touches, so a button around them still gets the press.
void MobileUiKit::BuildSimpleCloseIcon(ui::RectTransform* parent, Color colour) {
    for (int i = 1; i <= 2; ++i) {
        auto* bar = CreateUiRect("Stroke " + std::to_string(i), parent);
        bar->anchorMin = bar->anchorMax = bar->pivot = {0.5f, 0.5f};
        bar->sizeDelta = {16, 2};
        bar->transform().localRotation = engine::Quaternion::Euler(0, 0, i == 1 ? 45.0f : -45.0f);
        auto* image = bar->gameObject().AddComponent<ui::Image>();
        image->color = colour;
        image->raycastTarget = false;
    }
}

// With interactable false it builds the same look but no button, and the shape ignores touches.
// Callers must expect null in that case.
ui::Button* MobileUiKit::CreateMaterialPermissionButton(const MobileTypographySettings& s, ui::RectTransform* parent,
                                                        std::string name, std::string_view label, bool interactable) {
    using C = MainMobileFlowController;
    auto* rect = CreateUiRect(std::move(name), parent);
    MobileOnboardingFrame::AddPreferredHeight(rect, 40);
    auto* shape = AddRoundedRectImage(rect->gameObject(), Color::white, 10, interactable);
    shape->outlineWidth = 1;
    shape->outlineColor = C::AndroidPromptOutlineColor;
    auto* text = CreateRuntimeText(s, "Text Button", rect, label, ui::type::Body, ui::FontStyle::Bold,
                                   MobileTypographyWeight::SemiBold, C::ConnectedTextPrimaryColor);
    text->alignment = ui::TextAlignment::Center;
    StretchToFill(ui::RectTransform::Of(text->gameObject()));
    if (!interactable) return nullptr;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::ColorTint;
    button->navigation = ui::Selectable::NavigationMode::None;
    button->targetGraphic = shape;
    return button;
}

// The border is applied only if the button's target is a RoundedImage. A button from
// CreateDialogActionButton targets a plain image, so only its label changes colour.
void MobileUiKit::StyleOutlineButton(ui::Button* button, Color colour) {
    if (!button) return;
    if (auto* shape = dynamic_cast<ui::RoundedImage*>(button->targetGraphic.Get())) {
        shape->color = Color::white;
        shape->outlineWidth = 1;
        shape->outlineColor = colour;
    }
    if (auto* label = button->gameObject().GetComponentInChildren<ui::RichTextLabel>(true)) label->color = colour;
}

namespace {

// The offset is measured from the button's centre, not from the end of its text, so callers must
// choose an xOffset that clears the label. The button must not be null; both callers check first.
ui::RectTransform* TrailingIconRect(ui::Button* button, std::string iconName, float xOffset) {
    auto* rect = MobileUiKit::CreateUiRect(std::move(iconName), ui::RectTransform::Of(button->gameObject()));
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {20, 20};
    rect->anchoredPosition = {xOffset, 0};
    return rect;
}

}  // namespace

ui::Image* MobileUiKit::AddTrailingButtonIcon(ui::Button* button, const std::shared_ptr<ui::Sprite>& sprite,
                                              std::string iconName, float xOffset) {
    // Checked before the rect is made, so an unusable sprite leaves no empty icon object behind.
    if (!button || !IsUsableSprite(sprite.get())) return nullptr;
    auto* rect = TrailingIconRect(button, std::move(iconName), xOffset);
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->sprite = sprite;
    image->color = MainMobileFlowController::ConnectedTextPrimaryColor;
    // Keeps a sprite that is not square from being stretched to the 20 by 20 rect.
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// Needs no sprite, as the chevron is drawn as a mesh, so a null button is the only early exit.
ui::Graphic* MobileUiKit::AddTrailingChevronIcon(ui::Button* button, std::string iconName, float xOffset) {
    if (!button) return nullptr;
    auto* rect = TrailingIconRect(button, std::move(iconName), xOffset);
    auto* icon = MobileVectorIcons::AddChevronIconGraphic(rect->gameObject());
    icon->color = MainMobileFlowController::ConnectedTextPrimaryColor;
    return icon;
}

namespace {

// The pivot is on the left edge, so a wider fill grows to the right. With x 68 and width 120 it
// covers 68 to 188 from the track's left, at the track's full height.
ui::RectTransform* LoadingFill(ui::RectTransform* track, float x, float width) {
    auto* fill = MobileUiKit::CreateUiRect("Loading Fill", track);
    fill->anchorMin = {0, 0};
    fill->anchorMax = {0, 1};
    fill->pivot = {0, 0.5f};
    fill->anchoredPosition = {x, 0};
    fill->sizeDelta = {width, 0};
    MobileUiKit::AddRoundedRectImage(fill->gameObject(), MainMobileFlowController::ConnectedSuccessFillColor, 6, false);
    return fill;
}

// "Loading Bar" holding the "Progress Bar" track and the caption; returns the track.
ui::RectTransform* HelperColumn(const MobileTypographySettings& s, ui::RectTransform* parent, std::string_view helperText,
                                ui::RichTextLabel** caption) {
    using F = MobileOnboardingFrame;
    // The height of 40 is made up of the 12 high track, the 20 high caption and the 8 handed to
    // the vertical layout.
    auto* column = MobileUiKit::CreateUiRect("Loading Bar", parent);
    F::AddPreferredHeight(column, 40);
    F::ConfigureVerticalLayout(column, 8, 0, 0, 0, 0, true);
    auto* track = MobileUiKit::CreateUiRect("Progress Bar", column);
    F::AddPreferredHeight(track, 12);
    MobileUiKit::AddRoundedRectImage(track->gameObject(), MainMobileFlowController::UpdateProgressTrackColor, 6, false);
    auto* label = MobileUiKit::CreateRuntimeText(s, "Text Progress", column, helperText, ui::type::Body,
                                                 ui::FontStyle::Normal, MobileTypographyWeight::Regular,
                                                 MainMobileFlowController::ConnectedTextPrimaryColor);
    label->alignment = ui::TextAlignment::Right;
    F::AddPreferredHeight(ui::RectTransform::Of(label->gameObject()), 20);
    *caption = label;
    return track;
}

}  // namespace

// The corner radius of 6 is half the height of 12, which gives the track round ends. fillWidth is
// in layout units, not a share of the track.
ui::RectTransform* MobileUiKit::BuildLoadingBar(ui::RectTransform* parent, float fillWidth) {
    auto* bar = CreateUiRect("Loading Bar", parent);
    MobileOnboardingFrame::AddPreferredHeight(bar, 12);
    AddRoundedRectImage(bar->gameObject(), MainMobileFlowController::UpdateProgressTrackColor, 6, false);
    LoadingFill(bar, 68, fillWidth);
    AttachLoopingProgressBar(bar);
    return bar;
}

ui::RectTransform* MobileUiKit::BuildLoadingBarWithHelper(const MobileTypographySettings& s, ui::RectTransform* parent,
                                                          float fillWidth, std::string_view helperText) {
    // Exists only to satisfy HelperColumn's out parameter, which it writes without a null check.
    ui::RichTextLabel* caption = nullptr;
    auto* track = HelperColumn(s, parent, helperText, &caption);
    LoadingFill(track, 68, fillWidth);
    AttachLoopingProgressBar(track);
    // HelperColumn returns the track, so this steps up to its parent; callers get the whole block,
    // caption included.
    return ui::RectTransform::Of(track->transform().parent()->gameObject());
}

// Starts with an empty fill and no looping component, so the bar stays still until
// SetManualProgress is called with the two returned pointers.
MobileUiKit::ManualLoadingBar MobileUiKit::BuildManualLoadingBarWithHelper(const MobileTypographySettings& s,
                                                                           ui::RectTransform* parent,
                                                                           std::string_view helperText) {
    ManualLoadingBar out;
    auto* track = HelperColumn(s, parent, helperText, &out.caption);
    out.fill = LoadingFill(track, 0, 0);
    return out;
}

// Reuses a looping component that is already there, so repeated calls do not stack animations on
// one bar; the speed is set again each time.
void MobileUiKit::AttachLoopingProgressBar(ui::RectTransform* bar) {
    if (!bar) return;
    auto* looping = bar->gameObject().GetComponent<views::LoopingProgressBar>();
    if (!looping) looping = bar->gameObject().AddComponent<views::LoopingProgressBar>();
    looping->SetSpeed(100);
}

// Besides null, rejects the placeholder sprite by name, ignoring case, so callers draw nothing
// instead of a missing-image picture.
bool MobileUiKit::IsUsableSprite(const ui::Sprite* sprite) {
    return sprite && !engine::text::EqualsIgnoreCase(sprite->name, "missing_image_texture_128px");
}

// ---- vector icons ----

void MobileVectorIcons::AddLine(ui::VertexHelper& vh, Vector2 start, Vector2 end, float thickness,
                                engine::Color32 color) {
    // Turns the segment into a flat rectangle by moving both ends sideways by half the thickness.
    // From (0,0) to (10,0) with thickness 2, n is (0,1) and the corners are (0,-1), (0,1), (10,1)
    // and (10,-1).
    Vector2 d = end - start;
    float lengthSquared = d.x * d.x + d.y * d.y;
    // Segments of length 0.01 or less are skipped; a zero length would have no direction to divide
    // by.
    if (lengthSquared <= 0.0001f) return;
    float length = std::sqrt(lengthSquared);
    Vector2 unit = length > 0.00001f ? Vector2(d.x / length, d.y / length) : Vector2();
    Vector2 n(-unit.y * thickness / 2, unit.x * thickness / 2);
    // The helper may already hold earlier strokes, so triangle indices must count from here.
    int first = vh.currentVertCount();
    vh.AddVert(start - n, color);
    vh.AddVert(start + n, color);
    vh.AddVert(end + n, color);
    vh.AddVert(end - n, color);
    vh.AddTriangle(first, first + 1, first + 2);
    vh.AddTriangle(first + 2, first + 3, first);
}

void MobileVectorIcons::AddPolyline(ui::VertexHelper& vh, const std::vector<Vector2>& points, float thickness,
                                    engine::Color32 color) {
    // Segments are separate quads with no joints between them. Fewer than two points draw nothing,
    // and a closed outline must repeat its first point at the end.
    for (size_t i = 1; i < points.size(); ++i) AddLine(vh, points[i - 1], points[i], thickness, color);
}

// Builds a fan of 14 triangles around a centre vertex. There are 15 rim vertices, the last on the
// same spot as the first, so the final triangle closes the circle without wrapping its index.
void MobileVectorIcons::AddCircle(ui::VertexHelper& vh, Vector2 centre, float radius, engine::Color32 color) {
    int first = vh.currentVertCount();
    vh.AddVert(centre, color);
    for (int i = 0; i <= 14; ++i) {
        double angle = 2 * std::numbers::pi * i / 14;
        vh.AddVert(Vector2(centre.x + radius * static_cast<float>(std::cos(angle)),
                           centre.y + radius * static_cast<float>(std::sin(angle))),
                   color);
    }
    for (int i = 1; i <= 14; ++i) vh.AddTriangle(first, first + i, first + i + 1);
}

namespace {

// Maps icon points, given around (0,0) with y upwards, into the graphic's rect. For a 36 by 36
// rect at the origin the scale is 2 and the centre (18,18), so (5,-2) becomes (28,14).
struct Glyph {
    Vector2 centre;
    float scale;
    std::vector<Vector2> Map(std::initializer_list<Vector2> points) const {
        std::vector<Vector2> out;
        for (auto p : points) out.emplace_back(centre.x + scale * p.x, centre.y + scale * p.y);
        return out;
    }
};

}  // namespace

void MobileVectorIcons::PopulatePhoneSettingIcon(ui::VertexHelper& vh, const engine::Rect& rect, Color color,
                                                 PhoneSettingIconKind kind) {
    // Cleared before the size check, so a collapsed rect ends with an empty mesh and not the
    // previous icon.
    vh.Clear();
    // The shorter side sets the scale, which keeps the icon's proportions in a rect that is not
    // square.
    float s = std::min(rect.width, rect.height) / 18;
    if (s <= 0) return;
    auto c32 = engine::Color32::FromColor(color);
    Glyph g{Vector2(rect.x + rect.width / 2, rect.y + rect.height / 2), s};
    // Strokes scale with the icon but never go below 1, so small icons keep visible lines.
    float t = std::max(1.0f, 1.6f * s);
    // Every kind other than BluetoothOff gets the second shape, an outline with its tip at the
    // bottom and a dot inside. A new kind needs its own branch here.
    if (kind == PhoneSettingIconKind::BluetoothOff) {
        AddPolyline(vh, g.Map({{0, -7}, {0, 7}, {5, 2}, {0, 0}, {5, -2}, {0, -7}}), t, c32);
    } else {
        AddPolyline(vh,
                    g.Map({{0, -7}, {-4.5f, -1.5f}, {-4.8f, 3}, {-2.5f, 6}, {0, 7.2f}, {2.5f, 6}, {4.8f, 3}, {4.5f, -1.5f},
                           {0, -7}}),
                    t, c32);
        AddCircle(vh, g.Map({{0, 2}})[0], 1.8f * s, c32);
    }
    // Both shapes share this slash from upper left to lower right, added last so it lies over
    // them.
    AddPolyline(vh, g.Map({{-6.5f, 6.5f}, {6.5f, -6.5f}}), t, c32);
}

void MobileVectorIcons::PopulateBellIcon(ui::VertexHelper& vh, const engine::Rect& rect, Color color) {
    vh.Clear();
    float s = std::min(rect.width, rect.height) / 18;
    if (s <= 0) return;
    auto c32 = engine::Color32::FromColor(color);
    Glyph g{Vector2(rect.x + rect.width / 2, rect.y + rect.height / 2), s};
    float t = std::max(1.0f, 1.5f * s);
    AddPolyline(vh, g.Map({{0, 8}, {0, 10}}), t, c32);
    // The dome is left open at the bottom; the next stroke starts and ends on the same two points,
    // so the outline reads as closed.
    AddPolyline(vh, g.Map({{-4.5f, 1.5f}, {-4.5f, 5}, {-2.5f, 7.5f}, {0, 8.5f}, {2.5f, 7.5f}, {4.5f, 5}, {4.5f, 1.5f}}), t,
                c32);
    AddPolyline(vh, g.Map({{-4.5f, 1.5f}, {-6.5f, -4.5f}, {6.5f, -4.5f}, {4.5f, 1.5f}}), t, c32);
    // A separate short dash under the rim, which sits at -4.5.
    AddPolyline(vh, g.Map({{-2, -6.5f}, {2, -6.5f}}), t, c32);
}

// A forward chevron: two strokes meeting at the right.
void MobileVectorIcons::PopulateChevronIcon(ui::VertexHelper& vh, const engine::Rect& rect, Color color) {
    vh.Clear();
    float s = std::min(rect.width, rect.height) / 18;
    if (s <= 0) return;
    auto c32 = engine::Color32::FromColor(color);
    Glyph g{Vector2(rect.x + rect.width / 2, rect.y + rect.height / 2), s};
    // In the 20 by 20 rect of a trailing icon the scale is about 1.11, so the stroke is about 1.78
    // thick and the tip lies about 3.9 right of centre.
    AddPolyline(vh, g.Map({{-2.5f, 6}, {3.5f, 0}, {-2.5f, -6}}), std::max(1.0f, 1.6f * s), c32);
}

// Kind and colour are read each time the mesh is built, so a change to either shows once the mesh
// is rebuilt.
void PhoneSettingIconGraphic::OnPopulateMesh(ui::VertexHelper& vh) {
    MobileVectorIcons::PopulatePhoneSettingIcon(vh, GetPixelAdjustedRect(), color, Kind);
}

void BellIconGraphic::OnPopulateMesh(ui::VertexHelper& vh) {
    MobileVectorIcons::PopulateBellIcon(vh, GetPixelAdjustedRect(), color);
}

void ChevronIconGraphic::OnPopulateMesh(ui::VertexHelper& vh) {
    MobileVectorIcons::PopulateChevronIcon(vh, GetPixelAdjustedRect(), color);
}

PhoneSettingIconGraphic* MobileVectorIcons::AddPhoneSettingIconGraphic(engine::GameObject& target,
                                                                        PhoneSettingIconKind kind) {
    auto* graphic = target.AddComponent<PhoneSettingIconGraphic>();
    graphic->Kind = kind;
    graphic->raycastTarget = false;
    return graphic;
}

BellIconGraphic* MobileVectorIcons::AddBellIconGraphic(engine::GameObject& target) {
    auto* graphic = target.AddComponent<BellIconGraphic>();
    graphic->raycastTarget = false;
    return graphic;
}

// The colour is left for the caller to set, as AddTrailingChevronIcon does. Touches pass through
// to the button beneath.
ChevronIconGraphic* MobileVectorIcons::AddChevronIconGraphic(engine::GameObject& target) {
    auto* graphic = target.AddComponent<ChevronIconGraphic>();
    graphic->raycastTarget = false;
    return graphic;
}

}  // namespace virel::mobile
