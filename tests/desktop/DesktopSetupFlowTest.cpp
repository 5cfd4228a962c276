// The setup flow's page machine and binding on the designed scene, with the simulated device in
// range over the real link.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/graphics/Image.h"
#include "session/supervisor/VirelOnboardingFlows.h"
#include "tests/desktop/DesktopSetupFixture.h"

namespace virel::desktop::testing {
namespace {

using services::testing::Sent;

TEST_F(DesktopSetupTest, AForcedReentryLogsAndRepaintsButRecordsTheStepOnce) {
    OpenScene();
    OpenList();
    // The page is already Connecting, so the unforced call must do nothing; the missing
    // force=False line below proves it. The forced call runs the entry again.
    flow->SetPageState(State::Connecting, false);
    flow->SetPageState(State::Connecting, true);
    Step();
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] State change: Connecting -> Connecting (force=True)"));
    EXPECT_FALSE(Logged("State change: Connecting -> Connecting (force=False)"));
    int connecting = 0;
    // Other flows and steps may share this event name, so only the desktop connecting step is
    // counted.
    for (const auto& p : Sent("vad_onboarding_step_viewed"))
        if (p["flow"] == "desktop" && p["step"] == "connecting") ++connecting;
    EXPECT_EQ(connecting, 1);
    // The forced entry started a new scan of the same device: listed once.
    ASSERT_TRUE(RunUntil([&] { return !flow->discoveredBleDevices.empty(); }, 5));
    // Gives the new scan a second to report the device again, so that a duplicate row would have
    // time to show up.
    Run(1);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Virel-7F3A"}));
    // Devices are told apart by name and id joined with a bar, so the same device found by two
    // scans gives one key.
    EXPECT_EQ(*flow->discoveredBleDeviceKeys.begin(), "Virel-7F3A|C8:4B:10:7F:3A:01");
}

TEST_F(DesktopSetupTest, TheProgressBarStepsThroughFifths) {
    OpenScene();
    // Several pages share a fifth: NoNetwork and FirmwareRestarting both stand at 0.8, while
    // Failure and the assembly video fall back to 0.2. A new page needs its own place in this
    // mapping.
    const std::pair<State, float> cases[] = {
        {State::Base, 0.2f},         {State::Personalize, 0.4f},   {State::Permissions, 0.6f},
        {State::NoNetwork, 0.8f},    {State::FirmwareRestarting, 0.8f}, {State::Failure, 0.2f},
        {State::AssemblyVideoTutorial, 0.2f}, {State::CalibrationIntensity, 1.0f}};
    for (auto [state, value] : cases) {
        flow->SetPageState(state, true);
        EXPECT_FLOAT_EQ(flow->ScreenParts().onboardingProgressSlider->value(), value) << Flow::StateName(state);
    }
}

TEST_F(DesktopSetupTest, TheOnboardingFlagsFollowTheShownPageAndTheRun) {
    using session::VirelOnboardingFlows;
    // Asked before the scene loads, so the static query has to cope with no flow existing and
    // answer false.
    EXPECT_FALSE(Flow::SuppressGlobalAppLoadingForDesktopOnboarding());  // no instance yet
    OpenScene();
    // Asked through the session's own class and not through Flow, which shows that the flow's
    // answer reaches the shared code.
    EXPECT_TRUE(VirelOnboardingFlows::SuppressGlobalAppLoadingForDesktopOnboarding());
    EXPECT_FALSE(VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding());  // Base
    flow->SetPageState(State::Permissions, true);
    EXPECT_TRUE(VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding());
    for (State off : {State::Failure, State::AssemblyVideoTutorial, State::CalibrationPositioning}) {
        flow->SetPageState(off, true);
        EXPECT_FALSE(Flow::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding()) << Flow::StateName(off);
    }
    // Back to a page that does suppress, so the run mode is the only thing that can turn the
    // answer to false.
    flow->SetPageState(State::Permissions, true);
    flow->runtimeMode = Flow::SetupRuntimeMode::ReconnectFallback;
    EXPECT_FALSE(Flow::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding());
    // The mode is restored before the preference is set, and the preference is deleted before the
    // object is switched off, so each check has a single cause.
    flow->runtimeMode = Flow::SetupRuntimeMode::FirstRun;
    storage::Prefs::SetInt(Flow::DesktopOnboardingCompletePrefKey, 1);
    EXPECT_FALSE(Flow::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding());
    storage::Prefs::DeleteKey(Flow::DesktopOnboardingCompletePrefKey);
    flow->gameObject().SetActive(false);
    EXPECT_FALSE(Flow::SuppressGlobalAppLoadingForDesktopOnboarding());
    EXPECT_FALSE(Flow::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding());
}

TEST_F(DesktopSetupTest, TheFailsafeRunsThirtySecondsAfterAPickAndNeverWhileBrowsing) {
    OpenScene();
    OpenList();
    // Longer than the 30-second failsafe, so a timer wrongly started by browsing would already
    // have fired.
    Run(45);
    EXPECT_EQ(flow->currentPageState, State::Connecting);
    // A pick arms it (the pick's own connect is left to the link): at max(20, 30) seconds.
    flow->StartConnectTimeout();
    // 29.9 seconds is still within the limit and 30.1 is past it, which pins the limit to 30
    // seconds.
    Run(29.9);
    EXPECT_EQ(flow->currentPageState, State::Connecting);
    Run(0.2);
    EXPECT_EQ(flow->currentPageState, State::Failure);
    EXPECT_EQ(flow->bleConnectionFailureReason, "ForegroundConnectFailsafeTimeout");
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] BLE foreground connection failsafe expired after 30s."));
    EXPECT_EQ(flow->ScreenParts().mainTitleText->text, "We couldn't connect to your Virel");
}

TEST_F(DesktopSetupTest, FourDevicesCountInTheHeadingAndCancelDuringAPickKeepsThem) {
    StartSession(sim::DefaultDeviceDescription());
    // Three more devices with distinct names and ids join the default one, which makes the four in
    // the heading.
    for (int i = 1; i <= 3; ++i) AddDevice("Virel-000" + std::to_string(i), "C8:4B:10:00:00:0" + std::to_string(i));
    LoadDesktop();
    OpenList(4);
    Step();
    EXPECT_EQ(flow->DetectedDeviceList().Heading()->text, "Detected Devices (4)");
    EXPECT_EQ(RowNames().size(), 4u);
    EXPECT_TRUE(flow->DetectedDeviceList().Root()->gameObject().activeInHierarchy());

    // Holds the attempt open, so the cancel below reliably lands in the middle of it.
    device->SetConnectNeverCompletes(true);
    flow->HandleDetectedDeviceSelected(0);
    Step();
    EXPECT_TRUE(flow->manualBleConnectInProgress);
    EXPECT_EQ(flow->ConnectingPages().Refs().connectingStatusTitleText->text, "Pairing with your Virel...");
    flow->HandleCancelClicked();
    EXPECT_EQ(flow->currentPageState, State::Connecting);
    // Cancel undoes the pick, not the search: the index returns to -1 and scanning resumes, with
    // the page and the four rows kept.
    EXPECT_EQ(flow->selectedDetectedDeviceIndex, -1);
    EXPECT_FALSE(flow->manualBleConnectInProgress);
    EXPECT_TRUE(flow->manualBleScanActive);
    EXPECT_EQ(RowNames().size(), 4u);
    EXPECT_TRUE(Logged("Canceled the selected-device connection attempt and resumed device scanning."));
}

TEST_F(DesktopSetupTest, APickConnectsCompletesTheOnboardingAndOpensPersonalize) {
    OpenScene();
    PairFirstRow();
    // Connecting already marks onboarding complete, before the name, permission and firmware pages
    // have been passed.
    EXPECT_EQ(storage::Prefs::GetInt(Flow::DesktopOnboardingCompletePrefKey), 1);
    EXPECT_TRUE(flow->ScreenParts().actionsPrimaryInput->activeInHierarchy());
    EXPECT_FALSE(flow->ConnectingPages().Refs().connectingCard->activeSelf());
}

TEST_F(DesktopSetupTest, PickingAnotherDeviceDisconnectsTheFirstThenConnectsThePickedOne) {
    // Adding a device from Home after the first pick: the connected one is not offered.
    PairThenOfferTheOther();
    // An ASSERT that fails in the helper returns only from the helper, so the test has to stop
    // itself here. Going on would pick a row that may not exist.
    if (HasFatalFailure()) return;
    // Row 0 is the second device, as the connected one is left out of the list. The switching flag
    // must be up when the call returns, before any frame runs.
    flow->HandleDetectedDeviceSelected(0);
    EXPECT_TRUE(flow->switchingDesktopDeviceBeforeConnect);
    ASSERT_TRUE(RunUntil([&] { return link->isConnected && link->GetActiveDeviceId() == "C8:4B:10:00:00:02"; }, 5));
    EXPECT_TRUE(Logged("Disconnect requested. reason=ManualDisconnect"));
    // The old link has to end by a proper disconnect. Reaching the new device only after a
    // settling timeout would satisfy the wait above but fail here.
    EXPECT_FALSE(Logged("Timed out settling the current connection attempt"));
    EXPECT_FALSE(flow->switchingDesktopDeviceBeforeConnect);
    // The reconnect run validates the new device, then opens Home.
    ASSERT_TRUE(RunUntil([&] { return flow->ScreenParts().homeScreenRoot->activeSelf(); }, 30));
}

TEST_F(DesktopSetupTest, ALinkThatReplacesTheOldOneIsHeardBeforeTheNextFrame) {
    OpenScene();
    OpenList();
    // Destroyed immediately, so the old link is gone before its replacement is created.
    engine::DestroyImmediate(&link->gameObject());
    CreateLink();
    // No frame runs between creating the link and this event, so the prompt appears only if the
    // flow subscribed during the creation. A subscription made in a per-frame update would miss
    // it.
    link->OnBLEAvailabilityUnavailable.Raise("PoweredOff");
    EXPECT_EQ(flow->currentModalState, Flow::DesktopSetupModal::BluetoothPrompt);
}

// Binding on a small screen built by hand: what the designed scene would hide.
class DesktopBindingTest : public ::virel::testing::EngineTest {
protected:
    // Builds an object path below root and returns its last object. Existing segments are reused,
    // so two paths that begin alike share their parents. With a null root the first segment
    // becomes a new top-level object.
    static engine::GameObject* Make(const std::string& path, engine::Transform* root) {
        engine::Transform* parent = root;
        engine::GameObject* go = nullptr;
        size_t start = 0;
        // For "A/B" the first round takes positions 0 to 1 and continues at 2; the second ends at
        // the path's length, 3, and sets start to 4, which stops the loop. An empty path still
        // runs once, with an empty name.
        while (start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            engine::Transform* found = parent ? parent->Find(name) : nullptr;
            go = found ? &found->gameObject() : engine::GameObject::Create(name, parent);
            if (!go->GetComponent<ui::RectTransform>()) go->AddComponent<ui::RectTransform>();
            parent = &go->transform();
            start = end + 1;
        }
        return go;
    }
    // Adds an image and a button on each call, even if the object already exists, so it is meant
    // to be called once per path.
    static ui::Button* MakeButton(const std::string& path, engine::Transform* root, engine::Color color) {
        engine::GameObject* go = Make(path, root);
        go->AddComponent<ui::Image>()->color = color;
        return go->AddComponent<ui::Button>();
    }
};

TEST_F(DesktopBindingTest, AMovedConnectButtonIsFoundByNameAForeignOneIsReplacedAndWiringNeverDoubles) {
    auto* root = engine::GameObject::Create("Desktop Screen Set Up - Plexo St");
    ui::Button* first = MakeButton("Container Primary/Content Primary/btn - Primary Connect Virel", &root->transform(),
                                   engine::Color::white);
    auto* flow = root->AddComponent<Flow>();
    ASSERT_EQ(flow->ScreenParts().connectButton.Get(), first);
    // The bound button leaves the screen; one of the same name lies elsewhere below it.
    first->transform().SetParent(&engine::GameObject::Create("Elsewhere")->transform());
    ui::Button* moved = MakeButton("Container Primary/Moved/btn - Primary Connect Virel", &root->transform(),
                                   engine::Color::white);
    // Switching the object off and on makes the flow bind again. The moved button lies on another
    // path, so it can be found only by its name.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(flow->ScreenParts().connectButton.Get(), moved);
    flow->WireButtons();
    flow->WireButtons();
    // Binding and two further wiring calls must leave one listener. With more, a single click
    // would run the handler several times.
    EXPECT_EQ(moved->onClick.Count(), 1u);
}

TEST_F(DesktopBindingTest, ACalibrationObjectTheSceneLacksIsLoggedOnceAndTheOthersStillBind) {
    // Capturing starts before the flow is added, because adding it to an active object already
    // binds and logs.
    engine::ScopedLogCapture log;
    auto* canvas = engine::GameObject::Create("Canvas");
    ui::Button* exit = MakeButton("Desktop Calibration Flow/Page Calibration Positioning/btn - Calibration Exit",
                                  &canvas->transform(), engine::Color::white);
    engine::GameObject* setup = Make("Desktop Screen Set Up - Plexo St", &canvas->transform());
    auto* flow = setup->AddComponent<Flow>();
    // Two more passes on top of the first binding: the missing page is still missing each time but
    // may be logged only once.
    flow->CacheReferences();
    flow->CacheReferences();
    EXPECT_EQ(flow->CalibrationPages().Refs().positioningExitButton.Get(), exit);
    EXPECT_EQ(log->CountContaining("Calibration object not found: 'Page Calibration Intensity'"), 1u);
    EXPECT_EQ(log->CountContaining("Calibration object not found: 'Page Calibration Positioning/btn - Calibration Exit'"),
              0u);
}

TEST_F(DesktopBindingTest, ScreenObjectsTheSceneLacksAreLoggedOnceAndTheOthersStillBind) {
    engine::ScopedLogCapture log;
    auto* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject* home = Make("Desktop Screen Home Screen - Ple", &canvas->transform());
    engine::GameObject* setup = Make("Desktop Screen Set Up - Plexo St", &canvas->transform());
    // Two objects the scene gave no button.
    Make("Container Modal 1 Button/Container Actions/Button Primary Turn BLE On", &setup->transform());
    Make("Container Primary/Content Primary/Content Body/Actions Secondary/Link Secondary Assembly",
         &setup->transform());
    auto* flow = setup->AddComponent<Flow>();
    flow->CacheReferences();
    flow->CacheReferences();
    EXPECT_EQ(flow->ScreenParts().homeScreenRoot.Get(), home);
    // The scene gave these two objects no button, so a bound reference here means the flow added
    // one itself.
    EXPECT_TRUE(flow->ScreenParts().assemblyGuideButton);
    EXPECT_TRUE(flow->ConnectingPages().Refs().turnBluetoothOnButton);
    EXPECT_TRUE(log->Contains("Could not find Connect Virel button."));
    const struct {
        const char* line;
        size_t count;
    } lines[] = {
        {"Setup screen object not found: 'Desktop Screen Set Up 16 Almost '.", 1},
        {"Setup screen object not found: 'Overlay Backdrop'.", 1},
        {"Connecting page object not found: 'Container Primary/Content Secondary/Content Primary'.", 1},
        {"not found: 'Desktop Screen Home Screen - Ple'.", 0},
        {"not found: 'Container Modal 1 Button'.", 0},
        {"not found: 'Container Primary'.", 0},
        // Nothing is looked for on a final screen that is missing; the Connect button has its own warning.
        {"btn - Button Calibrate", 0},
        {"not found: 'Container Primary/Content Primary/btn - Primary Connect Virel'.", 0},
    };
    // Matching is by substring, so the entries with count 0 that omit the start of the message
    // rule out such a line from any of the pages.
    for (const auto& l : lines) EXPECT_EQ(log->CountContaining(l.line), l.count) << l.line;
}

TEST_F(DesktopBindingTest, PressColoursLightenDarkButtonsAndDarkenLightOnes) {
    auto* root = engine::GameObject::Create("Root");
    const struct {
        engine::Color base;
        // The same steps run in opposite directions: white goes from 1 down to 0.95 and 0.86,
        // black from 0 up to 0.05 and 0.14.
        float highlighted, pressed;
    } cases[] = {{engine::Color::white, 0.95f, 0.86f}, {{0, 0, 0, 1}, 0.05f, 0.14f}};
    for (const auto& c : cases) {
        ui::Button* button = MakeButton("B", &root->transform(), c.base);
        Flow::ApplyRuntimeButtonFeedback(button);
        EXPECT_NEAR(button->colors.highlightedColor.r, c.highlighted, 1e-5);
        EXPECT_NEAR(button->colors.pressedColor.g, c.pressed, 1e-5);
        EXPECT_NEAR(button->colors.disabledColor.a, 128 / 255.0f, 1e-5);  // the button's own disabled alpha kept
        EXPECT_NEAR(button->colors.fadeDuration, 0.08f, 1e-5);
        // Removed at once, so the next round's "B" is a new object and not this one found again
        // with its old image and button.
        engine::DestroyImmediate(&button->gameObject());
    }
}

TEST_F(DesktopBindingTest, TheNameLimitIsOneToSixAndALongerTextIsCutSilently) {
    auto* root = engine::GameObject::Create("Desktop Screen Set Up - Plexo St");
    engine::GameObject* field = Make("Container Primary/Content Primary/Actions Primary Input/fld - Name Device",
                                     &root->transform());
    auto* input = field->AddComponent<ui::InputField>();
    // Eight characters are in the field before the flow exists, so the cut to six has to come from
    // the flow's own binding.
    input->SetTextWithoutNotify("ABCDEFGH");
    int notified = 0;
    input->onValueChanged.Add([&](const std::string&) { ++notified; });
    auto* flow = root->AddComponent<Flow>();
    EXPECT_EQ(input->characterLimit, 6);
    EXPECT_EQ(input->text(), "ABCDEF");
    EXPECT_EQ(notified, 0);
    // The setting is held between 1 and 6: 0 becomes 1, 9 becomes 6, and 1 and 4 stay as they are.
    for (auto [setting, limit] : {std::pair{0, 1}, {1, 1}, {9, 6}, {4, 4}}) {
        flow->deviceNameMaxLength = setting;
        flow->ApplyDeviceNameInputConstraints();
        EXPECT_EQ(input->characterLimit, limit) << setting;
    }
    // The first limit of 1 cut the text to "A". Raising the limit later does not bring back what
    // was cut.
    EXPECT_EQ(input->text(), "A");
}

}  // namespace
}  // namespace virel::desktop::testing
