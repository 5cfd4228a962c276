#pragma once
// The older app shell as the screen stack reaches it. The older app lives above the minigames, so
// it installs its side here; until it does, no stack listens for a connect press.
#include <memory>

#include "platform/engine/Event.h"

namespace virel::minigames {

class ScreenStackShell {
public:
    virtual ~ScreenStackShell() = default;
    // The shell's connect-button event. Asked once by each stack when it starts; the shell is
    // found or created on that call.
    virtual engine::Event<>& OnConnectBtnPressed() = 0;

    // A null pointer uninstalls. Tests start without one.
    static void Install(std::shared_ptr<ScreenStackShell> shell);
    static ScreenStackShell* Current();
};

}  // namespace virel::minigames
