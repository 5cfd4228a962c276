#pragma once
// The screen as the frame loop renders it. The render phase of every frame (Engine.h) brings what
// is drawn up to date; the screen itself is drawn only when asked: a screenshot is written after
// the frame it was asked for, and a pixel read draws the frame once and reuses that drawing until
// the next frame. The drawing belongs to a higher layer (the UI toolkit), which installs its
// ScreenRenderer; without one there is nothing to draw and the calls below say so.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace virel::engine {

// 24-bit RGB pixels, rows top-down.
class RgbImage {
public:
    RgbImage() = default;
    RgbImage(int width, int height) { Resize(width, height); }

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t stride() const { return static_cast<std::size_t>(width_) * 3; }
    // Keeps the buffer, so an image read again and again at one size allocates once.
    void Resize(int width, int height);
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    // Red, green, blue of a pixel (x from the left, y from the top).
    const uint8_t* Pixel(int x, int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride() + x * 3; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

// What the engine needs of the layer that draws the screen. Main thread only.
class ScreenRenderer {
public:
    virtual ~ScreenRenderer() = default;
    // The render phase: brings what is drawn up to date.
    virtual void Update() = 0;
    // Draws the screen of width x height pixels, superSize times as large in each direction, and
    // keeps the drawing for ReadRgb.
    virtual void Draw(int width, int height, int superSize) = 0;
    // Draws only the pixels of the rectangle (x, y of its top-left corner) of that screen at its
    // own size, for reads of that rectangle; the rest of the kept drawing is left undefined.
    virtual void DrawArea(int width, int height, int x, int y, int areaWidth, int areaHeight) = 0;
    // Copies a rectangle of the kept drawing (x, y of its top-left corner; inside the drawing) to
    // rows top-down, three bytes a pixel, stride 3 * width.
    virtual void ReadRgb(int x, int y, int width, int height, uint8_t* out) const = 0;
    // PNG bytes of the image (24-bit RGB), or none when it cannot be encoded.
    virtual std::vector<uint8_t> EncodePng(const RgbImage& image) const = 0;
};

class ScreenCapture {
public:
    // The renderer stays installed until the engine's static state is reset.
    static void InstallRenderer(ScreenRenderer* renderer);
    static ScreenRenderer* Renderer();

    // Asks for the screen as PNG at path, superSize times as large (below 2 counts as 1). It is
    // written after the current frame has been rendered (asked between frames: after the next
    // frame), so the file does not exist yet when this returns. A write failure is logged.
    static void CaptureScreenshot(const std::filesystem::path& path, int superSize = 1);
    // Asked for and not yet written (compared as given).
    static bool IsScreenshotPending(const std::filesystem::path& path);

    // Reads a rectangle of the screen (pixels, x, y of its bottom-left corner from the bottom-left
    // of the screen) into image, resized to it, rows top-down. Unless this frame's drawing holds
    // the rectangle, the frame's first read draws only its rectangle and a later one the whole
    // screen, so a frame is drawn at most twice. Throws std::runtime_error when no renderer is
    // installed or the rectangle leaves the screen.
    static void ReadScreenPixels(int x, int y, int width, int height, RgbImage& image);
    // PNG bytes of the image; throws std::runtime_error when no renderer is installed.
    static std::vector<uint8_t> EncodeToPng(const RgbImage& image);
};

namespace detail {
// Called by the frame loop: the render phase, and the screenshots after the end-of-frame routines.
void RenderPhase();
void WritePendingScreenshots();
}  // namespace detail

}  // namespace virel::engine
