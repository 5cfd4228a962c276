#pragma once
// The scene editor's shared editing record: the scent chosen for the next block and the playhead.
#include <string>

#include "link/media/SavedFormula.h"

namespace virel::admin {

struct ScentData {
    static constexpr const char* kNoScent = "SELECT SCENT";

    std::string ScentName = kNoScent;
    Kyt::Data::SavedFormula SavedFormula;
    // 0..1.
    float Intensity = 0;
    // Seconds.
    float Duration = 0;
    // The playhead, seconds of media time.
    float Timestamp = 0;
};

// The editor's whole-second rule: nearest integer, halves to the even one (2.5 gives 2, 3.5 gives 4).
int WholeSecond(float seconds);

// The editor's media position in seconds.
class IMediaClock {
public:
    virtual ~IMediaClock() = default;
    virtual float GetTimeStamp() const = 0;
};

}  // namespace virel::admin
