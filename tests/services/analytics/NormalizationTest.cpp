/*
 * Pins down the pure text and number rules that recorded values pass through, mostly as tables of
 * input and expected output, and then the two answers that depend on engine state: platform
 * support and the current surface. The platform and the active scene are set through static engine
 * calls just before each read.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "tests/support/EngineTest.h"

namespace virel::services {
namespace {

using Service = VirelAnalyticsService;

TEST(NormalizationTest, NormalizeCode) {
    // Letters and digits of any script are kept in lower case, and a run of anything else becomes
    // one underscore. Outer underscores are trimmed before the cut to 64 characters: 63 letters
    // plus " b" first become 65 characters, and the cut then drops the b and leaves the
    // underscore. A capital inside a word starts no new part.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t ", ""},
        {"___", ""},
        {"user_declined_app_prompt", "user_declined_app_prompt"},
        {"  __Play Not  Dispatched__ ", "play_not_dispatched"},
        {"ConnectAttemptTimeout", "connectattempttimeout"},
        {"Bug Report!", "bug_report"},
        {"a--b..c", "a_b_c"},
        {"v3.2.0-rc1", "v3_2_0_rc1"},
        {"Crème Brûlée", "crème_brûlée"},
        {"ÉTÉ Жар ٣", "été_жар_٣"},
        {"rose\xF0\x9F\x8C\xB9garden", "rose_garden"},  // a character beyond the BMP is not a letter
        {"a\xFF\xFE" "b", "a_b"},                         // nor are invalid bytes
        {std::string(70, 'x'), std::string(64, 'x')},
        {std::string(63, 'a') + " b", std::string(63, 'a') + "_"},  // the cut can leave an underscore
        {std::string(64, 'E') + "é", std::string(64, 'e')},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(Service::NormalizeCode(input), expected) << input;
    EXPECT_EQ(Service::NormalizeParameterKey(" Battery Bucket "), "battery_bucket");
}

TEST(NormalizationTest, BuildIntensityBucket) {
    // Values above 1 behave as if on a 0 to 255 scale: 64 is about 0.251 and so just passes 0.25
    // into 26_50, and 128 is about 0.502 and lands in 51_75. Exactly 1.0 is still full strength,
    // and values outside either scale fall into the end buckets.
    const std::pair<float, std::string> cases[] = {
        {255.0f, "76_100"}, {1.0f, "76_100"}, {0.76f, "76_100"}, {0.75f, "51_75"}, {0.51f, "51_75"},
        {0.5f, "26_50"},    {0.26f, "26_50"}, {64.0f, "26_50"},  {0.25f, "0_25"},  {0.0f, "0_25"},
        {-1.0f, "0_25"},    {-300.0f, "0_25"}, {1000.0f, "76_100"}, {128.0f, "51_75"},
    };
    for (const auto& [intensity, bucket] : cases)
        EXPECT_EQ(Service::BuildIntensityBucket(intensity), bucket) << intensity;
}

TEST(NormalizationTest, NormalizeTransport) {
    // Only some spellings map to a fixed name. "BLE_STATE" gives "BLE", but a plain "BLE" takes
    // the general code path and comes out in lower case.
    const std::pair<std::string, std::string> cases[] = {
        {"usb", "Serial"}, {"USB", "Serial"},   {" Usb ", "Serial"}, {"SERIAL_STATE", "Serial"},
        {"BLE_STATE", "BLE"}, {"BLE", "ble"},   {"", "Unknown"},     {"  ", "Unknown"},
        {"Companion WebSocket", "companion_websocket"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(Service::NormalizeTransport(input), expected) << input;
}

TEST(NormalizationTest, VersionsAndTruncation) {
    // Unlike NormalizeCode, which turns dots into underscores, this keeps the punctuation of a
    // version.
    EXPECT_EQ(Service::NormalizeVersion("  3.4.0 "), "3.4.0");
    EXPECT_EQ(Service::NormalizeVersion(" \n"), "");
    EXPECT_EQ(Service::NormalizeVersion(std::string(50, '9')), std::string(40, '9'));
    EXPECT_EQ(Service::Truncate(std::string(200, 'a'), 128), std::string(128, 'a'));
    EXPECT_EQ(Service::Truncate("short", 128), "short");
    EXPECT_EQ(Service::Truncate("ééé", 2), "éé");  // whole characters, never half of one
    EXPECT_EQ(Service::Truncate("abc", 0), "");
    EXPECT_EQ(Service::Truncate("abc", -1), "");
}

TEST(NormalizationTest, PlatformSupport) {
    using engine::RuntimePlatform;
    struct Case {
        RuntimePlatform platform;
        bool ble, webSocket;
    };
    // The operating system alone does not decide: the Linux player supports neither link, the
    // Linux editor both.
    const Case cases[] = {
        {RuntimePlatform::Android, true, false},      {RuntimePlatform::IPhonePlayer, true, false},
        {RuntimePlatform::WindowsPlayer, true, true}, {RuntimePlatform::OSXPlayer, true, true},
        {RuntimePlatform::LinuxPlayer, false, false}, {RuntimePlatform::LinuxEditor, true, true},
        {RuntimePlatform::WindowsEditor, true, true},
    };
    for (const auto& c : cases) {
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(Service::IsBleSupportedByPlatform(), c.ble) << engine::RuntimePlatformName(c.platform);
        EXPECT_EQ(Service::IsWebSocketSupportedByPlatform(), c.webSocket) << engine::RuntimePlatformName(c.platform);
    }
}

class SurfaceTest : public virel::testing::EngineTest {};

TEST_F(SurfaceTest, TheSurfaceComesFromTheActiveScene) {
    // "MobileDesktopHub" contains both words, and mobile wins. A name with none of the known words
    // falls back to its code.
    const std::pair<std::string, std::string> cases[] = {
        {"MainMobile", "mobile"},       {"DesktopHome", "desktop"}, {"minigame_arena", "minigame"},
        {"MobileDesktopHub", "mobile"}, {"Scent Lab", "scent_lab"}, {"  ", "unknown"},
    };
    for (const auto& [scene, surface] : cases) {
        // The scene is built empty because only its name matters here.
        engine::SceneManager::Register(scene, [](engine::Scene&) {});
        // Asserted because after a failed load the surface would be read from the scene before it.
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        EXPECT_EQ(VirelAnalyticsService::ResolveCurrentSurface(), surface) << scene;
    }
}

}  // namespace
}  // namespace virel::services
