/*
 * Checks that a hook registered during static initialization puts a global back to zero when
 * RunAll is called.
 */
#include <gtest/gtest.h>

#include "platform/engine/StaticReset.h"

namespace virel::engine {
namespace {
int g_counter = 0;
const bool g_registered = StaticReset::Register([] { g_counter = 0; });

TEST(StaticResetTest, RunAllRunsRegisteredHooks) {
    ASSERT_TRUE(g_registered);
    g_counter = 5;
    StaticReset::RunAll();
    EXPECT_EQ(g_counter, 0);
}
}  // namespace
}  // namespace virel::engine
