// The firmware section of Device Settings without a device: the banner per check result, the
// details card opened by a tap, and the update notice with its notes and install button.
#include <gtest/gtest.h>

#include <string>

#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "tests/services/support/AssetRoot.h"
#include "tests/support/EngineTest.h"

namespace virel::mobile {
namespace {

using View = MainMobileFlowController::MobilePreferencesRuntimeView;
using session::VirelFirmwareCheckResult;
using session::VirelFirmwareCheckStatus;

// Sample values chosen to exercise the formatting: 1,572,864 bytes divided by 1,048,576 is exactly
// 1.5, shown as "1.5 MB". The time is half an hour before midnight UTC, so a conversion to a zone
// ahead of UTC would turn the expected "Mar 5, 2026" into Mar 6. The body has a heading and five
// bullets; the bullets alone make up the "more changes" counts the tests expect.
session::VirelFirmwareReleaseMetadata FiveNoteRelease() {
    session::VirelFirmwareReleaseMetadata release;
    release.version = "1.2.3";
    release.assetName = "VIREL_Firmware_1.2.3.bin";
    release.assetSizeBytes = 1'572'864;
    release.publishedAt = "2026-03-05T23:30:00Z";
    release.body = "## v1.2.3\n- one\n- two\n- three\n- four\n- five";
    return release;
}

class MobileFirmwareSectionTest : public testing::EngineTest {
protected:
    void SetUp() override {
        testing::EngineTest::SetUp();
        engine::Screen::SetSize(375, 812);
        // The configuration assets are written before the scene loads and the flow is attached, so
        // a read during start-up finds these versions.
        assets_.Write("VirelAppUpdateConfig", "{}");
        assets_.Write("VirelFeedbackBackendConfig", "");
        test::LoadScene();
        flow = test::AttachFlow();
        ASSERT_NE(flow, nullptr);
        flow->SetPage(Page::DeviceSettings, true);
        for (int i = 0; i < 2; ++i) engine::Engine::Step(1.0 / 60);
        // The pointer is taken once and kept for the whole test. That holds because the screen
        // size stays fixed here; a test that changes the width has to fetch the view again.
        view = flow->preferencesView();
        ASSERT_NE(view, nullptr);
        // Both callbacks are replaced by counters, so a tap is counted and neither a real check
        // nor an install starts from it.
        view->FirmwareCheckPressed = [this] { ++checks; };
        view->FirmwareInstallPressed = [this] { ++installs; };
    }

    // Searches the whole view by exact name and gives null when nothing matches, which the tests
    // also use to prove that a banner or row is absent. Fetch again after anything that rebuilds
    // the section, since the old node may have been replaced.
    ui::RectTransform* Find(std::string_view name) const {
        auto* node = MobileSceneLookup::FindDeepExact(&view->root()->transform(), name);
        return node ? ui::RectTransform::Of(node->gameObject()) : nullptr;
    }
    // A missing node or label yields a marker text holding the name, so the comparison fails with
    // a readable message instead of a null access.
    std::string TextOf(std::string_view name) const {
        auto* rect = Find(name);
        auto* label = rect ? rect->gameObject().GetComponent<ui::Label>() : nullptr;
        return label ? label->text : "<missing " + std::string(name) + ">";
    }
    static float Y(const ui::RectTransform* rect) { return -rect->anchoredPosition.y; }
    // Raises the click event directly, without pointer input or hit testing. The named node must
    // carry a Button itself. A failed assertion here leaves only this helper, and the test body
    // goes on.
    void Tap(std::string_view name) {
        auto* rect = Find(name);
        ASSERT_NE(rect, nullptr) << name;
        rect->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    }

    testing::TempAssetRoot assets_;
    MainMobileFlowController* flow = nullptr;
    View* view = nullptr;
    int checks = 0, installs = 0;
};

TEST_F(MobileFirmwareSectionTest, BannerFollowsTheCheckResultAndItsTapRunsACheck) {
    EXPECT_EQ(TextOf("Firmware Banner Title"), "Connect Virel to check firmware");
    EXPECT_EQ(TextOf("Firmware Banner Detail"), "Connect your Virel to check firmware details");
    EXPECT_EQ(view->mainBadgeText()->text, "Offline");
    Tap("Firmware Status Banner");
    EXPECT_EQ(checks, 1);

    // Green only for a check that found the device up to date; red for a failure.
    struct Case {
        // One row per result that keeps the status banner. The two results without an error still
        // show the installed version as detail, while the three red ones replace it with the
        // reason.
        VirelFirmwareCheckStatus status;
        const char* title;
        const char* detail;
        engine::Color fill;
    } cases[] = {
        {VirelFirmwareCheckStatus::UpToDate, "Virel is up to date", "v3.4.0 - Installed on this Virel",
         View::SuccessFillColor},
        {VirelFirmwareCheckStatus::NotConfigured, "No firmware update offered", "v3.4.0 - Installed on this Virel",
         View::NeutralSoftColor},
        {VirelFirmwareCheckStatus::Failed, "Unable to check for updates", "The update service could not be reached",
         View::DangerSoftColor},
        {VirelFirmwareCheckStatus::ServiceUnavailable, "Unable to check for updates",
         "Firmware update services are unavailable", View::DangerSoftColor},
        {VirelFirmwareCheckStatus::DeviceFirmwareUnavailable, "Firmware version unavailable",
         "Firmware data is not available yet", View::DangerSoftColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The results are applied one after another to the same view, so each row also proves that
        // nothing of the previous title, detail or colour is left behind.
        view->ApplyFirmwareCheckResult(VirelFirmwareCheckResult::ForStatus(c.status, "3.4.0", "", std::nullopt));
        EXPECT_EQ(TextOf("Firmware Banner Title"), c.title);
        EXPECT_EQ(TextOf("Firmware Banner Detail"), c.detail);
        auto* banner = Find("Firmware Status Banner");
        auto* fill = banner ? banner->gameObject().GetComponent<ui::Graphic>() : nullptr;
        ASSERT_NE(fill, nullptr);
        // Compared as 8-bit channels, so tiny float differences in the colours do not count.
        EXPECT_EQ(engine::Color32::FromColor(fill->color), engine::Color32::FromColor(c.fill));
        EXPECT_EQ(Find("Firmware Update Notice Banner"), nullptr);
    }
    // The running check takes precedence over the last applied result, which is still the
    // unavailable version from the final row.
    view->SetFirmwareCheckInProgress(true);
    EXPECT_EQ(TextOf("Firmware Banner Title"), "Checking for firmware updates...");
    EXPECT_EQ(TextOf("Firmware Banner Detail"), "Hang tight!");
}

TEST_F(MobileFirmwareSectionTest, DetailsCardOpensOnTapAndShowsTheRelease) {
    auto* card = Find("Latest Firmware Details Card");
    ASSERT_NE(card, nullptr);
    // 48 is the height of the closed card; the notes row does not exist at all until the card is
    // opened.
    EXPECT_FLOAT_EQ(card->sizeDelta.y, 48);
    EXPECT_EQ(Find("Notes Detail"), nullptr);
    Tap("Latest Firmware Details Card");
    ASSERT_TRUE(view->firmwareDetailsExpanded());
    card = Find("Latest Firmware Details Card");
    ASSERT_NE(card, nullptr);
    // A lower bound rather than an exact height, so the open card may grow with its content.
    EXPECT_GE(card->sizeDelta.y, 189);

    view->ApplyFirmwareCheckResult(
        VirelFirmwareCheckResult::ForStatus(VirelFirmwareCheckStatus::UpToDate, "1.2.3", "", FiveNoteRelease()));
    EXPECT_EQ(TextOf("Latest firmware Version"), "1.2.3");
    EXPECT_EQ(TextOf("Latest firmware Detail"), "Latest Virel firmware release");
    EXPECT_EQ(TextOf("Latest firmware Date"), "Mar 5, 2026");
    EXPECT_EQ(TextOf("Release info Detail"), "Firmware release \xC2\xB7 Size: 1.5 MB \xC2\xB7 GitHub");
    // The heading of the body is dropped and two bullets are shown, which leaves 5 - 2 = 3 for the
    // last line.
    EXPECT_EQ(TextOf("Notes Detail"), "- one\n- two\n+ 3 more changes");
    // Still open after the result's rebuild; a second tap closes it.
    Tap("Latest Firmware Details Card");
    EXPECT_FLOAT_EQ(Find("Latest Firmware Details Card")->sizeDelta.y, 48);
}

TEST_F(MobileFirmwareSectionTest, UpdateNoticeReplacesTheBannerAndItsButtonLocksDuringAnInstall) {
    view->ApplyFirmwareCheckResult(
        VirelFirmwareCheckResult::ForStatus(VirelFirmwareCheckStatus::UpdateAvailable, "3.4.0", "", FiveNoteRelease()));
    EXPECT_EQ(Find("Firmware Status Banner"), nullptr);
    EXPECT_EQ(Find("Latest Firmware Details Card"), nullptr);
    auto* notice = Find("Firmware Update Notice Banner");
    ASSERT_NE(notice, nullptr);
    // Also only a lower bound, as the notice may grow with its notes.
    EXPECT_GE(notice->sizeDelta.y, 319);
    EXPECT_EQ(TextOf("Firmware Update Version Badge"), "v1.2.3");
    EXPECT_EQ(TextOf("Firmware Update Title"), "Firmware v1.2.3");
    EXPECT_EQ(TextOf("Firmware Update Meta"), "1.5 MB \xC2\xB7 Mar 5, 2026");
    EXPECT_EQ(TextOf("Firmware Update From Version"), "from v3.4.0");
    // The notice has room for more notes than the details card: four of the five are shown, so one
    // remains and the wording turns singular.
    EXPECT_EQ(TextOf("More Changes Text"), "+ 1 more change");
    EXPECT_EQ(view->mainBadgeText()->text, "Offline");  // the badge needs a connection

    EXPECT_EQ(TextOf("Firmware Update Install Text"), "Install Update");
    Tap("Firmware Update Install Button");
    EXPECT_EQ(installs, 1);
    view->SetFirmwareInstallInProgress(true);
    EXPECT_EQ(TextOf("Firmware Update Install Text"), "Downloading Update...");
    auto* button = Find("Firmware Update Install Button")->gameObject().GetComponent<ui::Button>();
    EXPECT_FALSE(button->interactable());
    // Raising the event directly bypasses the button's interactable state. The count staying at 1
    // therefore shows that the click handler itself refuses while an install runs, not just the
    // button.
    button->onClick.Raise();
    EXPECT_EQ(installs, 1);

    // The install's verified result brings the banner back.
    view->ApplyFirmwareCheckResult(
        VirelFirmwareCheckResult::ForStatus(VirelFirmwareCheckStatus::UpToDate, "1.2.3", "", FiveNoteRelease()));
    // Applying a result also ends the install state; the test never sets the flag back to false
    // itself.
    EXPECT_FALSE(view->firmwareInstallInProgress());
    EXPECT_EQ(Find("Firmware Update Notice Banner"), nullptr);
    EXPECT_EQ(TextOf("Firmware Banner Detail"), "v1.2.3 - Installed on this Virel");
}

TEST_F(MobileFirmwareSectionTest, AnInstallAloneShowsTheNoticeWithTheNotesMissingLine) {
    // No check result was applied, so there is no release to describe. The progress flag alone
    // must bring up the notice, with one substitute line in place of the bullets and no remainder
    // count.
    view->SetFirmwareInstallInProgress(true);
    ASSERT_NE(Find("Firmware Update Notice Banner"), nullptr);
    EXPECT_EQ(TextOf("Bullet Text"), "Release notes were not provided");
    EXPECT_EQ(Find("More Changes Text"), nullptr);
}

}  // namespace
}  // namespace virel::mobile
