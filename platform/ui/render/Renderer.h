#pragma once
// Draws every canvas to an RGBA frame with Cairo and Pango, and writes frames as PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Values.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace virel::ui {

enum class PngFormat { Rgba, Rgb };

class Frame {
public:
    Frame(int width, int height);
    ~Frame();
    Frame(Frame&& other) noexcept;
    Frame& operator=(Frame&& other) noexcept;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Straight (not premultiplied) colour; x from the left, y from the top.
    engine::Color32 GetPixel(int x, int y) const;
    // Rows top-down, four bytes a pixel.
    std::vector<uint8_t> Rgba() const;
    // Rgb composes the frame over black.
    std::vector<uint8_t> EncodePng(PngFormat format = PngFormat::Rgba) const;
    bool WritePng(const std::string& path, PngFormat format = PngFormat::Rgba) const;
    // The part of the frame in a rectangle of pixels (x from the left, y from the top), clamped.
    Frame Crop(int x, int y, int width, int height) const;
    // Copies a rectangle of pixels (x from the left, y from the top, inside the frame) composed
    // over black to out: rows top-down, three bytes a pixel, stride 3 * width.
    void ReadRgb(int x, int y, int width, int height, uint8_t* out) const;

    cairo_surface_t* surface() const { return surface_; }

private:
    int width_, height_;
    cairo_surface_t* surface_;
};

// PNG of 24-bit RGB pixels (rows top-down, stride 3 * width), encoded for speed over size (the
// screen's screenshots and frame captures); empty when it cannot be encoded.
std::vector<uint8_t> EncodeRgbPng(const uint8_t* rgb, int width, int height);

// Something the renderer draws into every frame. The canvases are one source, at sort order 0;
// other toolkits register theirs. Sources draw in ascending sort order, equal orders in the order
// they were registered (the canvases first). Main thread only.
class DrawSource {
public:
    virtual ~DrawSource() = default;
    virtual int SortOrder() const = 0;
    // Brings what is drawn up to date (the render phase, Renderer::Render).
    virtual void UpdateForDraw() = 0;
    // Draws into cr, whose device space is the frame: pixels from the top-left, scale of them a
    // screen pixel.
    virtual void Draw(cairo_t* cr, float scale) = 0;
};

class DrawSources {
public:
    // A source stays registered until it unregisters or the engine's static state is reset.
    static void Register(DrawSource* source);
    static void Unregister(DrawSource* source);
    // The canvases' source and the registered ones, sorted.
    static std::vector<DrawSource*> InOrder();
};

class Renderer {
public:
    // Brings every draw source up to date, then draws them over the background.
    static Frame Render(int width, int height, engine::Color background = engine::Color::black);
    // The screen's size (Screen::Width/Height), over the screen's background.
    static Frame RenderScreen();
    static Frame RenderScreen(engine::Color background);
    // What the screen is cleared to: the main camera's background colour when it clears to a solid
    // colour (engine/Camera.h), black otherwise (there is no sky to draw).
    static engine::Color ScreenBackground();
    // Draws the sources as they are (no update) into a frame scale times the size of a
    // width x height screen.
    static Frame Draw(int width, int height, int scale = 1, engine::Color background = engine::Color::black);
    // Draws only the pixels of one rectangle (x, y of its top-left corner) of a width x height
    // screen, at its size; the frame's pixels outside it stay clear.
    static Frame DrawArea(int width, int height, int x, int y, int areaWidth, int areaHeight,
                          engine::Color background = engine::Color::black);
};

// Makes the draw sources the engine's screen (engine/ScreenCapture.h): the render phase brings
// them up to date, screenshots and pixel reads draw them over the screen's background. Canvases
// and other sources install it when enabled.
void InstallScreenRenderer();

}  // namespace virel::ui
