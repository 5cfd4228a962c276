/*
 * Binds the phone flow's controller to small scenes built in code and checks what it finds,
 * builds, lays out and shows, with no real link behind it. A test normally describes its scene
 * through Start, which loads it, lets a hook add objects or settings before the controller binds,
 * and returns the attached controller. From then on the test calls the flow directly, raises
 * button events or steps the virtual clock. Reports that the flow makes while binding are counted
 * through a log sink that is added before the scene exists. Scenes that need other roots are
 * registered by hand, and static helpers such as the root fit and the name lookups are tested
 * without a controller.
 */
#include <gtest/gtest.h>

#include <functional>

#include "link/android/BleDevice.h"
#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/pages/MobileOnboardingFrame.h"
#include "platform/ui/controls/InputField.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Clone.h"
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
#include "platform/ui/text/RichText.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/preferences/reconnect/VirelConnectionAutomationCoordinator.h"
#include "session/supervisor/VirelOnboardingFlows.h"
#include "mobile/flow/MobileSceneLookup.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/graphics/Sprite.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "views/widgets/MobileDetectedDeviceRowView.h"
#include "tests/support/EngineTest.h"

namespace virel::mobile {
namespace {

using engine::GameObject;
using ui::RectTransform;
using test::BuildBareScene;
using test::Node;
using test::SceneOptions;

// Base of the tests on bare scenes. Time moves only when a test steps the engine, so page changes
// and delays can be checked at chosen moments.
class MainMobileFlowTest : public testing::EngineTest {
protected:
    void SetUp() override {
        testing::EngineTest::SetUp();
        // The sink is added before any scene is loaded, because many tests count messages that are
        // written during binding.
        log_ = std::make_shared<engine::CaptureLogSink>();
        engine::Debug::AddSink(log_);
    }

    // On a bare scene: these tests bind the flow to the parts they set up, and to the ones missing.
    MainMobileFlowController* Start(SceneOptions options = {},
                                    std::function<void(MainMobileFlowController&)> configure = nullptr) {
        // The options are captured by value, since the builder may be run by a scene load after
        // Start has returned.
        test::LoadScene([options] { BuildBareScene(options); });
        // The hook has to be set before AttachFlow: objects it adds are then found by the binding,
        // and values it changes apply from the first page on.
        if (configure) MainMobileFlowBootstrap::SetConfigureHook(configure);
        return test::AttachFlow();
    }

    // Steps whole frames of 1/60 s until the asked time is covered: 0.1 s makes six steps. The
    // small margin stops the summed rounding error from adding a seventh.
    void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) engine::Engine::Step(1.0 / 60);
    }

    std::shared_ptr<engine::CaptureLogSink> log_;
};

// Scene additions made on the inactive host before the controller binds.
RectTransform* Under(MainMobileFlowController& c, std::string_view name) {
    // Looks below the canvas for an exact name and gives null when there is none. Hooks use it to
    // hang extra nodes on pages the bare scene already has.
    auto* t = MobileSceneLookup::FindDeepExact(&c.transform(), name);
    return t ? RectTransform::Of(t->gameObject()) : nullptr;
}

TEST_F(MainMobileFlowTest, BootstrapPutsTheControllerOnTheCanvasAndSubscribesOnce) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->gameObject().name(), "Canvas");
    // A second Register must neither add a controller to the loaded scene nor listen twice for
    // later loads. The count after the reload checks the latter, and it includes inactive objects.
    MainMobileFlowBootstrap::Register();
    EXPECT_EQ(engine::FindObjectsOfType<MainMobileFlowController>(true).size(), 1u);
    engine::SceneManager::LoadScene("MainMobile");
    engine::Engine::Step();
    EXPECT_EQ(engine::FindObjectsOfType<MainMobileFlowController>(true).size(), 1u)
        << "a reload attaches one controller, not one per Register";
}

TEST_F(MainMobileFlowTest, BindingStretchesADesignedScentLabRootOverItsParent) {
    // The builder first makes the usual bare scene and then spoils the Scent Lab root: centred
    // anchors, a corner pivot, an offset with depth, a fixed size, a turn and a half scale. Each
    // of these has to be undone separately.
    engine::SceneManager::Register("MainMobile", [](engine::Scene&) {
        BuildBareScene({});
        auto* lab = GameObject::Find("Canvas/Mobile Screen Scent Lab - 022720");
        auto* rect = lab ? ui::RectTransform::Of(*lab) : nullptr;
        if (!rect) return;
        engine::Transform* root = &lab->transform();
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->pivot = {0, 1};
        rect->SetAnchoredPosition3D({12, -40, 3});
        rect->sizeDelta = {300, 500};
        root->localRotation = engine::Quaternion::Euler(0, 0, 15);
        root->localScale = {0.5f, 0.5f, 1};
    });
    engine::SceneManager::LoadScene("MainMobile");
    engine::Engine::Step();
    // Here the scene is already active when the bootstrap registers, so this also covers attaching
    // to a scene that was loaded earlier.
    MainMobileFlowBootstrap::Register();
    auto* flow = MainMobileFlowController::activeInstance();
    ASSERT_TRUE(flow && flow->scentLabRoot);
    auto* rect = ui::RectTransform::Of(*flow->scentLabRoot);
    ASSERT_TRUE(rect);
    // Anchors from 0 to 1 with a zero sizeDelta make the rect exactly as large as its parent.
    // Rotation and scale must be reset as well, or the stretched page would still be drawn tilted
    // and half as large.
    EXPECT_EQ(rect->anchorMin, engine::Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax, engine::Vector2(1, 1));
    EXPECT_EQ(rect->pivot, engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->anchoredPosition3D(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(rect->sizeDelta, engine::Vector2(0, 0));
    EXPECT_EQ(flow->scentLabRoot->transform().localRotation, engine::Quaternion::identity);
    EXPECT_EQ(flow->scentLabRoot->transform().localScale, engine::Vector3(1, 1, 1));
}

TEST_F(MainMobileFlowTest, BootstrapHostFallsBackToTheDefaultObjectNameThenANewObject) {
    // Neither scene has an object called Canvas. A root with the engine's default name is taken as
    // host; with any other root the bootstrap makes an object of its own.
    struct Case {
        const char* rootName;
        const char* host;
    } cases[] = {{"GameObject", "GameObject"}, {"Stage", "MainMobile Runtime Controller"}};
    for (const auto& c : cases) {
        std::string root = c.rootName;
        engine::SceneManager::Register("MainMobile", [root](engine::Scene&) { Node(root, nullptr); });
        engine::SceneManager::LoadScene("MainMobile");
        engine::Engine::Step();
        // Calls the attach step directly, so the choice of host is tested without the scene-load
        // subscription.
        MainMobileFlowBootstrap::TryAttach(engine::SceneManager::GetActiveScene());
        auto controllers = engine::FindObjectsOfType<MainMobileFlowController>(true);
        ASSERT_EQ(controllers.size(), 1u) << c.rootName;
        EXPECT_EQ(controllers[0]->gameObject().name(), c.host);
        // The controller stays on its host but is switched off, so a scene without the expected
        // roots gets no half-bound flow. The log must show this at least once for each of the two
        // cases.
        EXPECT_FALSE(controllers[0]->enabled()) << "no roots: the controller disables itself";
    }
    EXPECT_GE(log_->CountContaining("[MainMobileFlowController] Could not resolve MainMobile roots."), 2u);
}

TEST_F(MainMobileFlowTest, LogoIntroThenPairingStartOnTheVirtualClock) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->currentPage(), Page::LogoStart);
    EXPECT_TRUE(flow->PageObject(Page::LogoEnd)->activeSelf()) << "both logos are up during LogoStart";
    // The 0.5 s hold and the 0.75 s fade end at 1.25 s, so LogoStart still shows at 1.2 s and
    // LogoEnd is reached by 1.3 s.
    Advance(1.2);
    EXPECT_EQ(flow->currentPage(), Page::LogoStart);
    Advance(0.1);
    EXPECT_EQ(flow->currentPage(), Page::LogoEnd) << "after the 0.5 s hold and the 0.75 s cross-fade";
    // Brings the clock to 1.75 s, just before the second logo gives way; the next tenth of a
    // second takes it past that point.
    Advance(0.45);
    EXPECT_EQ(flow->currentPage(), Page::LogoEnd);
    Advance(0.1);
    EXPECT_EQ(flow->currentPage(), Page::Welcome) << "the Welcome page built in code";
    EXPECT_TRUE(flow->PageObject(Page::Welcome)->activeSelf());
    EXPECT_FALSE(flow->PageObject(Page::LogoEnd)->activeSelf());
}

TEST_F(MainMobileFlowTest, IntroTimesOfZeroWaitNoFrame) {
    auto* flow = Start({}, [](MainMobileFlowController& c) {
        // With all five intro times at zero, the flow must already be on Welcome when Start
        // returns. The test steps no frame itself, so a wait of even one frame would show as a
        // logo page.
        c.introStartLogoHoldSeconds = c.introStartLogoFadeOutSeconds = c.introEndLogoFadeInDelaySeconds = 0;
        c.introEndLogoFadeInSeconds = c.introEndLogoHoldSeconds = 0;
    });
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->currentPage(), Page::Welcome);
}

TEST_F(MainMobileFlowTest, CompletedOnboardingOpensTheSavedDeviceScanAndReleasesOnboardingPages) {
    // Set before Start, because the flow decides at binding whether to show the onboarding or open
    // the scan.
    storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
    // A picture only the Welcome page shows.
    std::weak_ptr<ui::Sprite> welcomePicture;
    auto* flow = Start({.withLogos = true, .allPages = true}, [&](MainMobileFlowController& c) {
        // The picture hangs on a page that is about to be destroyed. The test keeps only a weak
        // pointer, so it expires once the last real owner lets go.
        auto* image = Node("img - Welcome", Under(c, "Mobile Screen Welcome"))->gameObject().AddComponent<ui::Image>();
        image->sprite = ui::Sprite::Load("sprites/ScentDisc");
        welcomePicture = image->sprite;
    });
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_TRUE(flow->deviceScan().reconnectScanUsesSavedPreferences());
    EXPECT_EQ(flow->deviceScan().scanningBackTarget(), Page::Home);
    EXPECT_EQ(log_->CountContaining("Mobile onboarding is complete; opening the BLE connection page."), 1u);
    // Twelve onboarding pages by name, then the prompt page and the stray object that are not kept.
    EXPECT_EQ(log_->CountContaining("Destroyed 14 onboarding-only roots."), 1u);
    // The children are counted after a frame has run, when the destroyed pages have left the
    // hierarchy.
    engine::Engine::Step();
    auto* ble = GameObject::Find("Canvas/Mobile BLE Scanning & Device Sel");
    ASSERT_TRUE(ble);
    EXPECT_EQ(ble->transform().childCount(), 17) << "the 17 kept pages";
    // These pages are kept because the permission and radio checks can be needed again long after
    // onboarding.
    for (Page kept : {Page::BluetoothOff, Page::LocationOff, Page::PermissionsCheck, Page::PermissionsCheckError})
        EXPECT_TRUE(flow->PageObject(kept)) << PageName(kept);
    EXPECT_FALSE(flow->PageObject(Page::LogoStart));
    // The pictures of the released pages are unloaded a few frames later.
    EXPECT_EQ(log_->CountContaining("Memory after onboarding asset unload"), 0u);
    // The unload comes after the destruction, not with it: its message is absent before these four
    // frames and present once after them.
    for (int frame = 0; frame < 4; ++frame) engine::Engine::Step();
    EXPECT_EQ(log_->CountContaining("Memory after onboarding asset unload"), 1u);
    EXPECT_TRUE(welcomePicture.expired());
}

TEST_F(MainMobileFlowTest, HomeWithoutALinkShowsTheScan) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    // No device is connected, so the guard refuses Home even though the switch is forced, and the
    // flow turns to the scan instead.
    flow->SetPage(Page::Home, true);
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_EQ(log_->CountContaining("Blocked Home navigation because the active device session is not initialized."), 1u);
    EXPECT_FALSE(GameObject::Find("Canvas/Mobile Screen Home Screen - with")) << "the Home root is hidden";
}

TEST_F(MainMobileFlowTest, OnboardingFlagsFollowThePageAndCompletion) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    // Returns the decision together with the owner name that the coordinator fills in, so a single
    // comparison covers both.
    auto deferring = [] {
        std::string owner;
        bool defers = session::VirelConnectionAutomationCoordinator::ShouldDeferSharedAutoReconnect(owner);
        return std::make_pair(defers, owner);
    };
    flow->SetPage(Page::Preferences, true);
    // On an onboarding page the flow keeps the app-wide loading overlay away and puts off the
    // shared reconnect under its own name.
    EXPECT_TRUE(session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding());
    EXPECT_EQ(deferring(), std::make_pair(true, std::string("mobile_flow")));
    EXPECT_FALSE(session::VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForMobileOnboarding())
        << "no device connected";

    // The preference changes while the flow runs and the answers change with it at once, so they
    // must be worked out when asked and not stored at start-up.
    storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
    EXPECT_FALSE(session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding());
    EXPECT_FALSE(deferring().first) << "after onboarding only a connect defers";
    // Scanning defers the shared reconnect even after onboarding, so the two do not compete for
    // the connection.
    flow->SetPage(Page::Scanning, true);
    EXPECT_TRUE(deferring().first);

    // A disabled controller must withdraw all its claims. A flag left behind would hold back the
    // shared reconnect or the loading overlay with no flow to lift it.
    flow->SetEnabled(false);
    EXPECT_FALSE(MainMobileFlowController::SuppressSharedAutoReconnectForMobileOnboarding());
    EXPECT_FALSE(session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding());
    EXPECT_FALSE(deferring().first);
    EXPECT_FALSE(flow->IsNotificationToastHomeActive());
}

TEST_F(MainMobileFlowTest, ScanResultsAreKeyedAndDeduplicated) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    // Builds a scan result. The reference is empty unless given, which separates devices known by
    // their id from those known by their native object.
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
    // Two wrappers around two separate Java objects: results that have no usable id can still be
    // told apart by them.
    auto refA = std::make_shared<Kyt::BleDevice>(android::JavaObject(std::make_shared<JavaDevice>()));
    auto refB = std::make_shared<Kyt::BleDevice>(android::JavaObject(std::make_shared<JavaDevice>()));
    // The expected sizes add up over the table, so the order of the cases matters. A repeat leaves
    // the size unchanged: the second result without an id shares refA and is not listed again,
    // while refB brings the list to four.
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
        EXPECT_EQ(flow->deviceScan().discoveredDevices().size(), c.listedAfter)
            << c.device->deviceName << "|" << c.device->deviceId;
    }
    // The key is the trimmed name, a bar and then the id. A blank name is replaced by the default
    // device name, and with neither id nor reference the second part reads null.
    EXPECT_EQ(MainMobileFlowController::BuildDeviceKey(" Virel ", "AA:BB", nullptr), "Virel|AA:BB");
    EXPECT_EQ(MainMobileFlowController::BuildDeviceKey("  ", "", nullptr), "Virel Device|null");
}

// The scene still has the old settings button at this place. The flow renames and rebuilds it
// instead of adding another, so deviceSettingsBtn goes on pointing at the same object's button.
TEST_F(MainMobileFlowTest, LegacySettingsSlotBecomesTheBell) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    auto* bell = flow->topNavigationRightButtonRect.Get();
    ASSERT_TRUE(bell);
    EXPECT_EQ(bell->gameObject().name(), "btn - Button Notifications");
    EXPECT_FLOAT_EQ(bell->sizeDelta.x, 40);
    ASSERT_EQ(bell->transform().childCount(), 3);
    // Child order is drawing order: the background comes first, the icon lies on it and the unread
    // dot is on top.
    auto child = [&](int i) { return RectTransform::Of(bell->transform().GetChild(i)->gameObject()); };
    EXPECT_EQ(child(0)->gameObject().name(), "Notification Button Background");
    EXPECT_EQ(child(1)->gameObject().name(), "Icon Notifications");
    EXPECT_EQ(child(2)->gameObject().name(), "Unread Notification Indicator");
    auto* background = child(0)->gameObject().GetComponent<ui::RoundedImage>();
    ASSERT_TRUE(background);
    EXPECT_FLOAT_EQ(background->cornerRadii.x, 4);
    EXPECT_FLOAT_EQ(background->outlineWidth, 1);
    // Compared after conversion to 8 bits per channel, which avoids trouble with rounding in the
    // float colour.
    EXPECT_EQ(engine::Color32::FromColor(background->color).r, 0xEE);
    EXPECT_EQ(flow->deviceSettingsBtn.Get(), bell->gameObject().GetComponent<ui::Button>());
    EXPECT_FLOAT_EQ(child(2)->anchoredPosition.x, 14);
    EXPECT_FLOAT_EQ(child(2)->sizeDelta.x, 12);
    EXPECT_FALSE(child(2)->gameObject().activeSelf()) << "no unread notification";
    EXPECT_TRUE(flow->scentLabTopNavigationRightButtonRect) << "the Scent Lab bar's bell under the new name";
}

TEST_F(MainMobileFlowTest, EachRefreshUndoesASceneLayoutPassOnTheBell) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    auto* bell = flow->topNavigationRightButtonRect.Get();
    ASSERT_TRUE(bell);
    // Imitates what a designed layout could do to the bell: a layout group on it, a wide and
    // stretching layout element, and wrong sizes for both the bell and its icon.
    auto* group = bell->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
    auto* element = bell->gameObject().GetComponent<ui::LayoutElement>();
    ASSERT_TRUE(element);
    element->preferredWidthValue = 90;
    element->flexibleWidthValue = 1;
    bell->sizeDelta = {90, 60};
    auto* icon = RectTransform::Of(bell->transform().GetChild(1)->gameObject());
    icon->sizeDelta = {33, 33};
    // One refresh has to restore everything. The group is switched off but stays on the object,
    // and the element's width goes back to 40, because otherwise the next layout pass would
    // stretch the bell again.
    flow->RefreshMobileNotificationUnreadIndicators();
    EXPECT_FALSE(group->enabled());
    EXPECT_FLOAT_EQ(element->preferredWidthValue, 40);
    EXPECT_FLOAT_EQ(element->flexibleWidthValue, 0);
    EXPECT_EQ(bell->sizeDelta, engine::Vector2(40, 40));
    EXPECT_EQ(icon->sizeDelta, engine::Vector2(20, 20));
}

TEST_F(MainMobileFlowTest, AnUnreadDotGoesOnlyOnButtonsThatLookLikeABell) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    struct Case {
        const char* name;
        const char* childName;
        // A button qualifies by its own name or by the name of a child. The second case shows that
        // letter case does not count; a settings icon or no child at all is not enough.
        bool attached;
    } cases[] = {
        {"btn - Bell", nullptr, true},
        {"btn - Plain", "Icon NOTIFICATION badge", true},
        {"btn - Plain", "Icon Settings", false},
        {"btn - Plain", nullptr, false},
    };
    auto* parent = RectTransform::Of(*flow->homeRoot);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + (c.childName ? c.childName : "-"));
        auto* button = Node(c.name, parent);
        if (c.childName) Node(c.childName, button);
        // The count is taken anew for each case, since indicators attached by earlier cases stay
        // in the list.
        size_t before = flow->mobileNotificationUnreadIndicators().size();
        auto* dot = flow->AttachMobileNotificationUnreadIndicatorIfNotificationButton(button);
        EXPECT_EQ(dot != nullptr, c.attached);
        EXPECT_EQ(flow->mobileNotificationUnreadIndicators().size(), before + (c.attached ? 1 : 0));
        if (!dot) continue;
        EXPECT_EQ(dot->transform().parent(), &button->transform());
        EXPECT_EQ(dot->anchoredPosition, engine::Vector2(14, 14));
        // Asking again for the same button returns the dot it already has, so the method can run
        // on each refresh without piling up dots or list entries.
        EXPECT_EQ(flow->AttachMobileNotificationUnreadIndicatorIfNotificationButton(button), dot) << "reused, not doubled";
        EXPECT_EQ(flow->mobileNotificationUnreadIndicators().size(), before + 1);
    }
}

// The pages are searched for dots again only once the scene changed shape: a dot that comes to
// Home or moves into Scent Lab after a refresh is found by the next one, and hidden with the rest.
TEST_F(MainMobileFlowTest, ADotThatComesToThePagesIsFoundByTheNextRefresh) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    ASSERT_TRUE(flow->homeRoot && flow->scentLabRoot);
    // An object at the scene root, outside both pages, where a dot is not looked for.
    auto* outside = Node("Elsewhere", nullptr);
    const struct {
        const char* name;
        // The dots are made by functions that run inside the loop, after the refresh that precedes
        // them; making them with the table would let that first refresh find them.
        std::function<RectTransform*()> addDot;
    } cases[] = {
        {"made under Home", [&] { return Node("Unread Notification Indicator", RectTransform::Of(*flow->homeRoot)); }},
        {"moved into Scent Lab",
         [&] {
             auto* dot = Node("Unread Notification Indicator", outside);
             // This refresh runs while the dot exists but is still outside the pages. The move
             // that follows is then the only change left to notice, so a check that merely saw new
             // objects would miss it.
             flow->RefreshMobileNotificationUnreadIndicators();
             dot->transform().SetParent(&flow->scentLabRoot->transform());
             return dot;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flow->RefreshMobileNotificationUnreadIndicators();
        const size_t before = flow->mobileNotificationUnreadIndicators().size();
        RectTransform* dot = c.addDot();
        ASSERT_TRUE(dot->gameObject().activeSelf());
        flow->RefreshMobileNotificationUnreadIndicators();
        // Exactly one more entry, and it is the last one: the new search adds the newcomer and
        // keeps the indicators known before.
        ASSERT_EQ(flow->mobileNotificationUnreadIndicators().size(), before + 1);
        EXPECT_EQ(flow->mobileNotificationUnreadIndicators().back().Get(), dot);
        EXPECT_FALSE(dot->gameObject().activeSelf()) << "nothing unread";
    }
}

TEST_F(MainMobileFlowTest, RoutesNormaliseAndOnlyKnownOnesOpen) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    // The route is trimmed, backslashes become slashes and case is ignored, so this text reads as
    // preferences/device_settings.
    EXPECT_TRUE(flow->TryOpenMobileNotificationRoute(" Preferences\\Device_Settings "));
    EXPECT_EQ(flow->currentPage(), Page::DeviceSettings);
    EXPECT_TRUE(flow->mobilePreferencesView()) << "the smallest preferences view exists";
    // True means that the route is known, not that its page is showing: without a device the Home
    // guard sends the flow to the scan.
    EXPECT_TRUE(flow->TryOpenMobileNotificationRoute("home")) << "home answers true through the guard";
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_TRUE(flow->TryOpenMobileNotificationRoute("scent_lab")) << "no readiness check";
    EXPECT_EQ(flow->currentPage(), Page::ScentLab);
    // Unknown and blank routes answer false, so a caller can tell them from a route that was
    // handled.
    EXPECT_FALSE(flow->TryOpenMobileNotificationRoute("preferences/unknown"));
    EXPECT_FALSE(flow->TryOpenMobileNotificationRoute("   "));
}

TEST_F(MainMobileFlowTest, ADesignedAndABuiltOnboardingButtonOfOneNameBothWork) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    // Each case names a button the binding found, the page it stands on and the page a press must
    // lead to.
    const struct {
        ui::Button* original;
        Page from, to;
    } cases[] = {
        {flow->almostThereSkipBtn.Get(), Page::AlmostThere, Page::AllDone},
        {flow->welcomeProceedBtn.Get(), Page::Welcome, Page::PairingStart},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.original);
        // A second page's copy of the button, as when a designed page and a built one coexist.
        GameObject* copy = engine::Instantiate(&c.original->gameObject(), &flow->bleRoot->transform());
        auto* button = copy->GetComponent<ui::Button>();
        ASSERT_TRUE(button);
        // Wiring runs again after the copy was added. It has to reach both buttons of that name,
        // not stop at the first match, or the copy would do nothing when pressed.
        flow->WireButtons();
        flow->SetPage(c.from, true);
        button->onClick.Raise();
        EXPECT_EQ(flow->currentPage(), c.to) << copy->name();
    }
}

// The scene's own guide, calibration and onboarding pages are empty here, and Home and the BLE
// pages lack the device overlay and lists: each unit names what it could not bind, once, instead
// of failing silently on the first press.
TEST_F(MainMobileFlowTest, DesignedPagesLackingTheirObjectsAreReportedOnceAtBinding) {
    auto* flow = Start({.allPages = true});
    ASSERT_TRUE(flow);
    // Opening the pages after the binding must not report the same gaps again; the counts below
    // still expect one.
    flow->SetPage(Page::AssemblyGuide, true);
    flow->SetPage(Page::CalibrationPositioning, true);
    // Pairs the start of each report with one name that must be listed in it. Both are counted
    // over the whole log, so a repeated report or a second mention of the name fails the test.
    const struct {
        std::string_view report, firstName;
    } cases[] = {
        {"Objects not found on the assembly guide page", "btn - Assembly Guide Close"},
        {"Objects not found on the calibration pages", "btn - Calibration Positioning Close"},
        {"[MobileDeviceOverlay] Objects not found under Home", "Overlay Device Selection and Add"},
        {"[MobileDetectedDeviceRows] Objects not found on the device pages", "the Scanning device list"},
        {"Objects not found on the firmware pages", "btn - Update Available Maybe Later"},
        {"Buttons not found on the permission pages", "btn - Nearby Permissions Grant"},
        {"The Connected page has no name field", "[MobileOnboardingNaming]"},
        {"[MobileDeviceScan] Buttons not found on the connect pages", "btn - Pairing Failed Retry"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(log_->CountContaining(c.report), 1u) << c.report;
        EXPECT_EQ(log_->CountContaining(c.firstName), 1u) << c.report;
    }
    // What was not found stays null, so code that uses these accessors has to expect null on such
    // a scene.
    EXPECT_EQ(flow->assemblyGuideCloseBtn(), nullptr);
    EXPECT_EQ(flow->calibration().calibrationPositionCloseBtn(), nullptr);
    EXPECT_EQ(flow->deviceOverlay().Get(), nullptr);
    EXPECT_EQ(flow->detectedDeviceRows().scanningList().container.Get(), nullptr);
    EXPECT_EQ(flow->onboardingFirmware().mobileUpdateAvailableUpdateBtn(), nullptr);
    EXPECT_EQ(flow->onboardingPermissions().permissionsGrantBtn(), nullptr);
    EXPECT_EQ(flow->connectedDeviceNameInput(), nullptr);
    EXPECT_EQ(flow->deviceScan().pairingFailedRetryBtn(), nullptr);
    // Pairing Start's run-time content brings the Connect button the designed page lacks.
    EXPECT_NE(flow->deviceScan().pairingStartConnectBtn(), nullptr);
    EXPECT_EQ(log_->CountContaining("btn - Button Connect Virel"), 0u);
}

TEST_F(MainMobileFlowTest, AHomeWithItsOverlayAndDeviceListsReportsNothingMissing) {
    // The counterpart of the test above: with the overlay and the lists in the scene, the same two
    // units must stay quiet.
    auto* flow = Start({.withDeviceLists = true, .withDeviceOverlay = true});
    ASSERT_TRUE(flow);
    EXPECT_TRUE(flow->deviceOverlay() && flow->overlaySelectBtn() && flow->overlayAddBtn());
    const auto& rows = flow->detectedDeviceRows();
    EXPECT_TRUE(rows.scanningList().container && rows.pairingList().container && rows.selectList().container);
    EXPECT_EQ(log_->CountContaining("[MobileDeviceOverlay] Objects not found"), 0u);
    EXPECT_EQ(log_->CountContaining("[MobileDetectedDeviceRows] Objects not found"), 0u);
}

TEST_F(MainMobileFlowTest, CassetteExitButtonGetsAnInvisibleHitArea) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    auto* exit = flow->cassetteExitBtn.Get();
    ASSERT_TRUE(exit);
    auto* hit = exit->gameObject().GetComponent<ui::Image>();
    ASSERT_TRUE(hit);
    // The hit image sits on the button itself, so the whole button takes the touch and not just
    // the icon drawn in it.
    EXPECT_EQ(exit->targetGraphic.Get(), hit) << "the child icon no longer is the target";
    // The alpha is close to zero but not zero, which leaves an image that can be hit without being
    // seen.
    EXPECT_NEAR(hit->color.a, 0.001f, 1e-6);
    // Negative padding grows the touch area beyond the rect: 14 on each side turns the 32-unit
    // button into a 60-unit target.
    EXPECT_FLOAT_EQ(hit->raycastPadding.x, -14);
    EXPECT_FLOAT_EQ(RectTransform::Of(exit->gameObject())->sizeDelta.x, 32);
}

TEST_F(MainMobileFlowTest, CloseButtonsGetTheirSizesAndTouchGrowth) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    // Padding is the growth on each side and size the button's own width, so the assembly guide's
    // close button can be hit over 44 + 2 × 12 = 68 units.
    const struct {
        const char* what;
        ui::Button* button;
        float padding, size;
    } cases[] = {
        {"assembly guide close", flow->assemblyGuideCloseBtn(), 12, 44},
        {"cassette exit", flow->cassetteExitBtn.Get(), 14, 32},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.button) << c.what;
        auto* hit = c.button->targetGraphic.Get();
        ASSERT_TRUE(hit) << c.what;
        // Checks that the graphic taking the touch is on the button's own object; padding on a
        // child icon would grow the wrong rect.
        EXPECT_EQ(&hit->gameObject(), &c.button->gameObject()) << c.what;
        EXPECT_FLOAT_EQ(hit->raycastPadding.x, -c.padding) << c.what;
        EXPECT_FLOAT_EQ(hit->raycastPadding.w, -c.padding) << c.what;
        if (c.size > 0) {
            EXPECT_FLOAT_EQ(RectTransform::Of(c.button->gameObject())->sizeDelta.x, c.size) << c.what;
        }
    }
}

TEST_F(MainMobileFlowTest, TopInsetGrowsHomePaddingAndShowsTheFill) {
    engine::Screen::SetSize(1125, 2436);
    // Leaves 72 pixels free at the top of the screen, as under a status bar or a notch.
    engine::Screen::SetSafeArea(engine::Rect(0, 0, 1125, 2436 - 72));
    auto* flow = Start();
    ASSERT_TRUE(flow);
    auto* canvas = GameObject::Find("Canvas")->GetComponent<ui::Canvas>();
    // At a scale of 3 the 72 pixels become 24 canvas units. The scale is fixed by hand so the
    // result does not depend on the canvas working it out.
    canvas->SetScaleFactor(3);
    const MobileResponsiveLayout& layout = flow->responsiveLayout();
    layout.topNavigationRect()->sizeDelta = {375, 52};
    flow->ApplyTopSafeAreaIfNeeded(true);
    // Bar 52 with 40-unit buttons leaves a 6-unit gap; designed padding 4: extra = 24 - 10.
    EXPECT_EQ(layout.homeContainerLayout()->padding.top, 4 + 14);
    auto* fill = layout.homeTopSafeAreaFillRect();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->gameObject().name(), "Safe Area Top Fill");
    EXPECT_TRUE(fill->gameObject().activeSelf());
    // The fill reaches down by the same 14 units, so the strip opened by the extra padding is
    // covered.
    EXPECT_FLOAT_EQ(fill->offsetMin().y, -14);

    engine::Screen::SetSafeArea(engine::Rect(0, 0, 1125, 2436));
    // Not forced this time: the changed safe area alone must be enough for the layout to be worked
    // out again.
    flow->ApplyTopSafeAreaIfNeeded(false);
    EXPECT_EQ(layout.homeContainerLayout()->padding.top, 4) << "never below the designed padding";
    EXPECT_FALSE(fill->gameObject().activeSelf());
}


// The prefix needs V4 in either case, then a hyphen, a space or an underscore, then a digit. V4-A
// has a letter there and V4#1 another separator, so both stay as they are, as does a name that
// already has the prefix. A blank name becomes the default.
TEST_F(MainMobileFlowTest, DisplayNamesPrefixOnlyNumberedV4Names) {
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {{"V4-12", "Qim V4-12"}, {"v4 55", "Qim v4 55"}, {"V4_7", "Qim V4_7"}, {"V4", "V4"},
                 {"V4-A", "V4-A"},       {"V4#1", "V4#1"},       {"qim V4 1", "qim V4 1"}, {"Virel", "Virel"},
                 {"  ", "Virel Device"}};
    for (const auto& c : cases) {
        Kyt::CrossPlatformDevice device;
        device.deviceName = c.raw;
        EXPECT_EQ(MainMobileFlowController::DeviceDisplayName(&device), c.shown) << c.raw;
    }
}

TEST_F(MainMobileFlowTest, ScanRowsFollowTheListAndTheHeadingCountsBeyondThree) {
    auto* flow = Start({.withDeviceLists = true});
    ASSERT_TRUE(flow);
    ASSERT_TRUE(flow->scanningDetectedDevicesHeadingText());
    // A reference to the flow's list, which therefore shows the rows of each later result without
    // being fetched again.
    const auto& list = flow->detectedDeviceRows().scanningList();
    ASSERT_TRUE(list.container);
    ASSERT_TRUE(list.designedTemplate);
    // The designed row is hidden and serves as the pattern for the real rows, so it must not
    // appear as a device or count among them.
    EXPECT_FALSE(list.designedTemplate->activeSelf()) << "the designed row is a prototype";
    EXPECT_TRUE(list.rows.empty());
    // Hands a result to the flow as the link would, so the rows and the heading have to follow
    // without a refresh by the test.
    auto found = [&](std::string name, std::string id) {
        auto d = std::make_shared<Kyt::CrossPlatformDevice>();
        d->deviceName = std::move(name);
        d->deviceId = std::move(id);
        flow->HandleNewDeviceFound(d);
    };
    found("Virel-7F3A", "AA:01");
    found("Virel-7F3A", "AA:02");  // same name, other device: its own row
    found("<b>Nova</b>", "AA:03");
    ASSERT_EQ(list.rows.size(), 3u);
    // Three devices still show the plain heading; the count appears with the fourth.
    EXPECT_EQ(flow->scanningDetectedDevicesHeadingText()->text, "Detected Devices");
    EXPECT_EQ(list.rows[0].name->text, "Virel-7F3A");
    EXPECT_EQ(list.rows[1].name->text, "Virel-7F3A");
    EXPECT_EQ(list.rows[2].name->text, ui::EscapeRichText("<b>Nova</b>")) << "advertised names are escaped";
    found("V4-12", "AA:04");
    EXPECT_EQ(flow->scanningDetectedDevicesHeadingText()->text, "Detected Devices (4)");
    ASSERT_EQ(list.rows.size(), 4u);
    for (const auto& row : list.rows) {
        ASSERT_TRUE(row.action);
        EXPECT_TRUE(row.action->interactable());
        // Rows must be children of the container itself, where its layout places them.
        EXPECT_EQ(row.view->gameObject().transform().parent(), &list.container->transform());
    }
    // The row shows the display name, with the prefix, while the device keeps its advertised name.
    EXPECT_EQ(list.rows[3].name->text, "Qim V4-12");
    EXPECT_TRUE(flow->detectedDeviceRows().pairingList().rows.empty()) << "no device picked";
}

TEST_F(MainMobileFlowTest, AForcedRepeatRunsThePageAgainAnUnforcedOneDoesNothing) {
    auto* flow = Start({.withLogos = false});
    ASSERT_TRUE(flow);
    ASSERT_EQ(flow->currentPage(), Page::Welcome);
    GameObject* page = flow->PageObject(Page::Welcome);
    // The page is hidden behind the flow's back. Whether it becomes visible again tells if SetPage
    // did its work or returned early.
    page->SetActive(false);
    flow->SetPage(Page::Welcome, false);
    EXPECT_FALSE(page->activeSelf()) << "the shown page asked again without force: nothing happens";
    flow->SetPage(Page::Welcome, true);
    EXPECT_TRUE(page->activeSelf());
}

// Switches the flow to another page when its page object is shown, as an enter action would.
class SwitchPageOnEnable final : public engine::Component {
    // Registers the component type with the engine under this name.
    VIREL_COMPONENT("SwitchPageOnEnable")
public:
    Page target = Page::Scanning;

protected:
    // Runs while the page is being activated, so it calls SetPage from inside the SetPage that
    // shows the page.
    void OnEnable() override {
        if (auto* flow = MainMobileFlowController::activeInstance()) flow->SetPage(target, true);
    }
};

TEST_F(MainMobileFlowTest, APageSwitchInsideSetPageLeavesTheNewerPageCurrent) {
    auto* flow = Start({.withLogos = false});
    ASSERT_TRUE(flow);
    // Puts PairingStart out of sight before the component is added to it, so that its OnEnable
    // comes from the switch under test and not from being added to an active page.
    flow->SetPage(Page::Scanning, true);
    // The switch comes from a page earlier in the table than the one it opens.
    flow->PageObject(Page::PairingStart)->AddComponent<SwitchPageOnEnable>()->target = Page::DeviceSelect;
    // The inner call opens DeviceSelect while the outer one is still going through the pages. The
    // outer call must then give up its own target; if it carried on, it would show PairingStart
    // again or hide the newer page.
    flow->SetPage(Page::PairingStart, true);
    EXPECT_EQ(flow->currentPage(), Page::DeviceSelect);
    EXPECT_TRUE(flow->PageObject(Page::DeviceSelect)->activeSelf());
    EXPECT_FALSE(flow->PageObject(Page::PairingStart)->activeSelf());
    EXPECT_FALSE(flow->PageObject(Page::Scanning)->activeSelf());
}

TEST_F(MainMobileFlowTest, LookupsByPathNameAndFragment) {
    // An inactive "Canvas" holds one Home root, the default-named root another.
    auto* inactiveCanvas = Node("Canvas", nullptr);
    Node("Mobile Screen Home Screen - with", inactiveCanvas);
    inactiveCanvas->gameObject().SetActive(false);
    // A root with the engine's default name, as the second Home path expects it. Its Home root is
    // the one the lookup must return.
    auto* second = Node(std::string(engine::DefaultObjectName), nullptr);
    auto* home = Node("Mobile Screen Home Screen - with", second);
    auto* canvas = Node("Stage", nullptr);
    auto* ble = Node("Ble", canvas);
    Node("Mobile Screen Permissions Check Error", ble);
    Node("Mobile Screen Permissions Check", ble);
    Node("MOBILE SCREEN WELCOME page", ble);
    // This node is a page and a button at once, which shows whether a search looks at the root it
    // is given or starts below it.
    auto* pageWithButtons = Node("Page", canvas);
    pageWithButtons->gameObject().AddComponent<ui::Image>();
    auto* ownButton = pageWithButtons->gameObject().AddComponent<ui::Button>();
    // Differs from the next button only in the case of one letter and comes first, so a search
    // that ignored case would return the wrong one.
    test::ButtonNode("btn - onwards", pageWithButtons);
    auto* onwards = test::ButtonNode("btn - Onwards", pageWithButtons);
    pageWithButtons->gameObject().AddComponent<ui::RichTextLabel>();
    // Renamed last, so the root itself carries the name that the button and label searches below
    // ask for.
    pageWithButtons->gameObject().SetName("Text Header");

    using L = MobileSceneLookup;
    // The lookups run while the table is filled, so the loop only compares pointers. Slashes that
    // are doubled or at the ends are skipped, but a space inside a segment is part of the name.
    const struct {
        const char* what;
        Transform* found;
        Transform* expected;
    } cases[] = {
        {"doubled slash", L::FindByPath("Stage//Ble"), &ble->transform()},
        {"blank segments skipped", L::FindByPath(" /Stage/Ble/"), &ble->transform()},
        {"segments not trimmed", L::FindByPath("Stage /Ble"), nullptr},
        {"inactive Canvas skipped, the second path is tried",
         L::FindFirstByPath(MainMobileFlowController::HomePaths()), &home->transform()},
        {"fragment binds the longer name that comes first",
         L::FindDeepContains(&ble->transform(), "Mobile Screen Permissions Check"),
         L::FindDeepExact(&ble->transform(), "Mobile Screen Permissions Check Error")},
        {"fragments ignore case", L::FindDeepContains(&ble->transform(), "Mobile Screen Welcome"),
         L::FindDeepExact(&ble->transform(), "MOBILE SCREEN WELCOME page")},
        {"exact names keep case", L::FindDeepExact(&canvas->transform(), "btn - Onwards"), &onwards->transform()},
        {"blank name", L::FindDeepExact(&canvas->transform(), "  "), nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
    // An exact match: the button with the lower-case name comes earlier and is passed over.
    EXPECT_EQ(L::FindFirstButton(&pageWithButtons->transform(), "btn - Onwards"), onwards);
    EXPECT_EQ(L::FindFirstButton(&pageWithButtons->transform(), "Text Header"), nullptr)
        << "a button on the root itself is never found";
    std::vector<ui::Button*> buttons;
    // The search now starts one level higher, so the page is no longer the root and its own button
    // counts.
    L::CollectButtons(&canvas->transform(), "Text Header", &buttons);
    EXPECT_EQ(buttons, std::vector<ui::Button*>{ownButton}) << "below another root it is found";
    std::vector<ui::RichTextLabel*> labels;
    // Label collection does include the root, unlike the button search above.
    L::CollectTexts(&pageWithButtons->transform(), "Text Header", &labels);
    EXPECT_EQ(labels.size(), 1u) << "a label on the root is collected";
}

TEST_F(MainMobileFlowTest, TheBottomBarFollowsThePageInTheDesignedColours) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    // The icons are what gets coloured, so they are resolved from the two tabs before the page
    // changes.
    auto* homeIcon = MobileSceneLookup::ResolveButtonIcon(flow->homeHomeBtn.Get());
    auto* labIcon = MobileSceneLookup::ResolveButtonIcon(flow->homeScentLabBtn.Get());
    ASSERT_TRUE(homeIcon && labIcon);
    // The two colours expected on a chosen and an idle tab.
    const engine::Color selected(0.1f, 0.1f, 0.2f, 1), unselected(0.5f, 0.5f, 0.5f, 1);
    ASSERT_EQ(flow->bottomNavigationIndicators.size(), 1u);
    auto* indicator = flow->bottomNavigationIndicators[0].indicator.Get();
    flow->SetPage(Page::ScentLab, true);
    EXPECT_EQ(labIcon->color, selected);
    EXPECT_EQ(homeIcon->color, unselected);
    // There is one indicator for the bar. It moves under the chosen tab, and as first child it is
    // drawn before the tab's icon and text.
    EXPECT_EQ(indicator->transform().parent(), &flow->homeScentLabBtn->transform());
    EXPECT_EQ(indicator->transform().GetSiblingIndex(), 0) << "drawn behind the tab's content";
    EXPECT_TRUE(indicator->gameObject().activeSelf());
    // App Preferences has no tab, so both icons are idle and the indicator is hidden instead of
    // staying on the last tab.
    flow->SetPage(Page::AppPreferences, true);
    EXPECT_EQ(labIcon->color, unselected);
    EXPECT_FALSE(indicator->gameObject().activeSelf()) << "no host tab on App Preferences";
}

// The scale is the smaller of width / 375 and height / 786, and the offset is the safe area's
// centre minus the screen's centre.
TEST_F(MainMobileFlowTest, TheRootFitCentresTheDesignInTheSafeAreaAtOneScale) {
    engine::Screen::SetSize(1080, 2340);
    auto* root = Node("Root", nullptr);
    // With the 100-pixel inset the centre lies at 1120 instead of 1170, hence -50, and 2240 / 786
    // is the smaller ratio. With the cut-out the centre is at 120 + 480 = 600 against 540, hence
    // 60. An empty area counts as 1 by 1, so its centre is 0.5 and the scale stays above zero.
    const struct {
        engine::Rect safe;
        float x, y, scale;
    } cases[] = {
        {engine::Rect(0, 0, 1080, 2340), 0, 0, std::min(1080 / 375.0f, 2340 / 786.0f)},
        {engine::Rect(0, 0, 1080, 2240), 0, -50, 2240 / 786.0f},      // a 100 px top inset
        {engine::Rect(120, 0, 960, 2340), 60, 0, 960 / 375.0f},       // a cut-out on the left only
        {engine::Rect(0, 0, 0, 0), -539.5f, -1169.5f, 1 / 786.0f},    // degenerate: at least 1 px
    };
    for (const auto& c : cases) {
        MainMobileFlowController::ApplyRootFit(root, {375, 786}, c.safe);
        EXPECT_NEAR(root->anchoredPosition.x, c.x, 1e-3) << c.safe.x << "," << c.safe.width;
        EXPECT_NEAR(root->anchoredPosition.y, c.y, 1e-3);
        EXPECT_NEAR(root->transform().localScale.x, c.scale, 1e-5);
        // One scale for both axes, or the design would be distorted.
        EXPECT_FLOAT_EQ(root->transform().localScale.x, root->transform().localScale.y);
        // The root keeps its design size; the fit to the screen comes from scale and position.
        EXPECT_EQ(root->sizeDelta, engine::Vector2(375, 786));
    }
}

TEST_F(MainMobileFlowTest, ThePhoneWidthPassNarrowsHomeSectionsToTheLane) {
    auto* flow = Start({}, [](MainMobileFlowController& c) {
        // Adds the section that the width pass is to narrow, which the bare scene does not have.
        Node("Container Mobile Home Screen Functions", Under(c, "Mobile Screen Home Screen - with"));
    });
    ASSERT_TRUE(flow);
    auto* cards = flow->responsiveLayout().homeCardsSectionRect();
    ASSERT_TRUE(cards) << "bound by its cut name";
    // The lane is the safe width less the 32 passed as padding: 375 gives 343 and 300 gives 268.
    // On a wider screen it stops at about 344.06, and a width smaller than the padding gives 1
    // instead of a negative number.
    const struct {
        float safeWidth, lane;
    } cases[] = {{375, 343}, {300, 268}, {420, 344.06f}, {10, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(flow->ResolveHomeContentLaneWidth(engine::Rect(0, 0, c.safeWidth, 800), 32), c.lane, 1e-3)
            << c.safeWidth;
    // A negative height on equal anchors would turn the section upside down. The pass must give it
    // the lane's width and the same height with a positive sign.
    cards->sizeDelta = {200, -60};
    cards->anchorMin = cards->anchorMax = {0, 1};
    flow->ApplyHomeScreenPhoneWidthAdjustments(engine::Rect(0, 0, 375, 800));
    EXPECT_FLOAT_EQ(cards->sizeDelta.x, 343);
    EXPECT_FLOAT_EQ(cards->sizeDelta.y, 60) << "an inverted height on equal anchors is made positive";
    // The anchor moves from the left edge to the middle, so the narrowed section is centred in its
    // parent.
    EXPECT_FLOAT_EQ(cards->anchorMin.x, 0.5f);
}

// The test scene has the top bars and Home's scroll view but none of Home's sections or cards, and
// no scroll view or device selector on Scent Lab.
TEST_F(MainMobileFlowTest, LayoutNodesTheSceneLacksAreNamedOnceAtBinding) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    // All gaps of the two pages go into a single report instead of one message for each object.
    EXPECT_EQ(log_->CountContaining("Layout objects not found on Home or Scent Lab"), 1u);
    for (const char* missing : {"Container Mobile Hero Visual and", "Card Mobile Top Scents",
                                "scroll - ScrollView Mobile Scent", "btn - Button Device Selector"})
        EXPECT_EQ(log_->CountContaining(missing), 1u) << missing;
    // Names that were found must not be listed; a report that named every object would otherwise
    // pass the checks above.
    for (const char* found : {"Navigation Top Navigation Mobile", "Container Mobile Top Navigation",
                              "scroll - ScrollView Mobile Home", "Content Mobile Scent Lab"})
        EXPECT_EQ(log_->CountContaining(found), 0u) << found;
}

TEST_F(MainMobileFlowTest, BuiltPagesCarryTheirStepAndCopy) {
    // Each step adds 43 units, up to 7 × 43 = 301. The eighth would be 344 and is held at 343, the
    // full bar.
    const float widths[] = {43, 86, 129, 172, 215, 258, 301, 343};
    for (int k = 1; k <= 8; ++k) EXPECT_FLOAT_EQ(MobileOnboardingFrame::StepWidth(k), widths[k - 1]) << k;
    auto* flow = Start();
    ASSERT_TRUE(flow);
    // The widths are steps of the same bar: 43 is step one, 129 step three and 343 the last. Pages
    // may share a step, as the permission and the network page do.
    const struct {
        Page page;
        float step;
        const char* header;
    } pages[] = {
        {Page::Welcome, 43, "Nice to see you!"},
        {Page::PermissionsCheck, 129, "App Permissions"},
        {Page::PairingFailed, 86, "We couldn't connect to your Virel"},
        {Page::NotificationPermission, 258, "Let us notify you"},
        {Page::MobileNoInternet, 129, "No network"},
        {Page::AlmostThere, 301, "Almost there"},
        {Page::AllDone, 343, "You're all set!"},
    };
    for (const auto& c : pages) {
        GameObject* page = flow->PageObject(c.page);
        ASSERT_TRUE(page) << PageName(c.page);
        // The search is limited to the page, since the other built pages have a node of the same
        // name.
        auto* fill = MobileSceneLookup::FindDeepExact(&page->transform(), "Progress Fill");
        ASSERT_TRUE(fill) << PageName(c.page);
        EXPECT_FLOAT_EQ(RectTransform::Of(fill->gameObject())->sizeDelta.x, c.step) << PageName(c.page);
        auto* header = MobileSceneLookup::FindDeepExact(&page->transform(), "Text Header");
        ASSERT_TRUE(header) << PageName(c.page);
        EXPECT_EQ(header->gameObject().GetComponent<ui::RichTextLabel>()->text, c.header);
    }
    // The designed Pairing Start page shows only the content built into it.
    auto& start = flow->PageObject(Page::PairingStart)->transform();
    // One child is left, so the flow must have put its own content in place of whatever the page
    // held.
    ASSERT_EQ(start.childCount(), 1);
    Transform* built = start.GetChild(0);
    EXPECT_EQ(built->gameObject().name(), MainMobileFlowController::RuntimePairingStartRootName);
    EXPECT_TRUE(built->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(RectTransform::Of(MobileSceneLookup::FindDeepExact(built, "Progress Fill")->gameObject())->sizeDelta.x, 86);
    EXPECT_EQ(MobileSceneLookup::FindDeepExact(built, "Text Header")->gameObject().GetComponent<ui::RichTextLabel>()->text,
              "Let's get you paired");
    ASSERT_TRUE(flow->deviceScan().pairingStartConnectBtn());
    // The bound button is the one inside the built content; a button elsewhere with the same name
    // would not react on this page.
    EXPECT_EQ(MobileSceneLookup::FindFirstButton(built, "btn - Button Connect Virel"),
              flow->deviceScan().pairingStartConnectBtn());
    // The failure copy is the same whatever the reason, also after it is applied again.
    auto* card = MobileSceneLookup::FindDeepExact(&flow->PageObject(Page::PairingFailed)->transform(), "Card Error");
    ASSERT_TRUE(card);
    auto* body = MobileSceneLookup::FindDeepExact(card, "Text Body")->gameObject().GetComponent<ui::RichTextLabel>();
    // Overwrites the text to show that applying the copy writes it again and does not rely on it
    // being unchanged.
    body->text = "changed";
    flow->ApplyPairingFailureCopy();
    EXPECT_EQ(body->text, MobileDeviceScan::PairingFailedBody);
    ASSERT_TRUE(flow->connectedDeviceNameInput());
    // The name field itself limits the input to six characters.
    EXPECT_EQ(flow->connectedDeviceNameInput()->characterLimit, 6);
    ASSERT_EQ(flow->currentPage(), Page::LogoStart);
    EXPECT_FALSE(flow->PageObject(Page::Welcome)->activeSelf()) << "a built page waits hidden for its turn";
}

// Gives one corner of a rect in the container's coordinates, so rects with different parents can
// be compared. Corner 0 is the bottom left and corner 1 the top left.
engine::Vector3 InContainer(RectTransform* container, RectTransform* rect, int corner) {
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return container->transform().InverseTransformPoint(corners[corner]);
}

TEST_F(MainMobileFlowTest, DeviceOverlayOpensUnderTheSelectorAndATapOutsideClosesIt) {
    auto* flow = Start({}, [](MainMobileFlowController& c) {
        auto* container = Under(c, "Container Mobile Home Screen");
        container->sizeDelta = {375, 700};
        auto* selector = Under(c, "btn - Button Device Selector");
        selector->gameObject().AddComponent<ui::Image>();
        selector->gameObject().AddComponent<ui::Button>();
        // Moves the selector away from its default place, so an overlay that merely kept its own
        // position would not line up with it by chance.
        selector->anchoredPosition.x += 60;
        Node("Icon keyboard_arrow_down", selector);
        Node("Home Card Before", container);
        auto* overlay = Node("Overlay Device Selection and Add", container, false);
        overlay->sizeDelta = {200, 100};
        // The dismiss layer has to take over this layer, which is checked below.
        overlay->gameObject().SetLayer(engine::UiLayer);
        test::ButtonNode("btn - Button Select Device", overlay);
    });
    ASSERT_TRUE(flow);
    flow->SetPage(Page::Home, true);
    auto* container = flow->homeContainerRect.Get();
    auto* overlay = flow->deviceOverlayRect().Get();
    auto* selector = RectTransform::Of(flow->deviceSelectorBtn->gameObject());
    auto* chevron = selector->transform().GetChild(0);
    ASSERT_TRUE(container && overlay);
    GameObject* layer = flow->deviceOverlayDismissLayer().Get();
    ASSERT_TRUE(layer) << "the layer exists from the binding on";
    EXPECT_EQ(layer->transform().parent(), &container->transform());
    EXPECT_EQ(layer->layer(), engine::UiLayer) << "on the overlay's layer";
    EXPECT_FALSE(layer->activeSelf());

    flow->deviceSelectorBtn->onClick.Raise();
    ASSERT_TRUE(overlay->gameObject().activeSelf());
    EXPECT_TRUE(layer->activeSelf());
    // Siblings are drawn in order, so the layer directly before the overlay covers the rest of the
    // container and takes touches there, while the overlay stays above it and can be used.
    EXPECT_EQ(layer->transform().GetSiblingIndex(), overlay->transform().GetSiblingIndex() - 1)
        << "directly under the overlay";
    // The arrow is turned half round while the overlay is open and goes back when it closes.
    EXPECT_NEAR(chevron->localRotation.eulerAngles().z, 180, 0.01);
    EXPECT_TRUE(overlay->gameObject().GetComponent<ui::LayoutElement>()->ignore) << "the column leaves it alone";
    // Left edges aligned, top 8 below the selector's bottom (both well inside the container).
    auto overlayTopLeft = InContainer(container, overlay, 1);
    EXPECT_NEAR(overlayTopLeft.x, InContainer(container, selector, 1).x, 0.01);
    EXPECT_NEAR(overlayTopLeft.y, InContainer(container, selector, 0).y - 8, 0.01);
    EXPECT_FLOAT_EQ(overlay->rect().width, 200);

    // Wider than the container allows: held at the viewport padding.
    flow->SetDeviceOverlayOpen(false);
    // At 372 of 375 units there is no room to line up with the selector. The overlay is moved left
    // until it meets the 8-unit padding at the container's left edge. It is closed first because
    // the place is worked out on opening.
    overlay->sizeDelta = {372, 100};
    flow->SetDeviceOverlayOpen(true);
    EXPECT_NEAR(InContainer(container, overlay, 1).x - container->rect().x, 8, 0.01);

    // The layer is a button over the area around the overlay, so a tap outside arrives as this
    // click and hides the overlay and the layer together.
    layer->GetComponent<ui::Button>()->onClick.Raise();
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    EXPECT_FALSE(layer->activeSelf());
    EXPECT_NEAR(chevron->localRotation.eulerAngles().z, 0, 0.01);
    flow->EnsureDeviceOverlayDismissLayer();
    int layers = 0;
    // Counts by name among the container's direct children, because a second layer would still
    // swallow touches after the first was hidden.
    for (int i = 0; i < container->transform().childCount(); ++i)
        layers += container->transform().GetChild(i)->gameObject().name() == "Overlay Device Selection Dismiss";
    EXPECT_EQ(layers, 1) << "a second pass reuses the layer";
}

TEST_F(MainMobileFlowTest, ScentLabIntensityButtonsTakeHomesLookAndShareTheirRow) {
    // Two separate sprites, compared by pointer, so the pressed picture cannot be mistaken for the
    // normal one.
    auto sprite = ui::Sprite::Create(std::make_shared<ui::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4));
    auto pressed = ui::Sprite::Create(std::make_shared<ui::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4));
    auto* flow = Start({}, [&](MainMobileFlowController& c) {
        // Home's buttons are the pattern. They have no disabled sprite, so the Scent Lab copies
        // must fall back to the normal one.
        auto* home = Under(c, "Mobile Screen Home Screen - with");
        for (const char* name : {"btn - Button Level 1 Scent Inten", "btn - Button Level 2 Scent Inten"}) {
            auto* b = test::ButtonNode(name, home);
            b->targetGraphic = b->gameObject().GetComponent<ui::Image>();
            b->image()->sprite = sprite;
            b->spriteState.pressedSprite = pressed;
            b->transition = ui::Selectable::Transition::SpriteSwap;
        }
        // The row holds two bare buttons with an old caption and an old level picture, plus a node
        // that is not a button and must not take a share of the width.
        auto* row = Node("Content Mobile Scent Levels Row", Under(c, "Content Mobile Scent Lab"));
        row->sizeDelta = {300, 40};
        for (const char* name : {"btn - Button Level 1 Scent Inten", "btn - Button Level 2 Scent Inten"}) {
            auto* b = test::ButtonNode(name, row);
            auto* rect = RectTransform::Of(b->gameObject());
            Node("Button Text Level", rect)->gameObject().AddComponent<ui::RichTextLabel>();
            Node("img - Level Bars", rect)->gameObject().AddComponent<ui::Image>();
        }
        Node("Row Caption", row);
    });
    ASSERT_TRUE(flow);
    auto* row = MobileSceneLookup::FindDeepExact(&flow->scentLabRoot->transform(), "Content Mobile Scent Levels Row");
    ASSERT_TRUE(row);
    // Both buttons are checked against the look of Home's buttons and against their place in the
    // row. The old children are hidden but remain, so the indices still hold.
    for (int i = 0; i < 2; ++i) {
        auto* b = row->GetChild(i)->gameObject().GetComponent<ui::Button>();
        EXPECT_EQ(b->transition, ui::Selectable::Transition::SpriteSwap) << i;
        EXPECT_EQ(b->spriteState.pressedSprite, pressed) << i;
        EXPECT_EQ(b->spriteState.disabledSprite, sprite) << "no disabled sprite: the template's own" << i;
        EXPECT_EQ(b->image()->sprite, sprite) << i;
        EXPECT_EQ(b->image()->color, engine::Color::white) << i;
        EXPECT_FALSE(row->GetChild(i)->GetChild(0)->gameObject().activeSelf()) << "legacy caption hidden " << i;
        EXPECT_FALSE(row->GetChild(i)->GetChild(1)->gameObject().activeSelf()) << "legacy level picture hidden " << i;
        auto* rect = RectTransform::Of(b->gameObject());
        // Two buttons and one gap of 8 fill the 300 units: 146 each, with centres at 73 and 73 +
        // 146 + 8 = 227.
        EXPECT_FLOAT_EQ(rect->sizeDelta.x, 146) << "(300 - 8) / 2";
        EXPECT_FLOAT_EQ(rect->sizeDelta.y, 40);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 73 + 154 * i);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -20);
    }
}

TEST_F(MainMobileFlowTest, TheSceneCameraClearsToTheFlowsBackground) {
    // The main camera is taken first, then the object named "Camera".
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged);
        engine::Camera* camera = nullptr;
        engine::Camera* other = nullptr;
        auto* flow = Start({}, [&](MainMobileFlowController&) {
            // The object named Camera exists in both rounds and is made before the tagged one, so
            // the tag has to decide and not the order of creation.
            auto* named = GameObject::Create("Camera");
            other = named->AddComponent<engine::Camera>();
            camera = other;
            if (tagged) {
                auto* main = GameObject::Create("Main Camera");
                main->SetTag(std::string(engine::MainCameraTag));
                camera = main->AddComponent<engine::Camera>();
            }
        });
        ASSERT_TRUE(flow);
        EXPECT_EQ(flow->windowChrome().sceneCamera(), camera);
        // The clear mode must change along with the colour, since a camera that clears to the
        // skybox does not show its background colour.
        EXPECT_EQ(camera->clearFlags, engine::Camera::ClearFlags::SolidColor);
        EXPECT_EQ(camera->backgroundColor, MainMobileFlowController::ConnectedPageBackgroundColor);
        if (tagged) {
            EXPECT_EQ(other->clearFlags, engine::Camera::ClearFlags::Skybox) << "the other camera is left alone";
        }
    }
}

TEST_F(MainMobileFlowTest, TheCanvasGetsTheFlowsScalerWhenAskedAndAnAppWideLoadingBlocker) {
    auto* flow = Start({}, [](MainMobileFlowController& c) {
        // The scaler is touched only on request. The mode value 7 lies beyond the last one and
        // must end up as Shrink, not as an invalid mode.
        c.overrideCanvasScalerAtRuntime = true;
        c.screenMatchMode = 7;  // out of range: the last mode
        c.matchWidthOrHeight = 0.25f;
    });
    ASSERT_TRUE(flow);
    const MobileWindowChrome& chrome = flow->windowChrome();
    ASSERT_TRUE(chrome.canvasScaler()) << "added to the canvas root when missing";
    // The scene had no scaler, so one was added; it has to be on the canvas root, whose size it
    // controls.
    const auto& scaler = *chrome.canvasScaler();
    GameObject* canvasRoot = chrome.canvasRoot();
    EXPECT_EQ(&scaler.gameObject(), canvasRoot);
    EXPECT_EQ(scaler.uiScaleMode, ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler.referenceResolution, engine::Vector2(375, 812));
    EXPECT_EQ(scaler.screenMatchMode, ui::CanvasScaler::ScreenMatchMode::Shrink);
    EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, 0.25f);

    // No blocker in the scene: one is made on the UI layer, stretched over the canvas and hidden.
    Transform* blocker = MobileSceneLookup::FindDeepExact(&canvasRoot->transform(), "Global Loading Blocker");
    ASSERT_TRUE(blocker);
    EXPECT_EQ(blocker->parent(), &canvasRoot->transform());
    EXPECT_EQ(blocker->gameObject().layer(), engine::UiLayer);
    // It is made ahead of time and kept hidden until something asks for it.
    EXPECT_FALSE(blocker->gameObject().activeSelf());
    EXPECT_TRUE(blocker->gameObject().GetComponent<session::AppLoadingBlocker>());
    EXPECT_EQ(RectTransform::Of(blocker->gameObject())->anchorMax, engine::Vector2(1, 1));
    Transform* caption = MobileSceneLookup::FindDeepExact(blocker, "Loading Text");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->gameObject().layer(), engine::UiLayer);
    const auto* label = caption->gameObject().GetComponent<ui::RichTextLabel>();
    EXPECT_EQ(label->text, "Loading Data");
    // The caption must not catch touches; stopping them is the job of the blocker's own surface.
    EXPECT_FALSE(label->raycastTarget);
}

// The scene's own blocker keeps its designed look and copy; it is only moved under the canvas.
TEST_F(MainMobileFlowTest, TheScenesLoadingBlockerIsKeptAsDesignedUnderTheCanvas) {
    // An unusual colour, so an overwritten design would be noticed.
    const engine::Color designed(0.2f, 0.1f, 0.3f, 0.9f);
    auto* flow = Start({}, [&](MainMobileFlowController&) {
        // Starts at the scene root, outside the canvas, so the change of parent below can only
        // come from the flow.
        auto* blocker = Node("Scene Loading Overlay", nullptr);
        blocker->gameObject().AddComponent<ui::Image>()->color = designed;
        Node("Loading Text", blocker)->gameObject().AddComponent<ui::RichTextLabel>()->text = "Waking";
        blocker->gameObject().AddComponent<session::AppLoadingBlocker>();
    });
    ASSERT_TRUE(flow);
    GameObject* canvasRoot = flow->windowChrome().canvasRoot();
    ASSERT_TRUE(canvasRoot);
    // Looks at inactive objects too, since a second blocker made by the flow would be hidden and
    // easy to miss.
    const auto blockers = engine::FindObjectsOfType<session::AppLoadingBlocker>(true);
    ASSERT_EQ(blockers.size(), 1u) << "none made beside the scene's";
    GameObject& blocker = blockers[0]->gameObject();
    EXPECT_EQ(blocker.transform().parent(), &canvasRoot->transform());
    EXPECT_EQ(blocker.GetComponent<ui::Image>()->color, designed);
    // The surface takes the touches while the label lets them through, and the designed text stays
    // as it was.
    EXPECT_TRUE(blocker.GetComponent<ui::Image>()->raycastTarget);
    const auto* label = MobileSceneLookup::FindDeepExact(&blocker.transform(), "Loading Text")
                            ->gameObject()
                            .GetComponent<ui::RichTextLabel>();
    EXPECT_EQ(label->text, "Waking");
    EXPECT_FALSE(label->raycastTarget);
    EXPECT_EQ(MobileSceneLookup::FindDeepExact(&canvasRoot->transform(), "Global Loading Blocker"), nullptr);
}

TEST_F(MainMobileFlowTest, TheDetectedDevicesHeadingIsFoundByItsCopy) {
    auto* page = Node("Page", nullptr);
    auto label = [&](const char* name, const char* text, bool active = true) {
        auto* l = Node(name, page, active)->gameObject().AddComponent<ui::RichTextLabel>();
        l->text = text;
        return l;
    };
    // The labels before the real heading are near misses: empty, blank, in lower case, and with
    // the words the other way round. Accepting any of them would return a wrong label.
    label("Empty", "");
    label("Blank", "   ");
    label("Lower case", "detected devices (2)");
    label("Other copy", "Devices Detected");
    auto* heading = label("Hidden heading", "   Detected Devices (5)", false);
    label("Second heading", "Detected Devices");
    EXPECT_EQ(MainMobileFlowController::FindDetectedDevicesHeading(&page->transform()), heading)
        << "the first match in hierarchy order, inactive included, leading spaces ignored";
    EXPECT_EQ(MainMobileFlowController::FindDetectedDevicesHeading(nullptr), nullptr);
    // The text is read anew at each call, so once the first heading is empty the next match is
    // found.
    heading->text = "";
    EXPECT_EQ(MainMobileFlowController::FindDetectedDevicesHeading(&page->transform())->gameObject().name(),
              "Second heading");
}

TEST_F(MainMobileFlowTest, BindingTakesTheDeviceLabelsThePairingStartContentAndTheFirmwareBars) {
    auto* flow = Start({.allPages = true}, [](MainMobileFlowController& c) {
        auto* home = Under(c, "Mobile Screen Home Screen - with");
        // Curr stands first in the hierarchy but Devi comes first in the result, so the order
        // follows the list of names. The third node merely begins with one of the names and is
        // left out.
        Node("Button Text Curr", home)->gameObject().AddComponent<ui::RichTextLabel>();
        Node("Button Text Devi", home, false)->gameObject().AddComponent<ui::RichTextLabel>();
        Node("Button Text Device", home)->gameObject().AddComponent<ui::RichTextLabel>();
        auto* start = Under(c, "Mobile Screen Pairing Start");
        // Both contents have a connect button of the same name, and the designed one stands first.
        // The flow has to show the run-time content and bind the button in it, or the visible
        // button would do nothing.
        test::ButtonNode("btn - Button Connect Virel", Node("Designed Content", start));
        test::ButtonNode("btn - Button Connect Virel", Node("Runtime Figma Pairing Start", start, false));
        auto* download = Under(c, "Mobile Screen Update Download");
        // Only the download page gets a bar, which shows that a missing bar on the Updating page
        // is left null and not replaced by this one.
        Node("Loading Fill", Node("Progress Bar", download));
        Node("Text Progress", download)->gameObject().AddComponent<ui::RichTextLabel>();
    });
    ASSERT_TRUE(flow);
    ASSERT_EQ(flow->connectedLabels.size(), 2u) << "exact names only, inactive ones included";
    EXPECT_EQ(flow->connectedLabels[0]->gameObject().name(), "Button Text Devi") << "in the order of the names";
    for (auto& label : flow->connectedLabels) EXPECT_EQ(label->alignment, ui::TextAlignment::Left);

    auto& start = flow->PageObject(Page::PairingStart)->transform();
    EXPECT_FALSE(start.GetChild(0)->gameObject().activeSelf()) << "the designed content is hidden";
    EXPECT_TRUE(start.GetChild(1)->gameObject().activeSelf());
    ASSERT_TRUE(flow->deviceScan().pairingStartConnectBtn());
    // Compares the parent, because the name is the same for both buttons.
    EXPECT_EQ(flow->deviceScan().pairingStartConnectBtn()->transform().parent(), start.GetChild(1));

    const auto& firmware = flow->onboardingFirmware();
    ASSERT_TRUE(firmware.mobileDownloadProgressFill() && firmware.mobileDownloadProgressText());
    EXPECT_EQ(firmware.mobileDownloadProgressFill()->gameObject().name(), "Loading Fill");
    EXPECT_FALSE(firmware.mobileUpdateProgressFill()) << "the Updating page has no bar";
}

TEST_F(MainMobileFlowTest, SceneSpritesComeFromTheFirstNodeOfEachName) {
    auto texture = std::make_shared<ui::Texture2D>(4, 4);
    // Makes sprites that differ in name, since the name is what marks a placeholder.
    auto make = [&](std::string name) {
        auto sprite = ui::Sprite::Create(texture, engine::Rect(0, 0, 4, 4));
        sprite->name = std::move(name);
        return sprite;
    };
    auto later = make("chevron b");
    auto* flow = Start({}, [&](MainMobileFlowController& c) {
        auto* home = Under(c, "Mobile Screen Home Screen - with");
        // Matches the fragment and stands before the real node. It has no image, so it uses up the
        // search for this name without giving a sprite.
        Node("Icon Sample bare", home);  // first match, without an image
        Node("Icon Sample", home)->gameObject().AddComponent<ui::Image>()->sprite = later;
        Node("Icon Chevron Next", home)->gameObject().AddComponent<ui::Image>()->sprite = later;
    });
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->ResolveSceneSprite({"Icon Sample"}), nullptr) << "a later node of the same name is not tried";
    EXPECT_EQ(flow->ResolveChevronForwardSprite(), later) << "the next name is";
    // A configured sprite with the placeholder's name does not count as configured, so the scene
    // is searched as before. Any other configured sprite goes before what the scene offers.
    flow->mobileChevronForwardSprite = make("missing_image_texture_128px");
    EXPECT_EQ(flow->ResolveChevronForwardSprite(), later) << "the placeholder counts as no sprite";
    auto configured = make("chevron");
    flow->mobileChevronForwardSprite = configured;
    EXPECT_EQ(flow->ResolveChevronForwardSprite(), configured);
    // The first name is found but has no picture, so the search goes on to the second name, which
    // is matched in full.
    EXPECT_EQ(flow->ResolveSceneSpriteExact({"Icon Sample bare", "Icon Sample"}), later) << "exact names";
}

}  // namespace
}  // namespace virel::mobile
