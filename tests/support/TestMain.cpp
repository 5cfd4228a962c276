// Test entry point: fixed time zone and a clean slate of static state around every test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/StaticReset.h"

namespace {
class ResetStaticsListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { virel::engine::StaticReset::RunAll(); }
    void OnTestEnd(const testing::TestInfo&) override { virel::engine::StaticReset::RunAll(); }
};
}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetStaticsListener);
    return RUN_ALL_TESTS();
}
