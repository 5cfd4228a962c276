// Home as drawn at 1920x1080 on the simulated device, against golden frames: the home menu, the
// device overlay, the Scent Lab and Browse Games tabs, the cassette modal and the Preferences page
// (its top, Connectivity, App Preferences and Send Feedback).
// Regenerate after a deliberate layout change: VIREL_WRITE_DESKTOP_GOLDENS=1 desktop_tests
// --gtest_filter='DesktopHomeGoldenTest.*', then look at every PNG before committing it.
#include <gtest/gtest.h>

#include "platform/engine/WallClock.h"
#include "desktop/preferences/DesktopPreferencesController.h"
#include "tests/desktop/home/DesktopHomeFixture.h"

namespace virel::desktop::testing {
namespace {

class DesktopHomeGoldenTest : public DesktopHomeTest {
protected:
    // After the colour fades and the cards settled.
    void Expect(const std::string& golden) { ExpectScreenMatchesGolden(golden, 0.5); }
};

TEST_F(DesktopHomeGoldenTest, HomeItsTabsAndOverlaysMatchTheirGoldens) {
    // The last-connected time shows on the Preferences page.
    engine::WallClock::SetLocalOffset(engine::TimeSpan());
    engine::WallClock::SetFixedUtc(engine::DateTime(2026, 3, 10, 9, 0, 0, engine::DateTimeKind::Utc));
    OpenHome();
    Run(1);  // the battery and the cartridge read
    Expect("MainDesktopHome");
    home->ToggleDeviceSelectionOverlay();
    Expect("MainDesktopHomeDeviceOverlay");
    home->HideDeviceSelectionOverlay();
    home->ShowCassetteModal();
    Expect("MainDesktopHomeCassetteModal");
    home->HideModals();
    Press(tabs->scentLabButton.Get());
    Expect("MainDesktopHomeScentLab");
    tabs->SelectTab(TabId::BrowseGames);
    Expect("MainDesktopHomeBrowseGames");
    Press(tabs->preferencesButton.Get());
    Expect("MainDesktopHomePreferences");
}

TEST_F(DesktopHomeGoldenTest, PreferencesConnectivityAppPreferencesAndSendFeedbackMatchTheirGoldens) {
    engine::WallClock::SetLocalOffset(engine::TimeSpan());
    engine::WallClock::SetFixedUtc(engine::DateTime(2026, 3, 10, 9, 0, 0, engine::DateTimeKind::Utc));
    OpenHome();
    Run(1);
    Press(tabs->preferencesButton.Get());
    DesktopPreferencesController* page = tabs->Preferences();
    ASSERT_NE(page, nullptr);
    page->ShowConnectivitySection();
    Expect("MainDesktopPreferencesConnectivity");
    Press(page->tabShell().AppPreferencesTabButton().Get());
    page->ShowAppPreferencesTop();
    Expect("MainDesktopPreferencesAppPreferences");
    page->ShowFeedbackSection();
    Expect("MainDesktopPreferencesSendFeedback");
}

}  // namespace
}  // namespace virel::desktop::testing
