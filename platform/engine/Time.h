#pragma once
// Frame time. Values are fixed at the start of each frame, except Realtime(), which reads the clock
// (on a virtual clock it moves only when the frame loop advances it).
#include <cstdint>

namespace virel::engine {

class Time {
public:
    static double Now();            // scaled time since start-up, at the start of this frame
    static double Delta();          // scaled duration of the last frame
    static double UnscaledNow();
    static double UnscaledDelta();
    static double Realtime();       // real time since start-up, read now
    static double Scale();
    static void SetScale(double scale);  // 0 pauses scaled time; negative values count as 0
    static uint64_t FrameCount();   // frames begun since boot; 0 before the first
};

// Where the frame loop reads real time from.
enum class ClockKind {
    Steady,   // the machine's monotonic clock
    Virtual,  // advanced only by Engine::Step, for tests and scripted runs
};

// The time a virtual clock starts at: well above zero, because some rules read a time of 0 as
// "nothing recorded".
inline constexpr double kVirtualClockStart = 1000.0;

// Deadlines count as reached this close before them, so that sums of frame times that are not exact
// in binary (ten frames of 0.1 s) still reach a deadline on the frame that arithmetic says they do.
inline constexpr double kTimeEpsilon = 1e-9;

}  // namespace virel::engine
