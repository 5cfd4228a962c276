/*
 * Drives the hooks of DataAnalyticsEvents against a recorder booted over a SQLite settings file
 * and compares two results: the intent events in the events file and the newline-separated sets
 * the hooks keep in Prefs. The fixture opens the store before it bootstraps the recorder and then
 * runs one frame; a restart repeats that order after a shutdown, so the second run begins with the
 * sets the first one stored. Events add up within a run, so an expected count is the total since
 * the last start and not since the last call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cloud/Analytics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticReset.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/DataAnalyticsEvents.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/services/analytics/RecorderTestSupport.h"

namespace virel::services::testing {
namespace {

using Hooks = DataAnalyticsEvents;
using storage::Prefs;

// SHA-256 prefixes computed with Python's hashlib.sha256(serial.encode()).hexdigest()[:16].
constexpr const char* kHashABC123 = "e0bebd2281999342";
// The space belongs to the hashed text, so this value and the next share nothing with the hash of
// the bare serial.
constexpr const char* kHashSpaceABC123 = "80488308a2ae560e";
constexpr const char* kHashABC123Space = "f34c19ccca288cd2";
constexpr const char* kHashKyt42 = "9cb6f5293a7a4eb4";

class DataAnalyticsEventsTest : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        UseStoreFile();
        Service::Bootstrap();
        engine::Engine::Step();
    }
    // A settings file in the data folder, so a restart finds what the last run stored.
    void UseStoreFile() { Prefs::Use(std::make_shared<storage::SqliteKeyValueStore>(dataDir_ / "settings.sqlite")); }
    // The next run; its events alone are in the events file.
    void Restart() {
        std::filesystem::remove(cloud::Analytics::EventsFilePath());
        engine::Engine::Shutdown();
        engine::StaticReset::RunAll();
        engine::Engine::Boot();
        // The data path and the store are set again after the boot and before Bootstrap, so the
        // new recorder works on the same folder and settings.sqlite as the run before.
        engine::Application::SetPersistentDataPath(dataDir_.string());
        UseStoreFile();
        Service::Bootstrap();
        engine::Engine::Step();
    }
    // The older events sent so far, by their intent.
    static std::vector<std::string> Intents() {
        std::vector<std::string> intents;
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which this function
        // cannot do. An intent is collected even when its envelope is wrong.
        for (const auto& p : Sent("vad_legacy_event_intent")) {
            EXPECT_EQ(p["surface"], "legacy_qor");
            EXPECT_EQ(p["result"], "raw_payload_suppressed");
            EXPECT_EQ(p["reason"], "legacy_event_uses_unapproved_payload");
            intents.push_back(p["legacy_event"]);
        }
        return intents;
    }

    using Service = VirelAnalyticsService;
};

using Strings = std::vector<std::string>;

TEST_F(DataAnalyticsEventsTest, EachHardwareErrorCodeIsReportedOncePerInstallation) {
    // 0 is skipped and the second 3 is a duplicate, so two events remain. The set keeps the order
    // of first sight, 3 before 2, and is not sorted.
    const std::vector<int> codes{0, 3, 3, 2};
    Hooks::ProcessCurrentHWErrors(codes, false);
    EXPECT_EQ(Intents(), (Strings{"hardware_error_logged", "hardware_error_logged"}));
    EXPECT_EQ(Prefs::GetString(Hooks::StoredHWErrorsKey), "error_3\nerror_2");

    // The flag does not bring known codes back: the total stays 2.
    Hooks::ProcessCurrentHWErrors(codes, true);
    EXPECT_EQ(Intents().size(), 2u);
    Restart();
    // The set belongs to the installation and not to a device: naming one reports nothing, because
    // codes 3 and 2 came back from the store.
    Hooks::ProcessCurrentHWErrors("device-1", codes, false);
    EXPECT_TRUE(Intents().empty());

    Hooks::ClearAllLoggedHWErrors();
    EXPECT_FALSE(Prefs::HasKey(Hooks::StoredHWErrorsKey));
    // Clearing must empty the set in memory as well as the key, or this call would find both codes
    // known and send nothing.
    Hooks::ProcessCurrentHWErrors(codes, false);
    EXPECT_EQ(Intents().size(), 2u);
    EXPECT_EQ(Prefs::GetString(Hooks::StoredHWErrorsKey), "error_3\nerror_2");
}

TEST_F(DataAnalyticsEventsTest, ByteCodesAreUnsignedAndAStoredSetLoadsTrimmed) {
    Prefs::SetString(Hooks::StoredHWErrorsKey, "\n  error_3 \n\n\terror_255\n");
    // 3 is known from the stored text and 0 is skipped. 0xFF must read as 255, which is known too;
    // as a signed byte it would be -1 and count as new. That leaves 7 as the one event.
    const std::vector<std::uint8_t> bytes{3, 0xFF, 0, 7};
    Hooks::ProcessCurrentHWErrors("device-1", bytes, false);
    EXPECT_EQ(Intents(), (Strings{"hardware_error_logged"}));
    EXPECT_EQ(Prefs::GetString(Hooks::StoredHWErrorsKey), "error_3\nerror_255\nerror_7");

    // Nothing new is still saved.
    Prefs::DeleteKey(Hooks::StoredHWErrorsKey);
    // The key was deleted without the hooks being told, so the three lines that return come from
    // the set in memory.
    Hooks::ProcessCurrentHWErrors(std::vector<int>{}, false);
    EXPECT_EQ(Prefs::GetString(Hooks::StoredHWErrorsKey), "error_3\nerror_255\nerror_7");
}

TEST_F(DataAnalyticsEventsTest, TheCartridgeHashIsOfTheSerialExactlyAsPassed) {
    EXPECT_EQ(Hooks::HashStable("ABC123"), kHashABC123);
    EXPECT_EQ(Hooks::HashStable(" ABC123"), kHashSpaceABC123);
    EXPECT_EQ(Hooks::HashStable("ABC123 "), kHashABC123Space);
    EXPECT_EQ(Hooks::HashStable("KYT-00042"), kHashKyt42);
}

TEST_F(DataAnalyticsEventsTest, EachCartridgePastItsBestByDateIsReportedOnce) {
    // Seven calls give four events: ABC123, KYT-00042, the serial with a leading space, which
    // hashes differently, and one unknown_cartridge shared by the empty and the blank serial.
    for (const char* serial : {"ABC123", "KYT-00042", "ABC123", " ABC123", "", "  ", "KYT-00042"})
        Hooks::RecordCartridgePastBestBy(serial, "Starter", "2026-01-01");
    EXPECT_EQ(Intents(), Strings(4, "cartridge_best_by_expired"));
    EXPECT_EQ(Prefs::GetString(Hooks::StoredCartridgesPastBestByKey),
              std::string("cartridge_") + kHashABC123 + "\ncartridge_" + kHashKyt42 + "\ncartridge_" +
                  kHashSpaceABC123 + "\nunknown_cartridge");

    Restart();
    // Pack name and date are no part of the key, so empty ones still match the stored serial.
    Hooks::RecordCartridgePastBestBy("ABC123", "", "");
    EXPECT_TRUE(Intents().empty());
    Hooks::ClearAllLoggedCartridgesPastBestBy();
    EXPECT_FALSE(Prefs::HasKey(Hooks::StoredCartridgesPastBestByKey));
    Hooks::RecordCartridgePastBestBy("ABC123", "", "");
    EXPECT_EQ(Intents().size(), 1u);
}

TEST_F(DataAnalyticsEventsTest, EveryHookSendsOnlyItsIntent) {
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { Hooks::RecordCustomScentCreated(nullptr); }, "custom_scent_created"},
        {[] { Hooks::RecordCustomScentEdited("id-1", "{\"a\":1}", "{\"a\":2}", 3, true); }, "custom_scent_edited"},
        {[] { Hooks::RecordCartridgeViewed("Starter", {{"rose", 0.5f}}, "settings"); }, "cartridge_viewed"},
        {[] { Hooks::RecordChannelPreviewed("Starter", "Rose", true); }, "channel_previewed"},
        {[] { Hooks::RecordScentTestingSessionStarted("t-1", "lab"); }, "scent_testing_session_started"},
        {[] { Hooks::RecordScentTestingSessionEnded("t-1", 4, false, "rose"); }, "scent_testing_session_ended"},
        {[] { Hooks::RecordCartridgeDepleted("SERIAL-9", "Starter", "Rose"); }, "channel_depleted"},
    };
    Strings expected;
    // Comparing the whole list after each hook catches an extra event as well as a missing one.
    for (const auto& [hook, intent] : cases) {
        hook();
        expected.push_back(intent);
        EXPECT_EQ(Intents(), expected);
    }
    // Nothing of the arguments reaches the event.
    for (const auto& line : EventLines()) {
        const std::string text = line.dump();
        for (const char* argument : {"SERIAL-9", "Starter", "t-1", "id-1"})
            EXPECT_EQ(text.find(argument), std::string::npos) << argument;
    }
}

TEST_F(DataAnalyticsEventsTest, WhatIsSeenWithAnalyticsOffIsNeverReported) {
    session::VirelPreferencesService::Instance()->SetAnalyticsEnabled(false);
    // A code seen while analytics is off still enters the set, so the same code counts as a
    // duplicate after analytics is turned on. Marking it only on a successful send would report it
    // late.
    Hooks::ProcessCurrentHWErrors(std::vector<int>{5}, false);
    Hooks::RecordCartridgePastBestBy("ABC123", "", "");
    session::VirelPreferencesService::Instance()->SetAnalyticsEnabled(true);
    Hooks::ProcessCurrentHWErrors(std::vector<int>{5}, false);
    Hooks::RecordCartridgePastBestBy("ABC123", "", "");
    EXPECT_TRUE(Intents().empty());
    EXPECT_EQ(Prefs::GetString(Hooks::StoredHWErrorsKey), "error_5");
}

}  // namespace
}  // namespace virel::services::testing
