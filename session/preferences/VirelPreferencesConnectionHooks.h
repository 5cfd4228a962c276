#pragma once
// The part of the preference service that works with the device link and the device status model:
// hooking the link, handling a connection that is already up, and the shared background
// auto-reconnect. It joins the service once the link exists; until then the service's enable, frame
// and disable steps consist of the store alone, and the nearby-permission switch changes only the
// preference.
#include <memory>

namespace virel::session {

class VirelPreferencesConnectionHooks {
public:
    virtual ~VirelPreferencesConnectionHooks() = default;

    // When the service is enabled, after its own subscriptions.
    virtual void OnServiceEnabled() = 0;
    // Every frame of the enabled service.
    virtual void OnServiceFrame() = 0;
    // When the service is disabled; forgets the handled connection session.
    virtual void OnServiceDisabled() = 0;
    // The shared auto-reconnect as switching auto-reconnect on or off does.
    virtual void RearmAutoReconnect() = 0;
    virtual void StopAutoReconnect() = 0;

    // A null pointer uninstalls. Tests start without one.
    static void Install(std::shared_ptr<VirelPreferencesConnectionHooks> hooks);
    static VirelPreferencesConnectionHooks* Current();
};

}  // namespace virel::session
