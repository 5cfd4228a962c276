// A new owner swipes through the assembly guide from Welcome: each section's pager has a dot for
// each of its pages, and each step's clip is shown whole inside its card.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/MobileJourney.h"

namespace virel::app {
namespace {

constexpr const char* kSnapshot = R"({"op":"get_ui_snapshot","maxItems":5000})";
constexpr const char* kSwipeLeft = R"({"op":"swipe","fromX":900,"fromY":1000,"toX":200,"toY":1000,"seconds":0.2})";
constexpr const char* kSettle = R"({"op":"advance","seconds":1})";

// `card` and `clip` stay null when the page shows no such element, so check `is_object()` before
// reading their fields.
struct GuidePage {
    int dots = 0, activeDots = 0;  // shown, and drawn larger (the page's own)
    nlohmann::json card, clip;     // screen rectangles of the media card and the clip's surface
};

// Counts only visible elements under the guide's screen, which keeps dots and images of other
// screens out of the result.
GuidePage ReadPage(const std::string& answer) {
    GuidePage page;
    const auto snapshot = nlohmann::json::parse(answer);
    for (const auto& element : snapshot.at("elements")) {
        if (!element.at("visible").get<bool>()) continue;
        const auto path = element.at("path").get<std::string>();
        if (path.find("Mobile Screen Assembly Guide") == std::string::npos) continue;
        const auto name = element.at("name").get<std::string>();
        const auto& rect = element.at("screenRect");
        if (name == "Dot") {
            ++page.dots;
            // The dot of the current page is told apart by its width alone: above 30 counts as
            // active.
            if (rect.at("width").get<double>() > 30) ++page.activeDots;
        }
        if (path.ends_with("Content/Image")) page.card = rect;
        if (name == "Assembly Guide Video Surface") page.clip = rect;
    }
    return page;
}

class MainMobileAssemblyGuideJourneyTest : public testing::MobileJourneyTest {};

// One run walks all 15 pages with 14 swipes and takes a snapshot on each; the checks then read the
// stored answers.
TEST_F(MainMobileAssemblyGuideJourneyTest, EachSectionHasADotAPageAndEachClipIsShownWhole) {
    std::vector<std::string> script = {
        R"({"op":"advance","seconds":3})",
        R"({"op":"click","target":{"name":"btn - Welcome Assembly Guide"}})",
        kSettle,
    };
    std::vector<size_t> snapshots;
    for (int page = 0; page < 15; ++page) {
        if (page > 0) script.insert(script.end(), {kSwipeLeft, kSettle});
        // The script's size before the snapshot is added is that command's index, and so its
        // answer's. Page 0 has index 3, page 1 has 6 after a swipe and a settle, and page 14 has
        // 45.
        snapshots.push_back(script.size());
        script.emplace_back(kSnapshot);
    }
    const auto run = LaunchClean("guide", script);
    // The stored indexes hold only if every command has exactly one answer.
    ASSERT_EQ(run.answers.size(), script.size());

    // Samples the edges of each section: pages 0 to 4 share five dots, 5 to 13 share nine, and
    // page 14 has none.
    const struct {
        int page, dots;
    } expected[] = {{0, 5}, {4, 5}, {5, 9}, {8, 9}, {13, 9}, {14, 0}};
    for (const auto& want : expected) {
        SCOPED_TRACE("page " + std::to_string(want.page));
        const auto page = ReadPage(run.answers[snapshots[want.page]]);
        EXPECT_EQ(page.dots, want.dots);
        EXPECT_EQ(page.activeDots, want.dots > 0 ? 1 : 0);
        if (want.page == 14) continue;  // the closing page has no clip
        // Stops here if either rectangle is missing, because `at` on a null value would throw.
        ASSERT_TRUE(page.card.is_object() && page.clip.is_object());
        const double tolerance = 1;
        // The clip must lie inside the card on all four sides, give or take one unit. For a card
        // at x 100 with width 300, the clip may reach from 99 to 401.
        EXPECT_GE(page.clip.at("x").get<double>(), page.card.at("x").get<double>() - tolerance);
        EXPECT_LE(page.clip.at("x").get<double>() + page.clip.at("width").get<double>(),
                  page.card.at("x").get<double>() + page.card.at("width").get<double>() + tolerance);
        // The bottom edge is `topLeftY` plus `height`, so larger values lie lower on the screen.
        EXPECT_GE(page.clip.at("topLeftY").get<double>(), page.card.at("topLeftY").get<double>() - tolerance);
        EXPECT_LE(page.clip.at("topLeftY").get<double>() + page.clip.at("height").get<double>(),
                  page.card.at("topLeftY").get<double>() + page.card.at("height").get<double>() + tolerance);
    }
}

}  // namespace
}  // namespace virel::app
