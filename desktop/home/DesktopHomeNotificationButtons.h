#pragma once
// The home screen's top-right buttons: the designed Device Settings button reworked into the
// Notifications button, its icon button into the bell on a tinted tile, and the unread dot on the
// bell, kept current from the inbox it listens to. Owns the two buttons, the dot and that inbox;
// what a click opens stays with the home screen.
#include <functional>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::notifications {
class VirelNotificationInboxService;
}

namespace virel::desktop {

class DesktopHomeScreenController;

class DesktopHomeNotificationButtons {
public:
    static constexpr std::string_view NotificationsButtonName = "btn - Button Notifications";
    static constexpr std::string_view NotificationBellButtonName = "btn - Button Notification Bell";
    static constexpr std::string_view NotificationBellIconName = "Notification Bell Icon Runtime";

    // home is the home screen: its settings give the paths, and it owns the listeners and is the
    // context of the log lines.
    explicit DesktopHomeNotificationButtons(const DesktopHomeScreenController& home) : home_(home) {}
    DesktopHomeNotificationButtons(const DesktopHomeNotificationButtons&) = delete;
    DesktopHomeNotificationButtons& operator=(const DesktopHomeNotificationButtons&) = delete;

    // Finds the two buttons still missing; each path not found is logged once, at the first bind.
    void Bind();
    // Reworks both buttons and places the dot; run again, it builds nothing twice.
    void Convert();
    void WireButtons(const std::function<void()>& onClick);

    // The dot follows this inbox from now on (none: the shared one, when there is one).
    void ListenToInbox(notifications::VirelNotificationInboxService* inbox);
    void StopListeningToInbox();
    // On exactly while the inbox has something that asks for attention, drawn above the bell.
    void RefreshUnreadIndicator();

    ui::Button* NotificationsButton() const { return refs_.notificationsButton.Get(); }
    ui::Button* BellButton() const { return refs_.bellButton.Get(); }
    engine::GameObject* UnreadIndicator() const { return refs_.unreadIndicator.Get(); }

private:
    struct References {
        engine::Ref<ui::Button> notificationsButton, bellButton;
        engine::Ref<engine::GameObject> unreadIndicator;
    };

    void ConvertBellButton();
    void EnsureUnreadIndicator();

    const DesktopHomeScreenController& home_;
    References refs_;
    bool missingLogged_ = false;
    engine::Ref<notifications::VirelNotificationInboxService> inbox_;
    engine::Subscription inboxChanged_;
    engine::SubscriptionGroup clicks_;
};

}  // namespace virel::desktop
