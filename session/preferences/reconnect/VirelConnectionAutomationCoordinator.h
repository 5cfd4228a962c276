#pragma once
// The registry through which a foreground flow tells the shared auto-reconnect to stand back while
// it connects by itself. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace virel::session {

class VirelConnectionAutomationCoordinator {
public:
    VirelConnectionAutomationCoordinator() = delete;

    struct OwnerRegistration {
        // A weak handle: a destroyed owner no longer holds the registry.
        engine::Ref<engine::Component> Owner;
        std::string OwnerName;
        std::function<bool()> ShouldDeferAutoReconnect;
        bool PredicateFailureLogged = false;
    };

    // Replaces the owner's earlier registration; a blank name registers the owner's type name.
    static void RegisterAutoReconnectOwner(engine::Component* owner, std::string_view ownerName,
                                           std::function<bool()> shouldDeferAutoReconnect);
    static void UnregisterAutoReconnectOwner(engine::Component* owner);
    // The most recently registered owner whose predicate answers true; a throwing predicate counts
    // as not deferring.
    static bool ShouldDeferSharedAutoReconnect(std::string& ownerName);

    static const std::vector<OwnerRegistration>& AutoReconnectOwners();
};

}  // namespace virel::session
