// Rectangles from anchors, pivot, offsets and size delta, checked against hand-computed screen
// rectangles on a 400 x 800 canvas.
#include "platform/ui/rect/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/ui/rect/Canvas.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

using engine::Quaternion;

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, RootCanvasCoversTheScreen) {
    EXPECT_RECT_NEAR(RectUtility::ScreenRect(*canvasRect), 0, 0, 400, 800);
}

TEST_F(RectTransformTest, StretchedCentredAndTopLeftPlacements) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect screen;
    } cases[] = {
        // Stretched with 10 in from each side: offsets (10, 10) and (-10, -10).
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 380, 780}},
        // Centred 100 x 50, moved 20 right.
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 0}, {100, 50}, {170, 375, 100, 50}},
        // Top-left corner at (30, 40) from the parent's top-left, 60 x 20.
        {"top-left", {0, 1}, {0, 1}, {0, 1}, {30, -40}, {60, 20}, {30, 740, 60, 20}},
        // A bar across the top, 72 high, pivot on its top edge.
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 72}, {0, 728, 400, 72}},
        // Anchored to the right half, pivot right: size delta adds to the anchor span.
        {"right half", {0.5f, 0}, {1, 1}, {1, 0.5f}, {-5, 0}, {10, 0}, {185, 0, 210, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* r = Node(c.name);
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.position;
        r->sizeDelta = c.sizeDelta;
        EXPECT_RECT_NEAR(RectUtility::ScreenRect(*r), c.screen.x, c.screen.y, c.screen.width, c.screen.height);
        EXPECT_NEAR(r->rect().x, -c.pivot.x * c.screen.width, 1e-3);
    }
}

// The canvas update leaves hidden subtrees alone; what changed while they were hidden places them
// as they are shown, before the next update.
TEST_F(RectTransformTest, ANodeMovedWhileHiddenIsInPlaceAsItIsShown) {
    RectTransform* panel = Node("panel");
    SetTopLeft(panel, 0, 0, 200, 200);
    RectTransform* child = Node("child", panel);
    SetTopLeft(child, 10, 10, 20, 20);
    Canvas::ForceUpdateCanvases();
    panel->gameObject().SetActive(false);
    SetTopLeft(panel, 50, 60, 200, 200);
    SetTopLeft(child, 30, 40, 20, 20);
    Canvas::ForceUpdateCanvases();
    panel->gameObject().SetActive(true);
    // The canvas's origin is the screen's centre: the panel's top-left is 200 left and 400 up of it.
    EXPECT_NEAR(panel->transform().localPosition.x, -150, 1e-3);
    EXPECT_NEAR(panel->transform().localPosition.y, 340, 1e-3);
    EXPECT_NEAR(child->transform().position().x, 80, 1e-3);
    EXPECT_NEAR(child->transform().position().y, 700, 1e-3);
}

// The canvas update keeps which nodes it places from one update to the next: a node that joined,
// moved to another parent or was shown since is placed in its new parent by the updates after.
TEST_F(RectTransformTest, TheCanvasUpdatePlacesNodesThatJoinedMovedOrWereShown) {
    struct Case {
        const char* name;
        bool startsHidden;
        // Changes the tree after the first update; returns the node to follow.
        std::function<RectTransform*(RectTransform& first, RectTransform& second, RectTransform& node)> change;
        Vector2 expected;  // the node's top-left on screen once placed 30 right, 40 down in its parent
    };
    const Case cases[] = {
        {"added", false,
         [this](RectTransform& first, RectTransform&, RectTransform&) { return Node("added", &first); }, {30, 760}},
        {"moved to another parent", false,
         [](RectTransform&, RectTransform& second, RectTransform& node) {
             node.transform().SetParent(&second.transform());
             return &node;
         },
         {130, 460}},
        {"shown", true,
         [](RectTransform&, RectTransform&, RectTransform& node) {
             node.gameObject().SetActive(true);
             return &node;
         },
         {30, 760}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* first = Node("first");
        SetTopLeft(first, 0, 0, 200, 200);
        RectTransform* second = Node("second");
        SetTopLeft(second, 100, 300, 300, 100);
        RectTransform* node = Node("node", first);
        SetTopLeft(node, 10, 10, 20, 20);
        node->gameObject().SetActive(!c.startsHidden);
        Canvas::ForceUpdateCanvases();
        RectTransform* followed = c.change(*first, *second, *node);
        Canvas::ForceUpdateCanvases();
        SetTopLeft(followed, 30, 40, 20, 20);
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(followed->transform().position().x, c.expected.x, 1e-3);
        EXPECT_NEAR(followed->transform().position().y, c.expected.y, 1e-3);
        engine::DestroyImmediate(&first->gameObject());
        engine::DestroyImmediate(&second->gameObject());
    }
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerOnly) {
    RectTransform* r = Node("r");
    r->Stretch();
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    EXPECT_RECT_NEAR(RectUtility::ScreenRect(*r), 10, 20, 360, 740);
    EXPECT_EQ(r->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(r->offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(r->sizeDelta, Vector2(-40, -60));
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndInsetFromEdges) {
    RectTransform* r = Node("r");
    r->anchorMin = {0.25f, 0};
    r->anchorMax = {0.75f, 1};
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
    EXPECT_NEAR(r->rect().width, 150, 1e-3);
    EXPECT_NEAR(r->sizeDelta.x, -50, 1e-3);

    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 12, 30);
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 8, 40);
    EXPECT_RECT_NEAR(RectUtility::ScreenRect(*r), 352, 758, 40, 30);
}

TEST_F(RectTransformTest, NestedScaleAndRotationReachWorldCorners) {
    RectTransform* parent = Node("parent");
    parent->sizeDelta = {200, 100};
    parent->transform().localScale = {2, 2, 1};
    RectTransform* child = Node("child", parent);
    child->anchorMin = child->anchorMax = {1, 1};
    child->sizeDelta = {10, 10};
    // Parent centre (200, 400); the child's centre sits on the parent's top-right corner, at
    // (100, 50) local units times 2.
    EXPECT_RECT_NEAR(RectUtility::ScreenRect(*child), 390, 490, 20, 20);

    child->transform().localRotation = Quaternion::Euler(0, 0, 90);
    Vector3 corners[4];
    child->sizeDelta = {20, 10};
    child->GetWorldCorners(corners);
    // Rotated a quarter turn counter-clockwise: bottom-left goes to the lower right of the centre.
    EXPECT_NEAR(corners[0].x, 400 + 10, 1e-3);
    EXPECT_NEAR(corners[0].y, 500 - 20, 1e-3);
}

TEST_F(RectTransformTest, ScreenPointsConvertToLocalAndBetweenRects) {
    RectTransform* a = Node("a");
    SetTopLeft(a, 100, 100, 50, 50);
    RectTransform* b = Node("b");
    b->sizeDelta = {10, 10};
    Vector2 local;
    ASSERT_TRUE(RectUtility::ScreenPointToLocalPointInRectangle(*a, {110, 690}, local));
    EXPECT_EQ(local, Vector2(10, -10));
    EXPECT_TRUE(RectUtility::RectangleContainsScreenPoint(*a, {149, 651}));
    EXPECT_FALSE(RectUtility::RectangleContainsScreenPoint(*a, {151, 651}));
    EXPECT_TRUE(RectUtility::RectangleContainsScreenPoint(*a, {151, 651}, {-2, -2, -2, -2}));
    // a's top-left corner (local (0, 0)) is (100, 700) on screen, (-100, 300) from b's centre.
    EXPECT_EQ(RectUtility::ConvertPoint(*a, *b, {0, 0}), Vector2(-100, 300));
    a->ForceUpdateRectTransforms();
    EXPECT_NEAR(a->transform().localPosition.x, -100, 1e-3);
    EXPECT_NEAR(a->transform().localPosition.y, 300, 1e-3);
}

TEST_F(RectTransformTest, CanvasScalerMatchesWidthOrHeightAndExpands) {
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {375, 812};
    engine::Screen::SetSize(1080, 2340);
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float expected;
    } cases[] = {
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1080.0f / 375},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 2340.0f / 812},
        // Geometric mean of the two ratios.
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1080.0f / 375 * (2340.0f / 812))},
        {CanvasScaler::ScreenMatchMode::Expand, 0, 1080.0f / 375},
        {CanvasScaler::ScreenMatchMode::Shrink, 0, 2340.0f / 812},
    };
    for (const Case& c : cases) {
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4);
        EXPECT_NEAR(canvasRect->rect().width, 1080 / c.expected, 1e-2);
    }
}

}  // namespace
}  // namespace virel::ui::testing
