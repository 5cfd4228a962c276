#include <gtest/gtest.h>

#include "app/host/HostFacts.h"

namespace virel::app {
namespace {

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

TEST(HostFactsTest, FactsOutsideTheTableOrWithoutAValueAreRefused) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"bluetooth=on", "unknown fact 'bluetooth'"},
        {"bluetooth", "--fact needs KEY=VALUE"},
        {"=on", "--fact needs KEY=VALUE"},
        {"notificationPermission=maybe", "fact 'notificationPermission' cannot be 'maybe'"},
        {"notificationPermission=", "fact 'notificationPermission' cannot be ''"},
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

}  // namespace
}  // namespace virel::app
