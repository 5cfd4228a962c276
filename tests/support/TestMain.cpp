// Test entry point: fixed time zone, a temporary folder of this process's own and a clean slate of
// static state around every test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/StaticReset.h"

namespace {
class ResetStaticsListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { virel::engine::StaticReset::RunAll(); }
    void OnTestEnd(const testing::TestInfo&) override { virel::engine::StaticReset::RunAll(); }
};
}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    // Tests name their folders under testing::TempDir(); CTest runs many test processes at once, so
    // each process gets a folder of its own, removed at the end.
    std::string folder = (std::filesystem::temp_directory_path() / "virel-tests-XXXXXX").string();
    const bool ownFolder = mkdtemp(folder.data()) != nullptr;
    if (ownFolder) {
        setenv("TEST_TMPDIR", folder.c_str(), 1);
        // The app's default data folder (settings, cloud events) is per user; a process of its own
        // keeps parallel tests from reading each other's records.
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetStaticsListener);
    const int result = RUN_ALL_TESTS();
    if (ownFolder) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    return result;
}
