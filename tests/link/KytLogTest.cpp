/*
 * Checks which log lines reach the engine log, with what type and text, for KytLog, AdminDebug and
 * the two latency helpers. KytLog holds its level and enabled categories as static state, so what
 * Configure sets stays in force beyond the test that set it, until something changes it again. A
 * ScopedLogCapture has to be open before the calls under test, because the expectations read what
 * it collected.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "link/log/KytLog.h"
#include "link/log/OdorLatencyMetrics.h"
#include "platform/engine/Log.h"

namespace Kyt {
namespace {
using API::KytLogCategory;
using API::KytLogLevel;
using API::PrintState;
using virel::engine::LogType;
using virel::engine::ScopedLogCapture;
using Strings = std::vector<std::string>;

void WriteEveryLevel(KytLogCategory category) {
    KytLog::Error(category, "e");
    KytLog::Warning(category, "w");
    KytLog::Info(category, "i");
    KytLog::Verbose(category, "v");
}

struct FilterCase {
    const char* name;
    KytLogLevel level;
    KytLogCategory enabled;
    KytLogCategory category;
    Strings expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on a
// failure instead of a dump of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class KytLogFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(KytLogFilterTest, WritesWhatLevelAndCategoriesAllow) {
    const FilterCase& c = GetParam();
    KytLog::Configure(c.level, c.enabled);
    ScopedLogCapture log;
    WriteEveryLevel(c.category);
    EXPECT_EQ(log->Messages(), c.expected);
}

// A line is written when the level admits it and its category shares at least one flag with the
// enabled set. With Serial enabled, Serial|Metrics passes on the Serial flag, yet the tag names
// both; level Error then drops w, i and v, leaving one line. None counts as General in the tag and
// in the filter alike, so enabling just Messages hides it.
INSTANTIATE_TEST_SUITE_P(
    Filters, KytLogFilterTest,
    ::testing::Values(
        FilterCase{"DefaultWarningNoneReadsAsGeneral", KytLogLevel::Warning, KytLogCategory::All, KytLogCategory::None,
                   {"[Kyt][General] e", "[Kyt][General] w"}},
        FilterCase{"VerboseWritesAll", KytLogLevel::Verbose, KytLogCategory::All, KytLogCategory::Connection,
                   {"[Kyt][Connection] e", "[Kyt][Connection] w", "[Kyt][Connection] i", "[Kyt][Connection] v"}},
        FilterCase{"InfoStopsVerbose", KytLogLevel::Info, KytLogCategory::All, KytLogCategory::BLE,
                   {"[Kyt][BLE] e", "[Kyt][BLE] w", "[Kyt][BLE] i"}},
        FilterCase{"OtherCategoryHidden", KytLogLevel::Verbose, KytLogCategory::Messages, KytLogCategory::Connection, {}},
        FilterCase{"NoneNeedsGeneral", KytLogLevel::Verbose, KytLogCategory::Messages, KytLogCategory::None, {}},
        FilterCase{"CombinationSharesAFlag", KytLogLevel::Error, KytLogCategory::Serial,
                   KytLogCategory::Serial | KytLogCategory::Metrics, {"[Kyt][Serial|Metrics] e"}},
        FilterCase{"OffHidesErrors", KytLogLevel::Off, KytLogCategory::All, KytLogCategory::General, {}}));

TEST(KytLogTest, LevelsGoToTheMatchingEngineLogTypes) {
    KytLog::Configure(KytLogLevel::Verbose, KytLogCategory::All);
    ScopedLogCapture log;
    WriteEveryLevel(KytLogCategory::General);
    // An exception line carries no [Kyt] prefix, so a search for that tag misses it. It still
    // obeys the level, as the Off part below shows.
    KytLog::Exception(KytLogCategory::General, std::runtime_error("bad"));
    const auto entries = log->Entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].type, LogType::Error);
    EXPECT_EQ(entries[1].type, LogType::Warning);
    EXPECT_EQ(entries[2].type, LogType::Log);
    EXPECT_EQ(entries[3].type, LogType::Log);
    EXPECT_EQ(entries[4].type, LogType::Exception);
    EXPECT_EQ(entries[4].message.find("[Kyt]"), std::string::npos);
    EXPECT_NE(entries[4].message.find("bad"), std::string::npos);

    KytLog::Configure(KytLogLevel::Off, KytLogCategory::All);
    log->Clear();
    KytLog::Exception(KytLogCategory::General, std::runtime_error("bad"));
    EXPECT_TRUE(log->Entries().empty());
}

TEST(KytLogTest, FormatNamesCategories) {
    EXPECT_EQ(KytLog::Format(KytLogCategory::Connection, "up"), "[Kyt][Connection] up");
    EXPECT_EQ(KytLog::Format(KytLogCategory::All, "x"), "[Kyt][All] x");
    EXPECT_EQ(KytLog::Format(KytLogCategory::General | KytLogCategory::BLE | KytLogCategory::Messages, "x"),
              "[Kyt][General|BLE|Messages] x");
}

TEST(KytLogTest, ResetReturnsToWarningAndAll) {
    KytLog::Configure(KytLogLevel::Off, KytLogCategory::BLE);
    KytLog::ResetRuntimeState();
    EXPECT_EQ(KytLog::GetLevel(), KytLogLevel::Warning);
    EXPECT_EQ(KytLog::GetEnabledCategories(), KytLogCategory::All);
}

TEST(AdminDebugTest, ErrorsAlwaysWriteOtherKindsOnlyAtVerbose) {
    // No Configure call precedes this part, so it depends on a level in force that admits errors
    // but not Verbose, as the reset values Warning and All do.
    ScopedLogCapture log;
    AdminDebug::Print("TIME OUT", PrintState::ERROR);
    AdminDebug::Print("X : 0x00", PrintState::REQUEST);
    EXPECT_EQ(log->Messages(LogType::Error), Strings{"[Kyt][Messages] TIME OUT"});
    EXPECT_EQ(log->Messages().size(), 1u);

    KytLog::Configure(KytLogLevel::Verbose, KytLogCategory::All);
    log->Clear();
    AdminDebug::Print("X : 0x00", PrintState::REQUEST);
    AdminDebug::Print("Y: 0x01", PrintState::RESPONSE);
    AdminDebug::Print("0.25", PrintState::TIME);
    AdminDebug::Print("hello", PrintState::MESSAGE);
    EXPECT_EQ(log->Messages(), (Strings{"[Kyt][Messages] REQUEST: X : 0x00", "[Kyt][Messages] RESPONSE: Y: 0x01",
                                        "[Kyt][Messages] TIME: 0.25", "[Kyt][Messages] MESSAGE: hello"}));
}

TEST(OdorLatencyMetricsTest, OffInThisBuild) {
    static_assert(!Helper::OdorLatencyMetrics::bEnabled);
    // Everything is let through, so an empty log means that the helper wrote nothing, not that the
    // filter hid it.
    KytLog::Configure(KytLogLevel::Verbose, KytLogCategory::All);
    ScopedLogCapture log;
    EXPECT_EQ(Helper::OdorLatencyMetrics::GetNextCommandId(), 0);
    EXPECT_EQ(Helper::OdorLatencyMetrics::GetNextCommandId(), 0);
    Helper::OdorLatencyMetrics::MarkPluginDispatchStart(0);
    Helper::OdorLatencyMetrics::MarkPluginDispatchEnd(0);
    Helper::OdorLatencyMetrics::MarkReadyReceived(0);
    EXPECT_EQ(Helper::OdorLatencyMetrics::GetCurrentCommandId(), 0);
    EXPECT_TRUE(log->Messages().empty());
}

TEST(LatencyRecorderTest, MeasuresEachStageOfACommand) {
    KytLog::Configure(KytLogLevel::Verbose, KytLogCategory::Metrics);
    std::int64_t now = 5000;
    // The lambda captures now by reference, so adding to now moves the recorder's clock. One unit
    // is one millisecond: adding 12 is reported as 12.0000 ms.
    Helper::LatencyRecorder recorder([&] { return now; });
    ScopedLogCapture log;

    const int id = recorder.GetNextCommandId();
    EXPECT_EQ(id, 1);
    recorder.MarkReadyReceived(id);     // no start time yet
    recorder.MarkPluginDispatchEnd(id);  // no dispatch start yet
    EXPECT_TRUE(log->Messages().empty());

    recorder.MarkPluginDispatchStart(id);
    now += 12;
    recorder.MarkPluginDispatchEnd(id);
    now += 30;
    // Both device latencies run from the dispatch end at 5012: not-ready at 5042 gives 30 and
    // ready at 5142 gives 130. The first mark must therefore leave the start time in place for the
    // second.
    recorder.MarkNotReadyReceived(id);
    now += 100;
    recorder.MarkReadyReceived(id);
    EXPECT_EQ(log->Messages(), (Strings{"[Kyt][Metrics] Plugin Dispatch Latency (cmd 1): 12.0000 ms",
                                        "[Kyt][Metrics] Plugin-to-Device Dispatch Latency (cmd 1): 30.0000 ms",
                                        "[Kyt][Metrics] Plugin-to-Device Dispatch Latency (cmd 1): 130.0000 ms"}));

    // Reset has to forget the start time along with the id; otherwise the late mark for command 1
    // would write another latency line.
    recorder.Reset();
    EXPECT_EQ(recorder.GetCurrentCommandId(), 0);
    log->Clear();
    recorder.MarkReadyReceived(id);
    EXPECT_TRUE(log->Messages().empty());
}

}  // namespace
}  // namespace Kyt
