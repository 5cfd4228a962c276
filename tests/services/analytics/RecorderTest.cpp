#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "link/connection/ConnectionManager.h"
#include "platform/cloud/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsSchemaCatalog.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "tests/services/analytics/RecorderTestSupport.h"

namespace virel::services::testing {
namespace {

using cloud::CloudServices;
using cloud::ConsentStatus;
using engine::Engine;
using Service = VirelAnalyticsService;
using Value = VirelAnalyticsValue;

constexpr const char* kRejected = "[VirelAnalyticsService] Analytics event rejected by local schema. ";
constexpr const char* kQueueFull =
    "[VirelAnalyticsService] Pending analytics queue reached capacity. The oldest event was discarded.";

ConsentStatus AnalyticsConsent() { return CloudServices::GetConsent().analytics; }

TEST_F(RecorderTest, EventsQueuedDuringTheStartAreSentWithTheCommonParametersOfTheMomentOfSending) {
    HoldStart();
    Service::Bootstrap();
    Engine::Step();  // the first frame queues the launch and session start
    const VirelAnalyticsParameters preview{{"odor_key", "rose"}, {"dispatched", true}};
    EXPECT_TRUE(Service::Record("vad_scent_previewed", &preview, "scent_lab"));
    EXPECT_TRUE(Service::Record("vad_firmware_check_started", nullptr, " "));
    EXPECT_EQ(Service::Instance()->PendingEventCount(), 4u);
    EXPECT_FALSE(std::filesystem::exists(cloud::Analytics::EventsFilePath()));

    // The link comes up before the start completes: the queued events carry it.
    auto* link = engine::GameObject::Create("Link")->AddComponent<Kyt::ConnectionManager>();
    link->bleStyle = Kyt::API::BLEConnectionStyle::OS;
    link->SetActiveTransportMode(Kyt::API::KytConnectionTransportMode::NativeBle);
    link->isConnected = true;
    auto* status = engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
    status->firmwareVersion = " 3.4.0 ";
    status->scentPackName = "Starter Pack";
    ReleaseStart();

    ASSERT_TRUE(Service::Instance()->ServicesReady());
    EXPECT_EQ(Service::Instance()->PendingEventCount(), 0u);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"vad_app_launch", "vad_app_session_started",
                                                      "vad_scent_previewed", "vad_firmware_check_started"}));
    const auto lines = EventLines();
    for (const auto& line : lines) {
        std::set<std::string> keys;
        for (const auto& [key, value] : line["parameters"].items()) keys.insert(key);
        for (const auto& common : VirelAnalyticsSchemaCatalog::CommonParameterNames())
            EXPECT_TRUE(keys.count(common)) << line["eventname"] << " lacks " << common;
        const auto& p = line["parameters"];
        EXPECT_EQ(p["session_id"], Service::Instance()->SessionId());
        EXPECT_EQ(p["os"], engine::SystemInfo::OperatingSystem());
        EXPECT_EQ(p["transport"], "BLE");
        EXPECT_EQ(p["connection_style"], "system_picker");
        EXPECT_EQ(p["connection_state"], "connected");
        EXPECT_EQ(p["firmware_version"], "3.4.0");
        EXPECT_EQ(p["scent_pack"], "starter_pack");
        EXPECT_EQ(p["ble_supported"], true);
        EXPECT_EQ(p["serial_supported"], false);
        EXPECT_EQ(p["websocket_supported"], false);
        EXPECT_EQ(p["onboarding_complete"], false);
    }
    EXPECT_EQ(lines[2]["parameters"]["surface"], "scent_lab");
    EXPECT_EQ(lines[2]["parameters"]["odor_key"], "rose");
    EXPECT_EQ(lines[3]["parameters"]["surface"], "untitled");  // blank: the active scene's when sent
    const std::string sessionId = Service::Instance()->SessionId();
    EXPECT_EQ(sessionId.size(), 32u);
    EXPECT_EQ(sessionId.find_first_not_of("0123456789abcdef"), std::string::npos);

    // Once ready, events go out at once.
    EXPECT_TRUE(Service::Record("vad_scent_lab_detail_viewed", nullptr, "scent_lab_modal"));
    EXPECT_EQ(EventNames().back(), "vad_scent_lab_detail_viewed");
}

TEST_F(RecorderTest, AFullQueueDropsTheOldestEventAndWarnsOnceUntilCleared) {
    HoldStart();
    Service::Bootstrap();
    Engine::Step();  // launch and session start: 2 queued
    engine::ScopedLogCapture log;
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(Service::Record("vad_firmware_check_started", nullptr, "n" + std::to_string(i)));
    EXPECT_EQ(Service::Instance()->PendingEventCount(), 64u);
    EXPECT_EQ(log->CountContaining(kQueueFull), 1u);

    // Clearing (analytics off and on again) re-arms the warning.
    session::VirelPreferencesService::Instance()->SetAnalyticsEnabled(false);
    session::VirelPreferencesService::Instance()->SetAnalyticsEnabled(true);
    for (int i = 0; i < 65; ++i) Service::Record("vad_firmware_check_started", nullptr, "m" + std::to_string(i));
    EXPECT_EQ(log->CountContaining(kQueueFull), 2u);

    ReleaseStart();
    const auto sent = Sent("vad_firmware_check_started");
    ASSERT_EQ(sent.size(), 64u);
    EXPECT_EQ(sent.front()["surface"], "m1");
    EXPECT_EQ(sent.back()["surface"], "m64");
}

TEST_F(RecorderTest, TheLocalSchemaRejectsEventsWhenTheyAreSent) {
    Service::Bootstrap();
    engine::ScopedLogCapture log;
    struct Case {
        std::string event;
        VirelAnalyticsParameters parameters;
        std::string reason;
    };
    const Case cases[] = {
        {"vad_app_launch", {{"result", "ok"}}, "unknown_parameter:result"},
        {"vad_battery_low", {{"battery_bucket", 10}, {"result", "low"}}, "parameter_type_mismatch:battery_bucket"},
        {"vad_no_such_event", {}, "unknown_event"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Service::Record(c.event, &c.parameters, "test")) << c.event;
        EXPECT_TRUE(log->Contains(kRejected + ("event=" + c.event + ", reason=" + c.reason))) << c.event;
    }
    EXPECT_FALSE(Service::Record("", nullptr, "test"));
    EXPECT_FALSE(std::filesystem::exists(cloud::Analytics::EventsFilePath()));
}

TEST_F(RecorderTest, AnUnknownEventIsQueuedAndRejectedWhenTheQueueDrains) {
    HoldStart();
    Service::Bootstrap();
    engine::ScopedLogCapture log;
    EXPECT_TRUE(Service::Record("vad_not_in_schema", nullptr, "test"));
    EXPECT_TRUE(Service::Record("vad_firmware_check_started", nullptr, "test"));
    EXPECT_FALSE(log->Contains(kRejected));
    ReleaseStart();
    EXPECT_TRUE(log->Contains(std::string(kRejected) + "event=vad_not_in_schema, reason=unknown_event"));
    EXPECT_EQ(Sent("vad_firmware_check_started").size(), 1u);
}

TEST_F(RecorderTest, EventParametersAreConvertedAndReplaceCommonValues) {
    Service::Bootstrap();
    const std::string longText(200, 'x');
    const VirelAnalyticsParameters parameters{{"surface", "from_event"},
                                              {"transport", Value::Enumeration("CompanionWebSocket")},
                                              {"connection_style", longText},
                                              {"channel_index", std::int64_t{5}},
                                              {"dispatched", false}};
    ASSERT_TRUE(Service::Record("vad_scent_previewed", &parameters, "given"));
    const auto sent = Sent("vad_scent_previewed");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["surface"], "from_event");
    EXPECT_EQ(sent[0]["transport"], "companionwebsocket");
    EXPECT_EQ(sent[0]["connection_style"], std::string(128, 'x'));
    EXPECT_EQ(sent[0]["channel_index"], 5);
    EXPECT_EQ(sent[0]["dispatched"], false);
}

TEST_F(RecorderTest, TurningAnalyticsOffRefusesEventsEmptiesTheQueueAndDeniesConsent) {
    HoldStart();
    Service::Bootstrap();
    EXPECT_EQ(AnalyticsConsent(), ConsentStatus::Granted);
    Service::Record("vad_firmware_check_started", nullptr, "before");
    Service::Record("vad_firmware_check_started", nullptr, "before");

    auto* preferences = session::VirelPreferencesService::Instance();
    preferences->SetAnalyticsEnabled(false);
    EXPECT_EQ(AnalyticsConsent(), ConsentStatus::Denied);
    EXPECT_EQ(Service::Instance()->PendingEventCount(), 0u);
    EXPECT_FALSE(Service::Record("vad_firmware_check_started", nullptr, "while_off"));
    EXPECT_EQ(Service::Instance()->PendingEventCount(), 0u);

    preferences->SetAnalyticsEnabled(true);
    EXPECT_EQ(AnalyticsConsent(), ConsentStatus::Granted);
    EXPECT_TRUE(Service::Record("vad_firmware_check_started", nullptr, "after"));
    ReleaseStart();
    const auto sent = Sent("vad_firmware_check_started");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["surface"], "after");
}

TEST_F(RecorderTest, AStoredRefusalDeniesConsentFromTheStart) {
    storage::Prefs::SetInt(session::VirelPreferencesService::AnalyticsEnabledKey, 0);
    Service::Bootstrap();
    Engine::RunFrames(2);
    EXPECT_TRUE(Service::Instance()->ServicesReady());
    EXPECT_EQ(AnalyticsConsent(), ConsentStatus::Denied);
    EXPECT_FALSE(Service::Record("vad_firmware_check_started", nullptr, "test"));
    EXPECT_FALSE(std::filesystem::exists(cloud::Analytics::EventsFilePath()));
}

TEST_F(RecorderTest, AfterAFailedStartEventsStayQueuedAndThereIsNoSupportId) {
    FailStart("backend down");
    engine::ScopedLogCapture log;
    Service::Bootstrap();
    Engine::Step();
    EXPECT_TRUE(log->Contains(
        "[VirelAnalyticsService] Plexo Services initialization failed. Analytics will no-op. backend down"));
    for (int i = 0; i < 70; ++i) EXPECT_TRUE(Service::Record("vad_firmware_check_started", nullptr, "test"));
    EXPECT_EQ(Service::Instance()->PendingEventCount(), Service::MaxPendingEventCount);

    const auto external = Service::EnsurePlexoServicesInitializedForExternalUse();
    EXPECT_TRUE(external.IsCompletedSuccessfully());
    const auto supportId = Service::GetSupportIdAsync();
    Engine::Step();
    ASSERT_TRUE(supportId.IsCompletedSuccessfully());
    EXPECT_EQ(supportId.Result(), "");
    std::string id = "stale";
    EXPECT_FALSE(Service::TryGetSupportId(id));
    EXPECT_EQ(id, "");
    Engine::RunFor(1.0);
    EXPECT_FALSE(std::filesystem::exists(cloud::Analytics::EventsFilePath()));
    EXPECT_EQ(log->CountContaining("initialization failed"), 1u);  // no second attempt
}

TEST_F(RecorderTest, TheSupportIdWaitsForTheStartAndIsTheInstallationsUserId) {
    HoldStart();
    const auto supportId = Service::GetSupportIdAsync();
    Engine::RunFrames(3);
    EXPECT_FALSE(supportId.IsCompleted());
    std::string id;
    EXPECT_FALSE(Service::TryGetSupportId(id));
    ReleaseStart();
    ASSERT_TRUE(supportId.IsCompletedSuccessfully());
    EXPECT_EQ(supportId.Result(), cloud::Analytics::UserId());
    EXPECT_EQ(supportId.Result().size(), 32u);
    EXPECT_TRUE(Service::TryGetSupportId(id));
    EXPECT_EQ(id, supportId.Result());
}

TEST_F(RecorderTest, AStartBegunElsewhereIsAwaitedInSteps) {
    HoldStart();
    const auto other = CloudServices::InitializeAsync();  // another part of the app starts the services
    Service::Bootstrap();
    Engine::RunFor(0.25);
    EXPECT_FALSE(Service::Instance()->ServicesReady());
    start_->TrySetResult();
    Engine::RunFrames(2);
    EXPECT_EQ(CloudServices::State(), cloud::ServicesState::Initialized);
    EXPECT_FALSE(Service::Instance()->ServicesReady());  // noticed at the next 100 ms step
    Engine::RunFor(0.1);
    EXPECT_TRUE(Service::Instance()->ServicesReady());
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"vad_app_launch", "vad_app_session_started"}));
}

TEST_F(RecorderTest, QuitEndsTheSessionOnceWithItsElapsedSeconds) {
    // Halves round to the even neighbour.
    struct Case {
        double seconds, frame;
        int expected;
    };
    const Case cases[] = {{2.5, 0.5, 2}, {3.5, 0.5, 4}, {3.25, 0.25, 3}};
    for (const auto& [seconds, frame, expected] : cases) {
        Engine::Shutdown();
        engine::StaticReset::RunAll();
        Engine::Boot();
        engine::Application::SetPersistentDataPath(dataDir_.string());
        std::filesystem::remove(cloud::Analytics::EventsFilePath());

        Service::Bootstrap();
        Engine::RunFor(seconds, frame);
        int raised = 0;
        Service::ApplicationQuitRecording.Add([&] {
            ++raised;
            EXPECT_TRUE(Service::Record("vad_firmware_check_started", nullptr, "quit"));
        });
        Engine::QuitNow();                      // the component's quit callback, then the quitting notification
        engine::Application::Quitting.Raise();  // and once more
        EXPECT_EQ(raised, 1);
        EXPECT_FALSE(Service::Record("vad_firmware_check_started", nullptr, "late"));

        const auto names = EventNames();
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[names.size() - 2], "vad_firmware_check_started");
        EXPECT_EQ(names.back(), "vad_app_session_ended");
        const auto ended = Sent("vad_app_session_ended");
        ASSERT_EQ(ended.size(), 1u) << seconds;
        EXPECT_EQ(ended[0]["elapsed_seconds"], expected) << seconds;
    }
}

TEST_F(RecorderTest, AFailingQuitCallbackIsLoggedAndTheSessionStillEnds) {
    Service::Bootstrap();
    Engine::Step();
    Service::ApplicationQuitRecording.Add([] { throw std::runtime_error("bridge gone"); });
    engine::ScopedLogCapture log;
    Engine::QuitNow();
    EXPECT_TRUE(log->Contains("[VirelAnalyticsService] Pre-quit analytics callback failed: bridge gone"));
    EXPECT_EQ(Sent("vad_app_session_ended").size(), 1u);
}

TEST_F(RecorderTest, QuitBeforeTheServicesAreReadySendsNothingAndQueuesNothing) {
    HoldStart();
    Service::Bootstrap();
    Engine::Step();
    bool recorded = true;
    Service::ApplicationQuitRecording.Add(
        [&] { recorded = Service::Record("vad_firmware_check_started", nullptr, "quit"); });
    const std::size_t queued = Service::Instance()->PendingEventCount();
    Engine::QuitNow();
    EXPECT_FALSE(recorded);
    EXPECT_EQ(Service::Instance()->PendingEventCount(), queued);
    ReleaseStart();
    EXPECT_TRUE(Sent("vad_firmware_check_started").empty());
    EXPECT_TRUE(Sent("vad_app_session_ended").empty());
}

TEST_F(RecorderTest, PauseFlushesAndAFailedFlushOrWriteIsLogged) {
    Service::Bootstrap();
    // A folder where the events file should be: every write and flush fails.
    std::filesystem::create_directories(cloud::Analytics::EventsFilePath());
    engine::ScopedLogCapture log;
    Engine::Step();
    EXPECT_TRUE(log->Contains("[VirelAnalyticsService] Failed to write analytics events. Could not open"));
    Engine::SendPause(false);
    EXPECT_FALSE(log->Contains("Analytics flush failed"));
    Engine::SendPause(true);
    EXPECT_TRUE(log->Contains("[VirelAnalyticsService] Analytics flush failed during application_pause. "
                              "Could not open analytics-events.jsonl"));
}

TEST_F(RecorderTest, SceneLoadsAreRecordedWithTheirLoadMode) {
    engine::SceneManager::Register("MainMobile", [](engine::Scene&) {});
    engine::SceneManager::Register("Extras", [](engine::Scene&) {});
    Service::Bootstrap();
    engine::SceneManager::LoadScene("MainMobile");
    engine::SceneManager::LoadScene("Extras", engine::LoadSceneMode::Additive);
    const auto loaded = Sent("vad_scene_loaded");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]["load_mode"], "Single");
    EXPECT_EQ(loaded[1]["load_mode"], "Additive");
    for (const auto& p : loaded) {
        EXPECT_EQ(p["scene"], "MainMobile");
        EXPECT_EQ(p["surface"], "mobile");
    }
}

TEST_F(RecorderTest, OneRecorderPerRunSurvivesSceneLoads) {
    engine::SceneManager::Register("Other", [](engine::Scene&) {});
    Service* first = Service::EnsureInstance();
    EXPECT_EQ(first->gameObject().name(), Service::RootName);
    EXPECT_EQ(Service::EnsureInstance(), first);
    engine::GameObject::Create("duplicate")->AddComponent<Service>();
    Engine::Step();
    EXPECT_EQ(engine::GameObject::Find("duplicate"), nullptr);
    engine::SceneManager::LoadScene("Other");
    Engine::Step();
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(Sent("vad_app_launch").size(), 1u);  // the duplicate records nothing
}

}  // namespace
}  // namespace virel::services::testing
