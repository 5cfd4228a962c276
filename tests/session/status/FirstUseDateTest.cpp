// The cartridge first-use date: a blank date is written as today and verified by reading it back;
// the bounded 2026 correction; the stored cache record that results.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "session/cache/CartridgeDataCache.h"
#include "tests/session/status/StatusTestSupport.h"

namespace virel::session::testing {
namespace {

using engine::DateTime;
using engine::WallClock;

// ordered_json keeps the keys in the order of the stored text, where plain nlohmann::json would
// sort them; this is what lets the tests check key order.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST_F(StatusTest, BlankFirstUseDateIsWrittenAsTodayAndVerifiedByReadBack) {
    engine::ScopedLogCapture log;
    device.firstUseDate = "";
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    // Completion may come before the read-back is answered, so verification gets its own limit of
    // 5 s.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return status->CartridgeFirstUseDateVerified(); }, 5, kFrame));

    // One write of today's date, then one read-back at least 0.25 s after the write began.
    const Kyt::Bytes write{0, 58, 10, 0, '2', '0', '2', '6', '-', '0', '5', '-', '1', '0'};
    int writes = 0;
    // The comparison adds 1 for a match of the whole frame: a leading 0, type 58, the length 10 in
    // two bytes with the low one first, then the ten characters of the date.
    for (const auto& r : device.received) writes += r.bytes == write;
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(device.CountOf(56), 2);
    double writeIssued = -1, readBackIssued = -1;
    for (const auto& issue : link.issued) {
        if (issue.type == 58) writeIssued = issue.time;
        // A 56 counts only once a 58 has been seen, so the sequence's earlier read, which found
        // the blank, is not taken for the read-back.
        if (issue.type == 56 && writeIssued >= 0) readBackIssued = issue.time;
    }
    ASSERT_GE(writeIssued, 0);
    EXPECT_GE(readBackIssued - writeIssued + 1e-9, DeviceStatus::FirstUseReadbackDelaySeconds);
    EXPECT_EQ(status->cartridgeFirstUseDate, "2026-05-10");
    EXPECT_TRUE(log->Contains("[DeviceStatus] Queued cartridge first-use write. origin=app_initialization "
                              "clock_source=os_local storage_format=yyyy-MM-dd verification=pending write_attempt=1."));
    EXPECT_TRUE(log->Contains("[DeviceStatus] Cartridge first-use date verified. source=device_eeprom "
                              "date_state=valid origin=app_initialization write_attempts=1."));

    // The stored record: shape and key order.
    const auto stored = nlohmann::ordered_json::parse(storage::Prefs::GetString(CartridgeDataCache::StorageKey));
    EXPECT_EQ(Keys(stored), (std::vector<std::string>{"version", "packLayouts", "cartridges"}));
    EXPECT_EQ(stored["version"], 1);
    ASSERT_EQ(stored["cartridges"].size(), 1u);
    const auto& cartridge = stored["cartridges"][0];
    EXPECT_EQ(Keys(cartridge),
              (std::vector<std::string>{"cartridgeSerial", "scentPackName", "cartridgeFillDate", "cartridgeFirstUseDate",
                                        "burstCounts", "lastDynamicSyncUnixSeconds", "lastUpdatedUnixSeconds"}));
    EXPECT_EQ(cartridge["cartridgeSerial"], "A1");
    EXPECT_EQ(cartridge["scentPackName"], "PackA");
    EXPECT_EQ(cartridge["cartridgeFirstUseDate"], "2026-05-10");
    EXPECT_EQ(cartridge["burstCounts"].size(), 16u);
    EXPECT_EQ(cartridge["lastDynamicSyncUnixSeconds"], WallClock::UtcNow().ToUnixTimeSeconds());
    const auto& layout = stored["packLayouts"][0];
    EXPECT_EQ(Keys(layout), (std::vector<std::string>{"scentPackName", "deviceModel", "channelNames", "channelColors",
                                                      "lastUpdatedUnixSeconds"}));
    EXPECT_EQ(Keys(layout["channelColors"][0]), (std::vector<std::string>{"r", "g", "b", "a"}));
    EXPECT_EQ(layout["deviceModel"], "");

    CartridgeDataCache::CartridgeStateRecord record;
    // The lookup ignores case and outer spaces: " a1 " finds the record of "A1", which keeps its
    // own spelling.
    ASSERT_TRUE(CartridgeDataCache::TryGetCartridgeState(" a1 ", record));
    EXPECT_EQ(record.cartridgeSerial, "A1");

    DateTime bestBy;
    ASSERT_TRUE(status->TryGetVerifiedCartridgeBestByDate(bestBy));
    // Three months after the verified first-use date: 10 May gives 10 August.
    EXPECT_EQ(bestBy, DateTime(2026, 8, 10));
}

TEST_F(StatusTest, ASecondBlankReplyDuringTheReadBackWaitSendsNothingNew) {
    device.silent = true;
    // Binding without Init keeps the start-up requests out of link.issued, so the counts below
    // cover the first-use exchange alone. With the device silent, replies come from the test.
    ASSERT_TRUE(status->BeginConnectionSession());
    Deliver(ScriptedDevice::TextReply(33, "A1"));
    Deliver(ScriptedDevice::TextReply(57, ""));
    Deliver(ScriptedDevice::TextReply(57, ""));
    EXPECT_EQ(std::count_if(link.issued.begin(), link.issued.end(), [](const auto& i) { return i.type == 58; }), 1);
    // Today's date is shown as soon as the write is queued, but it stays unverified until the
    // device answers the read-back.
    EXPECT_EQ(status->cartridgeFirstUseDate, "2026-05-10");
    EXPECT_FALSE(status->CartridgeFirstUseDateVerified());
    Run(0.3);
    EXPECT_EQ(std::count_if(link.issued.begin(), link.issued.end(), [](const auto& i) { return i.type == 56; }), 1);
}

TEST_F(StatusTest, AWriteBegunUnderThePackNameIsRekeyedWhenTheSerialArrives) {
    device.silent = true;
    ASSERT_TRUE(status->BeginConnectionSession());
    Deliver(ScriptedDevice::TextReply(35, "PackA"));
    Deliver(ScriptedDevice::TextReply(57, ""));
    // At this point the pending write is filed under "PackA". It has to move to "S7" along with
    // the cartridge's key; left under the old one, it would no longer match the cartridge and its
    // read-back could not be verified.
    Deliver(ScriptedDevice::TextReply(33, "S7"));
    Run(0.3);
    EXPECT_EQ(std::count_if(link.issued.begin(), link.issued.end(), [](const auto& i) { return i.type == 56; }), 1);
    Deliver(ScriptedDevice::TextReply(57, "2026-05-10"));
    EXPECT_TRUE(status->CartridgeFirstUseDateVerified());
}

TEST_F(StatusTest, AReadBackThatNeverComesLeavesTheDateUnverified) {
    engine::ScopedLogCapture log;
    device.silent = true;
    ASSERT_TRUE(status->BeginConnectionSession());
    Deliver(ScriptedDevice::TextReply(33, "A1"));
    Deliver(ScriptedDevice::TextReply(57, ""));
    // Long enough for both the 0.25 s delay and the wait for an answer to run out.
    Run(10.5);
    EXPECT_TRUE(log->Contains("[DeviceStatus] Timed out verifying the cartridge first-use write."));
    EXPECT_FALSE(status->CartridgeFirstUseDateVerified());
}

TEST_F(StatusTest, AMismatchedReadBackIsTakenAsVerifiedWithAWarning) {
    engine::ScopedLogCapture log;
    device.silent = true;
    ASSERT_TRUE(status->BeginConnectionSession());
    Deliver(ScriptedDevice::TextReply(33, "A1"));
    Deliver(ScriptedDevice::TextReply(57, ""));
    // The write was for 2026-05-10, but the device reports another date. What it reports wins: it
    // replaces the shown date and counts as verified, and the logged warning is the trace of the
    // difference.
    Deliver(ScriptedDevice::TextReply(57, "2025-12-01"));
    EXPECT_TRUE(status->CartridgeFirstUseDateVerified());
    EXPECT_EQ(status->cartridgeFirstUseDate, "2025-12-01");
    EXPECT_TRUE(log->Contains("[DeviceStatus] Cartridge first-use readback did not match the pending write."));
}

TEST_F(StatusTest, MissingCartridgeOrLinkStartsNoWrite) {
    engine::ScopedLogCapture log;
    device.silent = true;
    ASSERT_TRUE(status->BeginConnectionSession());
    // Without a serial, the pack name "DEFAULT" does not identify a cartridge, so there is nothing
    // to file a write under and no request goes out.
    Deliver(ScriptedDevice::TextReply(35, "DEFAULT"));
    Deliver(ScriptedDevice::TextReply(57, ""));
    EXPECT_TRUE(link.issued.empty());
    EXPECT_TRUE(log->Contains("[DeviceStatus] Blank cartridge first-use date could not be initialized."));
}

struct CorrectionCase {
    const char* name;
    DateTime today;
    const char* fill;
    bool enabled;
    bool writes;
};

class CorrectionTest : public StatusTest, public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(CorrectionTest, RewritesOnlyCartridgesInsideTheWindowOnceAfterIt) {
    const CorrectionCase& c = GetParam();
    engine::ScopedLogCapture log;
    WallClock::SetFixedUtc(c.today);
    device.fillDate = c.fill;
    // A valid date keeps the blank-date path out of play, so a type 58 request here comes from the
    // correction.
    device.firstUseDate = "2026-06-01";
    status->applyTemporary2026FirstUseCorrection = c.enabled;
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    // Covers the 0.25 s delay and the read-back's reply before the result is checked.
    Run(1);

    EXPECT_EQ(device.CountOf(58), c.writes ? 1 : 0);
    EXPECT_TRUE(status->CartridgeFirstUseDateVerified());
    if (c.writes) {
        EXPECT_EQ(status->cartridgeFirstUseDate, c.today.ToString("yyyy-MM-dd"));
        EXPECT_TRUE(log->Contains("[DeviceStatus] Queued bounded temporary cartridge-date correction."));
        EXPECT_TRUE(log->Contains("[DeviceStatus] Temporary 2026 cartridge-date correction verified."));
    }
    // Seen again, the corrected cartridge is no candidate.
    NewSession();
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    Run(1);
    // This holds for the cases without a write too; for the first case it shows that a corrected
    // cartridge is not rewritten on reconnecting.
    EXPECT_EQ(device.CountOf(58), 0);
}

// The last three cases each change one thing from the first: the day, the fill date or the
// setting. 29 September still counts as inside the window, so the rewrite has to wait, and a fill
// date of 28 February lies before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorrectionTest,
    ::testing::Values(CorrectionCase{"AfterTheWindow", DateTime(2026, 10, 5, 12, 0, 0), "2026-05-01", true, true},
                      CorrectionCase{"OnTheLastDay", DateTime(2026, 9, 29, 12, 0, 0), "2026-05-01", true, false},
                      CorrectionCase{"FilledBeforeTheWindow", DateTime(2026, 10, 5, 12, 0, 0), "2026-02-28", true,
                                     false},
                      CorrectionCase{"SettingOff", DateTime(2026, 10, 5, 12, 0, 0), "2026-05-01", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace virel::session::testing
