// Version texts compare by their runs of digits.
#include <gtest/gtest.h>

#include "firmware/release/QimUploadManager.h"

namespace virel::firmware {
namespace {

TEST(VersionRulesTest, DigitRunsCompare) {
    using Q = QimUploadManager;
    EXPECT_EQ(Q::ExtractVersionParts("release 3.4.10"), (std::vector<int>{3, 4, 10}));
    // The 2 of "fw2" counts as the leading part, which is why this name ranks below 3.4.0 in the
    // table further down.
    EXPECT_EQ(Q::ExtractVersionParts("fw2_3.4.1.bin"), (std::vector<int>{2, 3, 4, 1}));
    // Eleven digits do not fit an int; the run becomes 0 but keeps its place, so the 1 stays the
    // second part.
    EXPECT_EQ(Q::ExtractVersionParts("v99999999999.1"), (std::vector<int>{0, 1}));
    EXPECT_TRUE(Q::ExtractVersionParts("  ").empty());
    EXPECT_TRUE(Q::ExtractVersionParts("beta").empty());

    struct Case {
        const char* left;
        const char* right;
        int order;  // sign of the comparison
        // Checked apart from the order: "beta" and "alpha" both give no parts and compare as 0,
        // yet are not equivalent.
        bool equivalent;
    } cases[] = {
        {"3.4", "3.4.0", 0, true},       {"v3.4.0", "3.4.0", 0, true},   {"3.4.1", "3.4.0", 1, false},
        {"3.4.0", "3.10.0", -1, false},  {"fw2_3.4.1.bin", "3.4.0", -1, false},
        {"beta", "alpha", 0, false},     {"", "3.4.0", -1, false},
    };
    for (const auto& c : cases) {
        const int order = Q::CompareVersions(Q::ExtractVersionParts(c.left), Q::ExtractVersionParts(c.right));
        // Reduces the result to -1, 0 or 1, so the size of the number does not matter.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.left << " vs " << c.right;
        EXPECT_EQ(Q::AreFirmwareVersionsEquivalent(c.left, c.right), c.equivalent) << c.left << " vs " << c.right;
    }
}

}  // namespace
}  // namespace virel::firmware
