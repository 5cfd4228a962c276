// A new owner refuses the nearby-devices permission: the error page offers the phone's settings
// and a way back; coming back from the settings (a focus round trip) checks the permission again
// and goes on to the scan once the owner granted it there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/MobileJourney.h"

namespace virel::app {
namespace {

class MainMobilePermissionsJourneyTest : public testing::MobileJourneyTest {
protected:
    // Onboarding up to the permission dialog, refused, then `then`.
    testing::JourneyRun Refuse(const std::string& tag, const std::vector<std::string>& then,
                               const std::string& inSettings) {
        std::vector<std::string> script(OnboardingScript().begin(), OnboardingScript().begin() + PermissionDialogCommands);
        script.emplace_back(R"({"op":"assert_visible","target":{"name":"Mobile Screen Permissions Check Error"}})");
        script.insert(script.end(), then.begin(), then.end());
        return LaunchClean(tag, script, {"--fact", "permissions=deny", "--fact", "appSettings=" + inSettings});
    }
};

TEST_F(MainMobilePermissionsJourneyTest, ComingBackFromTheSettingsChecksThePermissionAgain) {
    const std::vector<std::string> roundTrip = {
        R"({"op":"click","target":{"text":"Open settings"}})", R"({"op":"focus","hasFocus":false})",
        R"({"op":"advance","seconds":1})", R"({"op":"focus","hasFocus":true})", R"({"op":"advance","seconds":3})",
    };
    const struct {
        const char* inSettings;
        const char* then;  // what shows after the return
    } cases[] = {
        {"grant", R"({"op":"assert_visible","target":{"text":"Virel-7F3A"}})"},
        {"keep", R"({"op":"assert_visible","target":{"name":"Mobile Screen Permissions Check Error"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inSettings);
        std::vector<std::string> then = roundTrip;
        then.emplace_back(c.then);
        Refuse(c.inSettings, then, c.inSettings);
        std::filesystem::remove_all(data);
    }
}

TEST_F(MainMobilePermissionsJourneyTest, TheErrorPageHasAWayBack) {
    Refuse("back",
           {R"({"op":"click","target":{"name":"btn - Nearby Permissions Back"}})", R"({"op":"advance","seconds":1})",
            R"({"op":"assert_visible","target":{"name":"Mobile Screen Permissions Check"}})",
            R"({"op":"assert_visible","target":{"text":"Grant permissions"}})"},
           "keep");
}

}  // namespace
}  // namespace virel::app
