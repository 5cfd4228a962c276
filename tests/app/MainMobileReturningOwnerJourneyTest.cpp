// A returning owner whose device is not there: switched off, switched on late, or out of reach
// because the phone's Bluetooth is off. The app says what failed, offers retrying and pairing,
// keeps looking on the failure page and connects the saved device once it can.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/app/MobileJourney.h"

namespace virel::app {
namespace {

constexpr const char* kFailureShown = R"({"op":"assert_visible","target":{"text":"We couldn't connect to your Virel"}})";
constexpr const char* kHomeShown = R"({"op":"assert_visible","target":{"name":"Mobile Screen Home Screen - with"}})";

class MainMobileReturningOwnerJourneyTest : public testing::MobileJourneyTest {
protected:
    void SetUp() override {
        MobileJourneyTest::SetUp();
        Onboard();
    }
};

TEST_F(MainMobileReturningOwnerJourneyTest, AnAbsentDeviceShowsTheFailureWithRetryAndPairing) {
    // The saved device is searched for 12 s, then the failure page offers both ways on.
    LaunchClean("retry", {R"({"op":"advance","seconds":14})", kFailureShown,
                          R"({"op":"assert_visible","target":{"text":"Pair a Virel"}})",
                          R"({"op":"click","target":{"name":"btn - Pairing Failed Retry"}})",
                          R"({"op":"advance","seconds":1})",
                          R"({"op":"assert_visible","target":{"text":"Looking for your Virel"}})",
                          R"({"op":"advance","seconds":13})", kFailureShown},
                {"--device", "none"});
    // Back on the search leads to the same page, and pairing leads to the pairing start.
    LaunchClean("pair", {R"({"op":"advance","seconds":3})",
                         R"({"op":"click","target":{"name":"btn - Button Mobile Back"}})",
                         R"({"op":"advance","seconds":1})", kFailureShown,
                         R"({"op":"click","target":{"text":"Pair a Virel"}})", R"({"op":"advance","seconds":1})",
                         R"({"op":"assert_visible","target":{"text":"Connect Virel"}})"},
                {"--device", "none"});
}

TEST_F(MainMobileReturningOwnerJourneyTest, ADeviceSwitchedOnLateIsConnectedFromTheFailurePage) {
    const auto config = dir / "late.json";
    std::ofstream(config) << R"({"timing": {"appearAfter": 30}})";
    const auto run = LaunchClean("late", {R"({"op":"advance","seconds":14})", kFailureShown,
                                          R"({"op":"advance","seconds":30})", kHomeShown,
                                          R"({"op":"assert_visible","target":{"text":"80%"}})"},
                                 {"--device-config", config.string()});
    EXPECT_NE(run.log.find("Looking for the saved device again."), std::string::npos);
}

TEST_F(MainMobileReturningOwnerJourneyTest, BluetoothOffIsSaidAtOnceAndTurningItOnConnects) {
    LaunchClean("bluetooth", {R"({"op":"advance","seconds":2})", kFailureShown,
                              R"({"op":"assert_visible","target":{"containsText":"your Bluetooth is off"}})",
                              R"({"op":"click","target":{"text":"Turn Bluetooth on"}})",
                              R"({"op":"advance","seconds":10})", kHomeShown},
                {"--fact", "bluetooth=off"});
}

}  // namespace
}  // namespace virel::app
