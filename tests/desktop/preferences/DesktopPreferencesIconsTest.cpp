// The page's drawn icons: the dashed circle, the spinner's dots, the app-preference fallbacks and the
// sprite loader's remembered misses.
#include <gtest/gtest.h>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "tests/support/EngineTest.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;

class DesktopPreferencesIconsTest : public virel::testing::EngineTest {
protected:
    ui::RectTransform* Root() { return ui::RectTransform::Create("Icon Root"); }
    static int Children(engine::Transform& t) { return t.childCount(); }
};

TEST_F(DesktopPreferencesIconsTest, TheDashedCircleHasAtLeastEightDashesAndTheSpinnerFadesIn) {
    ui::RectTransform* root = Root();
    Prefs::AddSegmentedCircleOutline(&root->transform(), "Ring", {18, 18}, {3, 3}, Prefs::AccentColor, 1.6f, 3);
    EXPECT_EQ(Children(root->transform()), 8);
    EXPECT_NE(root->transform().Find("Ring Segment 8"), nullptr);
    ui::RectTransform* other = Root();
    Prefs::AddSegmentedCircleOutline(&other->transform(), "Ring", {18, 18}, {3, 3}, Prefs::AccentColor, 1.6f, 12);
    EXPECT_EQ(Children(other->transform()), 12);

    ui::RectTransform* spinner =
        Prefs::CreateSpinnerIcon(&Root()->transform(), "Spinner", {16, 24.5f}, engine::Color(1, 0, 0, 0.1f));
    EXPECT_FALSE(spinner->gameObject().activeSelf());
    ASSERT_EQ(Children(spinner->transform()), 8);
    auto alpha = [&](const char* name) {
        return spinner->transform().Find(name)->gameObject().GetComponent<ui::RoundedImage>()->color.a;
    };
    EXPECT_FLOAT_EQ(alpha("Spinner Dot 1"), 0.34375f);
    EXPECT_FLOAT_EQ(alpha("Spinner Dot 8"), 1);
}

TEST_F(DesktopPreferencesIconsTest, AMissingSpriteIsDrawnAndTheMissIsRemembered) {
    EXPECT_EQ(Prefs::LoadPreferencesIconSprite("  "), nullptr);
    EXPECT_EQ(Prefs::LoadPreferencesIconSprite("no_such_icon"), nullptr);
    EXPECT_EQ(Prefs::LoadPreferencesIconSprite("no_such_icon"), nullptr);
    EXPECT_NE(Prefs::LoadPreferencesIconSprite("app_website"), nullptr);
    // "refresh" ships no sprite: the refresh icon is its six strokes.
    ui::RectTransform* button = Root();
    Prefs::AddRefreshIcon(&button->transform(), Prefs::TextSecondary);
    engine::Transform* refresh = button->transform().Find("Check Updates Refresh Icon");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(Children(*refresh), 6);
    // The crash fallback is the warning icon in the warning colour whatever was asked.
    ui::RectTransform* row = Root();
    Prefs::AddWarningInfoIcon(&row->transform(), Prefs::WarningColor, {0, 0});
    ASSERT_NE(row->transform().Find("Connection Warning Icon"), nullptr);
}

}  // namespace
}  // namespace virel::desktop::testing
