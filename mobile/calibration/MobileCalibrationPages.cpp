// The three calibration pages built when the designed scene lacks them: positioning (three cards
// in a scroll view), the flower check pop-up over it, and the four level cards.
#include <cmath>

#include "mobile/calibration/MobileCalibrationFlow.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/pages/MobileOnboardingFrame.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/Palette.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/Label.h"

namespace virel::mobile {
namespace {

using F = MobileOnboardingFrame;
using K = MobileUiKit;
using C = MainMobileFlowController;
using Flow = MobileCalibrationFlow;
using engine::GameObject;
using ui::RectTransform;
using engine::Color;

// Builds the positioning page, the flower check pop-up and the intensity page as trees of rects,
// images, labels and buttons. No press handlers are attached here: the flow class later finds the
// buttons, the scroll view, the viewport and the card parts by the names given here, so both sides
// must change together. The creators return the root object, or null when there is no root to
// build on, and the caller puts it in the page table. Sizes are fixed design units whose sums have
// to match the boxes around them.
RectTransform* Rect(engine::Component* c) { return c ? RectTransform::Of(c->gameObject()) : nullptr; }

// A missing or unusable sprite leaves a plain rectangle in the second colour, so the layout keeps
// its shape without the artwork. Raycasts are off so that a picture does not take the tap or drag
// meant for a control around it.
ui::Image* AddImage(RectTransform* rect, const std::shared_ptr<ui::Sprite>& sprite, Color withSprite, Color without,
                    bool preserveAspect) {
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    const bool usable = K::IsUsableSprite(sprite.get());
    image->sprite = usable ? sprite : nullptr;
    image->color = usable ? withSprite : without;
    image->preserveAspect = preserveAspect;
    image->raycastTarget = false;
    return image;
}

// Text that outgrows its box is drawn past the edge, not cut or shrunk. Callers reserve fixed
// heights, so longer copy needs a larger height at the call.
ui::RichTextLabel* Text(const C& c, RectTransform* parent, std::string name, std::string_view text, float size,
                        MobileTypographyWeight weight, Color colour, ui::TextAlignment alignment) {
    auto* label = K::CreateRuntimeText(c.TypographySettings(), std::move(name), parent, text, size, ui::FontStyle::Normal,
                                       weight, colour);
    label->alignment = alignment;
    label->lineSpacing = 0;
    label->overflowMode = ui::TextOverflow::Overflow;
    return label;
}

RectTransform* Centered(std::string name, RectTransform* parent, engine::Vector2 size) {
    auto* rect = K::CreateUiRect(std::move(name), parent);
    F::NormalizeRectTransform(rect, size);
    return rect;
}

// The navigation bar with the title and the close button; returns the button.
ui::Button* BuildTopNavigation(const C& c, RectTransform* root, std::string_view title, std::string closeName) {
    auto* nav = K::CreateUiRect("Navigation / TopNavigationMobile", root);
    // The bar starts at 34 and is 72 high, so it ends at 106. That is
    // CalibrationNavigationTotalHeight, where the page content begins; the numbers have to change
    // together.
    K::PositionTopLeft(nav, 0, 34, c.referenceResolution.x, 72);
    K::AddRoundedRectImage(nav->gameObject(), Hex(ui::palette::SurfaceSubtle), 4, false);
    auto* header = Text(c, nav, "Text Header", title, ui::type::BodyLarge, MobileTypographyWeight::SemiBold,
                        C::ConnectedTextPrimaryColor, ui::TextAlignment::MidlineLeft);
    // The title must stay on one line in its 270 units. At a reference width of 375 it ends at 286
    // and the close button starts at 319.
    header->wordWrapping = false;
    K::PositionTopLeft(Rect(header), 16, 16, 270, 40);
    auto* close = K::CreateUiRect(std::move(closeName), nav);
    // The 56 is the button's 40 plus a right margin of 16, so it keeps to the right edge at any
    // reference width.
    K::PositionTopLeft(close, c.referenceResolution.x - 56, 16, 40, 40);
    auto* shape = K::AddRoundedRectImage(close->gameObject(), Color::white, 4, true);
    shape->outlineWidth = 1;
    shape->outlineColor = C::ConnectedButtonBorderColor;
    auto* button = close->gameObject().AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::ColorTint;
    button->navigation = ui::Selectable::NavigationMode::None;
    // The colour tint acts on the target graphic, so the shape has to be set here for a press to
    // show.
    button->targetGraphic = shape;
    K::BuildSimpleCloseIcon(Centered("Icon close", close, {20, 20}), C::ConnectedTextPrimaryColor);
    return button;
}

// A scroll viewport under the navigation bar; returns its content column.
RectTransform* CreateScrollContent(RectTransform* root, std::string name, float top, float bottom, float spacing) {
    auto* viewport = K::CreateUiRect(std::move(name), root);
    viewport->anchorMin = {0, 0};
    viewport->anchorMax = {1, 1};
    viewport->SetOffsetMin({0, 0});
    // The viewport is stretched over the root; the negative top offset pulls its upper edge down
    // below the navigation bar.
    viewport->SetOffsetMax({0, -Flow::CalibrationNavigationTotalHeight});
    auto* catcher = viewport->gameObject().AddComponent<ui::Image>();
    // Almost invisible, but it gives the viewport a raycast target, so a drag that starts in the
    // gap between two cards still scrolls.
    catcher->color = Color(1, 1, 1, 0.001f);
    catcher->raycastTarget = true;
    viewport->gameObject().AddComponent<ui::RectMask>();
    auto* content = K::CreateUiRect("Content", viewport);
    // Pinned to the top edge with the pivot at the top, the content grows downwards as cards are
    // added, and its start stays in place.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->SetOffsetMin({});
    content->SetOffsetMax({});
    // The layout takes whole-number padding. Under the default rounding mode a half goes to the
    // even neighbour, so 24.5 would become 24.
    F::ConfigureVerticalLayout(content, spacing, 16, 16, static_cast<int>(std::nearbyint(top)),
                               static_cast<int>(std::nearbyint(bottom)), true);
    auto* fitter = content->gameObject().AddComponent<ui::ContentSizeFitter>();
    // Takes the content's height from the preferred heights of its children. Without it the scroll
    // view would not know how far the cards reach.
    fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = viewport->gameObject().AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->inertia = true;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = 24;
    // The visibility test for the videos measures against this rect as well.
    scroll->viewport = viewport;
    scroll->content = content;
    return content;
}

// The row's height comes from the caller and is not measured from the text, so it has to suit the
// copy passed in.
void BuildTarrowBubble(const C& c, RectTransform* parent, std::string_view text, float height, bool longForm) {
    auto* bubbleRow = K::CreateUiRect("TarrowBubble", parent);
    F::AddPreferredHeight(bubbleRow, height);
    auto* tarrow = K::CreateUiRect("img - Tarrow", bubbleRow);
    K::PositionTopLeft(tarrow, 0, 0, 53.736f, 32);
    AddImage(tarrow, c.ResolveTarrowSprite(), Color::white, C::ConnectedSuccessFillColor, true);
    auto* bubble = K::CreateUiRect("Bubble", bubbleRow);
    // The long form ends at 74 + 269 = 343, the full inner width of a 375-wide page with 16 on
    // each side. The short form is narrower, for a single short sentence.
    K::PositionTopLeft(bubble, 74, 0, longForm ? 269 : 177, height);
    K::AddRoundedRectImage(bubble->gameObject(), C::ConnectedInnerCardColor, 8, false);
    auto* body = Text(c, bubble, "Text Body", text, ui::type::Body, MobileTypographyWeight::Regular,
                      C::ConnectedTextPrimaryColor, ui::TextAlignment::TopLeft);
    K::StretchToFill(Rect(body));
    body->margin = {12, 12, 12, 12};
}

// The centred picture, or an accent rectangle without a sprite.
void CenteredImage(RectTransform* parent, const std::shared_ptr<ui::Sprite>& sprite, engine::Vector2 size, float alpha,
                   std::string name) {
    auto* rect = Centered(std::move(name), parent, size);
    AddImage(rect, sprite, Color(1, 1, 1, alpha), C::PermissionAccentColor, true);
}

// Darkens the picture by 30 percent and puts a play icon in the middle. The icon comes from the
// calibration resources, then from the scene's sprites, and is drawn from a circle and a glyph if
// neither is usable.
void AddPlayOverlay(const C& c, const Flow& flow, RectTransform* parent, float iconSize) {
    auto* overlay = K::CreateUiRect("Play Overlay", parent);
    K::StretchToFill(overlay);
    K::AddRoundedRectImage(overlay->gameObject(), Color(0, 0, 0, 0.3f), 12, false);
    auto* icon = Centered("Icon customvirel_play_circle", overlay, {iconSize, iconSize});
    auto sprite = flow.ResolveCalibrationResourceSprite("calibration_play_circle");
    if (!sprite) sprite = c.ResolveSceneSpriteExact({"Icon customvirel_play_circle", "play_circle"});
    if (K::IsUsableSprite(sprite.get())) {
        AddImage(icon, sprite, Color::white, Color::white, true);
        return;
    }
    auto* circle = K::AddCircleImage(icon->gameObject(), Color(1, 1, 1, 0.78f), false);
    circle->outlineWidth = 2;
    circle->outlineColor = Color::white;
    // The glyph scales with the icon: 28.8 units on the 64 icon of the flower card, 18 on the 40
    // icon of a level card.
    auto* glyph = Centered("Icon play", icon, {iconSize * 0.45f, iconSize * 0.45f});
    AddImage(glyph, ui::Sprite::LoadResource("Mobile/Icon_Play"), C::ConnectedTextPrimaryColor,
             C::ConnectedTextPrimaryColor, true);
}

void BuildDashedDistanceLine(RectTransform* parent, float x, float y, float width) {
    auto* line = K::CreateUiRect("Distance Line", parent);
    K::PositionTopLeft(line, x, y, width, 6);
    int index = 0;
    // Each step of 12 is a dash of 7 and a gap of 5, and a dash is placed only if it fits whole. A
    // width of 80 gives seven dashes, the last from 72 to 79. The 0.01 absorbs float error when a
    // dash ends exactly at the edge.
    for (float left = 0; left + 7 <= width + 0.01f; left += 12) {
        auto* dash = K::CreateUiRect("Dash " + std::to_string(index++), line);
        // An offset of 2 and a height of 2 centre the dash in the line's height of 6.
        K::PositionTopLeft(dash, left, 2, 7, 2);
        dash->gameObject().AddComponent<ui::Image>()->color = C::ConnectedProgressFillColor;
    }
}

}  // namespace

// Unusable sprites come back as null too, so callers can chain fallbacks by testing the pointer
// alone.
std::shared_ptr<ui::Sprite> MobileCalibrationFlow::ResolveCalibrationResourceSprite(std::string_view name) const {
    if (name.empty()) return nullptr;
    auto sprite = ui::Sprite::LoadResource("MobileCalibration/" + std::string(name));
    return MobileUiKit::IsUsableSprite(sprite.get()) ? sprite : nullptr;
}

GameObject* MobileCalibrationFlow::CreateCalibrationPositioningPage(RectTransform* parent) {
    auto* root = F::CreateOnboardingPageRoot("Mobile Screen Calibration Positioning", parent, flow_.referenceResolution,
                                             C::ConnectedPageBackgroundColor);
    if (!root) return nullptr;
    BuildTopNavigation(flow_, root, "Calibration 1/2: Positioning", "btn - Calibration Positioning Close");
    // The old bindings refer to a page built earlier. This page adds its own below, one for each
    // of the first two cards whose clip resolves.
    calibrationPositioningVideoBindings_.clear();
    auto* content = CreateScrollContent(root, "scroll - Calibration Positioning", 24, 48, 24);
    BuildTarrowBubble(flow_, content, "Let's get you all set up!", 44, false);
    struct CardCopy {
        std::string_view title, body;
        float bodyHeight;
    };
    // bodyHeight is the room reserved for the body text. The card heights are worked out from it,
    // so it has to follow any change in the copy.
    const CardCopy cards[] = {
        {"1. Adjust distance",
         "The Virel device should be placed <font-weight=500>approximately 8-10 inches</font-weight> away from your face...",
         72},
        {"2. Adjust height", "...and a little below your nose and angled up.", 24},
        {"3. Try smelling!",
         "Now let's check if you can <font-weight=500>smell the flower</font-weight>.\nIf you can't, "
         "<font-weight=500>readjust</font-weight> your setup and try again.",
         72}};
    for (int kind = 0; kind < 3; ++kind) {
        const auto& copy = cards[kind];
        auto* card = K::CreateUiRect("CalibrationCard " + std::to_string(kind + 1), content);
        // 539 is the header's 60 plus the 479 used below. A body of 72 gives a card of 611, a body
        // of 24 one of 563.
        F::AddPreferredHeight(card, copy.bodyHeight + 539);
        K::AddRoundedRectImage(card->gameObject(), Color::white, 12, false);
        F::ConfigureVerticalLayout(card, 0, 0, 0, 0, 0, true);
        auto* top = K::CreateUiRect("Top_Content", card);
        F::AddPreferredHeight(top, 60);
        auto* title = Text(flow_, top, "Text Header", copy.title, ui::type::Title, MobileTypographyWeight::SemiBold,
                           C::ConnectedTextSecondaryColor, ui::TextAlignment::MidlineLeft);
        K::ApplyMontserratSemiBold(flow_.TypographySettings(), title);
        K::StretchToFill(Rect(title));
        title->margin = {20, 0, 20, 0};
        auto* bottom = K::CreateUiRect("Bottom_Content", card);
        // 479 is the padding of 16 above and below, the 423 visual and the spacing of 24. With a
        // body of 72 the block is 551 high.
        F::AddPreferredHeight(bottom, copy.bodyHeight + 479);
        F::ConfigureVerticalLayout(bottom, 24, 20, 20, 16, 16, true);
        auto* visual = K::CreateUiRect("CalibrationImage", bottom);
        F::AddPreferredHeight(visual, 423);
        auto* backdrop = K::AddRoundedRectImage(visual->gameObject(), C::ConnectedPageBackgroundColor, 8, false);
        // The visual is laid out on its 303 x 423 design box before the layout pass sizes it.
        visual->sizeDelta = {303, 423};
        if (kind == 0) {
            // The mask is needed because the pictures are larger than the box: the face runs from
            // -273 to 361 and the device to 398, while the visual is 303 wide.
            visual->gameObject().AddComponent<ui::RectMask>();
            auto* face = K::CreateUiRect("Visual Face Placeholder", visual);
            K::PositionTopLeft(face, -273, 0, 634, 423);
            AddImage(face, ResolveCalibrationResourceSprite("calibration_position_face"), Color::white, Hex(0xE7E0E0), false);
            auto* device = K::CreateUiRect("img - Virel Device", visual);
            K::PositionTopLeft(device, 129, 141, 269, 141);
            auto sprite = ResolveCalibrationResourceSprite("calibration_position_device");
            // If the calibration picture is absent, the controller's closed-device sprite takes
            // its place; the border colour shows if that is unusable too.
            AddImage(device, sprite ? sprite : flow_.ResolveClosedDeviceSprite(), Color::white, C::ConnectedButtonBorderColor, true);
            auto* distance =
                Text(flow_, visual, "Text Distance", "8-10 inches", ui::type::Detail, MobileTypographyWeight::SemiBold,
                     C::ConnectedTextSecondaryColor, ui::TextAlignment::Center);
            // The label and the dashed line share the left edge 130 and the width 80, so they stay
            // aligned with each other.
            K::PositionTopLeft(Rect(distance), 130, 167, 80, 18);
            BuildDashedDistanceLine(visual, 130, 198, 80);
            // Added after the still drawings so that the video covers them. If no clip resolves,
            // they are what the card shows.
            AddCalibrationPositioningLoopVideo(visual, CalibrationPositioningDistanceVideoResource, "Video - Adjust Distance");
        } else if (kind == 1) {
            visual->gameObject().AddComponent<ui::RectMask>();
            auto* person = K::CreateUiRect("img - Virel Height", visual);
            // The figure overhangs the box by 23 on each side and 15 above and below, and the mask
            // trims it to 303 x 423.
            K::PositionTopLeft(person, -23, -15, 349, 453);
            AddImage(person, ResolveCalibrationResourceSprite("calibration_height_person"), Color::white,
                     C::ConnectedButtonBorderColor, false);
            AddCalibrationPositioningLoopVideo(visual, CalibrationPositioningHeightVideoResource, "Video - Adjust Height");
        } else {
            backdrop->color = Hex(0xEFC9D2);
            // Prefers the picture made for this card, then the plain flower. The last step reaches
            // the odor catalog through ResolveCalibrationOdorImage.
            auto sprite = ResolveCalibrationResourceSprite("calibration_flower_play");
            if (!sprite) sprite = ResolveCalibrationResourceSprite("calibration_flower");
            if (!sprite) sprite = ResolveCalibrationOdorImage(CalibrationScentFlowerKey);
            CenteredImage(visual, sprite, {238, 159}, 1, "img - Floral");
            AddPlayOverlay(flow_, *this, visual, 64);
            // Added last, so it lies over the picture and the overlay and receives the tap. Its
            // name is what the rebind looks for.
            K::CreateTransparentButton(visual, "btn - Calibration Flower Play");
        }
        auto* body = Text(flow_, bottom, "Text Body", copy.body, ui::type::BodyLarge, MobileTypographyWeight::Regular,
                          C::ConnectedTextSecondaryColor, ui::TextAlignment::TopLeft);
        // The copy carries font-weight tags, which would be shown as plain text without this.
        body->richText = true;
        F::AddPreferredHeight(Rect(body), copy.bodyHeight);
    }
    return &root->gameObject();
}

GameObject* MobileCalibrationFlow::CreateCalibrationFlowerCheckOverlay(RectTransform* parent) {
    // The null return reaches EnsureMobileCalibrationFlowAvailable, whose second presence test
    // then reports failure.
    if (!parent) return nullptr;
    auto* root = K::CreateUiRect("Mobile Screen Calibration Flower Check", parent);
    F::NormalizeRectTransform(root, flow_.referenceResolution);
    // Built hidden, so it does not cover the positioning page before the flower has been
    // requested.
    root->gameObject().SetActive(false);
    auto* scrim = K::CreateUiRect("Scrim", root);
    K::StretchToFill(scrim);
    auto* shade = scrim->gameObject().AddComponent<ui::Image>();
    shade->color = Color(0, 0, 0, 0.12f);
    // Catches taps beside the pop-up, so the positioning page seen through the light shade cannot
    // be operated meanwhile.
    shade->raycastTarget = true;
    // The height is the exact sum of the column: rows of 50, 220, 112 and 52, three gaps of 32 and
    // padding of 32 at both ends make 594. A change to one row has to be carried over here.
    auto* popup = Centered("Pop-up", root, {343, 594});
    K::AddRoundedRectImage(popup->gameObject(), Color::white, 8, true);
    F::ConfigureVerticalLayout(popup, 32, 16, 16, 32, 32, true);
    auto* header = Text(flow_, popup, "Text Header", "Wait!\nCan you smell the flower?", ui::type::Heading,
                        MobileTypographyWeight::Medium, C::ConnectedTextPrimaryColor, ui::TextAlignment::Center);
    F::AddPreferredHeight(Rect(header), 50);
    auto* picture = K::CreateUiRect("CalibrationImage", popup);
    F::AddPreferredHeight(picture, 220);
    K::AddRoundedRectImage(picture->gameObject(), C::ConnectedPageBackgroundColor, 8, false);
    // Shown without a play overlay or a button: the scent is requested from the positioning page,
    // not from here.
    CenteredImage(picture, ResolveCalibrationOdorImage(CalibrationScentFlowerKey), {170, 130}, 1,
                  "img - " + std::string(CalibrationScentFlowerKey));
    auto* body = Text(flow_, popup, "Text Body",
                      "This is what you'll be looking for, so we need to know you can actually smell it.\n\nIf not, "
                      "take a moment to adjust your setup.",
                      ui::type::BodyLarge, MobileTypographyWeight::Regular, C::ConnectedTextSecondaryColor,
                      ui::TextAlignment::TopLeft);
    F::AddPreferredHeight(Rect(body), 112);
    auto* buttons = K::CreateUiRect("Button Group", popup);
    F::AddPreferredHeight(buttons, 52);
    F::ConfigureHorizontalLayout(buttons, 8, 0, 0, 0, 0);
    auto s = flow_.TypographySettings();
    // The pop-up has no close button, so these two are its ways on: the first returns to
    // positioning, the second opens the intensity page.
    K::CreateOnboardingButton(s, buttons, "btn - Calibration Flower Wait", "Wait, what flower?", false);
    K::CreateOnboardingButton(s, buttons, "btn - Calibration Flower Smells Great", "Smells great!", true);
    return &root->gameObject();
}

GameObject* MobileCalibrationFlow::CreateCalibrationIntensityPage(RectTransform* parent) {
    const Vector2 size = ResolveCalibrationPageSize();
    auto* root = F::CreateOnboardingPageRoot("Mobile Screen Calibration Intensity", parent, flow_.referenceResolution,
                                             C::ConnectedPageBackgroundColor);
    if (!root) return nullptr;
    // The root is created at the reference resolution and then brought to the resolved page size,
    // from which the viewport below is measured.
    F::NormalizeRectTransform(root, size);
    BuildTopNavigation(flow_, root, "Calibration 2/2: Intensity", "btn - Calibration Intensity Close");
    auto* viewport = K::CreateUiRect("Responsive Content Viewport", root);
    // The same height formula as in ApplyCalibrationIntensityResponsiveFit, with the same floor of
    // 1; both must change together.
    K::PositionTopLeft(viewport, 0, CalibrationNavigationTotalHeight, size.x,
                       std::max(1.0f, size.y - CalibrationNavigationTotalHeight - CalibrationIntensityViewportBottomReserve));
    auto* main = K::CreateUiRect("MainContent", viewport);
    // With anchors and pivot at the top centre, scaling in the fit draws the content in towards
    // that point, so it stays centred and close under the navigation bar.
    main->anchorMin = main->anchorMax = main->pivot = {0.5f, 1};
    main->sizeDelta = {flow_.referenceResolution.x, CalibrationIntensityContentDesignHeight};
    main->anchoredPosition = {};
    // Padding of 24 and 12, two gaps of 20, the bubble's 164 and the cards' 448 come to 688. That
    // leaves 52 of the 740 design height for the Proceed button.
    F::ConfigureVerticalLayout(main, 20, 16, 16, 24, 12, true);
    BuildTarrowBubble(flow_, main,
                      "Virel can emit scents at one of four levels of intensity. We wouldn't want to overload your "
                      "senses, so here's an opportunity to adjust that. Smell those four delicious cookies, and select "
                      "one that works best for you!",
                      164, true);
    auto* cards = K::CreateUiRect("IntensityCards", main);
    // Two rows of 220 and the gap of 8 between them make 448.
    F::AddPreferredHeight(cards, 448);
    F::ConfigureVerticalLayout(cards, 8, 0, 0, 0, 0, true);
    for (int row = 0; row < 2; ++row) {
        auto* line = K::CreateUiRect(row == 0 ? "FirstRow" : "SecondRow", cards);
        F::AddPreferredHeight(line, 220);
        F::ConfigureHorizontalLayout(line, 8, 0, 0, 0, 0);
        // Row 0 gives levels 1 and 2, row 1 gives levels 3 and 4.
        for (int level = row * 2 + 1; level <= row * 2 + 2; ++level) {
            auto* card = K::CreateUiRect("Calibration Level " + std::to_string(level) + " Card", line);
            // This final name is the one the flow searches for, and the level is read back out of
            // it when the press handler is bound.
            card->gameObject().SetName("btn - Calibration Level " + std::to_string(level));
            // Two cards and the gap of 8 fill 343, the row's width inside the side padding of 16
            // on a 375-wide page.
            F::AddPreferredSize(card, 167.5f, 220);
            auto* shape = K::AddRoundedRectImage(card->gameObject(), C::ConnectedInnerCardColor, 12, true);
            shape->outlineColor = C::ConnectedInnerCardColor;
            auto* button = card->gameObject().AddComponent<ui::Button>();
            button->transition = ui::Selectable::Transition::ColorTint;
            button->navigation = ui::Selectable::NavigationMode::None;
            button->targetGraphic = shape;
            auto* icon = K::CreateUiRect("Visual / ScentTriggerIcon", card);
            K::PositionTopLeft(icon, 0, 0, 167.5f, 100);
            K::AddRoundedRectImage(icon->gameObject(), Hex(0xE5BEBA), 9, false);
            CenteredImage(icon, ResolveCalibrationOdorImage(CalibrationScentIntensityKey), {84, 84}, 1,
                          "img - " + std::string(CalibrationScentIntensityKey));
            AddPlayOverlay(flow_, *this, icon, 40);
            auto* container = K::CreateUiRect("IntensityLevelContainer", card);
            // The picture's 100 and this 120 fill the card's height of 220. The selector inside
            // keeps a margin of 16 on all sides.
            K::PositionTopLeft(container, 0, 100, 167.5f, 120);
            auto* selector = K::CreateUiRect("Selector / IntensityLevel", container);
            K::PositionTopLeft(selector, 16, 16, 135.5f, 88);
            auto* frame = K::AddRoundedRectImage(selector->gameObject(), Color::white, 2, false);
            frame->outlineWidth = 1;
            frame->outlineColor = C::ConnectedBorderColor;
            // Padding of 20 twice, the pips' 16, the gap of 12 and the label's 20 add up to the
            // selector's 88.
            F::ConfigureVerticalLayout(selector, 12, 16, 16, 20, 20, false);
            if (auto* layout = selector->gameObject().GetComponent<ui::VerticalLayoutGroup>())
                layout->childAlignment = ui::TextAnchor::MiddleCenter;
            auto* pips = K::CreateUiRect("Selector / IntensityLevelGraphic", selector);
            // Four pips of 11.8 overlap by 2 at three joints: 47.2 - 6 = 41.2.
            F::AddPreferredSize(pips, 41.2f, 16);
            F::ConfigureHorizontalLayout(pips, -2, 0, 0, 0, 0);
            if (auto* layout = pips->gameObject().GetComponent<ui::HorizontalLayoutGroup>())
                layout->childAlignment = ui::TextAnchor::MiddleCenter;
            auto bar = ResolveCalibrationResourceSprite("intensity_bar");
            for (int pip = 1; pip <= 4; ++pip) {
                auto* p = K::CreateUiRect("Pip " + std::to_string(pip), pips);
                F::AddPreferredSize(p, 11.8f, 16);
                auto* image = p->gameObject().AddComponent<ui::Image>();
                image->sprite = bar;
                // Pips above the level are made transparent, not left out, so they keep their
                // place and the lit ones start at the same point on each card. Level 2 shows pips
                // 1 and 2.
                image->color = Color(1, 1, 1, pip <= level ? 1.0f : 0.0f);
                image->preserveAspect = true;
                image->raycastTarget = false;
            }
            // The redraw finds this label by the "Text Level" in its name, and changes its colour
            // and weight.
            auto* label =
                Text(flow_, selector, "Text Level", "Level " + std::to_string(level), ui::type::Body,
                     MobileTypographyWeight::Regular, C::ConnectedTextPrimaryColor, ui::TextAlignment::Center);
            F::AddPreferredHeight(Rect(label), 20);
            auto* selected = K::CreateUiRect("Selected Border", card);
            K::StretchToFill(selected);
            auto* border = K::AddRoundedRectImage(selected->gameObject(), C::PermissionAccentColor, 12, false);
            // With only the stroke drawn, the card under the stretched border remains visible.
            border->strokeOnly = true;
            border->outlineWidth = 2;
            border->outlineColor = C::PermissionAccentColor;
            // Covers the first showing; from then on UpdateCalibrationIntensitySelectionVisuals
            // switches the border.
            selected->gameObject().SetActive(flow_.selectedIntensity() == level);
        }
    }
    flow_.AddForwardChevron(
        K::CreateOnboardingButton(flow_.TypographySettings(), main, "btn - Calibration Intensity Proceed", "Proceed", true), 39);
    // The fit reads the page through the page table, which the caller fills with the return value.
    flow_.pages[int(Page::CalibrationIntensity)] = &root->gameObject();
    // Comes after the tree is complete, because the fit finds the viewport and MainContent by
    // name. The caller runs it once more after it has sized the page.
    ApplyCalibrationIntensityResponsiveFit();
    return &root->gameObject();
}

}  // namespace virel::mobile
