#pragma once
// Keeps the screen awake through a long task (a firmware transfer) and gives the sleep time-out
// it found back afterwards. Acquiring twice keeps the first time-out.
#include "platform/engine/Application.h"

namespace virel::engine {

class ScreenWakeLock {
public:
    void Acquire() {
        if (held_) return;
        previousSleepTimeout_ = Screen::SleepTimeout();
        Screen::SetSleepTimeout(-1);  // never sleep
        held_ = true;
    }
    void Release() {
        if (!held_) return;
        Screen::SetSleepTimeout(previousSleepTimeout_);
        held_ = false;
    }
    bool held() const { return held_; }

private:
    bool held_ = false;
    int previousSleepTimeout_ = 0;
};

}  // namespace virel::engine
