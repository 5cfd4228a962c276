#pragma once
// What the inbox panel and the toast ask of the phone flow and the desktop main tabs, which live
// above the notification layer. Each installs its host when it exists; with none installed the
// host is missing: routes are not opened and no toast is shown there. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/rect/RectTransform.h"

namespace virel::notifications {

// The phone's page flow.
class VirelMobileNotificationHost {
public:
    virtual ~VirelMobileNotificationHost() = default;

    // The flow is active and enabled, on its Home page, and the Home content exists and is active.
    virtual bool IsNotificationToastHomeActive() const = 0;
    // The Home scroll content while the above holds, else null; the toast becomes its child.
    virtual ui::RectTransform* NotificationToastLayoutParent() const = 0;
    // Where the toast goes among the Home content's children: always the first place.
    int NotificationToastSiblingIndex() const { return 0; }
    // Opens the page of a normalised route; true only when it was opened.
    virtual bool TryOpenMobileNotificationRoute(std::string_view route) = 0;
};

// The desktop main tabs.
class VirelDesktopNotificationHost {
public:
    virtual ~VirelDesktopNotificationHost() = default;

    // The tabs are active and enabled and their object is active in the hierarchy.
    virtual bool IsActiveAndEnabledInHierarchy() const = 0;
    // Opens the tab or section of a normalised route; true only when it was opened.
    virtual bool TryOpenDesktopNotificationRoute(std::string_view route) = 0;
};

class VirelNotificationFlowHosts {
public:
    VirelNotificationFlowHosts() = delete;

    // A null pointer uninstalls.
    static void InstallMobile(std::shared_ptr<VirelMobileNotificationHost> host);
    static void InstallDesktop(std::shared_ptr<VirelDesktopNotificationHost> host);
    static VirelMobileNotificationHost* Mobile();
    static VirelDesktopNotificationHost* Desktop();

    // Trimmed, lower case (ASCII), every backslash a slash: the form routes are compared in.
    static std::string NormalizeRoute(std::string_view route);
};

}  // namespace virel::notifications
