#include <gtest/gtest.h>

#include "link/android/BleDevice.h"
#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/preferences/reconnect/VirelConnectionAutomationCoordinator.h"
#include "session/supervisor/VirelOnboardingFlows.h"
#include "tests/support/EngineTest.h"

namespace virel::mobile {
namespace {

using engine::GameObject;
using ui::RectTransform;

RectTransform* Node(std::string name, RectTransform* parent, bool active = true) {
    auto* rect = RectTransform::Create(std::move(name), parent);
    rect->gameObject().SetActive(active);
    return rect;
}

ui::Button* ButtonNode(std::string name, RectTransform* parent) {
    auto* rect = Node(std::move(name), parent);
    rect->gameObject().AddComponent<ui::Image>();
    return rect->gameObject().AddComponent<ui::Button>();
}

// A small "MainMobile": the canvas, the three roots, the designed BLE pages of this build and the
// shell's labels and top bars (the Home bar's right slot under its legacy name).
struct SceneOptions {
    bool withLogos = true;
    bool allPages = false;  // also one object per onboarding page of the later builders
};

void BuildScene(const SceneOptions& options) {
    auto* canvas = Node("Canvas", nullptr);
    canvas->gameObject().AddComponent<ui::Canvas>();
    auto* home = Node("Mobile Screen Home Screen - with", canvas);
    auto* container = Node("Container Mobile Home Screen", home);
    container->gameObject().AddComponent<ui::VerticalLayoutGroup>()->padding.top = 4;
    auto* bar = Node("Navigation Top Navigation Mobile", container);
    bar->sizeDelta = {375, 56};
    auto* content = Node("Container Mobile Top Navigation", bar);
    Node("btn - Button Device Selector", content)->sizeDelta = {120, 40};
    auto* legacy = ButtonNode("btn - Button Device Seetings (Di", content);
    Node("Icon settings", &static_cast<RectTransform&>(*RectTransform::Of(legacy->gameObject())));
    auto* battery = Node("Text Body Battery", container);
    battery->gameObject().AddComponent<ui::RichTextLabel>()->text = "?";
    auto* scroll = Node("scroll - ScrollView Mobile Home", home);
    Node("Content Mobile Home Screen", scroll);
    ButtonNode("btn - Button Navigate to Home", home);
    ButtonNode("btn - Button Navigate to Scent L", home);
    auto* modal = Node("Mobile Drawer Modal Cassette Det", home, false);
    auto* exit = ButtonNode("btn - Button Exit Modal", modal);
    Node("Icon Exit X", RectTransform::Of(exit->gameObject()));
    exit->targetGraphic = Node("Icon Exit X Image", RectTransform::Of(exit->gameObject()))
                              ->gameObject()
                              .AddComponent<ui::Image>();
    auto* lab = Node("Mobile Screen Scent Lab - 022720", canvas);
    auto* labContent = Node("Content Mobile Scent Lab", lab);
    auto* labBar = Node("Navigation Top Navigation Mobile", labContent);
    auto* labBarContent = Node("Container Mobile Top Navigation", labBar);
    ButtonNode("btn - Button Notifications", labBarContent);
    auto* ble = Node("Mobile BLE Scanning & Device Sel", canvas);
    std::vector<std::string> names = {"Mobile Screen Pairing Start", "Mobile Screen BLE Scanning",
                                      "Mobile Screen BLE Pairing", "Mobile Screen BLE Device Select"};
    if (options.withLogos) {
        names.push_back("Mobile Screen Logo Open Start");
        names.push_back("Mobile Screen Logo Open End");
    }
    if (options.allPages)
        for (const char* n : {"Mobile Screen Welcome", "Mobile Screen Assembly Guide", "Mobile Screen Permissions Check",
                              "Mobile Screen Permissions Prompt", "Mobile Screen Permissions Check Error",
                              "Mobile Screen Bluetooth Off", "Mobile Screen Location Off", "Mobile Screen Pairing Failed",
                              "Mobile Screen Connected", "Mobile Screen Notification Permission",
                              "Mobile Screen Notifications Prompt", "Mobile Screen Phone Checks Updates",
                              "Mobile Screen Update Available", "Mobile Screen Update Download", "Mobile Screen Updating",
                              "Mobile Screen Update Complete", "Mobile Screen Firmware Restarting",
                              "Mobile Screen No Internet", "Mobile Screen Update Failed", "Mobile Screen Almost There",
                              "Mobile Screen Calibration Positioning", "Mobile Screen Calibration Flower Check",
                              "Mobile Screen Calibration Intensity", "Mobile Screen All Done", "Stray Onboarding Extra"})
            names.push_back(n);
    for (const auto& n : names) Node(n, ble, false);
}

class MainMobileFlowTest : public testing::EngineTest {
protected:
    void SetUp() override {
        testing::EngineTest::SetUp();
        log_ = std::make_shared<engine::CaptureLogSink>();
        engine::Debug::AddSink(log_);
    }

    MainMobileFlowController* Start(SceneOptions options = {},
                                    std::function<void(MainMobileFlowController&)> configure = nullptr) {
        engine::SceneManager::Register("MainMobile", [options](engine::Scene&) { BuildScene(options); });
        engine::SceneManager::LoadScene("MainMobile");
        engine::Engine::Step();
        if (configure) MainMobileFlowBootstrap::SetConfigureHook(configure);
        MainMobileFlowBootstrap::Register();
        return MainMobileFlowController::activeInstance();
    }

    void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) engine::Engine::Step(1.0 / 60);
    }

    std::shared_ptr<engine::CaptureLogSink> log_;
};

TEST_F(MainMobileFlowTest, BootstrapPutsTheControllerOnTheCanvasAndSubscribesOnce) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->gameObject().name(), "Canvas");
    MainMobileFlowBootstrap::Register();
    EXPECT_EQ(engine::FindObjectsOfType<MainMobileFlowController>(true).size(), 1u);
    engine::SceneManager::LoadScene("MainMobile");
    engine::Engine::Step();
    EXPECT_EQ(engine::FindObjectsOfType<MainMobileFlowController>(true).size(), 1u)
        << "a reload attaches one controller, not one per Register";
}

TEST_F(MainMobileFlowTest, BootstrapHostFallsBackToTheDefaultObjectNameThenANewObject) {
    struct Case {
        const char* rootName;
        const char* host;
    } cases[] = {{"GameObject", "GameObject"}, {"Stage", "MainMobile Runtime Controller"}};
    for (const auto& c : cases) {
        std::string root = c.rootName;
        engine::SceneManager::Register("MainMobile", [root](engine::Scene&) { Node(root, nullptr); });
        engine::SceneManager::LoadScene("MainMobile");
        engine::Engine::Step();
        MainMobileFlowBootstrap::TryAttach(engine::SceneManager::GetActiveScene());
        auto controllers = engine::FindObjectsOfType<MainMobileFlowController>(true);
        ASSERT_EQ(controllers.size(), 1u) << c.rootName;
        EXPECT_EQ(controllers[0]->gameObject().name(), c.host);
        EXPECT_FALSE(controllers[0]->enabled()) << "no roots: the controller disables itself";
    }
    EXPECT_GE(log_->CountContaining("[MainMobileFlowController] Could not resolve MainMobile roots."), 2u);
}

TEST_F(MainMobileFlowTest, LogoIntroThenPairingStartOnTheVirtualClock) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->currentPage(), Page::LogoStart);
    EXPECT_TRUE(flow->PageObject(Page::LogoEnd)->activeSelf()) << "both logos are up during LogoStart";
    Advance(1.2);
    EXPECT_EQ(flow->currentPage(), Page::LogoStart);
    Advance(0.1);
    EXPECT_EQ(flow->currentPage(), Page::LogoEnd) << "after the 0.5 s hold and the 0.75 s cross-fade";
    Advance(0.45);
    EXPECT_EQ(flow->currentPage(), Page::LogoEnd);
    Advance(0.1);
    EXPECT_EQ(flow->currentPage(), Page::PairingStart) << "no Welcome page in this scene";
    EXPECT_TRUE(flow->PageObject(Page::PairingStart)->activeSelf());
    EXPECT_FALSE(flow->PageObject(Page::LogoEnd)->activeSelf());
}

TEST_F(MainMobileFlowTest, IntroTimesOfZeroWaitNoFrame) {
    auto* flow = Start({}, [](MainMobileFlowController& c) {
        c.introStartLogoHoldSeconds = c.introStartLogoFadeOutSeconds = c.introEndLogoFadeInDelaySeconds = 0;
        c.introEndLogoFadeInSeconds = c.introEndLogoHoldSeconds = 0;
    });
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->currentPage(), Page::PairingStart);
}

TEST_F(MainMobileFlowTest, CompletedOnboardingOpensTheSavedDeviceScanAndReleasesOnboardingPages) {
    storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
    auto* flow = Start({.withLogos = true, .allPages = true});
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_TRUE(flow->reconnectScanUsesSavedPreferences());
    EXPECT_EQ(flow->scanningBackTarget(), Page::Home);
    EXPECT_EQ(log_->CountContaining("Mobile onboarding is complete; opening the BLE connection page."), 1u);
    // Twelve onboarding pages by name, then the prompt page and the stray object that are not kept.
    EXPECT_EQ(log_->CountContaining("Destroyed 14 onboarding-only roots."), 1u);
    engine::Engine::Step();
    auto* ble = GameObject::Find("Canvas/Mobile BLE Scanning & Device Sel");
    ASSERT_TRUE(ble);
    EXPECT_EQ(ble->transform().childCount(), 17) << "the 17 kept pages";
    for (Page kept : {Page::BluetoothOff, Page::LocationOff, Page::PermissionsCheck, Page::PermissionsCheckError})
        EXPECT_TRUE(flow->PageObject(kept)) << PageName(kept);
    EXPECT_FALSE(flow->PageObject(Page::LogoStart));
}

TEST_F(MainMobileFlowTest, HomeWithoutALinkShowsTheScan) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    flow->SetPage(Page::Home, true);
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_EQ(log_->CountContaining("Blocked Home navigation because the active device session is not initialized."), 1u);
    EXPECT_FALSE(GameObject::Find("Canvas/Mobile Screen Home Screen - with")) << "the Home root is hidden";
}

TEST_F(MainMobileFlowTest, OnboardingFlagsFollowThePageAndCompletion) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    auto deferring = [] {
        std::string owner;
        bool defers = session::VirelConnectionAutomationCoordinator::ShouldDeferSharedAutoReconnect(owner);
        return std::make_pair(defers, owner);
    };
    flow->SetPage(Page::Preferences, true);
    EXPECT_TRUE(session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding());
    EXPECT_EQ(deferring(), std::make_pair(true, std::string("mobile_flow")));
    EXPECT_FALSE(session::VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForMobileOnboarding())
        << "no device connected";

    storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
    EXPECT_FALSE(session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding());
    EXPECT_FALSE(deferring().first) << "after onboarding only a connect defers";
    flow->SetPage(Page::Scanning, true);
    EXPECT_TRUE(deferring().first);

    flow->SetEnabled(false);
    EXPECT_FALSE(MainMobileFlowController::SuppressSharedAutoReconnectForMobileOnboarding());
    EXPECT_FALSE(session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding());
    EXPECT_FALSE(deferring().first);
    EXPECT_FALSE(flow->IsNotificationToastHomeActive());
}

TEST_F(MainMobileFlowTest, ScanResultsAreKeyedAndDeduplicated) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    auto device = [](std::string name, std::string id, std::any ref = {}) {
        auto d = std::make_shared<Kyt::CrossPlatformDevice>();
        d->deviceName = std::move(name);
        d->deviceId = std::move(id);
        d->nativeDeviceRef = std::move(ref);
        return d;
    };
    // The plug-in's device objects, as the link hands them out.
    struct JavaDevice final : android::JavaInstance {
        JavaDevice() : JavaInstance("com.example.Device") {
            DefineMethod("setPlexoCallbacks", [](const android::JavaArgs&) { return android::JavaValue(); });
        }
    };
    auto refA = std::make_shared<Kyt::BleDevice>(android::JavaObject(std::make_shared<JavaDevice>()));
    auto refB = std::make_shared<Kyt::BleDevice>(android::JavaObject(std::make_shared<JavaDevice>()));
    struct Case {
        std::shared_ptr<Kyt::CrossPlatformDevice> device;
        size_t listedAfter;
    } cases[] = {
        {device("Virel", "AA:BB"), 1},
        {device("Virel", "AA:BB"), 1},        // same name and id
        {device("Virel", "CC:DD"), 2},        // same name, other id
        {device(" Virel ", "AA:BB"), 2},      // trimmed to the same key
        {device("Virel", " ", refA), 3},      // blank id: keyed by its reference
        {device("Virel", "", refA), 3},
        {device("Virel", "", refB), 4},
    };
    for (const auto& c : cases) {
        flow->HandleNewDeviceFound(c.device);
        EXPECT_EQ(flow->discoveredDevices().size(), c.listedAfter) << c.device->deviceName << "|" << c.device->deviceId;
    }
    EXPECT_EQ(MainMobileFlowController::BuildDeviceKey(" Virel ", "AA:BB", nullptr), "Virel|AA:BB");
    EXPECT_EQ(MainMobileFlowController::BuildDeviceKey("  ", "", nullptr), "Virel Device|null");
}

TEST_F(MainMobileFlowTest, LegacySettingsSlotBecomesTheBell) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    auto* bell = flow->topNavigationRightButtonRect.Get();
    ASSERT_TRUE(bell);
    EXPECT_EQ(bell->gameObject().name(), "btn - Button Notifications");
    EXPECT_FLOAT_EQ(bell->sizeDelta.x, 40);
    ASSERT_EQ(bell->transform().childCount(), 3);
    auto child = [&](int i) { return RectTransform::Of(bell->transform().GetChild(i)->gameObject()); };
    EXPECT_EQ(child(0)->gameObject().name(), "Notification Button Background");
    EXPECT_EQ(child(1)->gameObject().name(), "Icon Notifications");
    EXPECT_EQ(child(2)->gameObject().name(), "Unread Notification Indicator");
    auto* background = child(0)->gameObject().GetComponent<ui::RoundedImage>();
    ASSERT_TRUE(background);
    EXPECT_FLOAT_EQ(background->cornerRadii.x, 4);
    EXPECT_FLOAT_EQ(background->outlineWidth, 1);
    EXPECT_EQ(engine::Color32::FromColor(background->color).r, 0xEE);
    EXPECT_EQ(flow->deviceSettingsBtn.Get(), bell->gameObject().GetComponent<ui::Button>());
    EXPECT_FLOAT_EQ(child(2)->anchoredPosition.x, 14);
    EXPECT_FLOAT_EQ(child(2)->sizeDelta.x, 12);
    EXPECT_FALSE(child(2)->gameObject().activeSelf()) << "no unread notification";
    EXPECT_TRUE(flow->scentLabTopNavigationRightButtonRect) << "the Scent Lab bar's bell under the new name";
}

TEST_F(MainMobileFlowTest, RoutesNormaliseAndOnlyKnownOnesOpen) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    EXPECT_TRUE(flow->TryOpenMobileNotificationRoute(" Preferences\\Device_Settings "));
    EXPECT_EQ(flow->currentPage(), Page::DeviceSettings);
    EXPECT_TRUE(flow->mobilePreferencesView()) << "the smallest preferences view exists";
    EXPECT_TRUE(flow->TryOpenMobileNotificationRoute("home")) << "home answers true through the guard";
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_TRUE(flow->TryOpenMobileNotificationRoute("scent_lab")) << "no readiness check";
    EXPECT_EQ(flow->currentPage(), Page::ScentLab);
    EXPECT_FALSE(flow->TryOpenMobileNotificationRoute("preferences/unknown"));
    EXPECT_FALSE(flow->TryOpenMobileNotificationRoute("   "));
}

TEST_F(MainMobileFlowTest, CassetteExitButtonGetsAnInvisibleHitArea) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    auto* exit = flow->cassetteExitBtn.Get();
    ASSERT_TRUE(exit);
    auto* hit = exit->gameObject().GetComponent<ui::Image>();
    ASSERT_TRUE(hit);
    EXPECT_EQ(exit->targetGraphic.Get(), hit) << "the child icon no longer is the target";
    EXPECT_NEAR(hit->color.a, 0.001f, 1e-6);
    EXPECT_FLOAT_EQ(hit->raycastPadding.x, -14);
    EXPECT_FLOAT_EQ(RectTransform::Of(exit->gameObject())->sizeDelta.x, 32);
}

TEST_F(MainMobileFlowTest, TopInsetGrowsHomePaddingAndShowsTheFill) {
    engine::Screen::SetSize(1125, 2436);
    engine::Screen::SetSafeArea(engine::Rect(0, 0, 1125, 2436 - 72));
    auto* flow = Start();
    ASSERT_TRUE(flow);
    auto* canvas = GameObject::Find("Canvas")->GetComponent<ui::Canvas>();
    canvas->SetScaleFactor(3);
    flow->topNavigationRect->sizeDelta = {375, 52};
    flow->ApplyTopSafeAreaIfNeeded(true);
    // Bar 52 with 40-unit buttons leaves a 6-unit gap; designed padding 4: extra = 24 - 10.
    EXPECT_EQ(flow->homeContainerLayout->padding.top, 4 + 14);
    auto* fill = flow->homeTopSafeAreaFillRect.Get();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->gameObject().name(), "Safe Area Top Fill");
    EXPECT_TRUE(fill->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(fill->offsetMin().y, -14);

    engine::Screen::SetSafeArea(engine::Rect(0, 0, 1125, 2436));
    flow->ApplyTopSafeAreaIfNeeded(false);
    EXPECT_EQ(flow->homeContainerLayout->padding.top, 4) << "never below the designed padding";
    EXPECT_FALSE(fill->gameObject().activeSelf());
}

}  // namespace
}  // namespace virel::mobile
