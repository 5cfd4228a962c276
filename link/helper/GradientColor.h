#pragma once
// The shared level gradient: red when empty (0), yellow at half, green when full (1).
#include <optional>
#include <vector>

#include "platform/engine/Values.h"

namespace Kyt {

class GradientColor {
public:
    static void Init();
    static void ResetRuntimeState();

    // Absent until Init.
    static inline std::optional<virel::engine::Gradient> gradient;
    static inline std::vector<virel::engine::GradientColorKey> colorKey;
    static inline std::vector<virel::engine::GradientAlphaKey> alphaKey;
};

}  // namespace Kyt
