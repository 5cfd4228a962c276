// The device's name as a new owner meets it: the Connected page offers a name the device can store
// (at most 6 characters) and never a cut one, and afterwards Home's hero, its device chip and the
// Scent Lab's chip all show the device's one current name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/app/MobileJourney.h"

namespace virel::app {
namespace {

constexpr const char* kScentLabChip =
    "Canvas/Mobile Screen Scent Lab - 022720/Content Mobile Scent Lab/Navigation Top Navigation Mobile/"
    "Container Mobile Top Navigation/btn - Button Device Selector/Button Text Devi";
constexpr const char* kHomeChip =
    "Canvas/Mobile Screen Home Screen - with/Container Mobile Home Screen/Navigation Top Navigation Mobile/"
    "Container Mobile Top Navigation/btn - Button Device Selector/Button Text Devi";

class MainMobileDeviceNameJourneyTest : public testing::MobileJourneyTest {};

TEST_F(MainMobileDeviceNameJourneyTest, TheConnectedPageNeverOffersACutName) {
    const struct {
        const char* name;
        const char* shown;  // on the Connected page's name field
    } cases[] = {
        {"Virel-7F3A", "Up to 6 characters"},  // the placeholder of an empty field
        {"Virel1", "Virel1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto config = dir / (std::string(c.name) + ".json");
        std::ofstream(config) << R"({"name": ")" << c.name << R"("})";
        const auto& onboarding = OnboardingScript();
        std::vector<std::string> script(onboarding.begin(), onboarding.begin() + ConnectedPageCommands);
        script.emplace_back(R"({"op":"assert_visible","target":{"name":"Mobile Screen Connected"}})");
        script.emplace_back(std::string(R"({"op":"assert_visible","target":{"text":")") + c.shown + R"("}})");
        LaunchClean(c.name, script, {"--device-config", config.string()});
        std::filesystem::remove_all(data);
    }
}

TEST_F(MainMobileDeviceNameJourneyTest, HomeAndTheScentLabShowTheDevicesOneName) {
    Onboard();
    const std::vector<std::string> script = {
        R"({"op":"advance","seconds":10})",
        R"({"op":"get_element","target":{"name":"Text Head Device Name"}})",
        std::string(R"({"op":"get_element","target":{"path":")") + kHomeChip + R"("}})",
        R"({"op":"click","target":{"name":"btn - Button Navigate to Scent L"}})",
        R"({"op":"advance","seconds":2})",
        std::string(R"({"op":"get_element","target":{"path":")") + kScentLabChip + R"("}})",
    };
    const auto run = LaunchClean("names", script);
    ASSERT_EQ(run.answers.size(), script.size());
    for (size_t answer : {1, 2, 5}) EXPECT_EQ(testing::ResolvedElement(run.answers[answer]).at("text"), "Virel-7F3A");
}

}  // namespace
}  // namespace virel::app
