// The owner sends a bug report from Preferences: once it is sent, the line that says so is on
// screen above the bottom navigation, not left below the fold under the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/MobileJourney.h"

namespace virel::app {
namespace {

class MainMobileFeedbackJourneyTest : public testing::MobileJourneyTest {};

TEST_F(MainMobileFeedbackJourneyTest, TheSentReportIsConfirmedOnScreen) {
    Onboard();
    const std::vector<std::string> script = {
        R"({"op":"advance","seconds":10})",
        R"({"op":"click","target":{"name":"btn - Button Navigate to App Pre"}})",
        R"({"op":"advance","seconds":1})",
        R"({"op":"click","target":{"name":"Send Feedback Row"}})",
        R"({"op":"advance","seconds":1})",
        R"({"op":"set_text","target":{"name":"What happened?* Input"},"value":"The lid squeaks."})",
        R"({"op":"set_text","target":{"name":"Steps to reproduce* Input"},"value":"Open the lid."})",
        R"({"op":"scroll","target":{"name":"Send Feedback Button"},"amount":0.1})",
        R"({"op":"advance","seconds":0.5})",
        R"({"op":"click","target":{"name":"Send Feedback Button"}})",
        R"({"op":"advance","seconds":2})",
        R"({"op":"get_element","target":{"name":"App Preferences Status"}})",
        R"({"op":"get_element","target":{"name":"App Preferences Scroll"}})",
    };
    const auto run = LaunchClean("feedback", script);
    ASSERT_EQ(run.answers.size(), script.size());

    const auto status = testing::ResolvedElement(run.answers[script.size() - 2]);
    EXPECT_TRUE(status.at("text").get<std::string>().starts_with("Feedback sent")) << status.dump();
    // Screen rectangles with y upwards: the line lies wholly inside the scroll view.
    const auto line = status.at("screenRect");
    const auto view = testing::ResolvedElement(run.answers.back()).at("screenRect");
    EXPECT_GE(line.at("y").get<double>(), view.at("y").get<double>());
    EXPECT_LE(line.at("y").get<double>() + line.at("height").get<double>(),
              view.at("y").get<double>() + view.at("height").get<double>());
}

}  // namespace
}  // namespace virel::app
