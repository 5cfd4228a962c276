/*
 * Checks the pan, zoom and nose limits as plain arithmetic, with no scene or device.
 */
#include <gtest/gtest.h>

#include "minigames/trail/TrailViewMath.h"

namespace virel::minigames::trail {
namespace {

TEST(TrailViewMathTest, PanStopsAtTheEdgeAndTheNoseComesBackFirst) {
    GameplayView view;
    view.pictureSize = {1000, 600};
    view.focusLimit = {400, 400};
    view.zoom = 1.45f;
    EXPECT_NEAR(view.PanLimit().x, 225, 1e-3);
    EXPECT_NEAR(view.PanLimit().y, 135, 1e-3);
    view.Pan({300, 0});
    EXPECT_NEAR(view.panOffset.x, 225, 1e-3);
    EXPECT_NEAR(view.focusOffset.x, -75, 1e-3);
    view.Pan({-100, 0});
    EXPECT_NEAR(view.focusOffset.x, 0, 1e-3);
    EXPECT_NEAR(view.panOffset.x, 200, 1e-3);

    // At zoom 1 the pan limit is 0, so the whole drag of 50 goes to the nose.
    view.zoom = 1;
    view.panOffset = view.focusOffset = {};
    view.Pan({0, 50});
    EXPECT_EQ(view.panOffset.y, 0) << "no panning at zoom 1";
    EXPECT_NEAR(view.focusOffset.y, -50, 1e-3);
}

TEST(TrailViewMathTest, ZoomAndNoseLimits) {
    // The minimum 1.2 lies above the maximum 1.1 here, and the minimum wins for each request.
    for (float requested : {0.5f, 1.15f, 3.0f}) EXPECT_FLOAT_EQ(ClampGameplayZoom(requested, 1.2f, 1.1f), 1.2f);
    EXPECT_FLOAT_EQ(ClampGameplayZoom(5, 1, 2.8f), 2.8f);
    EXPECT_FLOAT_EQ(ClampGameplayZoom(0.5f, 0.5f, 2.8f), 1);
    // Across, (1080 - 120) / 2 - 12 = 468, and the 0 sets no cap. Upwards the same sum gives 528,
    // which the cap cuts to 100.
    const engine::Vector2 limit = GameplayFocusLimit({1080, 1200}, {120, 120}, 12, {0, 100});
    EXPECT_FLOAT_EQ(limit.x, 468);
    EXPECT_FLOAT_EQ(limit.y, 100);
}

}  // namespace
}  // namespace virel::minigames::trail
