// What the analytics recorder and the feedback service read of the live link and device status
// model: without them, on a link object in each state, and from a device on the simulated radio.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/Analytics.h"
#include "platform/cloud/UserReporting.h"
#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "services/feedback/VirelFeedbackService.h"
#include "session/status/DeviceStatus.h"
#include "sim/DeviceDescription.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/services/support/AssetRoot.h"
#include "tests/services/support/LoopbackHttpServer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::services {
namespace {

using Analytics = VirelAnalyticsService;
using Feedback = VirelFeedbackService;
using Kyt::API::BLEConnectionStyle;
using Kyt::API::DeviceState;
using Mode = Kyt::API::KytConnectionTransportMode;

using ReadsTest = virel::testing::EngineTest;

// The services take no status argument. Adding the component to an object is enough for their
// static reads to find it, so a test that needs the "no model" answers must not call this.
session::DeviceStatus* CreateStatus() {
    return engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
}

// The two services use different words for the same absence, and these words end up in the data
// they send: missing firmware is "" for analytics but "unknown" for feedback, and the analytics
// transport is "None" with a capital.
TEST_F(ReadsTest, WithoutALinkOrStatusModelEachServiceGivesItsOwnAnswers) {
    EXPECT_EQ(Analytics::ResolveTransport(), "None");
    EXPECT_EQ(Analytics::ResolveConnectionStyle(), "unknown");
    EXPECT_EQ(Analytics::ResolveConnectionState(), "none");
    EXPECT_EQ(Analytics::ResolveFirmwareVersion(), "");
    EXPECT_EQ(Analytics::ResolveScentPack(), "");
    EXPECT_EQ(Feedback::ResolveBackendTransport(), "none");
    EXPECT_EQ(Feedback::ResolveTransport(), "none");
    EXPECT_EQ(Feedback::ResolveConnectionState(), "unknown");
    EXPECT_EQ(Feedback::ResolveFirmwareVersion(), "unknown");
}

// The source text is searched without regard to case. "Companion" or "websocket" in it turns a BLE
// state into a bridge whatever the style is, while a serial state wins over the source.
TEST(StyleRuleTest, TheStyleRuleReadsTheSourceForABridge) {
    EXPECT_EQ(Analytics::BuildConnectionStyle(DeviceState::BLE_STATE, BLEConnectionStyle::OS, "Companion App"),
              "websocket_bridge");
    EXPECT_EQ(Analytics::BuildConnectionStyle(DeviceState::BLE_STATE, BLEConnectionStyle::SCAN, "WEBSOCKET relay"),
              "websocket_bridge");
    EXPECT_EQ(Analytics::BuildConnectionStyle(DeviceState::BLE_STATE, BLEConnectionStyle::InApp, "auto_reconnect"),
              "in_app_ble");
    EXPECT_EQ(Analytics::BuildConnectionStyle(DeviceState::SERIAL_STATE, BLEConnectionStyle::InApp, "companion"),
              "serial_auto");
}

// Both services trim the firmware text but cut it at different lengths: 70 nines become 40 for
// analytics and 64 for feedback. The word "error" is kept by analytics and becomes "unknown" for
// feedback. The scent pack becomes a lower-case key in which a run of other characters gives one
// underscore, so "Starter Pack #2" is "starter_pack_2".
TEST_F(ReadsTest, TheStatusModelGivesFirmwareVersionAndScentPack) {
    struct Case {
        std::string firmware, scentPack;
        std::string analyticsFirmware, analyticsScentPack, feedbackFirmware;
    };
    const Case cases[] = {
        {"  3.4.0-beta  ", "Starter Pack #2", "3.4.0-beta", "starter_pack_2", "3.4.0-beta"},
        {std::string(70, '9'), "", std::string(40, '9'), "", std::string(64, '9')},
        {" error ", "Pack", "error", "pack", "unknown"},
        {" ", "", "", "", "unknown"},
    };
    // One status object serves each row, because the services read its fields at the time of the
    // call and keep no copy from an earlier row.
    session::DeviceStatus* status = CreateStatus();
    for (const auto& c : cases) {
        status->firmwareVersion = c.firmware;
        status->scentPackName = c.scentPack;
        EXPECT_EQ(Analytics::ResolveFirmwareVersion(), c.analyticsFirmware) << c.firmware;
        EXPECT_EQ(Analytics::ResolveScentPack(), c.analyticsScentPack) << c.scentPack;
        EXPECT_EQ(Feedback::ResolveFirmwareVersion(), c.feedbackFirmware) << c.firmware;
    }
}

// The link, the simulated radio with one default device, a data folder for the cloud services and
// a blank feedback backend asset.
class ServicesOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    // Set in the constructor because it has to hold before ConnectionTest::SetUp runs. Each test
    // then adds its own device and can change the description first, as the one with firmware
    // "3.5.1" does.
    ServicesOnDeviceTest() { addDefaultDevice = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        dataDir_ = dataFolder_.path();
        ASSERT_FALSE(dataDir_.empty());
        engine::Application::SetPersistentDataPath(dataDir_.string());
        // The variable overrides the asset, so a value inherited from the shell would send the
        // test's feedback to that endpoint.
        unsetenv("VIREL_FEEDBACK_ENDPOINT");
        assets_.Write(Feedback::BackendConfigResourceName, "");
    }
    void TearDown() override {
        // The environment belongs to the whole process, so an endpoint set in one test would
        // otherwise reach the next.
        unsetenv("VIREL_FEEDBACK_ENDPOINT");
        ConnectionTest::TearDown();
    }

    virel::testing::TempFolder dataFolder_{"services-device"};
    std::filesystem::path dataDir_;
    virel::testing::TempAssetRoot assets_;
};

// Analytics names the transport by the active mode and falls back to the device state: Mode::None
// with a BLE state gives "BLE". Feedback goes by the connectionType text instead. When connected
// with an empty text, the backend gets "unknown" and the report "connected". When not connected,
// the backend gets "none", while the report still turns "Serial Cable" into "serial_cable".
TEST_F(ServicesOnDeviceTest, TheLinkGivesTransportStyleAndState) {
    device = radio->AddDevice(sim::DefaultDeviceDescription());
    struct Case {
        DeviceState state;
        BLEConnectionStyle style;
        Mode mode;
        // Analytics tells a connect attempt apart as "connecting", but feedback has no such state
        // and calls it "disconnected".
        bool connected, connecting;
        std::string connectionType;
        std::string transport, connectionStyle, connectionState;       // analytics
        std::string backendTransport, reportTransport, feedbackState;  // feedback
    };
    // The rows with a connect attempt come last: once started, it stays in progress here.
    const Case cases[] = {
        {DeviceState::SERIAL_STATE, BLEConnectionStyle::OS, Mode::Serial, true, false, "",  //
         "Serial", "serial_auto", "connected", "unknown", "connected", "connected"},
        {DeviceState::BLE_STATE, BLEConnectionStyle::InApp, Mode::CompanionWebSocket, true, false, "BLE",  //
         "WebSocket", "websocket_bridge", "connected", "ble", "ble", "connected"},
        {DeviceState::BLE_STATE, BLEConnectionStyle::InApp, Mode::NativeBle, false, false, "",  //
         "BLE", "in_app_ble", "disconnected", "none", "none", "disconnected"},
        {DeviceState::BLE_STATE, BLEConnectionStyle::SCAN, Mode::None, false, false, "Serial Cable",  //
         "BLE", "manual_scan", "disconnected", "none", "serial_cable", "disconnected"},
        {DeviceState::SERIAL_STATE, BLEConnectionStyle::SCAN, Mode::CompanionWebSocket, false, true, "",  //
         "WebSocket", "serial_auto", "connecting", "none", "none", "disconnected"},
        {DeviceState::BLE_STATE, BLEConnectionStyle::OS, Mode::NativeBle, false, true, "",  //
         "BLE", "system_picker", "connecting", "none", "none", "disconnected"},
    };
    // Keeps the second connecting row from starting another attempt while the first is still in
    // progress.
    bool attemptStarted = false;
    for (const auto& c : cases) {
        if (c.connecting && !attemptStarted) {
            // The attempt needs a device reference from a real discovery, so the simulated device
            // must be found first.
            auto found = Discover();
            ASSERT_TRUE(found);
            link->ConnectToDevice(found->nativeDeviceRef);
            ASSERT_TRUE(link->IsConnectingInProgress());
            attemptStarted = true;
        }
        // The link's fields are written after the attempt has started, so the row's values replace
        // whatever the connect call set. No row completes a connection: connected is simply the
        // flag.
        link->deviceState = c.state;
        link->bleStyle = c.style;
        link->SetActiveTransportMode(c.mode);
        link->isConnected = c.connected;
        link->connectionType = c.connectionType;
        const std::string row = std::string(Kyt::API::TransportModeName(c.mode)) + " " + c.connectionState;
        EXPECT_EQ(Analytics::ResolveTransport(), c.transport) << row;
        EXPECT_EQ(Analytics::ResolveConnectionStyle(), c.connectionStyle) << row;
        EXPECT_EQ(Analytics::ResolveConnectionState(), c.connectionState) << row;
        EXPECT_EQ(Feedback::ResolveBackendTransport(), c.backendTransport) << row;
        EXPECT_EQ(Feedback::ResolveTransport(), c.reportTransport) << row;
        EXPECT_EQ(Feedback::ResolveConnectionState(), c.feedbackState) << row;
    }
}

// Follows one connected device through to the written outputs: the analytics event file, the HTTP
// request body and the diagnostic report file.
TEST_F(ServicesOnDeviceTest, AConnectedDeviceReachesAnAnalyticsEventAndAFeedbackReport) {
    auto description = sim::DefaultDeviceDescription();
    description.firmware = "3.5.1";
    device = radio->AddDevice(description);
    session::DeviceStatus* status = CreateStatus();
    bool loaded = false;
    // Added before Init so that the completion signal cannot be missed. The firmware is checked
    // only after it arrives, which means it was read from the device and not preset.
    session::DeviceStatus::OnInitComplete.Add([&](bool ok) { loaded = ok; });
    Step();
    ConnectReady();
    status->Init();
    ASSERT_TRUE(RunUntil([&] { return loaded; }, 30));
    ASSERT_EQ(status->firmwareVersion, "3.5.1");

    Analytics::Bootstrap();
    // The start finishes over later frames, so the test steps the engine until the services are
    // ready and only then records.
    ASSERT_TRUE(RunUntil([] { return Analytics::Instance()->ServicesReady(); }));
    // The caller passes no connection values, so the ones found in the event below were added by
    // the recorder itself.
    ASSERT_TRUE(Analytics::Record("vad_firmware_check_started", nullptr, "test"));
    Step();  // the frame's events are written at its end
    std::ifstream events(cloud::Analytics::EventsFilePath());
    nlohmann::json sent;
    // The file holds one JSON object per line and may contain other events, so lines are picked by
    // name. If the name occurs more than once, the last one is kept.
    for (std::string line; std::getline(events, line);) {
        const auto event = nlohmann::json::parse(line);
        if (event["eventname"] == "vad_firmware_check_started") sent = event["parameters"];
    }
    // The value stays null when no line matched, and the test stops here instead of comparing
    // fields that do not exist.
    ASSERT_TRUE(sent.is_object());
    EXPECT_EQ(sent["transport"], "BLE");
    EXPECT_EQ(sent["connection_style"], "manual_scan");
    EXPECT_EQ(sent["connection_state"], "connected");
    EXPECT_EQ(sent["firmware_version"], "3.5.1");
    EXPECT_EQ(sent["scent_pack"], "starter_pack");

    virel::testing::LoopbackHttpServer server;
    // Has to come before the first submit, since the feedback settings are resolved once per run.
    // The address is known only after the server has started.
    setenv("VIREL_FEEDBACK_ENDPOINT", server.Url("/feedback").c_str(), 1);
    VirelFeedbackSubmission form;
    form.FeedbackType = "Bug Report";
    form.WhatHappened = "The preview did not play.";
    form.ExpectedBehavior = "A short burst.";
    form.IncludeSystemInfo = true;
    auto submitted = Feedback::SubmitAsync(form);
    // The submit moves on with the engine's frames, so the test steps until it ends. A failed task
    // also counts as completed, which is why success is asserted separately before Result is read.
    ASSERT_TRUE(virel::testing::StepUntilCompleted(submitted));
    ASSERT_TRUE(submitted.IsCompletedSuccessfully());
    EXPECT_TRUE(submitted.Result().Success());
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto body = nlohmann::json::parse(server.Requests()[0].body);
    EXPECT_EQ(body["transport"], "ble");
    EXPECT_EQ(body["connectionState"], "connected");

    std::ifstream reports(cloud::UserReporting::ReportsFilePath());
    std::string report;
    ASSERT_TRUE(std::getline(reports, report));
    std::map<std::string, std::string> metadata;
    const auto sentReport = nlohmann::json::parse(report);
    // The report stores its metadata as a list of key and value pairs. Copied into a map they can
    // be looked up by name, and a missing key reads as "", which fails the checks below.
    for (const auto& pair : sentReport["metadata"]) metadata[pair["key"]] = pair["value"];
    EXPECT_EQ(metadata["transport"], "ble");
    EXPECT_EQ(metadata["connection_state"], "connected");
    EXPECT_EQ(metadata["firmware_version"], "3.5.1");

    // The reads follow the live link: after a disconnect both services see it at once.
    link->Disconnect();
    EXPECT_EQ(Analytics::ResolveConnectionState(), "disconnected");
    EXPECT_EQ(Feedback::ResolveConnectionState(), "disconnected");
    // The backend transport depends on being connected: it was "ble" in the request above and is
    // "none" as soon as the link is down.
    EXPECT_EQ(Feedback::ResolveBackendTransport(), "none");
}

}  // namespace
}  // namespace virel::services
