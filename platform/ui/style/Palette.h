#pragma once
// The app's shared colours. Their values live in assets/style/palette.json, which the scene and
// sprite scripts read as well; the build writes them into PaletteColors.h as packed 0xRRGGBB.
#include <cstdint>

#include "platform/engine/Values.h"
#include "platform/ui/style/PaletteColors.h"

namespace virel::ui {

// A packed 0xRRGGBB colour with its alpha.
constexpr engine::Color HexColor(std::uint32_t rgb, float alpha = 1) {
    return engine::Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(rgb & 0xFF) / 255.0f, alpha);
}

}  // namespace virel::ui
