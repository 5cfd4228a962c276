// One engine frame on the virtual clock, timed on the wall clock.
#pragma once

#include <chrono>

#include "bench/support/Figures.h"
#include "platform/engine/Engine.h"

namespace virel::bench {

inline constexpr double kFrame = 1.0 / 60.0;

inline double TimedStep() {
    const auto began = std::chrono::steady_clock::now();
    engine::Engine::Step(kFrame);
    return Microseconds(std::chrono::steady_clock::now() - began);
}

}  // namespace virel::bench
