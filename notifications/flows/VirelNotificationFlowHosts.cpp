#include "notifications/flows/VirelNotificationFlowHosts.h"

#include <algorithm>

#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::notifications {
namespace {

std::shared_ptr<VirelMobileNotificationHost>& MobileHost() {
    static std::shared_ptr<VirelMobileNotificationHost> host;
    return host;
}

std::shared_ptr<VirelDesktopNotificationHost>& DesktopHost() {
    static std::shared_ptr<VirelDesktopNotificationHost> host;
    return host;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] {
    MobileHost().reset();
    DesktopHost().reset();
});

}  // namespace

void VirelNotificationFlowHosts::InstallMobile(std::shared_ptr<VirelMobileNotificationHost> host) {
    MobileHost() = std::move(host);
}
void VirelNotificationFlowHosts::InstallDesktop(std::shared_ptr<VirelDesktopNotificationHost> host) {
    DesktopHost() = std::move(host);
}
VirelMobileNotificationHost* VirelNotificationFlowHosts::Mobile() { return MobileHost().get(); }
VirelDesktopNotificationHost* VirelNotificationFlowHosts::Desktop() { return DesktopHost().get(); }

std::string VirelNotificationFlowHosts::NormalizeRoute(std::string_view route) {
    std::string normalized = engine::text::ToLowerInvariant(engine::text::Trim(route));
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return normalized;
}

}  // namespace virel::notifications
