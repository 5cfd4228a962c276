// The designed scenes, prefabs, sprites and sounds under assets/ come from the generators under
// scripts/. Each generator runs with Debian's python3 into a temporary assets folder; every file
// it writes must equal the checked-in one byte for byte, so a hand edit of a generated file, or a
// generator change never regenerated, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/TempFolder.h"

namespace virel::testing {
namespace {

namespace fs = std::filesystem;

struct Generator {
    const char* script;
    // Every folder below assets/ it writes into: a generator that ignores --out writes none here.
    std::set<std::string> folders;
};

void PrintTo(const Generator& generator, std::ostream* out) { *out << generator.script; }

const Generator kGenerators[] = {
    {"make-main-desktop-scene.py", {"scenes"}},
    {"make-main-mobile-scene.py", {"scenes", "prefabs/Cassette"}},
    {"make-trail-scene.py", {"scenes"}},
    {"make-admin-editor-panels.py", {"prefabs/admin", "sprites/admin/icons"}},
    {"paint-trail-art.py", {"sprites/trail", "audio/trail"}},
    {"draw-notification-icons", {"sprites/MobileNotificationIcons"}},
    {"draw-preferences-icons", {"sprites/DesktopPreferencesIcons"}},
    {"draw-mobile-sprites.py", {"sprites/Mobile"}},
    {"draw-view-sprites.py",
     {"sprites", "sprites/scents", "sprites/scentlab", "sprites/MobileCalibration", "sprites/MobileAssemblyGuide",
      "video/MobileAssemblyGuideVideos/posters"}},
    {"draw-mobile-guide-sprites.py",
     {"sprites/Mobile", "sprites/MobileAssemblyGuide", "sprites/MobileCalibration",
      "sprites/MobileCalibrationVideoPosters"}},
};

// The slowest generator draws for well over a minute on a busy machine.
constexpr auto kGeneratorTimeout = std::chrono::minutes(8);

std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Why two files differ, or nothing when they are equal.
std::string Difference(const std::string& generated, const std::string& checkedIn) {
    if (generated == checkedIn) return {};
    const auto at = std::mismatch(generated.begin(), generated.end(), checkedIn.begin(), checkedIn.end()).first;
    return "generated " + std::to_string(generated.size()) + " bytes, checked in " + std::to_string(checkedIn.size()) +
           ", first difference at byte " + std::to_string(at - generated.begin());
}

class GeneratedAssets : public ::testing::TestWithParam<Generator> {};

TEST_P(GeneratedAssets, RegenerateTheCheckedInFilesByteForByte) {
    const Generator& generator = GetParam();
    const TempFolder out("virel-generated-assets");
    // -B: no bytecode caches written into the source tree.
    ChildProcess run({"/usr/bin/python3", "-B", std::string(VIREL_SCRIPTS_DIR) + "/" + generator.script, "--out",
                      out.path().string()});
    ASSERT_TRUE(run.Started());
    const std::vector<std::string> printed = run.ReadAll(kGeneratorTimeout);
    ASSERT_TRUE(PollUntil([&] { return run.Exited(); }, std::chrono::seconds(30))) << "still running";
    ASSERT_EQ(run.ExitCode(), 0) << "its last line: " << (printed.empty() ? "" : printed.back());

    const std::vector<std::string> written = FilesBelow(out.path());
    std::set<std::string> folders;
    for (const auto& file : written) folders.insert(fs::path(file).parent_path().generic_string());
    EXPECT_EQ(folders, generator.folders);

    const fs::path assets = VIREL_SOURCE_ASSETS_DIR;
    std::string firstDifference;
    int differing = 0;
    for (const auto& file : written) {
        const std::string why = fs::exists(assets / file) ? Difference(ReadBytes(out / file), ReadBytes(assets / file))
                                                          : "not checked in";
        if (why.empty()) continue;
        if (++differing == 1) firstDifference = file + ": " + why;
    }
    EXPECT_EQ(differing, 0) << "of " << written.size() << " files written; the first that differs is "
                            << firstDifference;
}

INSTANTIATE_TEST_SUITE_P(Scripts, GeneratedAssets, ::testing::ValuesIn(kGenerators),
                         [](const ::testing::TestParamInfo<Generator>& info) {
                             std::string name = info.param.script;
                             std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

}  // namespace
}  // namespace virel::testing
