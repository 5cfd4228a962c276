/*
 * Turns float intensities into bytes, with the normalised form scaled and passed to the other.
 */
#include "link/odor/OdorIntensityUtility.h"

#include <cmath>

namespace Kyt {

std::uint8_t OdorIntensityUtility::ByteScaleFloatToByte(float intensity255) {
    if (!std::isfinite(intensity255)) return 0;
    const float floored = std::floor(intensity255);
    if (floored <= 0) return 0;
    if (floored >= 255) return 255;
    return static_cast<std::uint8_t>(floored);
}

std::uint8_t OdorIntensityUtility::NormalizedToByte(float intensity01) {
    if (std::isnan(intensity01)) return 0;
    // Positive infinity becomes 1 here and so gives 255, not 0. An input of 0.5 becomes 127.5 and
    // floors to 127.
    const float clamped = intensity01 < 0 ? 0.0f : (intensity01 > 1 ? 1.0f : intensity01);
    return ByteScaleFloatToByte(clamped * 255.0f);
}

}  // namespace Kyt
