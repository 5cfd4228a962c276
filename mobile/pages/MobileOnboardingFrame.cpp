/*
 * Builds the nodes of a page in code and hands them back; it keeps no state, so each result lives
 * in the node tree under the parent passed in. A page starts at its root, gets a main column
 * holding the step bar and content, and takes its buttons, scrim and dialog directly on the root,
 * outside that column. Layout groups go on the containers and fixed heights on their children, and
 * the two must agree because the columns do not stretch children vertically. A scrim has to be
 * created after the content it covers and before the dialog above it.
 */
#include "mobile/pages/MobileOnboardingFrame.h"

#include <algorithm>
#include <cmath>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/Label.h"

namespace virel::mobile {

using engine::Color;
using engine::Vector2;
using ui::RectTransform;
using C = MainMobileFlowController;

// Steps outside 0 to 8 are clamped, so 9 gives the full 343. Step 3 gives 343·3/8 = 128.625,
// rounded up to 129. The width is fixed, so it does not follow a bar wider than 343.
float MobileOnboardingFrame::StepWidth(int step) {
    return static_cast<float>(std::ceil(343.0 * std::clamp(step, 0, 8) / 8.0));
}

// Centres the rect in its parent and clears any turn or scale. With both anchors in one point,
// sizeDelta is the size itself and not a difference from the parent. A null rect is ignored.
void MobileOnboardingFrame::NormalizeRectTransform(RectTransform* rect, Vector2 size) {
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = size;
    rect->anchoredPosition = {};
    rect->transform().localRotation = engine::Quaternion::identity;
    rect->transform().localScale = {1, 1, 1};
}

// Adds a new group on each call, so call it once per rect, and never with null. The group controls
// its children's heights but does not spread spare height among them, so a child needs
// AddPreferredHeight or a layout group of its own to get a height.
void MobileOnboardingFrame::ConfigureVerticalLayout(RectTransform* rect, float spacing, int left, int right, int top,
                                                    int bottom, bool forceExpandWidth) {
    auto* group = rect->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    group->spacing = spacing;
    group->padding.left = left;
    group->padding.right = right;
    group->padding.top = top;
    group->padding.bottom = bottom;
    group->childAlignment = ui::TextAnchor::UpperLeft;
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = forceExpandWidth;
    group->childForceExpandHeight = false;
}

// Children keep their own widths and sit at the left, centred vertically. A row whose children
// should share the spare width turns that on afterwards, as CreateDialogButtonRow does.
void MobileOnboardingFrame::ConfigureHorizontalLayout(RectTransform* rect, float spacing, int left, int right, int top,
                                                      int bottom) {
    auto* group = rect->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
    group->spacing = spacing;
    group->padding.left = left;
    group->padding.right = right;
    group->padding.top = top;
    group->padding.bottom = bottom;
    group->childAlignment = ui::TextAnchor::MiddleLeft;
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
}

// Reuses the LayoutElement if there is one, so a second call replaces the height. Equal minimum
// and preferred heights with no flexible part keep the group from shrinking or growing the child.
void MobileOnboardingFrame::AddPreferredHeight(RectTransform* rect, float height) {
    auto* element = rect->gameObject().GetComponent<ui::LayoutElement>();
    if (!element) element = rect->gameObject().AddComponent<ui::LayoutElement>();
    element->preferredHeightValue = element->minHeightValue = height;
    element->flexibleHeightValue = 0;
}

void MobileOnboardingFrame::AddPreferredSize(RectTransform* rect, float width, float height) {
    AddPreferredHeight(rect, height);
    // Not null here, since AddPreferredHeight has just found or added the element.
    auto* element = rect->gameObject().GetComponent<ui::LayoutElement>();
    element->preferredWidthValue = element->minWidthValue = width;
    element->flexibleWidthValue = 0;
}

RectTransform* MobileOnboardingFrame::CreateOnboardingPageRoot(std::string name, RectTransform* parent, Vector2 pageSize,
                                                               Color background) {
    if (!parent) return nullptr;
    auto* root = MobileUiKit::CreateUiRect(std::move(name), parent);
    NormalizeRectTransform(root, pageSize);
    MobileUiKit::AddRoundedRectImage(root->gameObject(), background, 0, true);
    // The caller adds the children after this returns, so keeping the root inactive from here
    // means no half-built page is seen.
    root->gameObject().SetActive(false);
    return root;
}

// The insets have floors: the bottom is at least the outer padding and the top at least 58, so a
// top of 20 still gives 58. The upper offsets are negative because they are measured inwards from
// the parent's top right corner.
RectTransform* MobileOnboardingFrame::CreateOnboardingMainContent(RectTransform* root, float top, float bottom) {
    auto* content = MobileUiKit::CreateUiRect("MainContent", root);
    MobileUiKit::StretchToFill(content);
    content->SetOffsetMin({C::OnboardingOuterHorizontalPadding, std::max(bottom, C::OnboardingOuterVerticalPadding)});
    content->SetOffsetMax({-C::OnboardingOuterHorizontalPadding, -std::max(top, 58.0f)});
    return content;
}

RectTransform* MobileOnboardingFrame::BuildOnboardingProgressBar(RectTransform* parent, float fillWidth, Color fill,
                                                                 Color track) {
    auto* bar = MobileUiKit::CreateUiRect("Onboarding Progress Bar", parent);
    AddPreferredHeight(bar, 6);
    MobileUiKit::AddRoundedRectImage(bar->gameObject(), track, 3, false);
    auto* part = MobileUiKit::CreateUiRect("Progress Fill", bar);
    // Pinned to the left edge and stretched to the bar's height, so the x of sizeDelta is the
    // fill's whole width and its y stays 0.
    part->anchorMin = {0, 0};
    part->anchorMax = {0, 1};
    part->pivot = {0, 0.5f};
    part->anchoredPosition = {0, 0};
    part->sizeDelta = {fillWidth, 0};
    MobileUiKit::AddRoundedRectImage(part->gameObject(), fill, 3, false);
    return bar;
}

// Hangs on the root's bottom edge, from the outer padding up by the given height; a negative
// height counts as 0. The main content does not know of it, so its bottom inset has to leave the
// room.
RectTransform* MobileOnboardingFrame::CreateBottomButtonGroup(RectTransform* root, float height) {
    auto* group = MobileUiKit::CreateUiRect("Button Group", root);
    group->anchorMin = {0, 0};
    group->anchorMax = {1, 0};
    group->pivot = {0.5f, 0};
    group->SetOffsetMin({C::OnboardingOuterHorizontalPadding, C::OnboardingOuterVerticalPadding});
    group->SetOffsetMax({-C::OnboardingOuterHorizontalPadding, C::OnboardingOuterVerticalPadding + std::max(height, 0.0f)});
    return group;
}

// Two 52-high buttons and the gap of 12 make 116, the height callers with two buttons pass; one
// button needs 52.
RectTransform* MobileOnboardingFrame::CreateBottomButtonStack(RectTransform* root, float height) {
    auto* group = CreateBottomButtonGroup(root, height);
    ConfigureVerticalLayout(group, 12, 0, 0, 0, 0, true);
    return group;
}

RectTransform* MobileOnboardingFrame::AddOnboardingScrim(RectTransform* root, Color scrim) {
    auto* node = MobileUiKit::CreateUiRect("Scrim", root);
    MobileUiKit::StretchToFill(node);
    auto* image = node->gameObject().AddComponent<ui::Image>();
    image->color = scrim;
    // Takes the touches meant for the page underneath, so its controls cannot be pressed while a
    // dialog is up.
    image->raycastTarget = true;
    return node;
}

// The block's height is the sum of its parts, such as 28 + 16 + 72 = 116. Text that needs more
// than its given height is not cut off but runs on over what follows, so longer wording needs
// larger heights from the caller.
RectTransform* MobileOnboardingFrame::BuildOnboardingTextBlock(const MobileTypographySettings& s, RectTransform* parent,
                                                               std::string_view title, std::string_view body,
                                                               float titleHeight, float bodyHeight) {
    auto* block = MobileUiKit::CreateUiRect("Text Content", parent);
    ConfigureVerticalLayout(block, 16, 0, 0, 0, 0, true);
    auto* header =
        MobileUiKit::CreateRuntimeText(s, "Text Header", block, title, ui::type::Heading, ui::FontStyle::Normal,
                                       MobileTypographyWeight::Medium, C::ConnectedTextPrimaryColor);
    header->overflowMode = ui::TextOverflow::Overflow;
    AddPreferredHeight(RectTransform::Of(header->gameObject()), titleHeight);
    auto* text = MobileUiKit::CreateRuntimeText(s, "Text Body", block, body, ui::type::BodyLarge, ui::FontStyle::Normal,
                                                MobileTypographyWeight::Regular, C::ConnectedTextSecondaryColor);
    text->lineSpacing = 0;
    text->overflowMode = ui::TextOverflow::Overflow;
    AddPreferredHeight(RectTransform::Of(text->gameObject()), bodyHeight);
    return block;
}

ui::RichTextLabel* MobileOnboardingFrame::BuildOnboardingParagraph(const MobileTypographySettings& s, RectTransform* parent,
                                                                   std::string name, std::string_view text,
                                                                   MobileTypographyWeight weight, float fontSize,
                                                                   float lineSpacing) {
    auto* label = MobileUiKit::CreateRuntimeText(s, std::move(name), parent, text, fontSize, ui::FontStyle::Normal, weight,
                                                 C::ConnectedTextSecondaryColor);
    label->lineSpacing = lineSpacing;
    label->paragraphSpacing = 0;
    label->overflowMode = ui::TextOverflow::Overflow;
    // The height is the same whatever the font size or text length.
    AddPreferredHeight(RectTransform::Of(label->gameObject()), C::OnboardingWelcomeParagraphHeight);
    return label;
}

RectTransform* MobileOnboardingFrame::BuildOnboardingErrorCard(const MobileTypographySettings& s, RectTransform* parent,
                                                               std::string_view title, std::string_view body, float height) {
    auto* card = MobileUiKit::CreateUiRect("Card Error", parent);
    AddPreferredHeight(card, height);
    auto* shape = MobileUiKit::AddRoundedRectImage(card->gameObject(), C::ErrorCardColor, 8, false);
    shape->outlineWidth = 1;
    shape->outlineColor = C::ErrorBorderColor;
    ConfigureVerticalLayout(card, 8, 24, 24, 24, 24, true);
    auto* header = MobileUiKit::CreateRuntimeText(s, "Text Header", card, title, ui::type::Title, ui::FontStyle::Bold,
                                                  MobileTypographyWeight::Regular, C::ErrorTextColor);
    header->overflowMode = ui::TextOverflow::Overflow;
    AddPreferredHeight(RectTransform::Of(header->gameObject()), 26);
    auto* text = MobileUiKit::CreateRuntimeText(s, "Text Body", card, body, ui::type::BodyLarge, ui::FontStyle::Normal,
                                                MobileTypographyWeight::Regular, C::ErrorTextColor);
    text->lineSpacing = 0;
    text->overflowMode = ui::TextOverflow::Overflow;
    // 82 is what the rest of the card uses: padding 24 + 24, header 26 and gap 8. A 166-high card
    // leaves 84 for the body, a 214-high one 132, and anything under 82 leaves 0.
    AddPreferredHeight(RectTransform::Of(text->gameObject()), std::max(0.0f, height - 82));
    return card;
}

RectTransform* MobileOnboardingFrame::BuildOnboardingDeviceImage(RectTransform* parent, std::string name,
                                                                 Vector2 deviceSize, std::shared_ptr<ui::Sprite> sprite,
                                                                 std::string pictureName) {
    auto* card = MobileUiKit::CreateUiRect(std::move(name), parent);
    AddPreferredHeight(card, 252);
    MobileUiKit::AddRoundedRectImage(card->gameObject(), C::ConnectedInnerCardColor, 8, false);
    MobileUiKit::BuildDeviceBackdrop(card);
    auto* picture = MobileUiKit::CreateUiRect(std::move(pictureName), card);
    // No layout group is set on the card here, so the picture keeps its own size and stays
    // centred.
    NormalizeRectTransform(picture, deviceSize);
    auto* image = picture->gameObject().AddComponent<ui::Image>();
    image->sprite = std::move(sprite);
    // Tests the image's sprite and not the parameter, which the move has just emptied.
    image->color = MobileUiKit::IsUsableSprite(image->sprite.get()) ? Color::white : C::ConnectedBorderColor;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return card;
}

// The heights add up to the 195: padding 24, text 71, gap 24, button row 52, padding 24.
// BuildDialogText and CreateDialogButtonRow supply the two parts, so a change there must be
// matched here.
RectTransform* MobileOnboardingFrame::CreateOnboardingDialog(RectTransform* root, std::string name) {
    AddOnboardingScrim(root, C::NotificationScrimColor);
    auto* dialog = MobileUiKit::CreateUiRect(std::move(name), root);
    NormalizeRectTransform(dialog, {343, 195});
    MobileUiKit::AddRoundedRectImage(dialog->gameObject(), Color::white, 8, true);
    ConfigureVerticalLayout(dialog, 24, 16, 16, 24, 24, true);
    return dialog;
}

void MobileOnboardingFrame::BuildDialogText(const MobileTypographySettings& s, RectTransform* parent,
                                            std::string_view title, std::string_view body) {
    auto* top = MobileUiKit::CreateUiRect("Top Content", parent);
    // 71 is the header's 24, the gap of 8 and the body's 39.
    AddPreferredHeight(top, 71);
    ConfigureVerticalLayout(top, 8, 0, 0, 0, 0, true);
    auto* header = MobileUiKit::CreateRuntimeText(s, "Text Header", top, title, ui::type::Title, ui::FontStyle::Bold,
                                                  MobileTypographyWeight::Regular, C::ConnectedTextPrimaryColor);
    header->alignment = ui::TextAlignment::Center;
    AddPreferredHeight(RectTransform::Of(header->gameObject()), 24);
    auto* text = MobileUiKit::CreateRuntimeText(s, "Text Body", top, body, ui::type::Body, ui::FontStyle::Normal,
                                                MobileTypographyWeight::Regular, C::ConnectedTextSecondaryColor);
    text->alignment = ui::TextAlignment::Center;
    text->overflowMode = ui::TextOverflow::Overflow;
    AddPreferredHeight(RectTransform::Of(text->gameObject()), 39);
}

RectTransform* MobileOnboardingFrame::CreateDialogButtonRow(RectTransform* parent) {
    auto* row = MobileUiKit::CreateUiRect("Button Group", parent);
    AddPreferredHeight(row, 52);
    ConfigureHorizontalLayout(row, 8, 0, 0, 0, 0);
    // ConfigureHorizontalLayout returns nothing, so the group is fetched back to let the buttons
    // fill the row. In the 343-wide dialog the row is 311 wide: two buttons share it less the gap
    // of 8, a single one takes it whole.
    auto* group = row->gameObject().GetComponent<ui::HorizontalLayoutGroup>();
    group->childForceExpandWidth = true;
    return row;
}

}  // namespace virel::mobile
