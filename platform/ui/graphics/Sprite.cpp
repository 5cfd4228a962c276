/*
 * Turns PNG assets into textures and sprites and keeps the results in two caches that last until
 * an unload or a static reset. A resource path gets the folder put before it and goes to the
 * sprite load, which on a cache miss asks the texture load, which reads the bytes and decodes them
 * through cairo. The caches are plain maps without a lock, and the unload changes them from the
 * main-thread queue, so loads belong on that thread too.
 */
#include "platform/ui/graphics/Sprite.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/engine/Assets.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/ObjectMemory.h"
#include "platform/engine/StaticReset.h"
#include "platform/ui/graphics/Resources.h"

namespace virel::ui {

namespace {

// Keyed by the full asset name. A null value records a missing or broken asset, so asking again
// does not read it again.
std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> g_textures;
// Each cached sprite holds its texture, so that texture's use count stays above one while the
// sprite is cached.
std::map<std::string, std::shared_ptr<Sprite>, std::less<>> g_sprites;
constexpr std::string_view kDefaultResourceFolder = "sprites";
std::string g_resourceFolder(kDefaultResourceFolder);

// Empties the caches and restores the folder; objects still held elsewhere live on but are no
// longer found by name.
[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    g_textures.clear();
    g_sprites.clear();
    g_resourceFolder = std::string(kDefaultResourceFolder);
});

struct PngReader {
    const std::vector<uint8_t>* bytes;
    size_t offset = 0;
};

// Entries the cache alone holds, or of missing assets; returns how many were dropped.
template <class T>
int DropUnused(std::map<std::string, std::shared_ptr<T>, std::less<>>& cache) {
    // A count of 1 is the cache's own reference, and a null pointer counts 0, so failed loads go
    // as well.
    return static_cast<int>(std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() <= 1; }));
}

// Cairo asks for the stream piece by piece and needs exactly the requested length each time, so a
// truncated file fails here. With 10 bytes, offset 8 and length 4, 12 exceeds 10 and the read is
// refused before anything is copied.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->offset + length > reader->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Sizes below 1 become 1, which leaves GetPixel32 a valid range to clamp to. The pixel count uses
// the corrected members, so they must stay declared before pixels_.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, Color32(255, 255, 255, 255)) {}

std::shared_ptr<Texture2D> Texture2D::FromPng(const std::vector<uint8_t>& bytes) {
    PngReader reader{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    // Cairo reports failure through the surface's status, not a null pointer, and the error
    // surface is released like a good one.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    auto texture = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed the width of the pixels, so rows are found by byte
        // offset.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];  // premultiplied ARGB; RGB24 leaves the top byte unused
            const int a = opaque ? 255 : static_cast<int>(p >> 24);
            // Undoes the premultiplied alpha, rounding to nearest: c 64 at alpha 128 gives (16320
            // + 64) / 128 = 128. Alpha 0 would divide by zero, and a colour above its alpha is
            // capped at 255.
            auto un = [a](uint32_t c) { return static_cast<uint8_t>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a)); };
            // Cairo stores the top row first, so the rows are flipped: in an image 4 high, row 0
            // lands in row 3.
            texture->pixels_[static_cast<size_t>(h - 1 - y) * w + x] =
                Color32(un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), static_cast<uint8_t>(a));
        }
    }
    cairo_surface_destroy(surface);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view name) {
    if (auto it = g_textures.find(name); it != g_textures.end()) return it->second;
    auto bytes = engine::Assets::LoadBytes(name);
    std::shared_ptr<Texture2D> texture = bytes ? FromPng(*bytes) : nullptr;
    if (texture) {
        // The object's name is the last path part only ("icons/error" becomes "error"), while the
        // cache key keeps the whole path.
        const auto slash = name.find_last_of('/');
        texture->name = std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
    }
    g_textures.emplace(std::string(name), texture);
    return texture;
}

// Coordinates outside the texture read the nearest edge pixel; GetPixelBilinear relies on this for
// neighbours past the border.
Color32 Texture2D::GetPixel32(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half steps: at width 4, u 0.5 gives fx 1.5, an even mix of pixels 1 and
    // 2. At u 0, fx is -0.5, and floor gives -1, where a plain cast would give 0.
    const float fx = std::clamp(u, 0.0f, 1.0f) * width_ - 0.5f, fy = std::clamp(v, 0.0f, 1.0f) * height_ - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto lerp = [](Color a, Color b, float t) { return Color::Lerp(a, b, t); };
    return lerp(lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx), lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx), ty);
}

// Writes outside the texture are dropped, not clamped as reads are. The version stays the same
// until Apply is called.
void Texture2D::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = Color32::FromColor(color);
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
    // A buffer of another length is ignored, so pixels_ keeps matching width times height.
    if (pixels.size() != pixels_.size()) return;
    pixels_ = std::move(pixels);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       Vector4 border) {
    if (!texture) return nullptr;
    // Beside the scene objects made with it: the layout reads an image's sprite every frame.
    auto sprite = std::allocate_shared<Sprite>(engine::detail::ObjectMemoryAllocator<Sprite>());
    // Must come before the move below, which leaves the parameter null.
    sprite->name = texture->name;
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    sprite->border = border;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view name, Vector4 border) {
    // The border is part of the key, so one name with two borders gives two sprites sharing one
    // texture.
    const std::string key = std::string(name) + "|" + std::to_string(border.x) + "," + std::to_string(border.y) + "," +
                            std::to_string(border.z) + "," + std::to_string(border.w);
    if (auto it = g_sprites.find(key); it != g_sprites.end()) return it->second;
    auto texture = Texture2D::Load(name);
    std::shared_ptr<Sprite> sprite;
    if (texture)
        sprite = Create(texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                        {0.5f, 0.5f}, 100, border);
    g_sprites.emplace(key, sprite);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadResource(std::string_view resourcePath) {
    if (resourcePath.empty()) return nullptr;
    return Load(g_resourceFolder + "/" + std::string(resourcePath));
}

void Sprite::SetResourceFolder(std::string folder) {
    // Affects later LoadResource calls only; sprites loaded from the previous folder stay cached
    // under their own keys.
    g_resourceFolder = folder.empty() ? std::string(kDefaultResourceFolder) : std::move(folder);
}

// Here with the caches it empties.
engine::Task<int> Resources::UnloadUnusedAssets() {
    engine::TaskCompletionSource<int> source;
    // The source is captured by value because the work runs after this call has returned. An
    // unused sprite whose texture nobody else holds adds 2 to the result.
    engine::MainThread::Post([source] {
        // Sprites first: each one dropped lets go of its texture.
        const int sprites = DropUnused(g_sprites);
        source.TrySetResult(sprites + DropUnused(g_textures));
    });
    return source.GetTask();
}

}  // namespace virel::ui
