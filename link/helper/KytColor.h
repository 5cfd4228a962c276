#pragma once
// The plug-in's palette, for drawings in the authoring view.
#include "platform/engine/Values.h"

namespace Kyt {

struct KytColor {
    using Color = virel::engine::Color;
    static constexpr Color shark{0.173f, 0.176f, 0.188f, 1};
    static constexpr Color pickledBluewood{0.169f, 0.216f, 0.326f, 1};
    static constexpr Color comet{0.314f, 0.329f, 0.424f, 1};
    static constexpr Color pictonBlue{0.326f, 0.690f, 0.886f, 1};
    static constexpr Color warmGrey{0.694f, 0.702f, 0.690f, 1};
    static constexpr Color iron{0.839f, 0.847f, 0.867f, 1};
    static constexpr Color white{1, 1, 1, 1};
    static constexpr Color primary = white;
    static constexpr Color inner = warmGrey;
    static constexpr Color outer = pictonBlue;
};

}  // namespace Kyt
