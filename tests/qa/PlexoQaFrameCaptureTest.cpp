/*
 * Runs frame captures from start to manifest and checks the timing, cropping, limits and files
 * they produce. The fixture offers a button that reveals a fading sheet, so pictures taken before
 * and after a click differ. A test starts a capture, steps the engine until the operation is done,
 * then reads the manifest whose path the status reports. Picture contents are checked by decoding
 * the PNG files in Python with Pillow, independently of the engine's own encoder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "platform/engine/Files.h"
#include "platform/engine/Text.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/Canvas.h"
#include "tests/qa/QaFilesTest.h"

namespace virel::qa::testing {
namespace {

namespace fs = std::filesystem;

// Fades its canvas group in over 0.25 s once enabled.
class FadeIn : public engine::Component {
    VIREL_COMPONENT("Test.FadeIn")
protected:
    // Needs a CanvasGroup on the same object before it is enabled, because the pointer is used
    // unchecked; SetUp therefore adds the group first.
    void OnEnable() override { gameObject().GetComponent<ui::CanvasGroup>()->alpha = 0; }
    void Update() override {
        auto* group = gameObject().GetComponent<ui::CanvasGroup>();
        // Adds the share of 0.25 s that this frame took and stops at 1. At 1/16 s a frame that is
        // 0.25 per step, so the fade spans four updates and several captured frames differ.
        group->alpha = std::min(1.0f, group->alpha + static_cast<float>(engine::Time::Delta()) / 0.25f);
    }
};

class PlexoQaFrameCaptureTest : public QaFilesTest {
protected:
    void SetUp() override {
        QaFilesTest::SetUp();
        // Fills the lower half of the screen and starts inactive, so it stays out of the pictures
        // until the button is clicked and does not cover the button afterwards.
        ui::Image* sheet = Panel("Sheet", nullptr, 0, 400, 400, 400);
        sheet->color = {1, 1, 1, 1};
        sheet->gameObject().AddComponent<ui::CanvasGroup>();
        sheet->gameObject().AddComponent<FadeIn>();
        sheet->gameObject().SetActive(false);
        open = AddButton("Open", nullptr, 10, 10, 120, 60, "Open");
        open->onClick.Add([this, sheet] {
            sheet->gameObject().SetActive(true);
            // Remembers the frame of the click, so that a test can tell which captured frames came
            // before it.
            clickFrame = static_cast<int>(engine::Time::FrameCount());
            clickTime = engine::Time::Realtime();
        });
    }

    // Returns an empty id when the result carries no data, so a refused start is reported by the
    // EXPECT instead of by reading a missing value.
    static std::string Start(const PlexoQaActionResult& started) {
        EXPECT_TRUE(started.success) << started.message;
        return started.data ? started.data->value("operationId", std::string()) : std::string();
    }
    // Takes the path from the status, not from a rebuilt name. The raw text is handed out on
    // request because parsing loses the layout; an unreadable file gives a null value.
    static Json Manifest(const std::string& id, std::string* text = nullptr) {
        const auto bytes = engine::ReadFile(fs::path(Status(id)["data"]["manifestPath"].get<std::string>()));
        if (!bytes) return Json();
        if (text) *text = *bytes;
        return Json::parse(*bytes);
    }

    ui::Button* open = nullptr;
    // No real frame has this number, so if the click never happens no captured frame counts as
    // coming before it.
    int clickFrame = -1;
    double clickTime = 0;
};

TEST_F(PlexoQaFrameCaptureTest, PreRollFramesComeBeforeTheClickAndTheDurationAfterIt) {
    const double dt = 1.0 / 16;  // a first frame of 62.5 ms: halves round to even
    const std::string id = Start(PlexoQaDriver::CaptureFrameSequence(AtPath("Canvas/Open/Label"), std::nullopt, true,
                                                                     0.3f, 2));
    EXPECT_EQ(Status(id)["message"], "Frame capture is waiting for rendered frames.");
    EXPECT_EQ(Status(id)["kind"], "capture_frame_sequence");
    // The operation may run 15 s longer than the requested 0.3 s before it times out.
    EXPECT_FLOAT_EQ(Status(id)["timeoutSeconds"].get<float>(), 15.3f);
    EXPECT_EQ(PlexoQaDriver::CleanupFrameCapture(id).message,
              "Frame capture '" + id + "' is still running and cannot be deleted.");
    ASSERT_TRUE(RunUntilDone(id, 5, dt));

    const Json status = Status(id);
    EXPECT_EQ(status["success"], true);
    std::string text;
    const Json manifest = Manifest(id, &text);
    const int frames = manifest["capturedFrames"];
    EXPECT_EQ(status["message"], "Captured " + std::to_string(frames) + " frame(s) for '" + id +
                                     "' (duration_complete).");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. It pins the four-space indent and captureId as the first key.
    EXPECT_EQ(text.rfind("{\n    \"captureId\": \"" + id + "\",\n    \"folderPath\"", 0), 0u) << text.substr(0, 80);
    std::vector<std::string> keys;
    for (auto it = manifest.begin(); it != manifest.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "captureId", "folderPath", "manifestPath", "startedAtUtc", "completedAtUtc", "completionReason",
                        "clickTargetPath", "cropTargetPath", "clickRequested", "clickSucceeded", "clickMessage",
                        "cropped", "deleted", "screenWidth", "screenHeight", "captureRect",
                        "requestedDurationSeconds", "requestedPreRollFrames", "maxFrames", "maxMegabytes",
                        "capturedFrames", "totalBytes", "measuredFramesPerSecond", "frames"}));
    EXPECT_EQ(manifest["completionReason"], "duration_complete");
    // The capture was aimed at the label, but the manifest names the button that receives the
    // click.
    EXPECT_EQ(manifest["clickTargetPath"], "Canvas/Open");
    EXPECT_TRUE(manifest["cropTargetPath"].is_null());
    EXPECT_EQ(manifest["clickSucceeded"], true);
    EXPECT_EQ(manifest["folderPath"], (QaFolder() / "FrameCaptures" / id).generic_string());
    EXPECT_EQ(manifest["manifestPath"], (QaFolder() / "FrameCaptures" / id / "manifest.json").generic_string());
    // The date and time to the second take 19 characters, the point one, the fraction seven and
    // the Z one: 28.
    EXPECT_EQ(manifest["startedAtUtc"].get<std::string>().size(), 28u) << "seven fractional digits and Z";

    const Json& list = manifest["frames"];
    ASSERT_EQ(list.size(), static_cast<size_t>(frames));
    // The checks below index the second and third frames, so fewer than three must stop the test
    // here.
    ASSERT_GE(frames, 3);
    int beforeClick = 0;
    // Each true comparison adds 1. A frame that shares its number with the click counts as before
    // it, so exactly the two pre-roll frames may satisfy this.
    for (const Json& frame : list) beforeClick += frame["plexoFrame"].get<int>() <= clickFrame;
    EXPECT_EQ(beforeClick, 2);
    char expected[64];
    std::snprintf(expected, sizeof expected, "frame-0000-plexo-%06d-t000062ms.png", list[0]["plexoFrame"].get<int>());
    EXPECT_EQ(list[0]["fileName"], expected);
    EXPECT_EQ(list[0]["plexoFrame"], 1);
    EXPECT_EQ(list[0]["elapsedMilliseconds"], 62);
    // Measured from the last pre-roll frame, where the click's duration starts. At 62.5 ms a
    // frame, four more frames reach only 250 ms; the fifth reaches 312.5 ms and ends the capture,
    // inside the range from 300 to 362.5 ms.
    const double lastAfterClick = (list.back()["elapsedMilliseconds"].get<int>() - list[1]["elapsedMilliseconds"].get<int>()) / 1000.0;
    EXPECT_GE(lastAfterClick, 0.3 - 1e-6);
    EXPECT_LT(lastAfterClick, 0.3 + dt + 1e-6) << "it stops once the duration has passed";

    // Each frame decodes as 24-bit RGB of the capture area; frames around the fade differ.
    std::string files;
    // Builds the inside of a Python list of quoted paths; the comma after the last one is valid
    // there.
    for (const Json& frame : list) files += "\"" + manifest["folderPath"].get<std::string>() + "/" + frame["fileName"].get<std::string>() + "\",";
    // Hashes the decoded pixels and not the file bytes, so equal pictures compare equal whatever
    // the PNG stream holds.
    const std::string out = Python(
        "from PIL import Image\n"
        "import hashlib\n"
        "for f in [" + files + "]:\n"
        "    i = Image.open(f)\n"
        "    print(i.mode, i.size[0], i.size[1], hashlib.md5(i.tobytes()).hexdigest())\n");
    std::vector<std::string> lines = engine::text::Split(out, "\n", true);
    ASSERT_EQ(lines.size(), static_cast<size_t>(frames)) << out;
    // "RGB 400 800 " is exactly 12 characters long, so the hash begins at index 12 in the
    // comparisons that follow.
    for (const std::string& line : lines) EXPECT_EQ(line.substr(0, 12), "RGB 400 800 ") << line;
    EXPECT_NE(lines[1].substr(12), lines[2].substr(12)) << "the sheet starts to fade in after the click";
    EXPECT_NE(lines[2].substr(12), lines.back().substr(12));
    EXPECT_EQ(lines[0].substr(12), lines[1].substr(12)) << "nothing moves before the click";

    EXPECT_EQ(PlexoQaDriver::CleanupFrameCapture(id).message, "Deleted frame capture '" + id + "'.");
    EXPECT_FALSE(fs::exists(manifest["folderPath"].get<std::string>()));
    // A second cleanup is answered differently from an unknown id, because the operation's record
    // outlives its folder.
    EXPECT_EQ(PlexoQaDriver::CleanupFrameCapture(id).message, "Frame capture '" + id + "' is already removed.");
    EXPECT_EQ(Status(id)["data"]["deleted"], true);
}

TEST_F(PlexoQaFrameCaptureTest, ACropIsClampedToTheScreenAndOneOffScreenIsRefused) {
    Panel("Edge", nullptr, -30, 780, 100, 50);  // past the left and bottom edges
    PlexoQaTargetSpec edge = AtPath("Canvas/Edge");
    const std::string id = Start(PlexoQaDriver::CaptureFrameSequence(std::nullopt, edge, true, 0.05f, 0));
    ASSERT_TRUE(RunUntilDone(id));
    const Json manifest = Manifest(id);
    const Json& rect = manifest["captureRect"];
    // The panel spans x -30 to 70 and 780 to 830 from the top. The default padding of 4 widens
    // that to -34 to 74 and 776 to 834, and clamping to 400 by 800 leaves 74 by 24 with its bottom
    // at y 0.
    const std::pair<const char*, float> expected[] = {{"x", 0},     {"y", 0},        {"topLeftY", 776}, {"width", 74},
                                                      {"height", 24}, {"centerX", 37}, {"centerY", 12}};
    for (const auto& [field, value] : expected) EXPECT_FLOAT_EQ(rect[field].get<float>(), value) << field;
    EXPECT_EQ(manifest["cropped"], true);
    EXPECT_EQ(manifest["cropTargetPath"], "Canvas/Edge");
    const std::string file = manifest["folderPath"].get<std::string>() + "/" + manifest["frames"][0]["fileName"].get<std::string>();
    EXPECT_EQ(Python("from PIL import Image\ni = Image.open(\"" + file + "\")\nprint(i.mode, i.size)\n"), "RGB (74, 24)\n");

    // Starts 100 px beyond the right edge, so even with padding nothing of it lies on the screen.
    Panel("Away", nullptr, 500, 100, 50, 50);
    const auto away = PlexoQaDriver::CaptureFrameSequence(std::nullopt, AtPath("Canvas/Away"));
    EXPECT_FALSE(away.success);
    EXPECT_EQ(away.message, "Frame capture area is outside the current Game view.");
    const auto missing = PlexoQaDriver::CaptureFrameSequence(std::nullopt, AtPath("Canvas/Nope"));
    EXPECT_EQ(missing.message, "Frame capture crop target was not found or has no screen rectangle.");
    open->SetInteractable(false);
    const auto notClickable = PlexoQaDriver::CaptureFrameSequence(AtPath("Canvas/Open"), std::nullopt);
    EXPECT_EQ(notClickable.message, "Frame capture click target is not currently clickable.");
    // The reason the target cannot be clicked travels in the data, while the message only says
    // that the capture was refused.
    EXPECT_EQ((*notClickable.data)["message"], "Target 'Canvas/Open' is not interactable.");
}

TEST_F(PlexoQaFrameCaptureTest, LimitsAreClamped) {
    // Sits in the top left corner, so padding to the left is cut off by the screen and only the
    // right side adds to the width.
    Panel("Dot", nullptr, 0, 0, 2, 2);
    // A zero duration, frame limit or size selects a default: 2 s, 600 frames, 64 MB. Other values
    // are held to a range: 30 s becomes 10, 0.01 s becomes 0.05, 50 pre-roll frames become 30,
    // 5000 frames 600 and 1000 MB 256. Padding is held between 0 and 256, so 300 gives a width of
    // 2 + 256 = 258. With a limit of one frame there is no room for pre-roll, and 5 drops to 0.
    const struct {
        float duration;
        int preRoll, maxFrames, padding, megabytes;
        float effectiveDuration;
        int effectivePreRoll, effectiveMaxFrames, effectiveMegabytes;
        float width;
    } cases[] = {
        {0, 2, 0, 0, 0, 2.0f, 2, 600, 64, 2},
        {30, 50, 240, -5, 1000, 10.0f, 30, 240, 256, 2},
        {0.01f, 5, 1, 300, 10, 0.05f, 0, 1, 10, 258},
        {1, -3, 5000, 4, 64, 1.0f, 0, 600, 64, 6},
    };
    for (const auto& c : cases) {
        const std::string id = Start(PlexoQaDriver::CaptureFrameSequence(std::nullopt, AtPath("Canvas/Dot"), true,
                                                                         c.duration, c.preRoll, c.maxFrames,
                                                                         c.padding, c.megabytes));
        // Half-second frames keep the long cases cheap: 10 s of capture takes about 20 of them.
        ASSERT_TRUE(RunUntilDone(id, 30, 0.5));
        const Json manifest = Manifest(id);
        EXPECT_FLOAT_EQ(manifest["requestedDurationSeconds"].get<float>(), c.effectiveDuration);
        EXPECT_EQ(manifest["requestedPreRollFrames"], c.effectivePreRoll);
        EXPECT_EQ(manifest["maxFrames"], c.effectiveMaxFrames);
        EXPECT_EQ(manifest["maxMegabytes"], c.effectiveMegabytes);
        EXPECT_FLOAT_EQ(manifest["captureRect"]["width"].get<float>(), c.width);
        if (c.effectiveMaxFrames == 1) {
            EXPECT_EQ(manifest["completionReason"], "frame_limit_reached");
            EXPECT_EQ(manifest["capturedFrames"], 1);
        }
    }
}

TEST_F(PlexoQaFrameCaptureTest, TheByteBudgetEndsTheCaptureBeforeTheFrameThatWouldPassIt) {
    // Noise does not compress: each frame's PNG is about 390 KB, so two fit in one megabyte.
    auto texture = std::make_shared<ui::Texture2D>(256, 512);
    // The fixed seed makes the noise, and with it the size of each PNG, the same on every run.
    std::mt19937 random(7);
    std::vector<engine::Color32> pixels(256 * 512);
    for (auto& p : pixels) p = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), 255};
    texture->SetPixels32(std::move(pixels));
    // Together with a node of the texture's own size this shows each texel as one pixel; smoothing
    // would make the picture easier to compress and upset the frame count.
    texture->filterMode = ui::Texture2D::FilterMode::Point;
    auto* noise = Node("Noise", nullptr, 0, 0, 256, 512)->gameObject().AddComponent<ui::RawImage>();
    noise->texture = texture;

    // Padding is 0 so that only noise is captured, and the budget is 1 MB. The 5 s and 240 frames
    // are far more than needed, which leaves the size as the limit that is reached first.
    const std::string id = Start(PlexoQaDriver::CaptureFrameSequence(std::nullopt, AtPath("Canvas/Noise"), true, 5,
                                                                     2, 240, 0, 1));
    ASSERT_TRUE(RunUntilDone(id));
    const Json status = Status(id);
    // Running into the budget is a normal end, not an error; the reason is given in the message
    // and the manifest.
    EXPECT_EQ(status["success"], true);
    EXPECT_EQ(status["message"], "Captured 2 frame(s) for '" + id + "' (size_limit_reached).");
    const Json manifest = Manifest(id);
    EXPECT_EQ(manifest["completionReason"], "size_limit_reached");
    EXPECT_LE(manifest["totalBytes"].get<int64_t>(), 1 << 20);
    // Two frames of 256 x 512 x 3 = 393216 raw bytes come to about 786000, above this bound of
    // 699050, while a third would pass 1048576.
    EXPECT_GT(manifest["totalBytes"].get<int64_t>(), (1 << 20) * 2 / 3);
    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(manifest["folderPath"].get<std::string>()))
        pngs += entry.path().extension() == ".png";
    // Counts files on disk, so a third picture that was written and then left out of the manifest
    // would show up here.
    EXPECT_EQ(pngs, 2);
}

// Keeps the whole UI of the parent fixture but does not enter play, so the missing play is the
// only reason for the refusal.
class PlexoQaFrameCaptureBeforePlayTest : public PlexoQaFrameCaptureTest {
    bool StartsPlaying() const override { return false; }
};

TEST_F(PlexoQaFrameCaptureBeforePlayTest, ACaptureNeedsThePlay) {
    EXPECT_EQ(PlexoQaDriver::CaptureFrameSequence(std::nullopt, std::nullopt).message,
              "Frame capture requires Play Mode so Plexo can advance rendered frames.");
}

}  // namespace
}  // namespace virel::qa::testing
