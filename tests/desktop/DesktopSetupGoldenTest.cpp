// The designed pages as drawn at 1920x1080, against golden frames, on a Windows player pairing over
// the simulated native BLE library.
// Regenerate after a deliberate layout change: VIREL_WRITE_DESKTOP_GOLDENS=1 desktop_tests
// --gtest_filter='DesktopGoldenTest.*', then look at every PNG before committing it.
#include <gtest/gtest.h>

#include "desktop/setup/OnboardingDfuController.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "tests/desktop/DesktopSetupFixture.h"

namespace virel::desktop::testing {
namespace {

class DesktopGoldenTest : public DesktopSetupTest {
protected:
    DesktopGoldenTest() { bootPlatform = engine::RuntimePlatform::WindowsPlayer; }
    void OpenDesktopScene() {
        StartSession(sim::DefaultDeviceDescription());
        LoadDesktop();
    }
    // After the colour fades settled.
    void Expect(const std::string& golden) { ExpectScreenMatchesGolden(golden, 0.3); }
};

TEST_F(DesktopGoldenTest, ThePagesOfTheFirstRunMatchTheirGoldens) {
    OpenDesktopScene();
    Expect("MainDesktopBase");
    OpenList();
    Run(0.5);
    Expect("MainDesktopConnecting");
    flow->HandleDetectedDeviceSelected(0);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPageState == State::Personalize; }, 10));
    ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 10));
    Expect("MainDesktopPersonalize");
    flow->HandleOnwardClicked();
    flow->skipFirmwareCheck = true;
    flow->HandleGrantPermissionsClicked();
    Expect("MainDesktopPermissions");
    flow->HandleNotificationsDenied();
    Expect("MainDesktopAlmostThere");
}

// The assembly guide's first slide, opened from the setup screen's link, and its recommendations.
TEST_F(DesktopGoldenTest, TheFirstGuideSlideMatchesItsGolden) {
    OpenDesktopScene();
    Tap(flow->ScreenParts().assemblyGuideButton->gameObject());
    ASSERT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    Expect("MainDesktopAssemblyGuideSlide0");
    for (int i = 0; i < 14; ++i) Tap(Guide().assemblyPaginationForwardButton->gameObject());
    ASSERT_EQ(flow->currentPageState, State::AssemblyRecommendations);
    Expect("MainDesktopAssemblyGuideRecommendations");
}

// The firmware pages: the offer, the install at 60 % and the restart page.
TEST_F(DesktopGoldenTest, TheFirmwarePagesMatchTheirGoldens) {
    OpenDesktopScene();
    PairFirstRow();
    ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 10));
    ASSERT_TRUE(flow->OpenFirmwareUpdateFromPreferences());
    flow->returnToPreferencesAfterFirmwareUpdate = false;
    Expect("MainDesktopFirmwareOffer");
    flow->SetPageState(State::FirmwareUpdating, true);
    flow->onboardingDfuController->SetUpdateProgress(0.6f);
    Expect("MainDesktopFirmwareInstalling");
    flow->NotifyFirmwareRestartExpected("3.5.0");
    flow->BeginFirmwareRestartWait();
    Expect("MainDesktopFirmwareRestarting");
}

// The calibration's two pages: before the test scent, and the levels with level 2 picked.
TEST_F(DesktopGoldenTest, TheCalibrationPagesMatchTheirGoldens) {
    OpenDesktopScene();
    engine::GameObject::Create("Odor Catalog")->AddComponent<session::OdorCatalogDatabase>();
    PairFirstRow();
    ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 10));
    ASSERT_TRUE(RunUntil([] { return Flow::IsConnectedDeviceReady(); }, 30));
    flow->HandleFinalCalibrate();
    Expect("MainDesktopCalibrationPositioning");
    flow->HandleDesktopCalibrationFlowerPlayClicked();
    ASSERT_TRUE(RunUntil([&] { return flow->CalibrationPages().PreviewComplete(); }, 5));
    flow->HandleDesktopCalibrationPositioningProceedClicked();
    ASSERT_TRUE(RunUntil([&] { return !flow->IsDesktopCalibrationIntensityPreviewBlocked(); }, 5));
    flow->HandleDesktopCalibrationIntensityLevelClicked(2);
    ASSERT_TRUE(RunUntil([&] { return !flow->IsDesktopCalibrationIntensityPreviewBlocked(); }, 5));
    Expect("MainDesktopCalibrationIntensity");
}

}  // namespace
}  // namespace virel::desktop::testing
