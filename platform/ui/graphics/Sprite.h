#pragma once
// Textures (RGBA pixels, row 0 at the bottom) and sprites (a part of a texture with a pivot,
// pixels per unit and nine-slice borders). Both load from PNG assets by name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rect/Geometry.h"

namespace virel::ui {

using engine::Color;
using engine::Color32;

class Texture2D {
public:
    enum class FilterMode { Point, Bilinear };
    enum class WrapMode { Clamp, Repeat };

    Texture2D(int width, int height);
    // A texture from PNG bytes; null when they do not decode.
    static std::shared_ptr<Texture2D> FromPng(const std::vector<uint8_t>& bytes);
    // The PNG asset of that name (see Assets.h), cached; null when it is missing or broken.
    static std::shared_ptr<Texture2D> Load(std::string_view name);

    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    // Bilinear sample at normalised coordinates, clamped.
    Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, Color color);
    void SetPixels32(std::vector<Color32> pixels);
    const std::vector<Color32>& pixels() const { return pixels_; }
    // Marks the pixels changed so that drawing picks them up.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    // What drawing keeps with the texture (render/TextureCache.cpp); freed with it.
    struct SurfaceCache;
    SurfaceCache& surfaceCache() const;

private:
    mutable std::shared_ptr<SurfaceCache> surfaceCache_;
    int width_, height_;
    std::vector<Color32> pixels_;
    uint64_t version_ = 1;
};

class Sprite {
public:
    // rect in texture pixels; pivot as a fraction of rect; border left, bottom, right, top in pixels.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, Vector4 border = {});
    // The whole PNG asset of that name as a sprite, cached per name and border; null when missing.
    static std::shared_ptr<Sprite> Load(std::string_view name, Vector4 border = {});
    // The sprite at a resource path ("MobileNotificationIcons/error"): the PNG asset of that path
    // below the resource folder; null when missing.
    static std::shared_ptr<Sprite> LoadResource(std::string_view resourcePath);
    // The asset folder resource paths are looked up in ("sprites"; empty restores it). A run that
    // must do without the app's sprites points it at a folder without them.
    static void SetResourceFolder(std::string folder);

    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    Vector4 border;
};

}  // namespace virel::ui
