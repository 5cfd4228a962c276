// What Home and Device Settings say about the device: the battery pill's icon shows the charge
// (red and nearly empty when the battery is low, as the low-battery alert says), and the sleep
// timer of a device left at its default names one of its choices.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/graphics/Sprite.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/MobileJourney.h"

namespace virel::app {
namespace {

// Pixels of the capture inside an element's screen rectangle that are clearly red and clearly green.
struct Tints {
    int red = 0, green = 0;
};
Tints TintsIn(const std::string& capture, const nlohmann::json& rect) {
    const auto frame = ui::Texture2D::FromPng(testing::ReadFile(capture));
    Tints tints;
    if (!frame) return tints;
    const int x0 = rect.at("x").get<int>(), y0 = rect.at("y").get<int>();
    for (int y = y0; y < y0 + rect.at("height").get<int>(); ++y)
        for (int x = x0; x < x0 + rect.at("width").get<int>(); ++x) {
            const auto p = frame->GetPixel32(x, y);
            tints.red += p.r > 180 && p.g < 100 && p.b < 100;
            tints.green += p.g > 120 && p.r < 100 && p.b < 150;
        }
    return tints;
}

class MainMobileDeviceStatusJourneyTest : public testing::MobileJourneyTest {};

TEST_F(MainMobileDeviceStatusJourneyTest, TheBatteryPillShowsALowBatteryInRed) {
    Onboard();
    const struct {
        int battery;
        bool low;
    } cases[] = {{15, true}, {80, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.battery);
        const auto config = dir / ("battery" + std::to_string(c.battery) + ".json");
        std::ofstream(config) << R"({"battery": )" << c.battery << "}";
        const std::vector<std::string> script = {
            R"({"op":"advance","seconds":10})",
            std::string(R"({"op":"assert_visible","target":{"text":")") + std::to_string(c.battery) + R"(%"}})",
            R"({"op":"get_element","target":{"name":"Icon battery"}})",
        };
        const auto run = LaunchClean("battery" + std::to_string(c.battery), script, {"--device-config", config.string()});
        ASSERT_EQ(run.answers.size(), script.size());
        const Tints tints = TintsIn(run.capture, testing::ResolvedElement(run.answers[2]).at("screenRect"));
        EXPECT_EQ(tints.red > 20, c.low) << tints.red << " red pixels";
        EXPECT_EQ(tints.green > 20, !c.low) << tints.green << " green pixels";
    }
}

TEST_F(MainMobileDeviceStatusJourneyTest, TheDefaultSleepTimerIsOneOfItsChoices) {
    Onboard();
    LaunchClean("sleep", {R"({"op":"advance","seconds":10})",
                          R"({"op":"click","target":{"name":"btn - Button Navigate to App Pre"}})",
                          R"({"op":"advance","seconds":1})", R"({"op":"click","target":{"name":"Current Virel Card"}})",
                          R"({"op":"advance","seconds":1})",
                          R"({"op":"assert_visible","target":{"containsText":"Device will sleep after 15 min"}})"});
}

}  // namespace
}  // namespace virel::app
