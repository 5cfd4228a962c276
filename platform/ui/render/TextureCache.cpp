/*
 * Turns textures into tinted Cairo surfaces and paints regions of them. PaintTextureRegion gets
 * its surface from TextureSurface, which looks in a map kept by the texture and builds the surface
 * pixel by pixel on a miss. A change of the texture's version empties that map. Colour is baked
 * into the surface, while opacity is applied at paint time.
 */
#include "platform/ui/render/TextureCache.h"

#include <map>

#include "platform/ui/render/DrawContext.h"

namespace virel::ui {

struct Texture2D::SurfaceCache {
    uint64_t version = 0;
    std::map<uint32_t, cairo_surface_t*> byTint;
    void Clear() {
        for (auto& [tint, surface] : byTint) cairo_surface_destroy(surface);
        byTint.clear();
    }
    ~SurfaceCache() { Clear(); }
};

Texture2D::SurfaceCache& Texture2D::surfaceCache() const {
    if (!surfaceCache_) surfaceCache_ = std::make_shared<SurfaceCache>();
    return *surfaceCache_;
}

namespace {
uint32_t Pack(Color32 c) { return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a; }
}  // namespace

cairo_surface_t* TextureSurface(const Texture2D& texture, Color32 tint) {
    Texture2D::SurfaceCache& cache = texture.surfaceCache();
    // A version change destroys surfaces handed out earlier, so a returned pointer must not be
    // kept across a pixel change.
    if (cache.version != texture.version()) {
        cache.Clear();
        cache.version = texture.version();
    }
    if (auto it = cache.byTint.find(Pack(tint)); it != cache.byTint.end()) return it->second;
    const int w = texture.width(), h = texture.height();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto& px = texture.pixels();
    for (int y = 0; y < h; ++y) {
        // Texture rows run bottom-up: with h = 4, y = 0 goes to row 3.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(h - 1 - y) * stride);
        for (int x = 0; x < w; ++x) {
            const Color32 c = px[static_cast<size_t>(y) * w + x];
            // Adding 127 rounds to nearest. A channel of 255 under a = 128 becomes 128.
            const uint32_t a = (uint32_t(c.a) * tint.a + 127) / 255;
            auto ch = [a](uint32_t v, uint32_t t) { return (((v * t + 127) / 255) * a + 127) / 255; };
            row[x] = (a << 24) | (ch(c.r, tint.r) << 16) | (ch(c.g, tint.g) << 8) | ch(c.b, tint.b);
        }
    }
    cairo_surface_mark_dirty(s);
    cache.byTint[Pack(tint)] = s;
    return s;
}

void PaintTextureRegion(const DrawContext& ctx, const Texture2D& texture, Rect source, Rect dest, Color tint) {
    if (dest.width <= 0 || dest.height <= 0 || source.width <= 0 || source.height <= 0) return;
    const Color f = ctx.Final(tint);
    // Alpha is fixed at 1 here, so a fading image reuses one surface instead of adding one per
    // opacity step.
    cairo_surface_t* surface = TextureSurface(texture, Color32::FromColor({f.r, f.g, f.b, 1}));
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    ctx.UseFlippedSpace({dest.xMin(), dest.yMax()});
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t m;
    // Top edge of the region counted from the top: height 64, source y 0 and height 16 give 48.
    const double sy = texture.height() - (source.y + source.height);
    cairo_matrix_init(&m, source.width / dest.width, 0, 0, source.height / dest.height, source.x, sy);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, texture.filterMode == Texture2D::FilterMode::Point ? CAIRO_FILTER_NEAREST
                                                                                         : CAIRO_FILTER_BILINEAR);
    // Filtering at the texture's border repeats edge pixels instead of blending in transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, 0, 0, dest.width, dest.height);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, f.a);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

}  // namespace virel::ui
