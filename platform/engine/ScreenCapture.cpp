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

// What the renderer holds: the drawing made in frame `frame` at that size.
struct Drawing {
    uint64_t frame = 0;
    int width = 0, height = 0, superSize = 0;
    bool valid = false;
};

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

// Draws the screen at superSize unless this frame's drawing is already that.
void EnsureDrawn(int superSize) {
    ScreenRenderer& renderer = RequireRenderer();
    const int width = Screen::Width(), height = Screen::Height();
    const uint64_t frame = Time::FrameCount();
    if (g_drawing.valid && g_drawing.frame == frame && g_drawing.width == width && g_drawing.height == height &&
        g_drawing.superSize == superSize)
        return;
    g_drawing = {};
    renderer.Draw(width, height, superSize);
    g_drawing = {frame, width, height, superSize, true};
}

}  // namespace

void RgbImage::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 3);
}

void ScreenCapture::InstallRenderer(ScreenRenderer* renderer) {
    if (g_renderer == renderer) return;
    g_renderer = renderer;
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
    EnsureDrawn(1);
    image.Resize(width, height);
    // Bottom-left origin in, top-left rows out.
    g_renderer->ReadRgb(x, screenHeight - (y + height), width, height, image.data());
}

std::vector<uint8_t> ScreenCapture::EncodeToPng(const RgbImage& image) { return RequireRenderer().EncodePng(image); }

namespace detail {

void RenderPhase() {
    if (!g_renderer) return;
    try {
        g_renderer->Update();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

void WritePendingScreenshots() {
    if (g_pending.empty()) return;
    std::vector<PendingScreenshot> pending;
    pending.swap(g_pending);
    for (const PendingScreenshot& shot : pending) {
        std::string error;
        try {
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
