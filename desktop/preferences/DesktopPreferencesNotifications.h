#pragma once
// The Notification Settings section of the App Preferences tab: the switch for all notifications
// and one per kind of alert, each showing and changing a stored choice of the preferences service.
// It keeps no state of its own; the switches repaint from the page's bindings.
#include "platform/engine/Object.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesNotificationsSection {
public:
    explicit DesktopPreferencesNotificationsSection(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesNotificationsSection(const DesktopPreferencesNotificationsSection&) = delete;
    DesktopPreferencesNotificationsSection& operator=(const DesktopPreferencesNotificationsSection&) = delete;

    // Builds the section at y and returns the y of its bottom edge.
    float Build(engine::Transform* parent, float y);

private:
    DesktopPreferencesController& page_;
};

}  // namespace virel::desktop
