// The page's drawn icons: the dashed circle, the spinner's dots, the fallbacks drawn where no sprite
// ships, the outline repaint and the sprite loader's remembered misses.
#include <gtest/gtest.h>

#include <functional>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "tests/support/EngineTest.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;

class DesktopPreferencesIconsTest : public virel::testing::EngineTest {
protected:
    ui::RectTransform* Root() { return ui::RectTransform::Create("Icon Root"); }
    static int Children(engine::Transform& t) { return t.childCount(); }
    // A 237-wide LED choice button.
    engine::Transform* Button() { return &Prefs::CreateRect("Choice", &Root()->transform(), 237, 44, 0, 0)->transform(); }
    static ui::RoundedImage* Shape(const engine::Ref<ui::Graphic>& g) { return dynamic_cast<ui::RoundedImage*>(g.Get()); }
};

using Kind = Prefs::InfoRowIconKind;

TEST_F(DesktopPreferencesIconsTest, IconsWithoutASpriteAreDrawnFromTheirPieces) {
    using Draw = std::function<void(engine::Transform*)>;
    const struct {
        const char* what;
        Draw draw;
        const char* root;
        int pieces;
    } cases[] = {
        {"device tab", [](auto* p) { Prefs::CreateTabIcon(p, true); }, "Tab Icon", 5},
        {"app tab", [](auto* p) { Prefs::CreateTabIcon(p, false); }, "Tab Icon", 6},
        {"bluetooth", [](auto* p) { Prefs::AddToggleRowIcon(p, Prefs::ToggleRowIconKind::Bluetooth); }, "Toggle Icon", 5},
        {"device name", [](auto* p) { Prefs::AddInfoIcon(p, Kind::DeviceName); }, "Info Icon", 2},
        {"model", [](auto* p) { Prefs::AddInfoIcon(p, Kind::Model); }, "Info Icon", 8},
        {"serial", [](auto* p) { Prefs::AddInfoIcon(p, Kind::SerialNumber); }, "Info Icon", 4},
        {"firmware", [](auto* p) { Prefs::AddInfoIcon(p, Kind::FirmwareVersion); }, "Info Icon", 3},
        {"manufactured", [](auto* p) { Prefs::AddInfoIcon(p, Kind::Manufactured); }, "Info Icon", 4},
        {"last connected", [](auto* p) { Prefs::AddInfoIcon(p, Kind::LastConnected); }, "Info Icon", 3},
        {"regulatory", [](auto* p) { Prefs::AddInfoIcon(p, Kind::Regulatory); }, "Info Icon", 3},
        {"restart", [](auto* p) { Prefs::AddActionIcon(p, Prefs::ActionRowIconKind::Restart, Prefs::InfoIconColor); },
         "Action Icon", 5},
        {"reset", [](auto* p) { Prefs::AddActionIcon(p, Prefs::ActionRowIconKind::Reset, Prefs::InfoIconColor); },
         "Action Icon", 2},
        {"expand more", [](auto* p) { Prefs::AddExpandMoreIcon(p, Prefs::InfoIconColor); }, "Expand More Icon", 2},
        {"chevron right", [](auto* p) { Prefs::AddInlineChevronRightIcon(p, Prefs::AccentColor, {0, 0}); }, "Button Icon", 2},
        {"led on", [](auto* p) { Prefs::AddLedChoiceIcon(p, Prefs::LedChoiceIconKind::On, Prefs::TextSecondary); },
         "LED Choice Icon", 3},
        {"sleep clock", [](auto* p) { Prefs::AddSleepClockIcon(p, "Clock", {0, 2}, Prefs::InfoIconColor); }, "Clock", 3},
        {"calibration check", [](auto* p) { Prefs::AddCalibrationCheckIcon(p, Prefs::SuccessColor, {17, 17}); },
         "Calibration Status Icon", 14},
        {"disconnect", [](auto* p) { Prefs::AddConnectionActionIcon(p, Prefs::TextPrimary); }, "Connection Action Icon", 5},
        {"dropdown arrow", [](auto* p) { Prefs::CreateDropdownArrowIcon(p); }, "Dropdown Arrow Icon", 2},
    };
    for (const auto& c : cases) {
        ui::RectTransform* parent = Root();
        c.draw(&parent->transform());
        engine::Transform* root = parent->transform().Find(c.root);
        ASSERT_NE(root, nullptr) << c.what;
        EXPECT_EQ(root->gameObject().GetComponent<ui::Image>(), nullptr) << c.what << " drew a sprite";
        EXPECT_EQ(Children(*root), c.pieces) << c.what;
    }
    // The cog stands in for a missing header sprite: eight teeth, the ring and the hub on the tile.
    ui::RectTransform* tile = Root();
    Prefs::CreateHeaderCogIcon(&tile->transform());
    EXPECT_EQ(Children(tile->transform()), 10);
}

TEST_F(DesktopPreferencesIconsTest, ShippedSpritesReplaceTheDrawingAndTheGameLinkBadgeHasOnlyItsSprite) {
    ui::RectTransform* row = Root();
    Prefs::AddToggleRowIcon(&row->transform(), Prefs::ToggleRowIconKind::AutoReconnect);
    engine::Transform* icon = row->transform().Find("Toggle Icon");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->gameObject().GetComponent<ui::Image>(), nullptr);
    EXPECT_NE(icon->gameObject().GetComponent<ui::Image>()->sprite, nullptr);
    EXPECT_EQ(Children(*icon), 0);

    const auto off = Prefs::AddLedChoiceIcon(Button(), Prefs::LedChoiceIconKind::Off, Prefs::TextSecondary);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(ui::RectTransform::Of(off[0]->gameObject())->anchoredPosition, engine::Vector2(237 / 2.0f - 20.5f, -12));

    const auto badge = Prefs::AddBridgeStatusIcon(&Root()->transform());
    ASSERT_EQ(badge.size(), 1u);
    EXPECT_EQ(badge[0]->color, engine::Color::white);
    EXPECT_TRUE(Prefs::AddLedChoiceIcon(Button(), Prefs::LedChoiceIconKind::None, Prefs::TextSecondary)
                    .empty());
}

TEST_F(DesktopPreferencesIconsTest, ARepaintRecoloursAnOutlineWithoutFillingIt) {
    auto dim = Prefs::AddLedChoiceIcon(Button(), Prefs::LedChoiceIconKind::Dim, Prefs::TextSecondary);
    ASSERT_EQ(dim.size(), 5u);
    Prefs::SetImageColors(&dim, Prefs::AccentColor);
    ui::RoundedImage* ring = Shape(dim[0]);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->color.a, 0);
    EXPECT_EQ(ring->outlineColor, Prefs::AccentColor);
    for (std::size_t i = 1; i < dim.size(); ++i) EXPECT_EQ(dim[i]->color, Prefs::AccentColor) << i;

    auto clock = Prefs::AddSleepClockIcon(&Root()->transform(), "Clock", {0, 0}, Prefs::InfoIconColor);
    Prefs::SetImageColors(&clock, Prefs::AccentColor);
    EXPECT_EQ(Shape(clock[0])->color.a, 0);
    EXPECT_EQ(Shape(clock[0])->outlineColor, Prefs::AccentColor);
    EXPECT_EQ(clock[1]->color, Prefs::AccentColor);  // the hands stay visible
}

TEST_F(DesktopPreferencesIconsTest, LevelBarsFillOneToFourAndTheMarksStartHidden) {
    auto filled = [&](int level) {
        ui::RectTransform* parent = Root();
        Prefs::AddCalibrationLevelIcon(&parent->transform(), level, {0, 0});
        int count = 0;
        for (int i = 1; i <= 4; ++i) {
            engine::Transform* bar = parent->transform().Find("Calibration Level Icon/Calibration Level Bar " +
                                                              std::to_string(i));
            EXPECT_NE(bar, nullptr);
            if (bar) count += bar->gameObject().GetComponent<ui::RoundedImage>()->color.a > 0;
        }
        return count;
    };
    EXPECT_EQ(filled(0), 1);
    EXPECT_EQ(filled(2), 2);
    EXPECT_EQ(filled(7), 4);

    engine::GameObject* check = Prefs::CreateSwitchCheckmark(&Root()->transform(), 18, Prefs::AccentColor);
    EXPECT_FALSE(check->activeSelf());
    ASSERT_EQ(Children(check->transform()), 2);
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(check->transform().GetChild(0)->gameObject())->sizeDelta.y, 1.8f);
    engine::GameObject* box = Prefs::CreateCheckboxCheckmark(&Root()->transform(), 16, Prefs::AccentColor);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(box->transform().GetChild(1)->gameObject())->sizeDelta.x, 0.7f * 16);
}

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
