// Canvases by sorting order, overlay canvases made in code, safe-area rectangles in local space,
// sprites by resource path, and the date forms views write.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/Canvas.h"
#include "tests/support/EngineTest.h"

namespace virel::ui {
namespace {

// Builds overlay canvases in code, changes their order, state, parent or scale, and reads back
// what the static canvas queries and rectangle helpers report. Tests that depend on layout set the
// screen size first and call ForceUpdateCanvases before reading a scale factor or a rectangle. The
// last two tests need no canvas: they check sprite lookup under the resource folder and date text
// under a fixed local offset.
class OverlayCanvasTest : public virel::testing::EngineTest {};

// Asks for the root canvases as it is enabled, before a canvas after it on its object is.
class AsksForRootCanvases final : public engine::Component {
    VIREL_COMPONENT("Test.AsksForRootCanvases")
protected:
    // The answer is dropped; what matters is that the query runs while its object is still being
    // activated.
    void OnEnable() override { Canvas::RootCanvases(); }
};

TEST_F(OverlayCanvasTest, CanvasesComeBySortingOrderWithEqualOrdersAsEnabled) {
    Canvas* high = Canvas::CreateOverlay("High", 7, {375, 812}, 0, false);
    Canvas* low = Canvas::CreateOverlay("Low", -2, {375, 812}, 0, false);
    Canvas* highToo = Canvas::CreateOverlay("High Too", 7, {375, 812}, 0, false);
    Canvas* off = Canvas::CreateOverlay("Off", 99, {375, 812}, 0, false);
    off->gameObject().SetActive(false);
    // Sorted -2, 7, 7: the two sevens stay in the order they were enabled, and the inactive 99 is
    // left out rather than put last.
    EXPECT_EQ(Canvas::ActiveCanvasesBySortingOrder(), (std::vector<Canvas*>{low, high, highToo}));
}

TEST_F(OverlayCanvasTest, RootCanvasesFollowTheHierarchyAndTheirSortingOrders) {
    Canvas* outer = Canvas::CreateOverlay("Outer", 0, {375, 812}, 0, false);
    RectTransform* nested = RectTransform::Create("Nested", outer->rectTransform());
    Canvas* inner = nested->gameObject().AddComponent<Canvas>();
    // A canvas below an enabled canvas is not a root, so only the outer one is listed.
    EXPECT_EQ(Canvas::RootCanvases(), (std::vector<Canvas*>{outer}));
    outer->SetEnabled(false);
    EXPECT_EQ(Canvas::RootCanvases(), (std::vector<Canvas*>{inner})) << "nothing enabled above it";
    outer->SetEnabled(true);
    EXPECT_EQ(Canvas::RootCanvases(), (std::vector<Canvas*>{outer}));
    nested->transform().SetParent(nullptr);
    EXPECT_EQ(Canvas::RootCanvases(), (std::vector<Canvas*>{outer, inner})) << "moved out, then made later";
    inner->sortingOrder = -1;
    EXPECT_EQ(Canvas::RootCanvases(), (std::vector<Canvas*>{inner, outer}));
    nested->gameObject().SetActive(false);
    EXPECT_EQ(Canvas::RootCanvases(), (std::vector<Canvas*>{outer}));

    RectTransform* late = RectTransform::Create("Late");
    // Hidden first, so that adding the components enables neither; activation then enables them in
    // the order they were added, the asking one before the canvas. A root list remembered from
    // that early query would lack the late canvas.
    late->gameObject().SetActive(false);
    late->gameObject().AddComponent<AsksForRootCanvases>();
    Canvas* lateCanvas = late->gameObject().AddComponent<Canvas>();
    late->gameObject().SetActive(true);
    EXPECT_EQ(Canvas::RootCanvases(), (std::vector<Canvas*>{outer, lateCanvas})) << "enabled after it was asked";
}

TEST_F(OverlayCanvasTest, AnOverlayCanvasScalesWithTheScreenAndCatchesRays) {
    engine::Screen::SetSize(1920, 1080);
    Canvas* canvas = Canvas::CreateOverlay("Overlay", 30000, {1280, 720}, 0.5f, true);
    EXPECT_EQ(canvas->sortingOrder, 30000);
    EXPECT_NE(canvas->gameObject().GetComponent<GraphicRaycaster>(), nullptr);
    Canvas::ForceUpdateCanvases();
    // Both ratios are 1.5 (1920 / 1280 and 1080 / 720), so the half-way match gives 1.5 too.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    EXPECT_NE(canvas->gameObject().scene(), &engine::SceneManager::GetActiveScene()) << "persistent";
}

TEST_F(OverlayCanvasTest, AScreenRectangleInLocalSpace) {
    engine::Screen::SetSize(1080, 2340);
    Canvas* canvas = Canvas::CreateOverlay("Phone", 0, {375, 812}, 0, false);
    Canvas::ForceUpdateCanvases();
    engine::Rect local;
    // Match 0 scales by width alone: 1080 / 375 = 2.88. Local space starts at the canvas centre,
    // so x runs from -187.5 to 187.5, and the top is 779.17 - 406.25 = 372.92.
    ASSERT_TRUE(RectUtility::ScreenRectToLocalRect(*canvas->rectTransform(), {0, 0, 1080, 2244}, local));
    EXPECT_NEAR(local.width, 375, 1e-3);
    EXPECT_NEAR(local.xMin(), -187.5f, 1e-3);
    EXPECT_NEAR(local.yMax(), 2244 / 2.88f - 2340 / 2.88f / 2, 1e-3);
    // A zero scale flattens the canvas to a point, so no local rectangle maps to the screen one
    // and the call reports failure.
    canvas->transform().localScale = {0, 0, 1};
    EXPECT_FALSE(RectUtility::ScreenRectToLocalRect(*canvas->rectTransform(), {0, 0, 10, 10}, local));
}

TEST_F(OverlayCanvasTest, SpritesLoadByResourcePathFromTheResourceFolder) {
    auto bell = Sprite::LoadResource("MobileNotificationIcons/notification_bell_smooth_raster");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->texture->width(), 64);
    EXPECT_EQ(Sprite::LoadResource("MobileNotificationIcons/missing"), nullptr);
    EXPECT_EQ(Sprite::LoadResource(""), nullptr);
    // The same path loaded a moment ago and its sprite is still held, so a null here shows that a
    // result from the former folder is not handed out.
    Sprite::SetResourceFolder("test/none");
    EXPECT_EQ(Sprite::LoadResource("MobileNotificationIcons/notification_bell_smooth_raster"), nullptr);
}

TEST_F(OverlayCanvasTest, DateFormsAreEnglishOnTheWallClocksLocalOffset) {
    // Five hours behind UTC takes 03:04 on 1 January 2026 back to 22:04 on 31 December 2025, so
    // day, month and year all change, and the hour shows the 12-hour form.
    engine::WallClock::SetLocalOffset(engine::TimeSpan(-5, 0, 0));
    const engine::DateTime local = engine::DateTime(2026, 1, 1, 3, 4, 0, engine::DateTimeKind::Utc).ToLocalTime();
    EXPECT_EQ(local.ToString("MMM d"), "Dec 31");
    EXPECT_EQ(local.ToString("MMM d, yyyy"), "Dec 31, 2025");
    EXPECT_EQ(local.ToString("MMM d, h:mm tt"), "Dec 31, 10:04 PM");
    EXPECT_EQ(local.ToString("MMM d yyyy, h:mm tt"), "Dec 31 2025, 10:04 PM");
}

}  // namespace
}  // namespace virel::ui
