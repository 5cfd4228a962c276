// The owner swipes through Preferences and Device Settings: content shorter than its view stays put,
// and a long page stops with its last line at the bottom of the view instead of scrolling on into
// a blank page.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/MobileJourney.h"

namespace virel::app {
namespace {

constexpr const char* kSwipeUp = R"({"op":"swipe","fromX":540,"fromY":800,"toX":540,"toY":1100,"seconds":0.3})";
constexpr const char* kSettle = R"({"op":"advance","seconds":2})";

// The screen rectangle (y upwards) of the element that a get_element answer resolved.
nlohmann::json ScreenRect(const std::string& answer) {
    const auto json = nlohmann::json::parse(answer);
    return json.at("element").at("screenRect");
}

class MainMobilePreferencesScrollJourneyTest : public testing::MobileJourneyTest {};

TEST_F(MainMobilePreferencesScrollJourneyTest, PreferencesAndDeviceSettingsStopAtTheirContent) {
    Onboard();
    std::vector<std::string> script = {
        R"({"op":"advance","seconds":10})",
        R"({"op":"click","target":{"name":"btn - Button Navigate to App Pre"}})",
        kSettle,
        R"({"op":"get_element","target":{"name":"Preferences Title"}})",
    };
    for (int i = 0; i < 3; ++i) script.insert(script.end(), {kSwipeUp, kSettle});
    script.emplace_back(R"({"op":"get_element","target":{"name":"Preferences Title"}})");
    const size_t preferencesEnd = script.size();
    script.insert(script.end(), {R"({"op":"click","target":{"name":"Current Virel Card"}})", kSettle});
    for (int i = 0; i < 8; ++i) script.insert(script.end(), {kSwipeUp, kSettle});
    script.emplace_back(R"({"op":"get_element","target":{"name":"Device Settings Status"}})");
    script.emplace_back(R"({"op":"get_element","target":{"name":"Device Settings Scroll"}})");
    const auto run = LaunchClean("scroll", script);
    ASSERT_EQ(run.answers.size(), script.size());

    const auto titleBefore = ScreenRect(run.answers[3]);
    const auto titleAfter = ScreenRect(run.answers[preferencesEnd - 1]);
    EXPECT_NEAR(titleAfter.at("y").get<double>(), titleBefore.at("y").get<double>(), 1)
        << "the Preferences content is shorter than its view";

    const auto last = ScreenRect(run.answers[script.size() - 2]);
    const auto view = ScreenRect(run.answers[script.size() - 1]);
    const double gap = last.at("y").get<double>() - view.at("y").get<double>();
    EXPECT_GE(gap, 0) << "the last line is inside the view";
    EXPECT_LT(gap, view.at("height").get<double>() / 8) << "no blank page under the last line";
}

}  // namespace
}  // namespace virel::app
