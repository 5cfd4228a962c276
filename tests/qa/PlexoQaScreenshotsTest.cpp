/*
 * Takes screenshots and UI maps through the QA driver and checks the file names, the written
 * images and the shape of the map. A capture call only picks a free path and queues the request;
 * the PNG appears once the engine has stepped a frame. The map bundles the full tree, the
 * clickables, the result for each asked target and, if wanted, a screenshot result.
 */
#include <gtest/gtest.h>

#include "platform/engine/Files.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/graphics/Sprite.h"
#include "tests/qa/QaFilesTest.h"

namespace virel::qa::testing {
namespace {

namespace fs = std::filesystem;

class PlexoQaScreenshotsTest : public QaFilesTest {
protected:
    // An empty string stands for a capture that was refused or carried no path.
    static std::string PathOf(const PlexoQaActionResult& result) {
        return result.data ? result.data->value("fullPath", std::string()) : std::string();
    }
    // Gives null when the file cannot be read, so callers check the pointer before they use the
    // image.
    static std::shared_ptr<ui::Texture2D> Decode(const fs::path& path) {
        const auto bytes = engine::ReadFile(path);
        return bytes ? ui::Texture2D::FromPng({bytes->begin(), bytes->end()}) : nullptr;
    }
};

TEST_F(PlexoQaScreenshotsTest, AScreenshotIsWrittenAfterTheFrameUnderAFreeSafeName) {
    Panel("Card", nullptr, 10, 10, 200, 100)->color = {0.2f, 0.6f, 1, 1};
    const fs::path folder = QaFolder() / "Screenshots";
    const auto first = PlexoQaDriver::CaptureScreenshot(std::string("a/b"));
    ASSERT_TRUE(first.success) << first.message;
    EXPECT_EQ(first.message, "Screenshot capture requested.");
    // Comparing the dumped text checks the order of the keys as well as their values.
    EXPECT_EQ(first.data->dump(), Json({{"fullPath", (folder / "a_b.png").generic_string()},
                                        {"isAsync", true},
                                        {"superSize", 1},
                                        {"note", "The engine writes the capture after the current frame."}})
                                      .dump());
    EXPECT_FALSE(fs::exists(folder / "a_b.png")) << "written after the frame";
    // The first file does not exist yet, so the name must be taken from the moment of the request;
    // looking at the disk alone would hand out "a_b.png" twice.
    EXPECT_EQ(PathOf(PlexoQaDriver::CaptureScreenshot(std::string("a/b"))), (folder / "a_b-1.png").generic_string());
    EXPECT_EQ(PathOf(PlexoQaDriver::CaptureScreenshot(std::string("a/b"), 2)), (folder / "a_b-2.png").generic_string());

    // A single frame writes the three queued captures.
    engine::Engine::Step();
    const auto one = Decode(folder / "a_b.png"), two = Decode(folder / "a_b-2.png");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(fs::exists(folder / "a_b-1.png"));
    EXPECT_EQ(one->width(), 400);
    EXPECT_EQ(one->height(), 800);
    EXPECT_EQ(two->width(), 800);
    EXPECT_EQ(two->height(), 1600);
    // Pixel rows count from the bottom, so a point 50 px below the top is row 800 - 1 - 50 = 749.
    // The card covers x 10 to 210 and 10 to 110 from the top, and the doubled image shows the same
    // point at (200, 100) from its top left.
    EXPECT_EQ(one->GetPixel32(100, 800 - 1 - 50), two->GetPixel32(200, 1600 - 1 - 100)) << "inside the card";
    // An existing .png ending is not doubled, and the number goes before it.
    EXPECT_EQ(PathOf(PlexoQaDriver::CaptureScreenshot(std::string("a_b.png"))), (folder / "a_b-3.png").generic_string());
}

TEST_F(PlexoQaScreenshotsTest, NamesAreSanitised) {
    // Path separators, reserved characters and control characters each turn into one underscore,
    // so the eight between x and y give eight. The ending is added unless it is there in any case,
    // which turns ".." into "...png". A missing or blank name gives the fixed default.
    const struct {
        std::optional<std::string> in;
        const char* out;
    } cases[] = {
        {std::nullopt, "plexo-qa-screenshot.png"},
        {"   ", "plexo-qa-screenshot.png"},
        {" shot ", "shot.png"},
        {"Shot.PNG", "Shot.PNG"},
        {"..\\..\\up", ".._.._up.png"},
        {"x<>:\"|?*\x01y", "x________y.png"},
        {"..", "...png"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlexoQaDriver::SanitizeFileName(c.in), c.out) << c.out;
}

TEST_F(PlexoQaScreenshotsTest, ABlankNameIsTheLocalTime) {
    engine::WallClock::SetFixedUtc(engine::DateTime(2026, 1, 2, 3, 4, 5, engine::DateTimeKind::Utc));
    // With an offset of two hours, 03:04:05 UTC becomes 050405 in the file name.
    engine::WallClock::SetLocalOffset(engine::TimeSpan(2, 0, 0));
    const auto result = PlexoQaDriver::CaptureScreenshot(std::nullopt, 0);
    // This fixture does not reset the clock by itself, so the test undoes both settings once the
    // capture has its name.
    engine::WallClock::UseSystemClock();
    engine::WallClock::UseSystemLocalOffset();
    EXPECT_EQ(PathOf(result), (QaFolder() / "Screenshots" / "plexo-qa-20260102-050405.png").generic_string());
    // The requested factor of 0 is raised to 1.
    EXPECT_EQ((*result.data)["superSize"], 1);
}

// A target that is not found does not fail the map: its entry keeps its index and selector and
// says found is false. The order of the keys is checked too.
TEST_F(PlexoQaScreenshotsTest, TheMapHoldsTheTreeTheClickablesTheLookupsAndTheScreenshot) {
    AddButton("Play", nullptr, 0, 0, 100, 50, "Play");
    Panel("Panel", nullptr, 0, 100);
    PlexoQaTargetSpec missing;
    missing.name = "Nope";
    const auto map = PlexoQaDriver::CaptureAndMap(false, 500, std::nullopt, {AtPath("Canvas/Play"), missing}, true,
                                                  std::string("map"));
    ASSERT_TRUE(map.success);
    EXPECT_EQ(map.message, "Captured Plexo UI map.");
    const Json& data = *map.data;
    std::vector<std::string> keys;
    for (auto it = data.begin(); it != data.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"capturedAtUtc", "isPlaying", "activeScene", "platform", "deviceModel",
                                              "screenWidth", "screenHeight", "dpi", "orientation", "safeArea", "tree",
                                              "clickables", "targets", "screenshot"}));
    EXPECT_EQ(data["activeScene"], "QaScene");
    EXPECT_EQ(data["platform"], "Android");
    EXPECT_EQ(data["tree"]["totalMatches"], PlexoQaDriver::GetUiSnapshot().totalMatches);
    // Only the button counts; its label and the panel cannot be clicked.
    EXPECT_EQ(data["clickables"]["totalMatches"], 1);
    EXPECT_EQ(data["targets"][0]["found"], true);
    EXPECT_EQ(data["targets"][0]["result"]["element"]["path"], "Canvas/Play");
    EXPECT_EQ(data["targets"][1]["index"], 1);
    EXPECT_EQ(data["targets"][1]["selector"]["name"], "Nope");
    EXPECT_EQ(data["targets"][1]["found"], false);
    EXPECT_EQ(data["screenshot"]["data"]["fullPath"], (QaFolder() / "Screenshots" / "map.png").generic_string());

    const auto noShot = PlexoQaDriver::CaptureAndMap(false, 500, std::nullopt, {}, false);
    // Null means that no screenshot was asked for, whereas a refused one leaves a result with
    // success set to false.
    EXPECT_TRUE((*noShot.data)["screenshot"].is_null());
    EXPECT_TRUE((*noShot.data)["targets"].empty());
}

class PlexoQaScreenshotsBeforePlayTest : public PlexoQaScreenshotsTest {
    bool StartsPlaying() const override { return false; }
};

// Outside play the capture is refused before it touches the disk, so not even the folder is
// created. The map still succeeds, because the tree can be read without frames.
TEST_F(PlexoQaScreenshotsBeforePlayTest, ScreenshotsNeedThePlayButTheMapStillAnswers) {
    const auto shot = PlexoQaDriver::CaptureScreenshot(std::string("x"));
    EXPECT_EQ(shot.message,
              "Screenshot requires Play Mode. Use the existing Plexo MCP scene/camera screenshot tools for edit-time "
              "captures.");
    EXPECT_FALSE(fs::exists(QaFolder()));
    const auto map = PlexoQaDriver::CaptureAndMap();
    EXPECT_TRUE(map.success);
    EXPECT_EQ((*map.data)["isPlaying"], false);
    EXPECT_EQ((*map.data)["screenshot"]["success"], false);
}

}  // namespace
}  // namespace virel::qa::testing
