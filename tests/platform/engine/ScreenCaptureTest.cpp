/*
 * Tests pixel reads and screenshots against a fake renderer whose pixels encode their own position
 * and frame. The renderer, a component and the routines append to one trace, so a test can compare
 * the order of phases and the number of draws. A read draws on demand and reuses what was drawn
 * within the frame, whereas a screenshot is queued and written when Engine::Step finishes the
 * frame. Reads count y from the bottom and the renderer counts it from the top, so the rows are
 * converted in between.
 */
#include "platform/engine/ScreenCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::engine {
namespace {

// Global, so SetUp clears it before each test; otherwise the entries of one test would show up in
// the next.
std::vector<std::string> g_trace;

// Draws pixel (x, y from the top) as (x, y, frame count) at super-size 1; "encodes" the bytes as they are.
class FakeRenderer final : public ScreenRenderer {
public:
    void Update() override { g_trace.push_back("render"); }
    void Draw(int width, int height, int superSize) override {
        g_trace.push_back("draw x" + std::to_string(superSize));
        width_ = width * superSize;
        height_ = height * superSize;
        // Cut to a byte to fit a colour channel, so frame 256 would read as 0; these tests stay
        // within a few frames.
        frame_ = static_cast<uint8_t>(Time::FrameCount());
        area_ = {0, 0, width_, height_};
    }
    // Takes the size of the whole screen but records only the rectangle as drawn, with y from the
    // top, so that ReadRgb catches a read outside it.
    void DrawArea(int width, int height, int x, int y, int areaWidth, int areaHeight) override {
        g_trace.push_back("draw " + std::to_string(areaWidth) + "x" + std::to_string(areaHeight) + " at " +
                          std::to_string(x) + "," + std::to_string(y));
        width_ = width;
        height_ = height;
        frame_ = static_cast<uint8_t>(Time::FrameCount());
        area_ = {x, y, areaWidth, areaHeight};
    }
    void ReadRgb(int x, int y, int width, int height, uint8_t* out) const override {
        // A failed ASSERT returns from the method before the buffer is filled, which gtest permits
        // only in functions returning void.
        ASSERT_GE(x, area_[0]) << "read outside what was drawn";
        ASSERT_GE(y, area_[1]);
        ASSERT_LE(x + width, area_[0] + area_[2]);
        ASSERT_LE(y + height, area_[1] + area_[3]);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                // Rows are packed at 3 bytes a pixel: row 1, column 2 of a 4-wide area starts at
                // (4 + 2) * 3 = 18. The cast comes first so that the product is computed in
                // size_t.
                uint8_t* p = out + (static_cast<size_t>(row) * width + col) * 3;
                p[0] = static_cast<uint8_t>(x + col), p[1] = static_cast<uint8_t>(y + row), p[2] = frame_;
            }
    }
    std::vector<uint8_t> EncodePng(const RgbImage& image) const override {
        // The result is as long as the raw pixels, which lets a test work out a file's size from
        // width, height and super-size.
        return {image.data(), image.data() + image.stride() * image.height()};
    }

private:
    int width_ = 0, height_ = 0;
    std::array<int, 4> area_{};  // x, y, width, height of what was drawn
    uint8_t frame_ = 0;
};

class Phases : public Component {
    VIREL_COMPONENT("Test.Phases")
protected:
    void LateUpdate() override { g_trace.push_back("late"); }
};

class ScreenCaptureTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_trace.clear();
        Screen::SetSize(4, 3);
        // The fixture owns the renderer and hands over just its address.
        ScreenCapture::InstallRenderer(&renderer);
    }
    FakeRenderer renderer;
};

TEST_F(ScreenCaptureTest, TheRenderPhaseRunsBetweenLateUpdateAndTheEndOfTheFrameAndDrawsNothing) {
    auto* phases = GameObject::Create("p")->AddComponent<Phases>();
    auto atEnd = []() -> Routine {
        co_await EndOfFrame{};
        g_trace.push_back("eof");
    };
    Routine routine = atEnd();
    phases->StartCoroutine(std::move(routine));
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late", "render", "eof"}));
}

TEST_F(ScreenCaptureTest, PixelReadsDrawTheirAreaOncePerFrameFromTheBottomLeft) {
    Engine::Step();
    g_trace.clear();
    RgbImage image;
    // On a screen 3 high, an area 1 high at y 0 from the bottom starts at 3 - 0 - 1 = 2 from the
    // top, hence the draw at 1,2.
    ScreenCapture::ReadScreenPixels(1, 0, 2, 1, image);  // the bottom row: y 2 from the top
    ASSERT_EQ(image.width(), 2);
    ASSERT_EQ(image.height(), 1);
    EXPECT_EQ(image.Pixel(0, 0)[0], 1);
    EXPECT_EQ(image.Pixel(1, 0)[0], 2);
    EXPECT_EQ(image.Pixel(0, 0)[1], 2);
    EXPECT_EQ(image.Pixel(0, 0)[2], 1) << "drawn in frame 1";
    ScreenCapture::ReadScreenPixels(2, 0, 1, 1, image);  // inside what was drawn
    EXPECT_EQ(g_trace, (std::vector<std::string>{"draw 2x1 at 1,2"}));

    ScreenCapture::ReadScreenPixels(0, 1, 4, 2, image);  // rows top-down: y 0 and 1 from the top
    EXPECT_EQ(image.Pixel(3, 0)[1], 0);
    EXPECT_EQ(image.Pixel(3, 1)[1], 1);
    ScreenCapture::ReadScreenPixels(0, 0, 1, 1, image);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"draw 2x1 at 1,2", "draw x1"}))
        << "a second area in a frame draws the whole screen, once";

    Engine::Step();
    ScreenCapture::ReadScreenPixels(0, 0, 1, 1, image);
    EXPECT_EQ(image.Pixel(0, 0)[2], 2) << "a new frame is drawn afresh";
    EXPECT_EQ(g_trace, (std::vector<std::string>{"draw 2x1 at 1,2", "draw x1", "render", "draw 1x1 at 0,2"}));

    // In turn: left of the screen, 5 columns where there are 4, rows up to 2 + 2 = 4 where there
    // are 3, and an empty width.
    for (auto [x, y, w, h] : {std::array{-1, 0, 1, 1}, {0, 0, 5, 1}, {0, 2, 1, 2}, {0, 0, 0, 1}})
        EXPECT_THROW(ScreenCapture::ReadScreenPixels(x, y, w, h, image), std::runtime_error) << x << y << w << h;
}

TEST_F(ScreenCaptureTest, AScreenshotIsWrittenAfterItsFrameAtItsSuperSize) {
    testing::TempFolder temp("virel-screenshot");
    const auto one = temp / "one.png", two = temp / "two.png";
    // A super-size of 0 acts as 1: the trace shows x1 and the file holds 4 * 3 pixels.
    ScreenCapture::CaptureScreenshot(one, 0);
    auto* phases = GameObject::Create("p")->AddComponent<Phases>();
    // The captured path lives in the closure, not in the coroutine frame, so atEnd has to exist
    // until the routine has finished. Calling a temporary lambda here would leave the path
    // dangling after the first wait.
    auto atEnd = [two]() -> Routine {
        co_await EndOfFrame{};
        g_trace.push_back(std::filesystem::exists(two) ? "eof: written" : "eof: not yet");
        // A request made in the end-of-frame phase still joins this frame's writes, since they
        // come after that phase.
        ScreenCapture::CaptureScreenshot(two, 2);  // still this frame's
    };
    Routine routine = atEnd();
    phases->StartCoroutine(std::move(routine));
    EXPECT_TRUE(ScreenCapture::IsScreenshotPending(one));
    EXPECT_FALSE(std::filesystem::exists(one));

    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late", "render", "eof: not yet", "draw x1", "draw x2"}));
    EXPECT_FALSE(ScreenCapture::IsScreenshotPending(one));
    EXPECT_EQ(ReadFile(one)->size(), 4u * 3 * 3);
    // Super-size 2 doubles both sides: 8 * 6 pixels of 3 bytes, 144 in all.
    EXPECT_EQ(ReadFile(two)->size(), 8u * 6 * 3);
}

TEST_F(ScreenCaptureTest, WithoutARendererReadsFailAndScreenshotsAreLogged) {
    ScreenCapture::InstallRenderer(nullptr);
    RgbImage image;
    EXPECT_THROW(ScreenCapture::ReadScreenPixels(0, 0, 1, 1, image), std::runtime_error);
    EXPECT_THROW(ScreenCapture::EncodeToPng(image), std::runtime_error);
    // Only queued here, so there is no exception for the caller. The failure appears as a log
    // entry in the next step, and the request is then no longer pending.
    ScreenCapture::CaptureScreenshot("/nonexistent/shot.png");
    ScopedLogCapture log;
    Engine::Step();
    EXPECT_EQ(log->Messages(LogType::Error),
              (std::vector<std::string>{"Cannot write the screenshot path=/nonexistent/shot.png reason=No screen "
                                        "renderer is installed."}));
    EXPECT_FALSE(ScreenCapture::IsScreenshotPending("/nonexistent/shot.png"));
}

}  // namespace
}  // namespace virel::engine
