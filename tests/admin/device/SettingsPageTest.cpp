// The older settings page: status and error lines, the fill gauges' depletion record and the
// rename pop-up, on the simulated device through the real link.
#include <gtest/gtest.h>

#include "admin/device/SettingsPage.h"
#include "admin/shell/AppManager.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "tests/admin/device/DeviceScreensTestSupport.h"
#include "tests/services/analytics/RecorderTestSupport.h"

namespace virel::admin::testing {
namespace {

// Adds what the settings page needs besides the device: the analytics service writing to a data
// folder of its own, and an AppManager to hold the error codes.
class SettingsPageTest : public DeviceScreensTest {
protected:
    void SetUp() override {
        DeviceScreensTest::SetUp();
        // Comes before the service starts, so the events counted by Depletions() belong to this
        // test alone.
        dataDir_ = services::testing::UseFreshDataFolder();
        services::VirelAnalyticsService::Bootstrap();
        Step();
        app = GameObject::Create("App")->AddComponent<AppManager>();
        CreateStatusModel();
    }
    void TearDown() override {
        DeviceScreensTest::TearDown();
        services::testing::RemoveFolder(dataDir_);
    }

    // Builds the page on an inactive object and activates it last, so it starts with all its
    // references in place and reads the error codes set before the call. The page field then
    // points to the newest page; a caller that makes several destroys the old one first.
    SettingsPage* MakePage() {
        GameObject* go = UiObject("Settings", nullptr);
        go->SetActive(false);
        page = go->AddComponent<SettingsPage>();
        page->DeviceStatusText = LabelIn("Status", go);
        page->ErrorList = LabelIn("Errors", go);
        page->DevModeText = LabelIn("Dev Mode", go);
        page->FuelGaugeArea = UiObject("Gauges", go);
        GameObject* gauge = UiObject("Gauge", go);
        // The fill has to be the template's first child, since the depletion test reaches it by
        // position in the copied gauge.
        GameObject* fill = UiObject("Fill", gauge);
        fill->AddComponent<ui::Image>();
        LabelIn("Name", gauge);
        // The template stays hidden and outside the gauge area, so the area's child count covers
        // only the gauges made for channels.
        gauge->SetActive(false);
        page->gaugeTemplate = gauge;
        GameObject* popUp = UiObject("Error Pop-up", go);
        popUp->SetActive(false);
        page->ErrorDisplayPopUp = popUp;
        go->SetActive(true);
        return page;
    }

    static int Depletions() {
        int n = 0;
        // Legacy events share one intent, so the ones for a depleted channel are picked by their
        // "legacy_event" value.
        for (const auto& p : services::testing::Sent("vad_legacy_event_intent")) n += p["legacy_event"] == "channel_depleted";
        return n;
    }

    std::filesystem::path dataDir_;
    AppManager* app = nullptr;
    SettingsPage* page = nullptr;
};

TEST_F(SettingsPageTest, StatusLineFollowsTheErrorCodes) {
    struct Case {
        std::vector<std::uint8_t> codes;
        const char* status;
        int count;
        int lines;
    };
    // Code 1 alone gives its own status and is not counted as an error, but together with 5 both
    // are counted and listed. A lone 0 reads the same as no code at all.
    for (const Case& c : {Case{{}, "Device Status: OK", 0, 0}, Case{{1}, "Device Status: No Cartridge", 0, 0},
                          Case{{1, 5}, "Device Status: Error", 2, 2}, Case{{0}, "Device Status: OK", 0, 0}}) {
        app->errorData = c.codes;
        MakePage();
        EXPECT_EQ(page->DeviceStatusText->text, c.status);
        EXPECT_EQ(page->errorCount, c.count);
        const std::string& list = page->ErrorList->text;
        EXPECT_EQ(static_cast<int>(std::count(list.begin(), list.end(), '\n')), c.lines);
        page->OpenErrorDisplayPopUp();
        // The pop-up opens only if there is something to list, so "No Cartridge" leaves it closed.
        EXPECT_EQ(page->ErrorDisplayPopUp->activeSelf(), c.count > 0);
        engine::Destroy(&page->gameObject());
        // Lets the destruction take effect before the next case builds its page.
        Step();
    }
    app->errorData = {1, 5};
    MakePage();
    EXPECT_EQ(page->ErrorList->text.rfind("1 - ", 0), 0u);
    EXPECT_NE(page->ErrorList->text.find("\n5 - "), std::string::npos);
}

TEST_F(SettingsPageTest, ADepletedChannelIsRecordedOnceAndARefillClearsItsKey) {
    MakePage();
    status->cartridgeSerial = "C0001234";
    status->scentPackName = "Starter Pack";
    status->channelData.resize(1);
    status->channelData[0].name = "Rose";
    // At 5940 bursts the gauge still shows a fill of 0.01, and the channel already counts as
    // depleted.
    status->channelData[0].burstCount = 5940;
    // The key joins the cartridge's serial and the channel's name, so the record belongs to one
    // channel of one cartridge.
    const std::string key = "ChannelDepleted_C0001234_Rose";
    page->RefreshGauges();
    // The key stored by the first refresh keeps the second from sending the event again. The
    // gauges are also replaced, not added, so one child remains.
    page->RefreshGauges();
    Step();
    EXPECT_EQ(storage::Prefs::GetInt(key, 0), 1);
    EXPECT_EQ(Depletions(), 1);
    ASSERT_EQ(page->FuelGaugeArea->transform().childCount(), 1);
    auto* fill = page->FuelGaugeArea->transform().GetChild(0)->GetChild(0)->gameObject().GetComponent<ui::Image>();
    EXPECT_NEAR(fill->fillAmount, 0.01f, 1e-6);

    status->channelData[0].burstCount = 3000;
    // The fuller channel removes the key without sending anything, which is what allows the next
    // depletion to be recorded.
    page->RefreshGauges();
    Step();
    EXPECT_FALSE(storage::Prefs::HasKey(key));
    EXPECT_EQ(Depletions(), 1);
    status->channelData[0].burstCount = 6000;
    page->RefreshGauges();
    EXPECT_EQ(Depletions(), 2);
}

TEST_F(SettingsPageTest, ARenameReachesTheDeviceAsItsFirstSixCharacters) {
    AddDevice("Virel VD", "AA:01");
    ConnectReady();
    MakePage();
    // A name of spaces and an empty one are both submitted. Neither may send a frame, which the
    // single name expected at the end confirms.
    for (const char* blank : {"   ", ""}) {
        page->OpenRenameDevicePopup();
        page->_renameInput->SetText(blank);
        page->_renameSubmitBtn->onClick.Raise();
        Step();
    }
    page->OpenRenameDevicePopup();
    // Opening twice in a row must leave one pop-up that still works: the input and button used
    // below belong to it.
    page->OpenRenameDevicePopup();
    Step();
    EXPECT_EQ(page->gameObject().transform().Find("RenameDevicePopup") != nullptr, true);
    page->_renameInput->SetText("Kitchen Qim");
    page->_renameSubmitBtn->onClick.Raise();
    Run(0.3);
    EXPECT_FALSE(page->_renamePopup);
    std::vector<Kyt::Bytes> names;
    // Index 1 holds the frame's type, and 40 is the rename. The size is tested first so that a
    // shorter frame is not read past its end.
    for (const auto& frame : device->ReceivedFrames())
        if (frame.size() > 1 && frame[1] == 40) names.push_back(frame);
    ASSERT_EQ(names.size(), 1u);
    // The name follows the four header bytes; "Kitchen Qim" is cut to "Kitche".
    EXPECT_EQ(std::string(names[0].begin() + 4, names[0].end()), "Kitche");
}

}  // namespace
}  // namespace virel::admin::testing
