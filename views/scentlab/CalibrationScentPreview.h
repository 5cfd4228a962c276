#pragma once
// The scent preview of the calibration pages (desktop setup and phone onboarding): a catalogue scent
// played on the connected device at one of the four calibration levels, recorded for analytics and
// shared with the scent lab's preview guard. Main thread only.
#include <string_view>

namespace virel::engine {
class Object;
}

namespace virel::views {

class CalibrationScentPreview {
public:
    // Level clamped to 1..4 on the device's 0..255 scale: 63.75, 127.5, 191.25, 255.
    static float LevelIntensity(int level);
    // True when the play was dispatched. Warnings name `owner`; analytics record `surface`.
    static bool TryPlay(std::string_view owner, std::string_view surface, std::string_view odorKey, int level,
                        const engine::Object* context);
};

}  // namespace virel::views
