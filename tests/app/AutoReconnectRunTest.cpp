// A run without --pair-first reconnects by itself to the device that an earlier run on the same
// data dir paired, and loads its session.
#include <gtest/gtest.h>

#include "app/host/AppHost.h"
#include "link/log/KytLog.h"
#include "platform/engine/Log.h"
#include "tests/app/RunFolder.h"

namespace virel::app {
namespace {

TEST(AutoReconnectRunTest, SecondRunReconnectsToTheSavedDeviceWithoutPairFirst) {
    RunOptions options = testing::VirtualClockRun(testing::FreshRunFolder("virel-auto-reconnect-run-test"), 8);
    options.pluginLogLevel = Kyt::API::KytLogLevel::Info;
    const std::string loaded = "[virel] Device session loaded. device='Virel-7F3A'";

    {
        engine::ScopedLogCapture log;
        options.pairFirst = false;
        ASSERT_EQ(RunApp(options), 0);
        // Nothing saved yet: nothing to reconnect to.
        EXPECT_FALSE(log->Contains("Auto-connecting by saved BLE device ID"));
        EXPECT_FALSE(log->Contains(loaded));
    }
    {
        engine::ScopedLogCapture log;
        options.pairFirst = true;
        ASSERT_EQ(RunApp(options), 0);
        EXPECT_TRUE(log->Contains("[virel] Pairing with the first supported device found"));
        EXPECT_TRUE(log->Contains(loaded));
    }
    {
        engine::ScopedLogCapture log;
        options.pairFirst = false;
        ASSERT_EQ(RunApp(options), 0);
        EXPECT_FALSE(log->Contains("[virel] Pairing with the first supported device found"));
        EXPECT_TRUE(log->Contains("Auto-connecting by saved BLE device ID: Virel-7F3A (C8:4B:10:7F:3A:01)"));
        EXPECT_TRUE(log->Contains(loaded));
    }
}

}  // namespace
}  // namespace virel::app
