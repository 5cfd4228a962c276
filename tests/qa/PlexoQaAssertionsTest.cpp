/*
 * Exercises PlexoQaDriver's immediate checks: gap and rect measurements, clickability, and a click
 * followed by a visibility check. Tests that need targets build a small UI under Canvas, call the
 * driver directly and compare the success flag, message, element and JSON data it returns.
 * Positions handed to the helpers count down from the top left of a 400 by 800 screen, while a
 * rect's y and a click's y count up from the bottom, so the expected numbers mix both directions.
 * Message texts and dumped JSON are compared exactly, so rewording or reordering them in the
 * driver fails here.
 */
#include "tests/qa/QaTest.h"

namespace virel::qa::testing {
namespace {

using Driver = PlexoQaDriver;

class PlexoQaAssertionsTest : public QaTest {};

TEST_F(PlexoQaAssertionsTest, ButtonsTenPixelsApartMeasureAGapOfTenAndANegativeOverlap) {
    // Left spans x 20 to 120 and Right starts at 130, hence the gap of 10. The overlap is the same
    // distance with its sign turned, so it goes negative when the two are apart.
    AddButton("Left", nullptr, 20, 100, 100, 40);
    AddButton("Right", nullptr, 130, 110, 100, 40);

    const auto result = Driver::MeasureGap(AtPath("Canvas/Left"), AtPath("Canvas/Right"));
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message, "Measured gap from 'Canvas/Left' to 'Canvas/Right'.");
    EXPECT_EQ(result.element->path, "Canvas/Left");
    const Json& m = *result.data;
    EXPECT_EQ(m["horizontalGap"], 10);
    EXPECT_EQ(m["horizontalOverlap"], -10);
    EXPECT_EQ(m["verticalGapTopLeft"], -30);  // B starts 10 px lower, inside A's 40 px
    // Counted from the bottom, Left covers 660 to 700 and Right 650 to 690, so this gap is 650 -
    // 700 = -50. The shared band is 30 px high in both directions.
    EXPECT_EQ(m["verticalGapBottomLeft"], -50);
    EXPECT_EQ(m["verticalOverlapTopLeft"], 30);
    EXPECT_EQ(m["verticalOverlapBottomLeft"], 30);
    EXPECT_EQ(m["centerDeltaX"], 110);
    // Centres use the bottom-up axis too: 670 - 680 = -10, a negative value for a second target
    // that sits lower on the screen.
    EXPECT_EQ(m["centerDeltaY"], -10);
    // Gathered in iteration order, so the comparison pins the order of the keys as well as their
    // names.
    std::vector<std::string> keys;
    for (auto it = m.begin(); it != m.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"screenWidth", "screenHeight", "firstPath", "secondPath", "horizontalGap",
                                              "verticalGapTopLeft", "verticalGapBottomLeft", "horizontalOverlap",
                                              "verticalOverlapTopLeft", "verticalOverlapBottomLeft", "centerDeltaX",
                                              "centerDeltaY", "firstRect", "secondRect"}));
}

TEST_F(PlexoQaAssertionsTest, GapMetricNamesNormaliseToCanonicalOnes) {
    // Names are trimmed and lowercased before the alias lookup, and an empty one falls back to the
    // top-left vertical gap. A name without an alias passes through, which leaves the refusal to
    // AssertGap.
    const struct {
        const char* given;
        const char* canonical;
    } cases[] = {
        {" Gap_X ", "horizontal_gap"},
        {"horizontal", "horizontal_gap"},
        {"", "vertical_top_left"},
        {"VERTICAL", "vertical_top_left"},
        {"vertical_gap", "vertical_top_left"},
        {"vertical_gap_bottom_left", "vertical_bottom_left"},
        {"overlap_y", "vertical_overlap_top_left"},
        {"delta_y", "center_delta_y"},
        {"vertical_gap_top_left", "vertical_gap_top_left"},  // not an alias: stays as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(Driver::NormalizeGapMetric(std::string(c.given)), c.canonical);
    }
    // The table holds plain strings and cannot express an absent name, so that case stands alone;
    // it falls back just as an empty name does.
    EXPECT_EQ(Driver::NormalizeGapMetric(std::nullopt), "vertical_top_left");
}

TEST_F(PlexoQaAssertionsTest, AssertGapComparesTheNamedMetricWithinTolerance) {
    AddButton("Left", nullptr, 20, 100, 100, 40);
    AddButton("Right", nullptr, 130, 100, 100, 40);
    const auto left = AtPath("Canvas/Left"), right = AtPath("Canvas/Right");

    // The delta is the absolute difference, |10 - 10.5| = 0.5, which the default tolerance admits.
    // The data reports the canonical metric name rather than the spelling passed in.
    const auto matched = Driver::AssertGap(left, right, " Gap_X ", 10.5f);
    ASSERT_TRUE(matched.success);
    EXPECT_EQ(matched.message, "Gap 'horizontal_gap' matched within tolerance.");
    const Json& data = *matched.data;
    EXPECT_EQ(data["metric"], "horizontal_gap");
    EXPECT_EQ(data["actual"], 10);
    EXPECT_EQ(data["delta"], 0.5);
    EXPECT_EQ(data["metrics"]["horizontalGap"], 10);

    // A negative tolerance becomes 0 instead of losing its sign: the difference here is 2.25,
    // which a tolerance of 3 would have accepted.
    const auto missed = Driver::AssertGap(left, right, "horizontal_gap", 12.25f, -3);
    EXPECT_FALSE(missed.success);
    EXPECT_EQ(missed.message, "Gap 'horizontal_gap' was 10, expected 12.25 +/- 0.");
    EXPECT_EQ(missed.element->path, "Canvas/Left");

    // An unknown metric fails even though both targets were found. The measurements still come
    // back, at the top level of the data instead of under "metrics".
    const auto unknown = Driver::AssertGap(left, right, "vertical_gap_top_left", 0);
    EXPECT_FALSE(unknown.success);
    EXPECT_EQ(unknown.message, "Unknown gap metric 'vertical_gap_top_left'.");
    EXPECT_EQ((*unknown.data)["horizontalGap"], 10);
    // Side by side on one row: the top-left vertical gap is minus the height.
    EXPECT_EQ(Driver::AssertGap(left, right, std::nullopt, -40).message,
              "Gap 'vertical_top_left' matched within tolerance.");
    // Both directions agree when the buttons share a row: from the bottom each covers 660 to 700,
    // and 660 - 700 = -40.
    EXPECT_TRUE(Driver::AssertGap(left, right, "vertical_gap_bottom_left", -40).success);
}

TEST_F(PlexoQaAssertionsTest, GapsNeedBothTargetsWithRectangles) {
    AddButton("Left", nullptr, 20, 100, 100, 40);
    // Group receives a CanvasGroup but no button or image, and it can still be measured because a
    // gap needs only a rectangle.
    RectTransform* group = Node("Group", nullptr);
    group->gameObject().AddComponent<ui::CanvasGroup>();

    const auto missing = Driver::AssertGap(AtPath("Canvas/Left"), AtPath("Canvas/Nope"), "gap_x", 0);
    EXPECT_EQ(missing.message, "One or both targets were not found.");
    EXPECT_EQ(missing.data->dump(), R"({"firstFound":true,"secondFound":false})");
    // No element is returned although the first target exists; the two flags in the data tell the
    // caller which lookup failed.
    EXPECT_EQ(missing.element, std::nullopt);
    const auto both = Driver::MeasureGap(AtPath("Canvas/Left"), AtPath("Canvas/Group"));
    EXPECT_TRUE(both.success);
}

TEST_F(PlexoQaAssertionsTest, AssertRectChecksEachGivenFieldInOrder) {
    AddButton("Play", nullptr, 10, 20, 100, 40);
    const auto target = AtPath("Canvas/Play");

    // With no expected field there is nothing to compare, and that counts as a failure so an empty
    // assertion cannot pass unnoticed. The target's element is still filled in.
    const auto none = Driver::AssertRect(target);
    EXPECT_FALSE(none.success);
    EXPECT_EQ(none.message, "AssertRect requires at least one expected rect field.");
    EXPECT_EQ(none.element->path, "Canvas/Play");
    EXPECT_TRUE((*none.data)["checks"].empty());

    // The arguments run x, y, topLeftY, width, height, centerX, centerY, tolerance. Fields left as
    // nullopt produce no entry, so three given values make three checks, in argument order.
    const auto matched = Driver::AssertRect(target, 10.5f, std::nullopt, 20, std::nullopt, 40);
    ASSERT_TRUE(matched.success);
    EXPECT_EQ(matched.message, "Rect matched within tolerance.");
    const Json& checks = (*matched.data)["checks"];
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].dump(),
              R"({"field":"x","expected":10.5,"actual":10.0,"tolerance":1.0,"delta":0.5,"passed":true})");
    EXPECT_EQ(checks[1]["field"], "topLeftY");
    EXPECT_EQ(checks[2]["field"], "height");

    // A negative tolerance compares exactly.
    const auto exact = Driver::AssertRect(target, 10.5f, std::nullopt, std::nullopt, 100, std::nullopt, std::nullopt,
                                          std::nullopt, -1);
    EXPECT_FALSE(exact.success);
    EXPECT_EQ(exact.message, "Rect did not match expected values.");
    // Every given field is reported even after one fails: x misses by 0.5 while width still
    // passes.
    EXPECT_EQ((*exact.data)["checks"][0]["passed"], false);
    EXPECT_EQ((*exact.data)["checks"][1]["passed"], true);

    EXPECT_EQ(Driver::AssertRect(AtPath("Canvas/Nope"), 0).message, "Target was not found.");
}

TEST_F(PlexoQaAssertionsTest, AssertClickableNeedsAVisibleInteractableReachableTarget) {
    RectTransform* group = Node("Group", nullptr, 0, 0, 400, 400);
    auto* canvasGroup = group->gameObject().AddComponent<ui::CanvasGroup>();
    ui::Button* play = AddButton("Play", group, 100, 100, 200, 60, "Play");
    int clicks = 0;
    play->onClick.Add([&] { ++clicks; });

    // Aiming at the label resolves to the button that owns it. The click point is the button's
    // centre: x is 100 + 200 / 2 = 200, and y is 130 from the top, or 800 - 130 = 670 from the
    // bottom. The label is hit first and the button's own graphic makes the second hit.
    const auto ok = Driver::AssertClickable(AtPath("Canvas/Group/Play/Label"));
    ASSERT_TRUE(ok.success) << ok.message;
    EXPECT_EQ(ok.message, "Target 'Canvas/Group/Play' is clickable.");
    EXPECT_EQ(ok.data->dump(), R"({"clickX":200.0,"clickY":670.0,"topHit":"Canvas/Group/Play/Label",)"
                               R"("targetPath":"Canvas/Group/Play","totalHits":2})");

    // The group's alpha reaches its children, so Play counts as invisible although its own object
    // stays active. It must go back to 1, or the checks below would stop at this same message.
    canvasGroup->alpha = 0;
    EXPECT_EQ(Driver::AssertClickable(AtPath("Canvas/Group/Play")).message,
              "Target 'Canvas/Group/Play' is not visible and active.");
    canvasGroup->alpha = 1;

    // Behind a panel: reachable only when the ray is not asked for.
    Panel("Cover", nullptr, 0, 0, 400, 400);
    const auto blocked = Driver::AssertClickable(AtPath("Canvas/Group/Play"));
    EXPECT_FALSE(blocked.success);
    EXPECT_EQ(blocked.message, "Target 'Canvas/Group/Play' appears blocked by 'Canvas/Cover'.");
    const auto lenient = Driver::AssertClickable(AtPath("Canvas/Group/Play"), false);
    EXPECT_TRUE(lenient.success);
    EXPECT_EQ(lenient.data->dump(), R"({"clickX":200.0,"clickY":670.0,"strictRaycast":false})");

    // Cover is still in place, so the next check leaves the ray out and can only fail on the
    // button's own state.
    play->SetInteractable(false);
    EXPECT_EQ(Driver::AssertClickable(AtPath("Canvas/Group/Play"), false).message,
              "Target 'Canvas/Group/Play' is not interactable.");
    EXPECT_EQ(Driver::AssertClickable(AtPath("Canvas/Group")).message, "Target 'Canvas/Group' is not clickable.");
    EXPECT_EQ(clicks, 0);  // nothing is sent
}

TEST_F(PlexoQaAssertionsTest, ClickAndAssertVisibleChecksInTheSameFrame) {
    ui::Button* open = AddButton("Open", nullptr, 0, 0, 100, 40, "Open");
    // Placed in the lower half of the screen so that, once shown, it leaves Open uncovered for the
    // second click below.
    ui::Image* sheet = Panel("Sheet", nullptr, 0, 400, 400, 400);
    sheet->gameObject().SetActive(false);
    open->onClick.Add([&] { sheet->gameObject().SetActive(true); });

    EXPECT_EQ(Driver::AssertVisible(AtPath("Canvas/Open")).message, "Target 'Canvas/Open' is visible.");
    PlexoQaTargetSpec sheetSpec = AtPath("Canvas/Sheet");
    // The sheet is inactive at this point; including such nodes lets the failure name the element
    // it found.
    sheetSpec.includeInactive = true;
    const auto hidden = Driver::AssertVisible(sheetSpec);
    EXPECT_EQ(hidden.message, "Target 'Canvas/Sheet' is not visible.");
    EXPECT_EQ(hidden.element->path, "Canvas/Sheet");

    // No engine step runs between the click and the check. The handler activates the sheet during
    // the click, so a plain path finds it straight away.
    const auto result = Driver::ClickAndAssertVisible(AtPath("Canvas/Open"), AtPath("Canvas/Sheet"));
    ASSERT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, "Clicked target and verified visible target.");
    EXPECT_EQ(result.element->path, "Canvas/Sheet");
    EXPECT_EQ((*result.data)["click"]["message"], "Clicked 'Canvas/Open'.");
    EXPECT_EQ((*result.data)["visible"]["success"], true);

    // The sheet now covers nothing of the button, but the second target never shows.
    const auto invisible = Driver::ClickAndAssertVisible(AtPath("Canvas/Open"), AtPath("Canvas/Never"));
    EXPECT_EQ(invisible.message, "Click succeeded, but visible assertion failed.");
    EXPECT_EQ((*invisible.data)["visible"]["message"], "Target was not found.");

    // When the click fails the visibility step is skipped, and the data then has no "visible" key
    // at all.
    const auto failed = Driver::ClickAndAssertVisible(AtPath("Canvas/Nope"), AtPath("Canvas/Sheet"));
    EXPECT_EQ(failed.message, "Click step failed.");
    EXPECT_EQ(failed.data->dump(),
              R"({"click":{"success":false,"message":"Target was not found.","element":null,"data":null}})");
}

}  // namespace
}  // namespace virel::qa::testing
