/*
 * Builds labels, buttons, bars, drawn icons and backdrops through the mobile UI kit, then reads
 * back their components, geometry or mesh vertices instead of rendering a screen. Font settings
 * are passed into the calls that create text, so a test varies typography by copying the full set
 * and changing one field. Controls hang from a rect created with no parent, and the children are
 * found by index or component type, which makes child order part of what is checked. Sizes are set
 * directly through sizeDelta, so widths and heights can be read without a layout pass.
 */
#include <gtest/gtest.h>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/pages/MobileUiKit.h"
#include "platform/engine/Clone.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Font.h"
#include "tests/support/EngineTest.h"
#include "views/widgets/LoopingProgressBar.h"

namespace virel::mobile {
namespace {

// Adds no state of its own: each test builds the settings and rects it needs.
class MobileUiKitTest : public testing::EngineTest {};

using ui::FontStyle;
using W = MobileTypographyWeight;

// The Bold style selects a heavier font only where the weight is Regular: Bold with Regular gives
// Inter-Bold, while Bold with Medium stays Inter-Medium. Once a font is assigned the style goes
// back to Normal, because Bold left on would thicken glyphs that already carry their weight. With
// only the regular font configured, Inter-Regular stands in and Bold is still dropped.
TEST_F(MobileUiKitTest, TypographyPicksTheInterWeightAndDropsSyntheticBold) {
    auto all = MobileTypographySettings::WithAppFonts();
    MobileTypographySettings regularOnly;
    regularOnly.figmaInterRegularFont = all.figmaInterRegularFont;
    // Keeps every font configured, so the switch is the only difference from the full set.
    MobileTypographySettings off = all;
    off.applyFigmaTypographyToRuntimeText = false;
    struct Case {
        const char* what;
        const MobileTypographySettings* settings;
        FontStyle style;
        W weight;
        std::string font;  // empty: the label keeps its own
        FontStyle styleAfter;
    } cases[] = {
        {"bold regular", &all, FontStyle::Bold, W::Regular, "Inter-Bold", FontStyle::Normal},
        {"normal medium", &all, FontStyle::Normal, W::Medium, "Inter-Medium", FontStyle::Normal},
        {"bold semibold", &all, FontStyle::Bold, W::SemiBold, "Inter-SemiBold", FontStyle::Normal},
        {"bold medium", &all, FontStyle::Bold, W::Medium, "Inter-Medium", FontStyle::Normal},
        {"only regular configured", &regularOnly, FontStyle::Bold, W::Regular, "Inter-Regular", FontStyle::Normal},
        {"typography off", &off, FontStyle::Bold, W::Regular, "", FontStyle::Bold},
    };
    for (const auto& c : cases) {
        auto* rect = MobileUiKit::CreateUiRect("Label", nullptr);
        auto* label = MobileUiKit::CreateRuntimeText(*c.settings, "Text", rect, "Hello", 16, c.style, c.weight,
                                                     engine::Color::black);
        // A label without a font reads as an empty name. The typography-off row matches that way,
        // and a font missing from another row fails the comparison instead of dereferencing null.
        EXPECT_EQ(label->font ? label->font->name : std::string(), c.font) << c.what;
        EXPECT_EQ(label->fontStyle, c.styleAfter) << c.what;
        // Kerning is off in the typography-off row too, so it does not depend on that switch.
        EXPECT_FALSE(label->enableKerning) << c.what;
    }
}

// The replacement is chosen by weight with a fallback: SemiBold maps to Inter-SemiBold, or to
// Inter-Medium when the semibold slot is null. Montserrat-Bold gives Inter-Regular even though
// Inter-Bold is configured here.
TEST_F(MobileUiKitTest, MontserratLabelsTakeTheMatchingInter) {
    auto all = MobileTypographySettings::WithAppFonts();
    auto noSemiBold = all;
    noSemiBold.figmaInterSemiBoldFont = nullptr;
    auto semi = ui::FontAsset::Load("Montserrat-SemiBold");
    auto medium = ui::FontAsset::Load("Montserrat-Medium");
    ASSERT_TRUE(semi && medium);
    // Copying the asset before renaming it leaves the loaded Medium font with its own name.
    auto bold = std::make_shared<ui::FontAsset>(*medium);
    bold->name = "Montserrat-Bold";
    EXPECT_EQ(MobileUiKit::ResolveInterReplacementForLegacyFont(all, semi)->name, "Inter-SemiBold");
    EXPECT_EQ(MobileUiKit::ResolveInterReplacementForLegacyFont(noSemiBold, semi)->name, "Inter-Medium");
    EXPECT_EQ(MobileUiKit::ResolveInterReplacementForLegacyFont(all, bold)->name, "Inter-Regular");
    // A font that is already Inter has no replacement and the result is null, so a caller has to
    // test the result before using it.
    EXPECT_FALSE(MobileUiKit::ResolveInterReplacementForLegacyFont(all, all.figmaInterBoldFont));

    auto* rect = MobileUiKit::CreateUiRect("Label", nullptr);
    auto* label = rect->gameObject().AddComponent<ui::RichTextLabel>();
    label->font = semi;
    label->fontFeatures = {"liga", "kern"};
    MobileUiKit::ApplyMobileTextPerformanceSettings(all, label);
    EXPECT_EQ(label->font->name, "Inter-SemiBold");
    EXPECT_TRUE(label->fontFeatures.empty());
    auto off = all;
    off.applyFigmaTypographyToRuntimeText = false;
    // The earlier call swapped this font for Inter, so it has to be put back for the switched-off
    // call to have something to leave alone.
    label->font = semi;
    MobileUiKit::ApplyMobileTextPerformanceSettings(off, label);
    EXPECT_EQ(label->font->name, "Montserrat-SemiBold") << "no replacement without the typography switch";
}

// Progress is held to the range 0 to 1 before it is applied: 1.4 fills all 200 units of the bar
// and -0.2 gives width 0.
TEST_F(MobileUiKitTest, ManualProgressClampsAndMeasuresAgainstTheBar) {
    auto* bar = MobileUiKit::CreateUiRect("Progress Bar", nullptr);
    bar->sizeDelta = {200, 12};
    auto* fill = MobileUiKit::CreateUiRect("Loading Fill", bar);
    auto* caption = MobileUiKit::CreateUiRect("Text Progress", nullptr)->gameObject().AddComponent<ui::RichTextLabel>();
    MobileUiKit::SetManualProgress(fill, caption, 1.4f, "100%");
    EXPECT_FLOAT_EQ(fill->rect().width, 200);
    EXPECT_EQ(caption->text, "100%");
    // The caption is optional; with null only the fill is updated.
    MobileUiKit::SetManualProgress(fill, nullptr, -0.2f, "");
    EXPECT_FLOAT_EQ(fill->rect().width, 0);
    // The fill has to be stored as a share of the bar, not as a computed width. At bar width 0 a
    // computed width would be 0.5 * 0 = 0 and would stay 0, whereas a share gives 160 once the bar
    // is 320 wide.
    bar->sizeDelta = {0, 12};
    MobileUiKit::SetManualProgress(fill, nullptr, 0.5f, "");
    bar->sizeDelta = {320, 12};
    EXPECT_FLOAT_EQ(fill->rect().width, 160) << "a bar set before its layout fills its share once sized";
}

TEST_F(MobileUiKitTest, VectorIconsBuildTheirMeshFromTheGlyphs) {
    ui::VertexHelper vh;
    MobileVectorIcons::AddCircle(vh, {0, 0}, 2, engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(vh.currentVertCount(), 16) << "a centre and 15 rim vertices";
    EXPECT_EQ(vh.currentIndexCount(), 14 * 3) << "14 triangles";

    // The helper still holds the circle's 16 vertices, so an exact count of 24 shows that
    // populating clears it first. The rect is centred on (0, 0), since -18 + 36 / 2 and -9 + 18 /
    // 2 are both 0, which lets the corner positions be worked out by hand.
    MobileVectorIcons::PopulatePhoneSettingIcon(vh, engine::Rect(-18, -9, 36, 18), engine::Color::white,
                                                PhoneSettingIconKind::BluetoothOff);
    EXPECT_EQ(vh.currentVertCount(), 6 * 4) << "five glyph segments and the strike line";
    // The strike line is last: from (-6.5, 6.5) to (6.5, -6.5) at scale 1 about the centre (0, 0).
    const auto& v = vh.vertices();
    // Half the stroke width is 0.8. The line runs at 45 degrees, so its corners move sideways by
    // 0.8 * 0.7071, about 0.57, which puts the outer ones near x = -7.07 and 7.07. Five quads come
    // before it, so its vertices start at index 5 * 4 = 20.
    float t = 1.6f / 2;
    EXPECT_NEAR(v[20].position.x, -6.5f - t * 0.7071f, 1e-3);
    EXPECT_NEAR(v[22].position.x, 6.5f + t * 0.7071f, 1e-3);
    EXPECT_GT(v[20].position.y, v[22].position.y) << "top left to bottom right";

    // A rect without width must also remove the 24 vertices of the previous icon, not just skip
    // drawing.
    MobileVectorIcons::PopulatePhoneSettingIcon(vh, engine::Rect(0, 0, 0, 18), engine::Color::white,
                                                PhoneSettingIconKind::LocationOff);
    EXPECT_EQ(vh.currentVertCount(), 0) << "nothing at width 0";
    MobileVectorIcons::PopulateBellIcon(vh, engine::Rect(0, 0, 18, 18), engine::Color::white);
    // Eleven quads of four vertices make 44.
    EXPECT_EQ(vh.currentVertCount(), (1 + 6 + 3 + 1) * 4);
}

TEST_F(MobileUiKitTest, AVectorIconDrawsItsOwnKindAndColourAlsoAsACopy) {
    auto* node = MobileUiKit::CreateUiRect("bluetooth_disabled", nullptr);
    node->sizeDelta = {18, 18};
    auto* icon = MobileVectorIcons::AddPhoneSettingIconGraphic(node->gameObject(), PhoneSettingIconKind::LocationOff);
    EXPECT_FALSE(icon->raycastTarget);
    icon->color = engine::Color(1, 0, 0, 1);
    // The auto return type makes this return the vertices by value, so the result outlives the
    // local helper and later changes to the graphic.
    auto mesh = [](ui::Graphic& g) {
        ui::VertexHelper vh;
        g.OnPopulateMesh(vh);
        return vh.vertices();
    };
    ui::VertexHelper expected;
    MobileVectorIcons::PopulatePhoneSettingIcon(expected, node->rect(), icon->color, PhoneSettingIconKind::LocationOff);
    const auto drawn = mesh(*icon);
    ASSERT_EQ(drawn.size(), expected.vertices().size());
    EXPECT_EQ(drawn.front().color, engine::Color32(255, 0, 0, 255));
    // Only the field is assigned, with no further call on the icon. The next mesh has to follow
    // it, so the kind cannot be fixed at creation.
    icon->Kind = PhoneSettingIconKind::BluetoothOff;
    EXPECT_NE(mesh(*icon).size(), drawn.size()) << "the kind is read when the mesh is built";

    // A copy draws with its own settings, also once the original is gone.
    icon->Kind = PhoneSettingIconKind::LocationOff;
    engine::GameObject* copy = engine::Instantiate(&node->gameObject());
    auto* copied = copy->GetComponent<PhoneSettingIconGraphic>();
    ASSERT_TRUE(copied);
    copied->color = engine::Color(0, 0, 1, 1);
    // From here on node and icon dangle and only the copy may be used. Drawing after the original
    // is gone exposes a copy that still reads its kind or colour from it; red in place of blue
    // would show the same mistake.
    engine::DestroyImmediate(&node->gameObject());
    const auto redrawn = mesh(*copied);
    ASSERT_EQ(redrawn.size(), drawn.size());
    EXPECT_EQ(redrawn.front().color, engine::Color32(0, 0, 255, 255));
}

// Looks only on the component's own object. The callers dereference the result at once, so it
// suits controls that are built with a LayoutElement.
ui::LayoutElement* Layout(engine::Component* c) { return c->gameObject().GetComponent<ui::LayoutElement>(); }

// A button that is not interactable is still built and parented, but without a Button component
// and with touches off on its shape. The creating call then returns null, so null does not mean
// that nothing was added.
TEST_F(MobileUiKitTest, PermissionButtonTakesTouchesOnlyWhenInteractable) {
    auto s = MobileTypographySettings::WithAppFonts();
    auto* parent = MobileUiKit::CreateUiRect("Actions", nullptr);
    auto* allow = MobileUiKit::CreateMaterialPermissionButton(s, parent, "btn - Allow", "Allow", true);
    ASSERT_TRUE(allow);
    auto* shape = dynamic_cast<ui::RoundedImage*>(allow->targetGraphic.Get());
    ASSERT_TRUE(shape) << "the tint acts on the rounded shape";
    EXPECT_TRUE(shape->raycastTarget);
    EXPECT_EQ(shape->outlineColor, MainMobileFlowController::AndroidPromptOutlineColor);
    EXPECT_EQ(allow->navigation, ui::Selectable::NavigationMode::None);
    EXPECT_FLOAT_EQ(Layout(allow)->preferredHeightValue, 40);
    auto* label = allow->gameObject().GetComponentInChildren<ui::RichTextLabel>(true);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "Allow");
    EXPECT_EQ(label->font->name, "Inter-SemiBold");
    EXPECT_EQ(label->fontStyle, FontStyle::Normal);

    EXPECT_FALSE(MobileUiKit::CreateMaterialPermissionButton(s, parent, "btn - Off", "Off", false));
    // With no pointer returned, the object is reached through its parent: index 0 is the Allow
    // button, index 1 this one.
    auto* off = parent->transform().GetChild(1);
    ASSERT_EQ(off->gameObject().name(), "btn - Off");
    EXPECT_FALSE(off->gameObject().GetComponent<ui::Button>());
    EXPECT_FALSE(off->gameObject().GetComponent<ui::RoundedImage>()->raycastTarget);
}

TEST_F(MobileUiKitTest, OutlineStyleRecoloursShapeAndLabel) {
    auto s = MobileTypographySettings::WithAppFonts();
    auto* parent = MobileUiKit::CreateUiRect("Group", nullptr);
    auto* button = MobileUiKit::CreateOnboardingButton(s, parent, "btn - Cancel", "Cancel downloading", true);
    const auto red = MainMobileFlowController::ErrorActionColor;
    // Takes only the button and a colour. The shape is checked through targetGraphic and the label
    // through the children, and both must end up with the same red.
    MobileUiKit::StyleOutlineButton(button, red);
    auto* shape = dynamic_cast<ui::RoundedImage*>(button->targetGraphic.Get());
    EXPECT_EQ(shape->color, engine::Color::white) << "the primary fill becomes white";
    EXPECT_FLOAT_EQ(shape->outlineWidth, 1);
    EXPECT_EQ(shape->outlineColor, red);
    EXPECT_EQ(button->gameObject().GetComponentInChildren<ui::RichTextLabel>(true)->color, red);
}

TEST_F(MobileUiKitTest, TrailingIconNeedsAUsableSprite) {
    auto s = MobileTypographySettings::WithAppFonts();
    auto* parent = MobileUiKit::CreateUiRect("Group", nullptr);
    auto* button = MobileUiKit::CreateOnboardingButton(s, parent, "btn - Proceed", "Proceed", true);
    auto texture = std::make_shared<ui::Texture2D>(4, 4);
    // Has the same texture and rect as the usable sprite further down, so the name alone causes
    // the rejection.
    auto missing = ui::Sprite::Create(texture, engine::Rect(0, 0, 4, 4));
    missing->name = "Missing_Image_Texture_128px";
    const int before = button->transform().childCount();
    EXPECT_FALSE(MobileUiKit::AddTrailingButtonIcon(button, missing, "chevron_forward", 39));
    EXPECT_FALSE(MobileUiKit::AddTrailingButtonIcon(button, nullptr, "chevron_forward", 39));
    // An unusable sprite must leave no empty child behind, hence the count taken before both
    // calls.
    EXPECT_EQ(button->transform().childCount(), before);

    auto sprite = ui::Sprite::Create(texture, engine::Rect(0, 0, 4, 4));
    sprite->name = "chevron_forward";
    // The last argument becomes the horizontal offset from the button's centre, here (39, 0),
    // while the icon's size is 20 by 20.
    auto* icon = MobileUiKit::AddTrailingButtonIcon(button, sprite, "chevron_forward", 39);
    ASSERT_TRUE(icon);
    auto* rect = ui::RectTransform::Of(icon->gameObject());
    EXPECT_EQ(rect->sizeDelta, engine::Vector2(20, 20));
    EXPECT_EQ(rect->anchoredPosition, engine::Vector2(39, 0));
    EXPECT_EQ(rect->anchorMin, engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(icon->sprite, sprite);
    EXPECT_TRUE(icon->preserveAspect);
    EXPECT_EQ(icon->color, MainMobileFlowController::ConnectedTextPrimaryColor);
    EXPECT_FALSE(icon->raycastTarget);
}

TEST_F(MobileUiKitTest, DrawnChevronPointsForward) {
    ui::VertexHelper vh;
    MobileVectorIcons::PopulateChevronIcon(vh, engine::Rect(-9, -9, 18, 18), engine::Color::white);
    ASSERT_EQ(vh.currentVertCount(), 2 * 4) << "two strokes";
    // The extremes start far outside the icon so that the first vertex replaces both, and the
    // result does not depend on vertex order. The rect is centred on 0, so positive x lies to the
    // right.
    float tip = -1e9f, tail = 1e9f;
    for (const auto& v : vh.vertices()) {
        tip = std::max(tip, v.position.x);
        tail = std::min(tail, v.position.x);
    }
    EXPECT_GT(tip, 3) << "the point is on the right";
    EXPECT_LT(tail, -2);
}

TEST_F(MobileUiKitTest, LoopingAndManualBars) {
    auto s = MobileTypographySettings::WithAppFonts();
    auto* card = MobileUiKit::CreateUiRect("Card", nullptr);
    // The number passed in is the width of the moving fill, not of the bar.
    auto* bar = MobileUiKit::BuildLoadingBar(card, 120);
    ASSERT_EQ(bar->gameObject().name(), "Loading Bar");
    EXPECT_FLOAT_EQ(Layout(bar)->preferredHeightValue, 12);
    auto* looping = bar->gameObject().GetComponent<views::LoopingProgressBar>();
    ASSERT_TRUE(looping);
    EXPECT_FLOAT_EQ(looping->speed, 100);
    auto* fill = ui::RectTransform::Of(bar->transform().GetChild(0)->gameObject());
    EXPECT_EQ(fill->gameObject().name(), "Loading Fill");
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 120);
    EXPECT_EQ(fill->anchorMax, engine::Vector2(0, 1)) << "the fill spans the bar's height from its left edge";

    // The bar and its text are stacked in a column: child 0 is the track and child 1 the caption.
    // The returned rect is the column, so the looping component has to be looked up on child 0.
    auto* helper = MobileUiKit::BuildLoadingBarWithHelper(s, card, 90, "Checking...");
    ASSERT_TRUE(helper);
    EXPECT_FLOAT_EQ(Layout(helper)->preferredHeightValue, 40);
    auto* track = helper->transform().GetChild(0);
    EXPECT_EQ(track->gameObject().name(), "Progress Bar");
    EXPECT_TRUE(track->gameObject().GetComponent<views::LoopingProgressBar>()) << "the track slides, not the column";
    EXPECT_FALSE(helper->gameObject().GetComponent<views::LoopingProgressBar>());
    EXPECT_EQ(helper->transform().GetChild(1)->gameObject().GetComponent<ui::RichTextLabel>()->text, "Checking...");

    // Hands back the fill and the caption, which are what SetManualProgress needs later. The fill
    // starts with no width, and its track carries no looping component, so progress comes from the
    // caller.
    auto manual = MobileUiKit::BuildManualLoadingBarWithHelper(s, card, "Starting download...");
    ASSERT_TRUE(manual.fill && manual.caption);
    EXPECT_FLOAT_EQ(manual.fill->sizeDelta.x, 0);
    EXPECT_EQ(manual.fill->anchoredPosition, engine::Vector2(0, 0));
    EXPECT_FALSE(manual.fill->transform().parent()->gameObject().GetComponent<views::LoopingProgressBar>());
    EXPECT_EQ(manual.caption->alignment, ui::TextAlignment::Right);
    // Gives the track a width by hand, because 0.3 can only be measured against a sized bar: 0.3 *
    // 200 = 60.
    ui::RectTransform::Of(manual.fill->transform().parent()->gameObject())->sizeDelta = {200, 12};
    MobileUiKit::SetManualProgress(manual.fill, manual.caption, 0.3f, "30%");
    EXPECT_FLOAT_EQ(manual.fill->rect().width, 60);
    EXPECT_EQ(manual.caption->text, "30%");
}

TEST_F(MobileUiKitTest, DialogActionSitsUnderItsDividerAndTransparentButtonsOnlyCatchTaps) {
    auto s = MobileTypographySettings::WithAppFonts();
    auto* dialog = MobileUiKit::CreateUiRect("Dialog", nullptr);
    dialog->sizeDelta = {300, 200};
    auto* action = MobileUiKit::CreateDialogActionButton(s, dialog, "btn - Allow", "Allow", 100);
    auto* rect = ui::RectTransform::Of(action->gameObject());
    // The offset is measured down from the dialog's top edge, so 100 becomes -100 for the upper
    // edge and -100 - 46 = -146 for the lower. Both horizontal offsets are 0, which with a width
    // of 300 means the button stretches with the dialog.
    EXPECT_EQ(rect->offsetMax(), engine::Vector2(0, -100));
    EXPECT_EQ(rect->offsetMin(), engine::Vector2(0, -146)) << "46 high below the offset";
    EXPECT_FLOAT_EQ(rect->rect().width, 300) << "across the dialog";
    auto* divider = rect->transform().GetChild(0);
    EXPECT_EQ(divider->gameObject().name(), "Divider");
    EXPECT_EQ(ui::RectTransform::Of(divider->gameObject())->rect().height, 1);
    auto* label = action->gameObject().GetComponentInChildren<ui::RichTextLabel>(true);
    EXPECT_EQ(label->color, MainMobileFlowController::AndroidPromptActionColor);
    EXPECT_EQ(label->font->name, "Inter-SemiBold");

    // The button needs an image to receive taps, so the image exists with touches on but an alpha
    // below 0.01. With no transition, pressing it does not tint that image either.
    auto* catcher = MobileUiKit::CreateTransparentButton(dialog, "btn - Catch");
    EXPECT_EQ(catcher->transition, ui::Selectable::Transition::None);
    ASSERT_TRUE(catcher->image());
    EXPECT_TRUE(catcher->image()->raycastTarget);
    EXPECT_LT(catcher->image()->color.a, 0.01f);
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(catcher->gameObject())->rect().height, 200) << "over the whole parent";
}

TEST_F(MobileUiKitTest, MontserratSemiBoldOnlyWithTypographyOn) {
    auto on = MobileTypographySettings::WithAppFonts();
    auto off = on;
    off.applyFigmaTypographyToRuntimeText = false;
    auto* label = MobileUiKit::CreateUiRect("Label", nullptr)->gameObject().AddComponent<ui::RichTextLabel>();
    label->font = on.figmaInterRegularFont;
    label->fontStyle = FontStyle::Bold;
    // The switched-off call comes first because both calls share one label; it must leave both
    // font and style as they were.
    MobileUiKit::ApplyMontserratSemiBold(off, label);
    EXPECT_EQ(label->font->name, "Inter-Regular");
    EXPECT_EQ(label->fontStyle, FontStyle::Bold);
    MobileUiKit::ApplyMontserratSemiBold(on, label);
    EXPECT_EQ(label->font->name, "Montserrat-SemiBold");
    EXPECT_EQ(label->fontStyle, FontStyle::Normal);
}

TEST_F(MobileUiKitTest, DeviceBackdropDrawsThePurpleBarOverTheTwoNeutralShapes) {
    using C = MainMobileFlowController;
    auto* card = MobileUiKit::CreateUiRect("Card", nullptr);
    MobileUiKit::BuildDeviceBackdrop(card);
    // The rows follow child order, and later siblings are drawn over earlier ones, so the purple
    // bar has to come last. The left square spans y from -39.5 to 23.5 and the horizontal bar from
    // -32 to 32, so the square shows 7.5 units below it.
    const struct {
        const char* name;
        engine::Vector2 size, position;
        engine::Color colour;
    } expected[] = {
        {"Device Backdrop Horizontal", {296, 64}, {0, 0}, C::DeviceBackdropNeutralColor},
        {"Device Backdrop Left", {63, 63}, {-117, -8}, C::DeviceBackdropNeutralColor},
        {"Device Backdrop Vertical", {63, 138}, {0, 0}, C::DeviceBackdropPurpleColor},
    };
    // Stops the test on a wrong count, before the loop indexes children that may not exist.
    ASSERT_EQ(card->transform().childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& e = expected[i];
        auto& child = card->transform().GetChild(i)->gameObject();
        EXPECT_EQ(child.name(), e.name) << "drawing order " << i;
        auto* rect = ui::RectTransform::Of(child);
        EXPECT_EQ(rect->anchorMin, engine::Vector2(0.5f, 0.5f)) << e.name;
        EXPECT_EQ(rect->sizeDelta, e.size) << e.name;
        EXPECT_EQ(rect->anchoredPosition, e.position) << e.name;
        auto* shape = child.GetComponent<ui::RoundedImage>();
        ASSERT_TRUE(shape) << e.name;
        EXPECT_EQ(shape->color, e.colour) << e.name;
        EXPECT_FLOAT_EQ(shape->cornerRadii.x, 4) << e.name;
        // The shapes are decoration and must not take touches meant for the card.
        EXPECT_FALSE(shape->raycastTarget) << e.name;
    }
}

}  // namespace
}  // namespace virel::mobile
