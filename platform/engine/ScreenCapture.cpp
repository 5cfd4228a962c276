/*
 * Serves pixel reads and PNG screenshots from one kept drawing, redrawing only when the frame,
 * screen size, scale or covered area no longer fits. Reads draw and copy at once, while screenshot
 * requests queue until WritePendingScreenshots draws, encodes and writes them. Both paths consult
 * the same record of what the renderer last drew, so they can share a drawing within a frame. The
 * reset hook clears renderer, queue and record together.
 */
#include "platform/engine/ScreenCapture.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"

namespace virel::engine {

namespace {

struct PendingScreenshot {
    std::filesystem::path path;
    int superSize = 1;
};

// What the renderer holds: the drawing made in frame `frame` at that size, of the whole screen or
// of one rectangle (top-left corner) of it.
struct Drawing {
    uint64_t frame = 0;
    int width = 0, height = 0, superSize = 0;
    bool valid = false;
    bool whole = true;
    int x = 0, y = 0, areaWidth = 0, areaHeight = 0;

    // Screen size is compared too, so a resize within a frame forces a new drawing.
    bool IsOfThisFrame(int screenWidth, int screenHeight, int size) const {
        return valid && frame == Time::FrameCount() && width == screenWidth && height == screenHeight &&
               superSize == size;
    }
    // Far edges may touch: an area at x 10, 20 wide, holds left 15 with w 15 (30 <= 30) but not w
    // 16.
    bool Holds(int left, int top, int w, int h) const {
        return whole || (left >= x && top >= y && left + w <= x + areaWidth && top + h <= y + areaHeight);
    }
};

// Not owned: nothing here deletes it, so it must outlive its installation.
ScreenRenderer* g_renderer = nullptr;
std::vector<PendingScreenshot> g_pending;
Drawing g_drawing;

[[maybe_unused]] const bool kReset = StaticReset::Register([] {
    g_renderer = nullptr;
    g_pending.clear();
    g_drawing = {};
});

ScreenRenderer& RequireRenderer() {
    if (!g_renderer) throw std::runtime_error("No screen renderer is installed.");
    return *g_renderer;
}

// Draws the screen at superSize unless this frame's drawing is already all of it at that size.
void EnsureDrawn(int superSize) {
    ScreenRenderer& renderer = RequireRenderer();
    const int width = Screen::Width(), height = Screen::Height();
    if (g_drawing.IsOfThisFrame(width, height, superSize) && g_drawing.whole) return;
    // Cleared first, so if Draw throws, no later call takes an incomplete drawing for a valid one.
    g_drawing = {};
    renderer.Draw(width, height, superSize);
    g_drawing = {Time::FrameCount(), width, height, superSize, true};
}

// A capture reads the same small rectangle frame after frame: drawing just it saves most of the
// frame's drawing. A second rectangle in one frame draws the whole screen.
void EnsureAreaDrawn(int x, int y, int areaWidth, int areaHeight) {
    ScreenRenderer& renderer = RequireRenderer();
    const int width = Screen::Width(), height = Screen::Height();
    if (g_drawing.IsOfThisFrame(width, height, 1)) {
        // Widening to the whole screen lets further reads in this frame reuse one drawing.
        if (!g_drawing.Holds(x, y, areaWidth, areaHeight)) EnsureDrawn(1);
        return;
    }
    g_drawing = {};
    renderer.DrawArea(width, height, x, y, areaWidth, areaHeight);
    g_drawing = {Time::FrameCount(), width, height, 1, true, false, x, y, areaWidth, areaHeight};
}

}  // namespace

void RgbImage::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Negative sizes have become 0 and give an empty buffer; 4 x 2 pixels take 24 bytes.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 3);
}

void ScreenCapture::InstallRenderer(ScreenRenderer* renderer) {
    if (g_renderer == renderer) return;
    g_renderer = renderer;
    // The record describes the previous renderer's drawing, so the new one must draw afresh.
    g_drawing = {};
}

ScreenRenderer* ScreenCapture::Renderer() { return g_renderer; }

void ScreenCapture::CaptureScreenshot(const std::filesystem::path& path, int superSize) {
    g_pending.push_back({path, superSize < 2 ? 1 : superSize});
}

bool ScreenCapture::IsScreenshotPending(const std::filesystem::path& path) {
    return std::any_of(g_pending.begin(), g_pending.end(), [&](const PendingScreenshot& p) { return p.path == path; });
}

void ScreenCapture::ReadScreenPixels(int x, int y, int width, int height, RgbImage& image) {
    RequireRenderer();
    const int screenWidth = Screen::Width(), screenHeight = Screen::Height();
    if (width < 1 || height < 1 || x < 0 || y < 0 || x + width > screenWidth || y + height > screenHeight)
        throw std::runtime_error("Cannot read pixels outside the screen.");
    // Bottom-left origin in, top-left rows out.
    const int top = screenHeight - (y + height);
    // On a screen 100 high, y 10 with height 20 gives top 70, covering rows 70 to 89.
    EnsureAreaDrawn(x, top, width, height);
    image.Resize(width, height);
    g_renderer->ReadRgb(x, top, width, height, image.data());
}

std::vector<uint8_t> ScreenCapture::EncodeToPng(const RgbImage& image) { return RequireRenderer().EncodePng(image); }

namespace detail {

void RenderPhase() {
    if (!g_renderer) return;
    try {
        g_renderer->Update();
    } catch (...) {
        // Logged here so that a failing update does not escape into the frame loop.
        Debug::LogException(std::current_exception());
    }
}

void WritePendingScreenshots() {
    if (g_pending.empty()) return;
    std::vector<PendingScreenshot> pending;
    // Taken out before writing, so each request is tried once, even if it fails, and one added
    // meanwhile waits for the next call.
    pending.swap(g_pending);
    for (const PendingScreenshot& shot : pending) {
        std::string error;
        try {
            // Throws without a renderer, which the catch below turns into a logged error.
            // Neighbouring shots of one scale share a drawing: scales 1, 1, 2 draw at most twice.
            EnsureDrawn(shot.superSize);
            RgbImage image(g_drawing.width * shot.superSize, g_drawing.height * shot.superSize);
            g_renderer->ReadRgb(0, 0, image.width(), image.height(), image.data());
            const std::vector<uint8_t> png = g_renderer->EncodePng(image);
            if (png.empty())
                error = "the frame could not be encoded";
            else
                WriteFile(shot.path, png, &error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty())
            Debug::LogError("Cannot write the screenshot path=" + LogSafe(shot.path.generic_string()) +
                            " reason=" + LogSafe(error));
    }
}

}  // namespace detail

}  // namespace virel::engine
