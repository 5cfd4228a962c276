#pragma once
// Intensity scales: the device takes a byte; callers hold 0..255 or 0..1 floats.
#include <cstdint>

namespace Kyt {

class OdorIntensityUtility {
public:
    // floor, clamped to 0..255; not a number and positive infinity give 0.
    static std::uint8_t ByteScaleFloatToByte(float intensity255);
    // Clamped to 0..1, times 255, then as above.
    static std::uint8_t NormalizedToByte(float intensity01);
};

}  // namespace Kyt
