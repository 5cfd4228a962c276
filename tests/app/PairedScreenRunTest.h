// A fixture for screen tests through `virel run`: a fresh folder per test, the virtual clock, the
// default simulated device paired first, a capture path, no log, and the wall clock fixed at
// 2026-03-10 09:00 UTC so dated copy stays the same in every golden.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/host/AppHost.h"
#include "platform/engine/WallClock.h"

namespace virel::app::testing {

class PairedScreenRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::WallClock::SetFixedUtc(engine::DateTime(2026, 3, 10, 9, 0, 0, engine::DateTimeKind::Utc));
        engine::WallClock::SetLocalOffset(engine::TimeSpan());
        options.virtualClock = true;
        options.pairFirst = true;
        options.dataDir = (dir / "data").string();
        options.capturePath = (dir / "frame.png").string();
        options.logOff = true;
    }
    void TearDown() override {
        engine::WallClock::UseSystemClock();
        engine::WallClock::UseSystemLocalOffset();
    }
    std::filesystem::path dir;
    RunOptions options;
};

}  // namespace virel::app::testing
