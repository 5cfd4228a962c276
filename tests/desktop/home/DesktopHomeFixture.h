#pragma once
// Home after the setup flow's hand-over: "MainDesktop" loaded as on a Windows player, the simulated
// device paired through the setup pages over the real link, then the final screen skipped.
#include <string>

#include "desktop/home/DesktopHomeScreenController.h"
#include "desktop/home/DesktopMainMenuTabsController.h"
#include "desktop/preferences/DesktopPreferencesController.h"
#include "tests/desktop/DesktopSetupFixture.h"

namespace virel::desktop::testing {

using Home = DesktopHomeScreenController;
using Tabs = DesktopMainMenuTabsController;
using TabId = Tabs::TabId;

class DesktopHomeTest : public DesktopSetupTest {
protected:
    void LoadAsWindows() {
        engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
        LoadDesktop();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    }
    void OpenHome(sim::DeviceDescription description = sim::DefaultDeviceDescription()) {
        StartSession(std::move(description));
        LoadAsWindows();
        PairFirstRow();
        ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 10));
        flow->HandleOnwardClicked();
        flow->HandleGrantPermissionsClicked();
        flow->HandleNotificationsDenied();
        flow->HandleFinalSkip();
        Step(2);
        home = engine::FindObjectOfType<Home>();
        tabs = engine::FindObjectOfType<Tabs>();
        ASSERT_NE(home, nullptr);
        ASSERT_NE(tabs, nullptr);
        ASSERT_TRUE(home->isActiveAndEnabled());
    }

    static std::string TextOf(const std::vector<engine::Ref<ui::Label>>& labels) {
        return labels.empty() || !labels.front() ? "<none>" : labels.front()->text;
    }
    static engine::Color ColorOf(const std::vector<engine::Ref<ui::Label>>& labels) {
        return labels.empty() || !labels.front() ? engine::Color() : labels.front()->color;
    }
    // Objects with this name below root, inactive included.
    static int CountNamed(engine::GameObject& root, std::string_view name) {
        int count = 0;
        root.VisitSubtree(true, [&](engine::GameObject& go) {
            count += go.name() == name;
            return true;
        });
        return count;
    }
    static bool Active(engine::GameObject* object) { return object && object->activeSelf(); }
    // A press on the button's rectangle through the input module, as a user clicks.
    static void Press(ui::Button* button) {
        ASSERT_NE(button, nullptr);
        Tap(button->gameObject());
    }

    Home* home = nullptr;
    Tabs* tabs = nullptr;
};

inline engine::Color32 Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
inline engine::Color32 C32(engine::Color c) { return engine::Color32::FromColor(c); }

}  // namespace virel::desktop::testing
