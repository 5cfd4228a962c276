#pragma once
// The phone's own services the app hands work to: the system's full-screen movie player and the
// haptic engine. Headless, each is a record of what was asked, in order.
#include <string>
#include <vector>

namespace virel::engine {

class Handheld {
public:
    // Plays the file at this address full screen over the app until the user closes it.
    static void PlayFullScreenMovie(const std::string& address);
    static const std::vector<std::string>& PlayedMovies();

    // Readies the haptic engine so the next tap starts without delay.
    static void PrepareHaptics();
    // A short, light tap.
    static void HapticTap();
    static int HapticPrepares();
    static int HapticTaps();
};

}  // namespace virel::engine
