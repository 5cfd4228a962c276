// The play button's gradient: two colours mixed from the card's base colour and white, drawn once
// per colour-and-angle key into a small texture that every card with that key shares.
#include <algorithm>
#include <cmath>

#include "platform/engine/Values.h"
#include "views/scentlab/ScentLabScentCardController.h"

namespace virel::views {

using engine::Color;
namespace Mathf = engine::Mathf;

namespace {

// Tint 0 gives white and 1 gives the base colour, alpha included. A red of 0.2 at tint 0.5 becomes
// 1 + (0.2 - 1) * 0.5 = 0.6.
Color TowardsBase(Color base, float tint) {
    const float t = Mathf::Clamp01(tint);
    return {1 + (base.r - 1) * t, 1 + (base.g - 1) * t, 1 + (base.b - 1) * t, 1 + (base.a - 1) * t};
}

}  // namespace

std::map<int32_t, std::shared_ptr<ui::Sprite>>& ScentLabScentCardController::PlayButtonGradientSpriteCache() {
    static std::map<int32_t, std::shared_ptr<ui::Sprite>> cache;
    return cache;
}

int32_t ScentLabScentCardController::BuildPlayButtonGradientKey(Color top, Color bottom, float angleDegrees) {
    // Unsigned arithmetic, because the repeated multiplication overflows and only unsigned
    // overflow is defined to wrap.
    uint32_t key = 17;
    auto add = [&key](int value) { key = key * 31u + static_cast<uint32_t>(value); };
    for (const Color& c : {top, bottom})
        for (float component : {c.r, c.g, c.b, c.a}) add(Mathf::RoundToInt(component * 255));
    // Brings the angle into one turn, so equal directions share a key: -90 becomes 270 and adds
    // 2700, as 270 itself does. The clamp below catches float rounding at the ends.
    float wrapped = angleDegrees - std::floor(angleDegrees / 360.0f) * 360.0f;
    wrapped = std::clamp(wrapped, 0.0f, 360.0f);
    add(Mathf::RoundToInt(wrapped * 10));
    return static_cast<int32_t>(key);
}

std::shared_ptr<ui::Sprite> ScentLabScentCardController::GetOrCreatePlayButtonGradientSprite(Color top, Color bottom,
                                                                                             float angleDegrees) {
    const int32_t key = BuildPlayButtonGradientKey(top, bottom, angleDegrees);
    auto& cache = PlayButtonGradientSpriteCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    const float a = angleDegrees * Mathf::Deg2Rad;
    // Sine goes to x and cosine to y, so the angle is measured from the y axis: 0 runs along the
    // rows and 90 along the columns.
    float vx = std::sin(a), vy = std::cos(a);
    const float length2 = vx * vx + vy * vy;
    if (length2 < 0.0001f) {
        vx = 0;
        vy = 1;
    } else {
        const float length = std::sqrt(length2);
        vx /= length;
        vy /= length;
    }
    auto texture = std::make_shared<ui::Texture2D>(GradientTextureWidth, GradientTextureHeight);
    texture->name = "PlayButtonGradientRuntime";
    texture->filterMode = ui::Texture2D::FilterMode::Bilinear;
    // Clamping keeps the filter from blending one edge with the opposite one when the small
    // texture is stretched.
    texture->wrapMode = ui::Texture2D::WrapMode::Clamp;
    for (int y = 0; y < GradientTextureHeight; ++y)
        for (int x = 0; x < GradientTextureWidth; ++x) {
            // Projects the pixel, measured from the centre, onto the direction. At angle 0 the
            // first row gives 0, the bottom colour, and the last row 1, the top colour. At 45
            // degrees column 0 of the first row gives 0.5 - 0.707, which is clamped to 0, and
            // column 0 of the last row gives 0.5.
            const float t = Mathf::Clamp01(vy * (static_cast<float>(y) / (GradientTextureHeight - 1) - 0.5f) +
                                           vx * (static_cast<float>(x) - 0.5f) + 0.5f);
            texture->SetPixel(x, y,
                              {bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                               bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t});
        }
    texture->Apply();
    auto sprite = ui::Sprite::Create(texture, {0, 0, GradientTextureWidth, GradientTextureHeight}, {0.5f, 0.5f}, 100);
    sprite->name = "PlayGradient_" + std::to_string(key);
    cache.emplace(key, sprite);
    return sprite;
}

// The image is left untouched unless the setting is on and both the button and its background are
// present.
void ScentLabScentCardController::ApplyPlayButtonGradient(Color baseColor) {
    if (!applyDynamicPlayButtonGradient || !playScentButton || !playButtonBackgroundImage) return;
    ui::Image& image = *playButtonBackgroundImage;
    image.sprite = GetOrCreatePlayButtonGradientSprite(TowardsBase(baseColor, gradientTopTint),
                                                       TowardsBase(baseColor, gradientBottomTint), gradientAngle);
    image.type = ui::Image::Type::Simple;
    image.preserveAspect = false;
    // An image's colour multiplies its sprite, so white shows the gradient unchanged.
    image.color = Color::white;
}

}  // namespace virel::views
