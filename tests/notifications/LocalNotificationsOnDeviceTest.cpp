// The local notification manager on the simulated device over the real link, with the status
// model, the session supervisor and the inbox in place.
#include <gtest/gtest.h>

#include <filesystem>

#include "notifications/NotificationsManager.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/local/VirelLocalNotificationManager.h"
#include "platform/engine/Application.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelNotificationServices.h"
#include "tests/session/supervisor/SessionOnSimulatedDeviceTest.h"
#include "tests/support/TempFolder.h"

namespace virel::notifications::testing {
namespace {

using Inbox = VirelNotificationInboxService;
using Manager = VirelLocalNotificationManager;
using storage::Prefs;

// Connects a simulated device over the real link and checks which local events the manager raises
// and clears as the device's state changes. ConnectDevice starts the session, the inbox and the
// manager before the link comes up. SetBattery and SetErrors then change the device, wait until
// the link has taken in the new value and step two more frames so the manager can react. Firmware
// results arrive another way, through the notification services installed in SetUp.
class LocalNotificationsOnDeviceTest : public session::testing::SessionOnDeviceTest {
protected:
    void SetUp() override {
        SessionOnDeviceTest::SetUp();
        dataDir_ = dataFolder_.path();
        ASSERT_FALSE(dataDir_.empty());
        // Points persistent data at the test's own folder before a session starts, so that stored
        // events do not leak from one test into another.
        engine::Application::SetPersistentDataPath(dataDir_.string());
        // The firmware test gets these services from VirelNotificationServices::Current and
        // asserts that they are there.
        InstallNotificationServicesForPreferences();
    }
    void TearDown() override {
        SessionOnDeviceTest::TearDown();
    }

    // A connected, loaded device of this description with the inbox and the manager running.
    void ConnectDevice(sim::DeviceDescription description = sim::DefaultDeviceDescription()) {
        StartSession(std::move(description));
        // Both must exist before ConnectReady, so that they are in place for what the link reports
        // while connecting and loading.
        inbox = Inbox::EnsureInstance();
        Manager::EnsureInstance();
        ConnectReady();
        ASSERT_TRUE(RunUntilLoaded());
    }
    bool Has(std::string_view id) const { return inbox->LocalEvents().count(std::string(id)) == 1; }
    const VirelNotificationInboxItem& Event(std::string_view id) const {
        // Throws std::out_of_range when no such event is stored. The reference is into the inbox's
        // own map, so it must not be used once the event has been cleared.
        return inbox->LocalEvents().at(std::string(id));
    }
    std::vector<std::string> EventIds() const {
        std::vector<std::string> ids;
        for (const auto& [id, item] : inbox->LocalEvents()) ids.push_back(id);
        return ids;
    }
    void SetBattery(int percent) {
        device->SetBattery(percent);
        // The value the link last received is compared, not the one set on the device, because the
        // reading has to travel over the link first.
        ASSERT_TRUE(RunUntil([&] { return link->LastBatteryPercent() == percent; }));
        Step(2);
    }
    void SetErrors(std::vector<std::uint8_t> codes) {
        // Read before the codes change. Taken afterwards, it could already include the update, and
        // the wait would then look for one that never comes.
        const int version = link->ErrorStatusVersion();
        device->SetErrorCodes(codes);
        ASSERT_TRUE(RunUntil([&] { return link->ErrorStatusVersion() > version; }));
        Step(2);
    }

    // As a member it lives until after TearDown, so the folder is still there while the session
    // shuts down.
    virel::testing::TempFolder dataFolder_{"local-events"};
    std::filesystem::path dataDir_;
    Inbox* inbox = nullptr;
};

TEST_F(LocalNotificationsOnDeviceTest, TheBatteryEventRisesAt25AndClearsAt30) {
    ConnectDevice();
    // The two limits are apart so that a level wavering around 25 does not make the event flicker.
    // At 28 it stays because it was raised at 25, although 26 on the way down did not raise it.
    const struct {
        int percent;
        bool raised;
    } steps[] = {{26, false}, {25, true}, {28, true}, {30, false}};
    for (const auto& step : steps) {
        SetBattery(step.percent);
        EXPECT_EQ(Has(Manager::LowBatteryEventId), step.raised) << step.percent;
    }
    // After clearing at 30, a new drop raises the event again.
    SetBattery(20);
    const auto& event = Event(Manager::LowBatteryEventId);
    EXPECT_EQ(event.Title, "Virel's battery is running low.");
    EXPECT_EQ(event.Body, "Plug it in to charge.");
    EXPECT_EQ(event.Category, "low_battery");
    EXPECT_EQ(event.DeepLink, "preferences/device_settings");
    EXPECT_EQ(event.LinkText, "Open page");
    EXPECT_EQ(event.Source, "local_app_event");
    EXPECT_EQ(event.Platforms, (std::vector<std::string>{"all"}));
    EXPECT_TRUE(event.ToastEligible);
    EXPECT_FALSE(event.NativeAlertEligible);
}

TEST_F(LocalNotificationsOnDeviceTest, ErrorStatusesRaiseAndClearTheirEvents) {
    ConnectDevice();
    // Code 1 gives the missing-cassette event, and 101, which is 0x65, an event of its own. 203
    // and 205 stand for channels 3 and 5 and share one event that names both channels and both
    // codes.
    SetErrors({1, 101, 203, 205});
    EXPECT_TRUE(Has("local_cassette_not_detected"));
    EXPECT_TRUE(Has("local_device_error_65"));
    ASSERT_TRUE(Has(Manager::DepletedChannelsEventId));
    const auto& empty = Event(Manager::DepletedChannelsEventId);
    EXPECT_EQ(empty.Title, "Scent channels may be empty");
    EXPECT_EQ(empty.Body,
              "Scent channels 3 and 5 have reached their expected burst limits.\n\n"
              "Replace the cassette to restore those scent channels.\n\n"
              "Other non-empty scent channels can still be used.\n\n"
              "Reported errors: 203 and 205.\n\nDevice indicator: Slow blinking green.");
    EXPECT_EQ(empty.LinkText, "Order Cassette");
    EXPECT_EQ(empty.DeepLink, "https://shop.example.com/products/virel-scent-cassette");
    EXPECT_EQ(Event("local_device_error_65").Category, "device_health");
    EXPECT_EQ(Event("local_device_error_65").Title, "Pressure sensor issue (Error 101)");
    // 203 is 0xcb, so this is the id it would have had as a separate event.
    EXPECT_FALSE(Has("local_device_error_cb"));  // empty channels are reported together

    // Each status replaces the one before it: the cassette and the channel events go because their
    // codes are no longer reported, and 101 stays.
    SetErrors({101});
    EXPECT_EQ(EventIds(), (std::vector<std::string>{"local_device_error_65"}));

    // Code 2 has no event, so this status only clears the one left from 101.
    SetErrors({2});
    EXPECT_TRUE(EventIds().empty());
}

TEST_F(LocalNotificationsOnDeviceTest, ADisconnectClearsTheDeviceErrorsAndKeepsTheBattery) {
    ConnectDevice();
    SetBattery(15);
    SetErrors({1, 101, 203});
    // The four are the battery, the missing cassette, error 101 and the depleted channel.
    ASSERT_EQ(EventIds().size(), 4u);
    link->Disconnect();
    // The disconnect is not taken as immediate: the test waits for the link to report it, then
    // gives the manager two frames to clear.
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }));
    Step(2);
    EXPECT_EQ(EventIds(), (std::vector<std::string>{"local_device_battery_low"}));
}

TEST_F(LocalNotificationsOnDeviceTest, AFirmwareCheckResultRaisesAndClearsTheUpdateEvent) {
    ConnectDevice();
    // Both the device name and the version below have spaces around them; the event's body shows
    // them trimmed.
    status->deviceName = " Desk ";
    session::VirelFirmwareReleaseMetadata release;
    release.version = " 3.4.1 ";
    auto* services = session::VirelNotificationServices::Current();
    ASSERT_NE(services, nullptr);
    using Status = session::VirelFirmwareCheckStatus;
    services->ReportFirmwareCheckResult(
        session::VirelFirmwareCheckResult::ForStatus(Status::UpdateAvailable, "3.4.0", "", release), "preferences");
    ASSERT_TRUE(Has(Manager::FirmwareUpdateEventId));
    const auto& event = Event(Manager::FirmwareUpdateEventId);
    EXPECT_EQ(event.Title, "Firmware update available");
    // The release says 3.4.1 without a prefix, so a v is put before it.
    EXPECT_EQ(event.Body, "v3.4.1 is ready to install on Desk.");
    EXPECT_EQ(event.DeepLink, "preferences/device_settings/firmware");

    release.version = "V3.5.0";
    services->ReportFirmwareCheckResult(
        session::VirelFirmwareCheckResult::ForStatus(Status::UpdateAvailable, "3.4.0", "", release), "preferences");
    // This version already starts with V and is left as it is, without a second prefix. The event
    // keeps its id and takes the new body.
    EXPECT_EQ(Event(Manager::FirmwareUpdateEventId).Body, "V3.5.0 is ready to install on Desk.");
    // A failed check says nothing about whether an update exists, so the event stays. Only the
    // up-to-date result that follows takes it away.
    services->ReportFirmwareCheckResult(
        session::VirelFirmwareCheckResult::ForStatus(Status::Failed, "3.4.0", "offline", std::nullopt), "preferences");
    EXPECT_TRUE(Has(Manager::FirmwareUpdateEventId));
    services->ReportFirmwareCheckResult(
        session::VirelFirmwareCheckResult::ForStatus(Status::UpToDate, "3.4.0", "", std::nullopt), "preferences");
    EXPECT_FALSE(Has(Manager::FirmwareUpdateEventId));
}

}  // namespace
}  // namespace virel::notifications::testing
