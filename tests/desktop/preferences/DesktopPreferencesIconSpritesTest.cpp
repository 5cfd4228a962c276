// The sprites the Preferences page asks for, opened from Home on the simulated device: each one it
// asks for ships under assets/sprites/DesktopPreferencesIcons, except the icons known to ship none,
// which are drawn instead.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/engine/Assets.h"
#include "platform/engine/StaticReset.h"
#include "tests/desktop/home/DesktopHomeFixture.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;

// Icons that ship no sprite: the page draws them from their pieces.
const std::set<std::string, std::less<>> kDrawnIcons = {
    "app_preferences_tab", "bluetooth",         "calibration_status_success", "calibration_status_warning",
    "chevron_down",        "device_model",      "device_name",                "device_serial",
    "disconnect_bluetooth", "factory_reset",    "firmware_history_badge",     "firmware_version",
    "last_connected",      "led_dim",           "led_on",                     "manufactured",
    "refresh",             "regulatory",        "restart_device",             "sleep_timeout",
};

bool Ships(std::string_view resourceName) {
    return engine::Assets::Exists("sprites/" + std::string(Prefs::PreferencesIconResourcePrefix) +
                                  std::string(resourceName));
}

class DesktopPreferencesIconSpritesTest : public DesktopHomeTest {
protected:
    void SetUp() override {
        engine::StaticReset::RunAll();  // the icon cache holds only what this page asks for
        DesktopHomeTest::SetUp();
    }
};

TEST_F(DesktopPreferencesIconSpritesTest, EverySpriteThePageAsksForShipsUnlessTheIconIsDrawn) {
    OpenHome();
    ASSERT_NE(tabs, nullptr);
    Press(tabs->preferencesButton.Get());
    Prefs* page = tabs->Preferences();
    ASSERT_NE(page, nullptr);
    page->ShowAppPreferencesTop();
    Step();

    const auto& asked = Prefs::PreferencesIconSpriteCache();
    // Both tabs were built: a Device Settings row icon and an App Preferences one were asked for.
    ASSERT_TRUE(asked.contains("device_name"));
    ASSERT_TRUE(asked.contains("app_website"));
    for (const auto& [name, sprite] : asked) {
        if (!kDrawnIcons.contains(name)) {
            EXPECT_NE(sprite, nullptr) << "asks for a sprite that does not ship: " << name;
        }
    }
    for (const std::string& name : kDrawnIcons)
        EXPECT_FALSE(Ships(name)) << name << " ships a sprite: the page shows it, take it off the drawn list";
}

}  // namespace
}  // namespace virel::desktop::testing
