// The page's drawn icons: every fallback drawn inside its box when no sprite ships, the dashed circle,
// the spinner's dots, the outline repaint and the sprite loader's remembered misses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/engine/StaticReset.h"
#include "platform/ui/graphics/Sprite.h"
#include "tests/support/EngineTest.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;

// Shared helpers for the tests below. Tests based directly on this class run against the shipped
// sprites, while the derived fallback fixture runs without them, so which base a test uses decides
// whether an icon arrives as a sprite or as drawn pieces.
class DesktopPreferencesIconsTest : public virel::testing::EngineTest {
protected:
    // Makes another parentless rect on each call, so icons built in the same test never become
    // siblings and a lookup by name cannot find an earlier icon's piece.
    ui::RectTransform* Root() { return ui::RectTransform::Create("Icon Root"); }
    static int Children(engine::Transform& t) { return t.childCount(); }
    // A 237-wide LED choice button.
    engine::Transform* Button() { return &Prefs::CreateRect("Choice", &Root()->transform(), 237, 44, 0, 0)->transform(); }
    // Gives null when the graphic is not a RoundedImage. Outline width and colour are read through
    // that type, so a list's plain Graphic entries have to pass through here first.
    static ui::RoundedImage* Shape(const engine::Ref<ui::Graphic>& g) { return dynamic_cast<ui::RoundedImage*>(g.Get()); }
};

// With no sprite to load, every icon shows its drawn form.
class DesktopPreferencesFallbackIconsTest : public DesktopPreferencesIconsTest {
protected:
    // The order matters. Sprites cached by an earlier test would still be served after the folder
    // changes, so the reset comes first, and the folder is switched last so that neither the reset
    // nor the base set-up runs after it.
    void SetUp() override {
        engine::StaticReset::RunAll();  // forgets the sprites earlier cases loaded
        DesktopPreferencesIconsTest::SetUp();
        ui::Sprite::SetResourceFolder("no-such-sprite-folder");
    }
    // The loader also remembers misses, so the nulls collected under the bogus folder must go
    // before a test that expects shipped sprites runs in the same process.
    void TearDown() override {
        DesktopPreferencesIconsTest::TearDown();
        engine::StaticReset::RunAll();
    }

    struct Drawing {
        int visiblePieces = 0;
        std::vector<std::string> outside;  // visible pieces reaching out of the root's box
    };
    // The pieces below root that show something: how many, and which leave its box.
    static Drawing Inspect(ui::RectTransform& root) {
        Drawing drawing;
        // The box is in the root's own local space, so every corner has to be converted into that
        // space before it is compared. The slack absorbs float rounding from the conversion: with
        // a box from -9 to 9, a corner at 9.005 passes and one at 9.02 counts as outside.
        const engine::Rect box = root.rect();
        constexpr float slack = 0.01f;
        // The spinner and the two checkmarks are created inactive, yet the table expects visible
        // pieces from them, so the walk has to reach inactive objects too. Visibility here
        // therefore means colour, text and size, not the active state.
        root.gameObject().VisitSubtree(true, [&](engine::GameObject& go) {
            auto* graphic = go.GetComponent<ui::Graphic>();
            ui::RectTransform* rect = ui::RectTransform::Of(go);
            // The root is left out because a graphic of its own would always fit its box and would
            // count as a piece even if nothing had been drawn below it. Plain containers without a
            // graphic are passed over as well.
            if (&go == &root.gameObject() || !graphic || !rect) return true;
            auto* shape = dynamic_cast<ui::RoundedImage*>(graphic);
            auto* label = dynamic_cast<ui::Label*>(graphic);
            // A ring has a clear fill and shows through its outline alone, so fill alpha by itself
            // would miss it. In the other direction, a label with an opaque colour but no text
            // shows nothing and is not counted.
            const bool outlined = shape && shape->outlineWidth > 0 && shape->outlineColor.a > 0;
            const bool filled = graphic->color.a > 0 && (!label || !label->text.empty());
            const engine::Vector2 size = rect->rect().size();
            if (!(filled || outlined) || size.x <= 0 || size.y <= 0) return true;
            ++drawing.visiblePieces;
            engine::Vector3 corners[4];
            rect->GetLocalCorners(corners);
            for (const engine::Vector3& corner : corners) {
                // Corners are converted one by one, rather than comparing position and size, so
                // that a rotated stroke is judged by where its ends really land in the root's box.
                const engine::Vector2 p = ui::RectUtility::ConvertPoint(*rect, root, {corner.x, corner.y});
                if (p.x < box.xMin() - slack || p.x > box.xMax() + slack || p.y < box.yMin() - slack ||
                    p.y > box.yMax() + slack) {
                    drawing.outside.push_back(go.name());
                    // One stray corner is enough: stopping here lists a piece once even when
                    // several of its corners are outside.
                    break;
                }
            }
            return true;
        });
        return drawing;
    }
};

// Builds a table of icons, then runs the same checks on each entry: the icon's root exists,
// carries no sprite image, has at least one visible piece and keeps its visible pieces inside its
// box. A new drawn icon is covered by adding an entry with its draw call and the path of its root.
TEST_F(DesktopPreferencesFallbackIconsTest, EveryIconKindsFallbackDrawsInsideItsBox) {
    using Draw = std::function<void(engine::Transform*)>;
    struct Case {
        std::string what;
        Draw draw;
        // The path names the object whose box is the limit. For the calibration gauge it goes
        // through the tile to the icon inside, so the pieces are held to the icon's box and not to
        // the tile's.
        std::string root;  // path below the parent
    };
    std::vector<Case> cases = {
        {"device tab", [](auto* p) { Prefs::CreateTabIcon(p, true); }, "Tab Icon"},
        {"app tab", [](auto* p) { Prefs::CreateTabIcon(p, false); }, "Tab Icon"},
        {"check circle", [](auto* p) { Prefs::CreateCheckCircleIcon(p, "Check", {0, 0}, Prefs::SuccessColor); }, "Check"},
        {"refresh", [](auto* p) { Prefs::AddRefreshIcon(p, Prefs::TextSecondary); }, "Check Updates Refresh Icon"},
        {"firmware history", [](auto* p) { Prefs::AddFirmwareHistoryCheckIcon(p, {0, 0}, Prefs::SuccessColor); },
         "Firmware History Check Icon"},
        {"chevron down", [](auto* p) { Prefs::AddChevronDownIcon(p, {0, 0}, Prefs::TextSecondary, false); }, "Chevron Down"},
        {"chevron up", [](auto* p) { Prefs::AddChevronDownIcon(p, {0, 0}, Prefs::TextSecondary, true); }, "Chevron Up"},
        {"spinner", [](auto* p) { Prefs::CreateSpinnerIcon(p, "Spinner", {0, 0}, Prefs::AccentColor); }, "Spinner"},
        {"warning", [](auto* p) { Prefs::AddWarningInfoIcon(p, Prefs::WarningColor, {0, 0}); }, "Connection Warning Icon"},
        {"external link", [](auto* p) { Prefs::AddExternalLinkIcon(p, {0, 0}, Prefs::TextSecondary); },
         "External Link Icon"},
        {"disconnect", [](auto* p) { Prefs::AddConnectionActionIcon(p, Prefs::TextPrimary); }, "Connection Action Icon"},
        {"chevron right", [](auto* p) { Prefs::AddInlineChevronRightIcon(p, Prefs::AccentColor, {0, 0}); }, "Button Icon"},
        {"calibration gauge", [](auto* p) { Prefs::AddCalibrationHeaderIcon(p); },
         "Calibration Header Icon Tile/Calibration Header Icon"},
        {"calibrate", [](auto* p) { Prefs::AddCalibrationButtonIcon(p, Prefs::AccentColor); }, "Calibrate Button Icon"},
        {"expand more", [](auto* p) { Prefs::AddExpandMoreIcon(p, Prefs::InfoIconColor); }, "Expand More Icon"},
        {"switch mark", [](auto* p) { Prefs::CreateSwitchCheckmark(p, 18, Prefs::AccentColor); }, "Toggle Checkmark"},
        {"checkbox mark", [](auto* p) { Prefs::CreateCheckboxCheckmark(p, 16, Prefs::AccentColor); }, "Checkbox Checkmark"},
        // The cutout takes the colour behind the moon, clear here: only the crescent shows.
        {"sleep moon", [](auto* p) { Prefs::AddSleepMoonIcon(p, "Moon", {0, 0}, Prefs::InfoIconColor, engine::Color::clear); },
         "Moon"},
        {"sleep clock", [](auto* p) { Prefs::AddSleepClockIcon(p, "Clock", {0, 0}, Prefs::InfoIconColor); }, "Clock"},
        {"calibration check", [](auto* p) { Prefs::AddCalibrationCheckIcon(p, Prefs::SuccessColor, {0, 0}); },
         "Calibration Status Icon"},
        {"dropdown arrow", [](auto* p) { Prefs::CreateDropdownArrowIcon(p); }, "Dropdown Arrow Icon"},
    };
    for (auto kind : {Prefs::ToggleRowIconKind::Bluetooth, Prefs::ToggleRowIconKind::AutoReconnect})
        cases.push_back({"toggle " + std::to_string(static_cast<int>(kind)),
                         [kind](auto* p) { Prefs::AddToggleRowIcon(p, kind); }, "Toggle Icon"});
    // Walks the numeric values from 0 through Regulatory, so a kind whose value is greater than
    // Regulatory's is not drawn here until the bound is moved. The action kinds below depend on
    // Reset in the same way.
    for (int i = 0; i <= static_cast<int>(Prefs::InfoRowIconKind::Regulatory); ++i)
        cases.push_back({"info " + std::to_string(i),
                         [i](auto* p) { Prefs::AddInfoIcon(p, static_cast<Prefs::InfoRowIconKind>(i)); }, "Info Icon"});
    for (int i = 0; i <= static_cast<int>(Prefs::ActionRowIconKind::Reset); ++i)
        cases.push_back({"action " + std::to_string(i),
                         [i](auto* p) {
                             Prefs::AddActionIcon(p, static_cast<Prefs::ActionRowIconKind>(i), Prefs::InfoIconColor);
                         },
                         "Action Icon"});
    // None is left out because it yields no graphics at all, which would fail the check for
    // visible pieces.
    for (auto kind : {Prefs::LedChoiceIconKind::Off, Prefs::LedChoiceIconKind::Dim, Prefs::LedChoiceIconKind::On})
        cases.push_back({"led " + std::to_string(static_cast<int>(kind)),
                         [kind](auto* p) {
                             // This icon is placed from its button's width, so it gets a 237-wide
                             // choice rect as parent instead of the bare root, and the lookup path
                             // starts with that rect.
                             Prefs::AddLedChoiceIcon(&Prefs::CreateRect("Choice", p, 237, 44, 0, 0)->transform(), kind,
                                                     Prefs::TextSecondary);
                         },
                         "Choice/LED Choice Icon"});
    // The index is cast to the enum and the text builds the expected object name, so the order
    // must follow the enum's values. With two names swapped, index 0 would draw one icon and look
    // for the other's name, and the lookup would fail.
    static constexpr const char* appKinds[] = {"Bell",  "Package",  "Sparkles",  "Megaphone", "Globe",
                                               "Share", "Document", "Analytics", "Crash",     "Info"};
    for (int i = 0; i < static_cast<int>(std::size(appKinds)); ++i)
        cases.push_back({appKinds[i],
                         [i](auto* p) {
                             Prefs::AddAppPreferenceIcon(p, static_cast<Prefs::AppPreferenceIconKind>(i), {0, 0},
                                                         Prefs::TextSecondary);
                         },
                         std::string(appKinds[i]) + " Icon"});
    // The social cases capture the kit by reference and run in the loop further down, so it has to
    // live in this scope until that loop ends.
    DesktopPreferencesKit kit;  // the social icons' texts take the kit's fonts
    // Same pairing as the names above: position i must be the platform with value i, because the
    // name is also the lookup path.
    static constexpr const char* platforms[] = {"X", "LinkedIn", "Instagram", "YouTube", "TikTok", "Discord", "Bluesky"};
    for (int i = 0; i < static_cast<int>(std::size(platforms)); ++i)
        cases.push_back({platforms[i],
                         [&kit, i](auto* p) {
                             kit.AddSocialIcon(p, static_cast<services::VirelSocialPlatform>(i), Prefs::InfoIconColor);
                         },
                         std::string(platforms[i]) + " Icon"});
    for (const Case& c : cases) {
        ui::RectTransform* parent = Root();
        c.draw(&parent->transform());
        engine::Transform* root = parent->transform().Find(c.root);
        // Fatal because the next checks dereference the root, so a wrong path ends the whole test
        // at that entry. The checks after it are non-fatal and let the remaining icons report as
        // well.
        ASSERT_NE(root, nullptr) << c.what;
        // A loaded sprite sits in an Image on the icon's own object, so finding none there shows
        // that the drawn form was used.
        EXPECT_EQ(root->gameObject().GetComponent<ui::Image>(), nullptr) << c.what << " drew a sprite";
        const Drawing drawing = Inspect(*ui::RectTransform::Of(root->gameObject()));
        EXPECT_GT(drawing.visiblePieces, 0) << c.what << " drew nothing";
        EXPECT_TRUE(drawing.outside.empty()) << c.what << ": " << ::testing::PrintToString(drawing.outside);
    }

    // A crash is the warning icon in the warning colour, whatever colour was asked.
    ui::RectTransform* row = Root();
    Prefs::AddAppPreferenceIcon(&row->transform(), Prefs::AppPreferenceIconKind::Crash, {0, 0}, Prefs::AccentColor);
    // The crash icon holds a complete warning icon under its own root, hence the three-level path.
    // AccentColor was passed in, so finding WarningColor on the bar shows that the argument was
    // overridden.
    engine::Transform* bar = row->transform().Find("Crash Icon/Connection Warning Icon/Warning Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->gameObject().GetComponent<ui::Graphic>()->color, Prefs::WarningColor);

    // The cog stands in for a missing header sprite, inside the 40×40 header tile.
    ui::RectTransform* tile = Prefs::CreateRect("Tile", &Root()->transform(), 40, 40, 0, 0);
    // The cog is inspected from the tile itself and not from a named icon root. The tile's own
    // graphic is skipped by the inspection, so the count comes from the cog's pieces.
    Prefs::CreateHeaderCogIcon(&tile->transform());
    const Drawing cog = Inspect(*tile);
    EXPECT_GT(cog.visiblePieces, 0);
    EXPECT_TRUE(cog.outside.empty()) << ::testing::PrintToString(cog.outside);
}

// The counterpart of the fallback test, run with the normal sprite folder: an icon with a sprite
// must not carry its drawn pieces as well.
TEST_F(DesktopPreferencesIconsTest, ShippedSpritesReplaceTheDrawingAndTheGameLinkBadgeHasOnlyItsSprite) {
    ui::RectTransform* row = Root();
    Prefs::AddToggleRowIcon(&row->transform(), Prefs::ToggleRowIconKind::AutoReconnect);
    engine::Transform* icon = row->transform().Find("Toggle Icon");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->gameObject().GetComponent<ui::Image>(), nullptr);
    EXPECT_NE(icon->gameObject().GetComponent<ui::Image>()->sprite, nullptr);
    EXPECT_EQ(Children(*icon), 0);

    // Off is used because it has a sprite, unlike Dim and On, so the returned list holds a single
    // graphic instead of several pieces.
    const auto off = Prefs::AddLedChoiceIcon(Button(), Prefs::LedChoiceIconKind::Off, Prefs::TextSecondary);
    ASSERT_EQ(off.size(), 1u);
    // The x position follows the button's width: half of 237 is 118.5, and less 20.5 that gives
    // 98. Changing the width in Button() means changing it here too.
    EXPECT_EQ(ui::RectTransform::Of(off[0]->gameObject())->anchoredPosition, engine::Vector2(237 / 2.0f - 20.5f, -12));

    // This icon is absent from the fallback table, which demands a visible drawing for each entry.
    const auto badge = Prefs::AddBridgeStatusIcon(&Root()->transform());
    ASSERT_EQ(badge.size(), 1u);
    EXPECT_EQ(badge[0]->color, engine::Color::white);
    EXPECT_TRUE(Prefs::AddLedChoiceIcon(Button(), Prefs::LedChoiceIconKind::None, Prefs::TextSecondary)
                    .empty());
}

TEST_F(DesktopPreferencesIconsTest, ARepaintRecoloursAnOutlineWithoutFillingIt) {
    // Dim ships no sprite, so even with the normal folder this returns the drawn pieces: the ring
    // at index 0, then four solid ones. The order is part of what is tested, since the checks
    // below pick the ring by its index.
    auto dim = Prefs::AddLedChoiceIcon(Button(), Prefs::LedChoiceIconKind::Dim, Prefs::TextSecondary);
    ASSERT_EQ(dim.size(), 5u);
    Prefs::SetImageColors(&dim, Prefs::AccentColor);
    ui::RoundedImage* ring = Shape(dim[0]);
    ASSERT_NE(ring, nullptr);
    // The new colour must go to the outline while the fill keeps alpha 0. Painting the fill as
    // well would turn the ring into a solid disc and hide what is inside it.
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
    // Counts the bars whose fill is not fully transparent. All four bars must exist at any level,
    // as unlit ones differ by alpha and are not left out. A missing bar fails the expectation but
    // is then skipped, so the count still completes.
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
    // The level is held between 1 and 4: 0 still lights one bar, 2 lights two, and 7 lights four.
    EXPECT_EQ(filled(0), 1);
    EXPECT_EQ(filled(2), 2);
    EXPECT_EQ(filled(7), 4);

    engine::GameObject* check = Prefs::CreateSwitchCheckmark(&Root()->transform(), 18, Prefs::AccentColor);
    EXPECT_FALSE(check->activeSelf());
    ASSERT_EQ(Children(check->transform()), 2);
    // The stroke measures go with the requested size: 1.8 is a tenth of 18 here, and the checkbox
    // stroke below is 0.7 × 16 = 11.2 long. Both checks address strokes by child index, so
    // creation order matters.
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(check->transform().GetChild(0)->gameObject())->sizeDelta.y, 1.8f);
    engine::GameObject* box = Prefs::CreateCheckboxCheckmark(&Root()->transform(), 16, Prefs::AccentColor);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(box->transform().GetChild(1)->gameObject())->sizeDelta.x, 0.7f * 16);
}

TEST_F(DesktopPreferencesIconsTest, TheDashedCircleHasAtLeastEightDashesAndTheSpinnerFadesIn) {
    ui::RectTransform* root = Root();
    Prefs::AddSegmentedCircleOutline(&root->transform(), "Ring", {18, 18}, {3, 3}, Prefs::AccentColor, 1.6f, 3);
    // Three dashes were asked for and eight are made, while the request for twelve below is kept
    // as it is. The dashes hang directly under the parent with no container, so the second ring
    // needs a fresh root for its count to be right.
    EXPECT_EQ(Children(root->transform()), 8);
    EXPECT_NE(root->transform().Find("Ring Segment 8"), nullptr);
    ui::RectTransform* other = Root();
    Prefs::AddSegmentedCircleOutline(&other->transform(), "Ring", {18, 18}, {3, 3}, Prefs::AccentColor, 1.6f, 12);
    EXPECT_EQ(Children(other->transform()), 12);

    ui::RectTransform* spinner =
        Prefs::CreateSpinnerIcon(&Root()->transform(), "Spinner", {16, 24.5f}, engine::Color(1, 0, 0, 0.1f));
    // The spinner is created hidden, so whoever shows progress has to activate it.
    EXPECT_FALSE(spinner->gameObject().activeSelf());
    ASSERT_EQ(Children(spinner->transform()), 8);
    auto alpha = [&](const char* name) {
        return spinner->transform().Find(name)->gameObject().GetComponent<ui::RoundedImage>()->color.a;
    };
    // The dots' alpha comes from their position and not from the colour passed in, whose alpha is
    // 0.1. Both expected values fit 0.25 + 0.75 × n / 8: dot 1 gives 0.34375 and dot 8 gives 1.
    EXPECT_FLOAT_EQ(alpha("Spinner Dot 1"), 0.34375f);
    EXPECT_FLOAT_EQ(alpha("Spinner Dot 8"), 1);
}

TEST_F(DesktopPreferencesIconsTest, AMissingSpriteIsDrawnAndTheMissIsRemembered) {
    EXPECT_EQ(Prefs::LoadPreferencesIconSprite("  "), nullptr);
    EXPECT_EQ(Prefs::LoadPreferencesIconSprite("no_such_icon"), nullptr);
    // Asked a second time so that the answer comes after the miss has been stored: a remembered
    // null must read the same as a fresh one.
    EXPECT_EQ(Prefs::LoadPreferencesIconSprite("no_such_icon"), nullptr);
    EXPECT_NE(Prefs::LoadPreferencesIconSprite("app_website"), nullptr);
    const auto& cache = Prefs::PreferencesIconSpriteCache();
    // A stored null means the sprite was looked for and not found, while an absent key means it
    // was never looked up. The key check is fatal because the next line dereferences the result of
    // find.
    ASSERT_TRUE(cache.contains("no_such_icon"));
    EXPECT_EQ(cache.find("no_such_icon")->second, nullptr);
    // A blank name is turned away before it reaches the cache. Otherwise it would appear among the
    // sprites the page asked for, a list the sprite shipping test reads from this same cache.
    EXPECT_FALSE(cache.contains("  "));
    // "refresh" ships no sprite: the icon is drawn in its place.
    ui::RectTransform* button = Root();
    // The normal sprite folder is in use here, so this shows that the fallback is chosen icon by
    // icon and not for the page as a whole.
    Prefs::AddRefreshIcon(&button->transform(), Prefs::TextSecondary);
    engine::Transform* refresh = button->transform().Find("Check Updates Refresh Icon");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->gameObject().GetComponent<ui::Image>(), nullptr);
    EXPECT_GT(Children(*refresh), 0);
}

}  // namespace
}  // namespace virel::desktop::testing
