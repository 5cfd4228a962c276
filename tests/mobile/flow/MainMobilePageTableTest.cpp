#include <gtest/gtest.h>

#include "mobile/flow/MainMobilePageTable.h"

namespace virel::mobile {
namespace {

// The session and the shell read these two by page value: 0 to 4 are the connected shell and every
// page above 1 counts as onboarding.
TEST(MainMobilePageTableTest, ShellAndOnboardingPagesAreTheOnesTheSessionCountsOn) {
    for (int value = 0; value < PageCount; ++value) {
        const auto page = static_cast<Page>(value);
        EXPECT_EQ(IsConnectedAppShellPage(page), value <= 4) << PageName(page);
        EXPECT_EQ(IsMobileOnboardingPage(page), value > 1) << PageName(page);
    }
}

}  // namespace
}  // namespace virel::mobile
