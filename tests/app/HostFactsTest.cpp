/*
 * Checks the host facts, KEY=VALUE texts that script what the app sees of its phone and build.
 * ParseHostFact turns a text into a fact or an error, ApplyHostFacts writes facts into
 * process-wide state, and the tests read them back through AndroidSystem, SystemInfo and
 * HostInternalBuild. Since that state outlives a test, each test that applies facts ends with
 * StaticReset::RunAll.
 */
#include <gtest/gtest.h>

#include "app/host/HostFacts.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/StaticReset.h"

namespace virel::app {
namespace {

// Names match exactly, case included: "android" maps to a platform, "Android" and the empty name
// to nullopt.
TEST(HostFactsTest, PlatformNamesMapToTheRuntimePlatforms) {
    using engine::RuntimePlatform;
    const struct {
        const char* name;
        std::optional<RuntimePlatform> platform;
    } cases[] = {
        {"android", RuntimePlatform::Android},   {"ios", RuntimePlatform::IPhonePlayer},
        {"windows", RuntimePlatform::WindowsPlayer}, {"macos", RuntimePlatform::OSXPlayer},
        {"linux", RuntimePlatform::LinuxPlayer}, {"Android", std::nullopt},
        {"osx", std::nullopt},                   {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePlatformName(c.name), c.platform) << c.name;
}

// Each row pins the full error text. A missing '=' and an empty key share the KEY=VALUE message,
// while an empty value after a known key is reported as a bad value. A battery level has to lie
// within 0 to 1 and use up the whole text, so "0.5x" fails.
TEST(HostFactsTest, FactsOutsideTheTableOrWithoutAValueAreRefused) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"wifi=on", "unknown fact 'wifi'"},
        {"bluetooth=maybe", "fact 'bluetooth' cannot be 'maybe'"},
        {"androidSdk=12", "fact 'androidSdk' cannot be '12'"},
        {"androidSdk=34.0", "fact 'androidSdk' cannot be '34.0'"},
        {"bluetooth", "--fact needs KEY=VALUE"},
        {"=on", "--fact needs KEY=VALUE"},
        {"notificationPermission=maybe", "fact 'notificationPermission' cannot be 'maybe'"},
        {"notificationPermission=", "fact 'notificationPermission' cannot be ''"},
        {"phoneBattery=1.5", "fact 'phoneBattery' cannot be '1.5'"},
        {"phoneBattery=-0.1", "fact 'phoneBattery' cannot be '-0.1'"},
        {"phoneBattery=0.5x", "fact 'phoneBattery' cannot be '0.5x'"},
        {"phoneBattery=", "fact 'phoneBattery' cannot be ''"},
        {"decimalSeparator=;", "fact 'decimalSeparator' cannot be ';'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseHostFact(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostFactsTest, TheNotificationPermissionTakesItsThreeAnswers) {
    for (const char* value : {"allow", "deny", "none"}) {
        std::string error;
        const auto fact = ParseHostFact(std::string("notificationPermission=") + value, error);
        ASSERT_TRUE(fact.has_value()) << value << error;
        EXPECT_EQ(fact->value, value);
    }
}

TEST(HostFactsTest, ThePhoneFactsScriptTheSimulatedPhone) {
    std::vector<HostFact> facts;
    for (const char* text : {"androidSdk=30", "bluetooth=none", "location=off", "permissions=deny"}) {
        std::string error;
        auto fact = ParseHostFact(text, error);
        // A failed ASSERT leaves the test here, before anything is applied, so no scripted state
        // is left behind for later tests.
        ASSERT_TRUE(fact) << text << ": " << error;
        facts.push_back(*fact);
    }
    ApplyHostFacts(facts);
    EXPECT_EQ(android::AndroidSystem::Build().sdkInt, 30);
    EXPECT_FALSE(android::AndroidSystem::BluetoothSupported());
    EXPECT_FALSE(android::AndroidSystem::LocationServicesEnabled());
    std::string error;
    // Applied on top of the earlier facts with no reset between: "none" meant no Bluetooth at all,
    // and "off" now replaces it with Bluetooth that is supported but disabled.
    ApplyHostFacts({*ParseHostFact("bluetooth=off", error)});
    EXPECT_TRUE(android::AndroidSystem::BluetoothSupported());
    EXPECT_FALSE(android::AndroidSystem::BluetoothEnabled());
    engine::StaticReset::RunAll();
}

TEST(HostFactsTest, ThePhonesBatteryChargerAndDecimalSeparatorAreScripted) {
    const struct {
        std::vector<const char*> facts;
        // An unknown battery level reads as -1, outside the 0 to 1 range of real levels.
        float level;
        engine::BatteryStatus battery;
        const char* separator;
    } cases[] = {
        {{"phoneBattery=0.05", "phoneCharging=off"}, 0.05f, engine::BatteryStatus::Discharging, "."},
        {{"phoneBattery=unknown", "phoneCharging=on"}, -1.0f, engine::BatteryStatus::Charging, "."},
        {{"phoneBattery=1", "decimalSeparator=,"}, 1.0f, engine::BatteryStatus::Discharging, ","},
    };
    for (const auto& c : cases) {
        std::vector<HostFact> facts;
        for (const char* text : c.facts) {
            std::string error;
            auto fact = ParseHostFact(text, error);
            ASSERT_TRUE(fact) << text << ": " << error;
            facts.push_back(*fact);
        }
        ApplyHostFacts(facts);
        EXPECT_FLOAT_EQ(engine::SystemInfo::BatteryLevel(), c.level) << c.facts[0];
        EXPECT_EQ(engine::SystemInfo::Battery(), c.battery) << c.facts[0];
        EXPECT_EQ(engine::SystemInfo::DecimalSeparator(), c.separator) << c.facts[0];
        // Resets after every row, because a row names only some facts and expects defaults for the
        // rest. The third gives no phoneCharging and expects Discharging, so Charging from the
        // second must not carry over.
        engine::StaticReset::RunAll();
    }
}

TEST(HostFactsTest, APublicBuildLastsUntilTheStaticsAreReset) {
    std::string error;
    ApplyHostFacts({*ParseHostFact("internalBuild=false", error)});
    EXPECT_FALSE(HostInternalBuild());
    engine::StaticReset::RunAll();
    // With no fact applied the build counts as internal.
    EXPECT_TRUE(HostInternalBuild());
}

}  // namespace
}  // namespace virel::app
