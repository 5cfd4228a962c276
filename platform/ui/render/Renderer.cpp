/*
 * Turns the draw sources into pixels and the pixels into PNG. An update pass brings the sources up
 * to date, then a draw pass paints them in sort order over a background into the cairo surface
 * that a Frame owns. The canvases' source walks each sorting canvas with a visitor that maps y-up
 * screen units to y-down device pixels. Frames hold premultiplied colour, which is read back as
 * straight RGBA or as RGB over black before libpng encodes it. Drawing alone does not update, so a
 * caller that needs current content must run the update pass first.
 */
#include "platform/ui/render/Renderer.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/StaticReset.h"
#include "platform/ui/render/CanvasWalk.h"
#include "platform/ui/render/DrawContext.h"

namespace virel::ui {

using engine::Color;
using engine::Color32;

namespace {

// Draws each reported graphic and keeps the mask clips on cairo's save stack, so pushes and pops
// must nest.
class DrawVisitor final : public CanvasVisitor {
public:
    // Screen units (y up) to device pixels (y down), scale pixels a unit.
    DrawVisitor(cairo_t* cr, float height, float scale) : cr_(cr), flip_{scale, 0, 0, -scale, 0, height} {}

    void OnGraphic(const WalkedGraphic& g) override {
        DrawContext ctx;
        ctx.cr = cr_;
        ctx.toDevice = flip_ * g.world;
        // Cairo refuses a singular matrix and its context then stays in an error state, which
        // would stop the rest of the frame from drawing. A graphic scaled to zero is skipped
        // before that can happen.
        if (std::fabs(ctx.toDevice.Determinant()) < 1e-9f) return;
        ctx.alpha = g.alpha;
        ctx.tint = g.tint;
        if (ctx.alpha <= 0) return;
        std::vector<GraphicEffect*> effects;
        for (GraphicEffect* e : g.graphic->gameObject().GetComponents<GraphicEffect>())
            if (e->isActiveAndEnabled()) effects.push_back(e);
        cairo_save(cr_);
        if (effects.empty()) {
            g.graphic->Draw(ctx);
            cairo_restore(cr_);
            return;
        }
        // The group covers the graphic, room for text running past its box, and the offsets.
        {
            const Rect r = g.graphic->rectTransform()->rect();
            // For a 40 x 20 rectangle reach starts at 20; an offset that maps to (3, -4) has
            // length 5 and asks for 7, so 20 stands.
            float reach = 0.5f * std::max(r.width, r.height);
            for (GraphicEffect* e : effects)
                for (Vector2 o : e->Offsets()) reach = std::max(reach, ctx.toDevice.ApplyVector(o).Magnitude() + 2);
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            // A rotated rectangle can have its extremes at different corners, so the box is taken
            // over all four.
            for (Vector2 corner : {Vector2(r.xMin(), r.yMin()), Vector2(r.xMax(), r.yMin()), Vector2(r.xMin(), r.yMax()),
                                   Vector2(r.xMax(), r.yMax())}) {
                const Vector2 d = ctx.toDevice.Apply(corner);
                x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x), y1 = std::max(y1, d.y);
            }
            cairo_identity_matrix(cr_);
            cairo_rectangle(cr_, x0 - reach, y0 - reach, x1 - x0 + 2 * reach, y1 - y0 + 2 * reach);
            // Clipping before cairo_push_group also bounds the surface the group allocates, so an
            // effect costs about the graphic's box instead of the whole frame.
            cairo_clip(cr_);
        }
        cairo_push_group(cr_);
        g.graphic->Draw(ctx);
        cairo_pattern_t* shape = cairo_pop_group(cr_);
        cairo_pattern_t* opaqueShape = nullptr;  // the silhouette without the graphic's own alpha
        cairo_identity_matrix(cr_);
        // Effects go down first, in component order, and the graphic itself is painted over them
        // after the loop.
        for (GraphicEffect* e : effects) {
            cairo_pattern_t* mask = shape;
            if (!e->useGraphicAlpha) {
                if (!opaqueShape) {
                    // The graphic's alpha is set to 1 for one extra draw, shared by the effects
                    // that need it, and put back at once. The inherited alpha still counts: with
                    // an own alpha of 0.5 and ctx.alpha of 0.8, a fill through SetSource has alpha
                    // 0.8 here and 0.4 in shape.
                    const float ownAlpha = g.graphic->color.a;
                    g.graphic->color.a = 1;
                    cairo_push_group(cr_);
                    g.graphic->Draw(ctx);
                    opaqueShape = cairo_pop_group(cr_);
                    g.graphic->color.a = ownAlpha;
                    cairo_identity_matrix(cr_);
                }
                mask = opaqueShape;
            }
            for (Vector2 offset : e->Offsets()) {
                const Vector2 d = ctx.toDevice.ApplyVector(offset);
                cairo_matrix_t m;
                // A pattern matrix maps from the target to the pattern, hence the minus signs:
                // with d = (3, 4), target pixel (13, 24) takes the silhouette's pixel (10, 20).
                cairo_matrix_init_translate(&m, -d.x, -d.y);
                cairo_pattern_set_matrix(mask, &m);
                const Color c = e->effectColor;
                cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
                // Only the mask's alpha is used, so the effect colour shows in the graphic's form
                // and none of the graphic's own colours come through.
                cairo_mask(cr_, mask);
            }
        }
        if (opaqueShape) cairo_pattern_destroy(opaqueShape);
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        // An effect may have left its offset on shape; without the reset the graphic would be
        // painted at the last shadow's place.
        cairo_pattern_set_matrix(shape, &identity);
        cairo_set_source(cr_, shape);
        cairo_paint(cr_);
        cairo_pattern_destroy(shape);
        cairo_restore(cr_);
    }

    void OnPushMask(const RectMask& mask, const Affine2D& world) override {
        // Saved even when the matrix is singular, because OnPopMask restores once for each push.
        // Clips intersect, so nested masks narrow the visible area.
        cairo_save(cr_);
        const Affine2D m = flip_ * world;
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
        if (std::fabs(m.Determinant()) < 1e-9f) {
            cairo_identity_matrix(cr_);
            // An empty path clips everything away, so content under a mask scaled to zero
            // disappears, and cairo never receives the singular matrix.
            cairo_rectangle(cr_, 0, 0, 0, 0);
        } else {
            cairo_set_matrix(cr_, &cm);
            const Rect r = mask.ClipRect();
            cairo_rectangle(cr_, r.x, r.y, std::max(0.0f, r.width), std::max(0.0f, r.height));
        }
        // Cairo transformed the path when the rectangle was added, so resetting the matrix does
        // not move it, and the clip follows a rotated mask.
        cairo_identity_matrix(cr_);
        cairo_clip(cr_);
    }

    void OnPopMask() override { cairo_restore(cr_); }

private:
    cairo_t* cr_;
    Affine2D flip_;
};

}  // namespace

// Sizes below 1 become 1. The surface is created from the clamped members, which works because
// they are declared, and so initialised, before it.
Frame::Frame(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)) {}

Frame::~Frame() {
    if (surface_) cairo_surface_destroy(surface_);
}

// The frame owns its surface, so the source gives it up to avoid a double destroy. The source
// keeps its size but can then only be destroyed or assigned to.
Frame::Frame(Frame&& o) noexcept : width_(o.width_), height_(o.height_), surface_(o.surface_) { o.surface_ = nullptr; }

Frame& Frame::operator=(Frame&& o) noexcept {
    if (this != &o) {
        if (surface_) cairo_surface_destroy(surface_);
        width_ = o.width_;
        height_ = o.height_;
        surface_ = o.surface_;
        o.surface_ = nullptr;
    }
    return *this;
}

Color32 Frame::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_))[x];
    const uint32_t a = p >> 24;
    // Undoes the premultiplication with rounding: alpha 128 and stored red 64 give (64 * 255 + 64)
    // / 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
    auto un = [a](uint32_t c) { return static_cast<uint8_t>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a)); };
    return {un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), static_cast<uint8_t>(a)};
}

std::vector<uint8_t> Frame::Rgba() const {
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Goes through GetPixel, with its bounds check and flush for each pixel; ReadRgb is
            // the cheaper way to read many pixels when alpha is not needed.
            const Color32 c = GetPixel(x, y);
            uint8_t* o = &out[(static_cast<size_t>(y) * width_ + x) * 4];
            o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
        }
    return out;
}

namespace {

// fast: the quickest zlib level and one filter, for frames written one after another.
std::vector<uint8_t> EncodeRows(const uint8_t* pixels, int width, int height, int channels, bool fast = false) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return bytes;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> pointers(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        pointers[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * channels);
    // A libpng error jumps back to this point, where the structs are freed and an empty vector is
    // returned in place of a partial PNG. The row pointers are built earlier so that the jump does
    // not skip their destruction.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (fast) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace

std::vector<uint8_t> EncodeRgbPng(const uint8_t* rgb, int width, int height) {
    if (!rgb || width < 1 || height < 1) return {};
    return EncodeRows(rgb, width, height, 3, true);
}

std::vector<uint8_t> Frame::EncodePng(PngFormat format) const {
    // The Rgb path takes the stored premultiplied values as they are, while the Rgba path divides
    // the alpha out. Both use the default compression, not the fast setting.
    if (format == PngFormat::Rgb) {
        std::vector<uint8_t> rgb(static_cast<size_t>(width_) * height_ * 3);
        ReadRgb(0, 0, width_, height_, rgb.data());
        return EncodeRows(rgb.data(), width_, height_, 3);
    }
    const std::vector<uint8_t> rgba = Rgba();
    return EncodeRows(rgba.data(), width_, height_, 4);
}

void Frame::ReadRgb(int x, int y, int width, int height, uint8_t* out) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Clamping limits what is copied, but rows in out keep the requested width. In a frame 100
    // wide, x = 90 and width = 20 copy 10 pixels a row and leave the other 10 in out untouched.
    const int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    const int w = std::clamp(width, 0, width_ - x0), h = std::clamp(height, 0, height_ - y0);
    for (int row = 0; row < h; ++row) {
        // Premultiplied colour is the colour composed over black.
        const uint32_t* in = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y0 + row) * stride) + x0;
        uint8_t* o = out + static_cast<size_t>(row) * width * 3;
        for (int col = 0; col < w; ++col, o += 3) {
            const uint32_t p = in[col];
            o[0] = static_cast<uint8_t>(p >> 16), o[1] = static_cast<uint8_t>(p >> 8), o[2] = static_cast<uint8_t>(p);
        }
    }
}

bool Frame::WritePng(const std::string& path, PngFormat format) const {
    const std::vector<uint8_t> bytes = EncodePng(format);
    if (bytes.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail to be written only then.
    return std::fclose(f) == 0 && ok;
}

Frame Frame::Crop(int x, int y, int width, int height) const {
    const int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    // In a frame 100 wide, x = 90 and width = 20 give the columns 90 to 99. The lower bound x0
    // keeps a negative width from turning the range round, and an empty range still yields a frame
    // of at least one pixel a side.
    const int x1 = std::clamp(x + width, x0, width_), y1 = std::clamp(y + height, y0, height_);
    Frame out(std::max(x1 - x0, 1), std::max(y1 - y0, 1));
    cairo_t* cr = cairo_create(out.surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, -x0, -y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

namespace {

class CanvasSource final : public DrawSource {
public:
    int SortOrder() const override { return 0; }
    void UpdateForDraw() override { Canvas::ForceUpdateCanvases(); }
    void Draw(cairo_t* cr, float scale) override {
        // Taken from the surface, so it is in device pixels with the scale included. For a surface
        // 1200 high at scale 2, screen y = 0 maps to row 1200 and y = 600 to row 0.
        const float height = static_cast<float>(cairo_image_surface_get_height(cairo_get_target(cr)));
        DrawVisitor visitor(cr, height, scale);
        for (Canvas* canvas : SortingCanvases()) WalkCanvas(*canvas, visitor);
    }
};

CanvasSource g_canvasSource;
// Pointers that are not owned: a source must unregister before it is destroyed. The canvases'
// source is kept apart, so a static reset does not remove it.
std::vector<DrawSource*> g_sources;

[[maybe_unused]] const bool kSourcesReset = engine::StaticReset::Register([] { g_sources.clear(); });

// Iterates over the copy from InOrder, so updates may change the list, and looks each source up
// again before calling it, since an unregistered one may already be gone. A source registered
// during the pass is not updated in it, though a draw that follows includes it.
void UpdateSources() {
    // An update may unregister other sources (a document's scheduled actions run in it).
    for (DrawSource* source : DrawSources::InOrder())
        if (source == &g_canvasSource || std::find(g_sources.begin(), g_sources.end(), source) != g_sources.end())
            source->UpdateForDraw();
}

}  // namespace

void DrawSources::Register(DrawSource* source) {
    // Null and repeated registrations are ignored, so a source keeps its first place among equals
    // and draws once.
    if (source && std::find(g_sources.begin(), g_sources.end(), source) == g_sources.end()) g_sources.push_back(source);
}

void DrawSources::Unregister(DrawSource* source) { std::erase(g_sources, source); }

std::vector<DrawSource*> DrawSources::InOrder() {
    // The canvases start in front and the sort is stable: with A at 0 and B at -1 registered in
    // that order, the result is B, canvases, A.
    std::vector<DrawSource*> out{&g_canvasSource};
    out.insert(out.end(), g_sources.begin(), g_sources.end());
    const auto bySortOrder = [](DrawSource* a, DrawSource* b) { return a->SortOrder() < b->SortOrder(); };
    // Asked for every frame, and the orders rarely change: a sorted list is left as it is.
    if (!std::is_sorted(out.begin(), out.end(), bySortOrder)) std::stable_sort(out.begin(), out.end(), bySortOrder);
    return out;
}

Frame Renderer::Render(int width, int height, Color background) {
    UpdateSources();
    return Draw(width, height, 1, background);
}

namespace {

struct ClipArea {
    int x, y, width, height;
};

// The sources over the background, into all of the frame or only the clip area.
void DrawSourcesInto(Frame& frame, int scale, Color background, const ClipArea* clip) {
    cairo_t* cr = cairo_create(frame.surface());
    if (clip) {
        // Cairo drops what falls outside the clip before rasterising it, and the frame's untouched
        // pixels are never written.
        cairo_rectangle(cr, clip->x, clip->y, clip->width, clip->height);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, background.r, background.g, background.b, background.a);
    // SOURCE stores the background with its own alpha in place of blending it; OVER must be back
    // before the sources draw, or each would replace what lies below it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    for (DrawSource* source : DrawSources::InOrder()) {
        // Keeps one source's matrix, clip and other state from reaching the next; the restore
        // returns to the area clip when there is one.
        cairo_save(cr);
        source->Draw(cr, static_cast<float>(scale));
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(frame.surface());
}

}  // namespace

Frame Renderer::Draw(int width, int height, int scale, Color background) {
    scale = std::max(scale, 1);
    // An 800 x 600 screen at scale 2 gives a 1600 x 1200 frame, and the sources get the same
    // factor to fill it.
    Frame frame(width * scale, height * scale);
    DrawSourcesInto(frame, scale, background, nullptr);
    return frame;
}

Frame Renderer::DrawArea(int width, int height, int x, int y, int areaWidth, int areaHeight, Color background) {
    // The frame has the full screen size even for a small area, so pixel coordinates match those
    // of a full draw.
    Frame frame(width, height);
    const ClipArea clip{x, y, areaWidth, areaHeight};
    DrawSourcesInto(frame, 1, background, &clip);
    return frame;
}

Frame Renderer::RenderScreen() { return RenderScreen(ScreenBackground()); }

Frame Renderer::RenderScreen(Color background) {
    return Render(engine::Screen::Width(), engine::Screen::Height(), background);
}

Color Renderer::ScreenBackground() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera && camera->clearFlags == engine::Camera::ClearFlags::SolidColor) return camera->backgroundColor;
    return Color::black;
}

namespace {

// Holds the last drawn frame between calls: Draw or DrawArea replaces it, and ReadRgb copies from
// it without drawing, so a draw must come first. Its coordinates are frame pixels, which superSize
// multiplies.
class CanvasScreenRenderer final : public engine::ScreenRenderer {
public:
    void Update() override { UpdateSources(); }
    void Draw(int width, int height, int superSize) override {
        frame_ = Renderer::Draw(width, height, superSize, Renderer::ScreenBackground());
    }
    void DrawArea(int width, int height, int x, int y, int areaWidth, int areaHeight) override {
        frame_ = Renderer::DrawArea(width, height, x, y, areaWidth, areaHeight, Renderer::ScreenBackground());
    }
    void ReadRgb(int x, int y, int width, int height, uint8_t* out) const override {
        frame_.ReadRgb(x, y, width, height, out);
    }
    std::vector<uint8_t> EncodePng(const engine::RgbImage& image) const override {
        return EncodeRgbPng(image.data(), image.width(), image.height());
    }

private:
    Frame frame_{1, 1};
};

}  // namespace

void InstallScreenRenderer() {
    // One instance serves every call and lives until the program ends, so installing again passes
    // the same pointer.
    static CanvasScreenRenderer renderer;
    engine::ScreenCapture::InstallRenderer(&renderer);
}

}  // namespace virel::ui
