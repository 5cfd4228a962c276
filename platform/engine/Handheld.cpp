/*
 * Keeps one process-wide record of requested movies and haptic calls, which the static methods
 * append to, count up and read back; the static reset replaces it with an empty one.
 */
#include "platform/engine/Handheld.h"

#include "platform/engine/StaticReset.h"

namespace virel::engine {
namespace {

struct Record {
    std::vector<std::string> movies;
    int prepares = 0;
    int taps = 0;
};

Record& Recorded() {
    static Record record;
    return record;
}

[[maybe_unused]] const bool kResetRegistered = StaticReset::Register([] { Recorded() = Record{}; });

}  // namespace

void Handheld::PlayFullScreenMovie(const std::string& address) { Recorded().movies.push_back(address); }
// Refers to the live list, so later plays and a reset show through it.
const std::vector<std::string>& Handheld::PlayedMovies() { return Recorded().movies; }
void Handheld::PrepareHaptics() { ++Recorded().prepares; }
void Handheld::HapticTap() { ++Recorded().taps; }
int Handheld::HapticPrepares() { return Recorded().prepares; }
int Handheld::HapticTaps() { return Recorded().taps; }

}  // namespace virel::engine
