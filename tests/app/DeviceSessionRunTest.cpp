// virel run --pair-first loads the device status once the device is ready and logs it; a second
// run on the same data dir starts from the learned cartridge layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "platform/engine/Log.h"
#include "tests/app/RunFolder.h"

namespace virel::app {
namespace {

constexpr const char* kFrameWriteCharacteristic = "6e400002-b5a3-f393-e0a9-e50e24dcca9e";

// The message types of the frames the device received, from its log.
std::vector<int> ReceivedTypes(const std::filesystem::path& deviceLog) {
    std::vector<int> types;
    std::ifstream in(deviceLog);
    for (std::string line; std::getline(in, line);) {
        const auto record = nlohmann::json::parse(line);
        if (record["direction"] != "received" || record["characteristic"] != kFrameWriteCharacteristic) continue;
        const std::string bytes = record["bytes"];
        if (bytes.size() >= 4) types.push_back(std::stoi(bytes.substr(2, 2), nullptr, 16));
    }
    return types;
}

int CountOf(const std::vector<int>& types, int type) {
    return static_cast<int>(std::count(types.begin(), types.end(), type));
}

TEST(DeviceSessionRunTest, PairFirstLogsTheSessionAndASecondRunUsesTheCachedLayout) {
    const auto dir = testing::FreshRunFolder("virel-device-session-run-test");
    RunOptions options = testing::VirtualClockRun(dir, 8);
    options.pairFirst = true;

    std::vector<int> runs[2];
    for (int run = 0; run < 2; ++run) {
        engine::ScopedLogCapture log;
        options.deviceLog = (dir / ("device-" + std::to_string(run) + ".jsonl")).string();
        ASSERT_EQ(RunApp(options), 0);
        EXPECT_TRUE(log->Contains("[virel] Device session loaded. device='Virel-7F3A' firmware=3.4.0 battery=80% "
                                  "pack='Starter Pack' cartridge=C0001234 channels=16"))
            << "run " << run;
        EXPECT_TRUE(log->Contains("[virel] Channel. channel=0 scent='Rose' level=99.8%")) << "run " << run;
        EXPECT_TRUE(log->Contains("[virel] Channel. channel=15 scent='Amber' level=")) << "run " << run;
        EXPECT_FALSE(log->Contains("[virel] Device session failed to load.")) << "run " << run;
        runs[run] = ReceivedTypes(options.deviceLog);
    }

    EXPECT_EQ(CountOf(runs[0], 46) + CountOf(runs[0], 23) + CountOf(runs[0], 28), 48);
    // The layout and the counts of a moment ago come from the cache.
    EXPECT_EQ(CountOf(runs[1], 46) + CountOf(runs[1], 23) + CountOf(runs[1], 28), 0);
    EXPECT_LT(runs[1].size(), runs[0].size());
    for (const auto& types : runs) {
        EXPECT_EQ(CountOf(types, 34), 1);
        EXPECT_EQ(CountOf(types, 6), 1);
    }
}

}  // namespace
}  // namespace virel::app
