#pragma once
// The notification permission of the setup: the Permissions page's Grant and Skip buttons, the
// prompt over the page with its Allow and Don't Allow buttons, the one request to the OS at a time
// and the record of each answer. Owns those objects, found by path below the setup screen; when
// the page and the prompt show and what follows an answer stay with the setup flow.
#include <functional>
#include <string_view>

#include "desktop/setup/ButtonClickWiring.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::desktop {

class DesktopNotificationPermission {
public:
    struct References {
        engine::Ref<engine::GameObject> modalNotifications;
        engine::Ref<ui::Button> grantPermissionsButton, skipPermissionsButton, notificationsAllowButton,
            notificationsDontAllowButton;
    };
    // What the buttons do; the flow decides.
    struct Handlers {
        std::function<void()> grant, skip, allow, deny;
    };

    // screen is the setup screen: the objects are found below it, it runs the request and it is the
    // context of the log lines.
    explicit DesktopNotificationPermission(engine::Component& screen) : screen_(screen) {}
    DesktopNotificationPermission(const DesktopNotificationPermission&) = delete;
    DesktopNotificationPermission& operator=(const DesktopNotificationPermission&) = delete;

    // Forgets objects outside the screen and finds those still missing; each one not found is logged
    // once, at the first bind.
    void Bind();
    void WireButtons(const Handlers& handlers);
    const References& Refs() const { return refs_; }

    // The prompt, when shown, goes in front of its siblings.
    void ShowPrompt(bool shown);

    // Asks the OS unless a request is still open; the answer (a failed request counts as refused)
    // is recorded, then onAnswered runs.
    void RequestFromOs(std::function<void()> onAnswered);
    // result is what became of the request ("granted", "denied", "skipped", ...), reason why.
    static void Record(std::string_view result, std::string_view reason);

private:
    engine::Routine AskOs(std::function<void()> onAnswered);

    engine::Component& screen_;
    References refs_;
    bool missingLogged_ = false;
    ButtonClickWiring clicks_;
    engine::Coroutine request_;
};

}  // namespace virel::desktop
