#include "session/preferences/reconnect/VirelConnectionAutomationCoordinator.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::session {
namespace {

using Registration = VirelConnectionAutomationCoordinator::OwnerRegistration;

std::vector<Registration>& Owners() {
    static std::vector<Registration> owners;
    return owners;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Owners().clear(); });

bool IsDead(const Registration& registration) {
    return !registration.Owner || !registration.ShouldDeferAutoReconnect;
}

// From last to first, drops dead registrations and those of owner.
void RemoveDeadAnd(const engine::Component* owner) {
    auto& owners = Owners();
    for (auto i = owners.size(); i-- > 0;)
        if (IsDead(owners[i]) || owners[i].Owner.Get() == owner) owners.erase(owners.begin() + static_cast<long>(i));
}

}  // namespace

void VirelConnectionAutomationCoordinator::RegisterAutoReconnectOwner(engine::Component* owner,
                                                                      std::string_view ownerName,
                                                                      std::function<bool()> shouldDeferAutoReconnect) {
    if (!owner || !engine::Ref<engine::Component>(owner) || !shouldDeferAutoReconnect) return;
    RemoveDeadAnd(owner);
    std::string name = engine::text::Trim(ownerName);
    if (name.empty()) name = std::string(owner->TypeName());
    Owners().push_back({owner, std::move(name), std::move(shouldDeferAutoReconnect), false});
}

void VirelConnectionAutomationCoordinator::UnregisterAutoReconnectOwner(engine::Component* owner) {
    if (!owner) return;
    RemoveDeadAnd(owner);
}

bool VirelConnectionAutomationCoordinator::ShouldDeferSharedAutoReconnect(std::string& ownerName) {
    ownerName.clear();
    auto& owners = Owners();
    for (auto i = owners.size(); i-- > 0;) {
        if (IsDead(owners[i])) {
            owners.erase(owners.begin() + static_cast<long>(i));
            continue;
        }
        // A predicate may register or unregister; work on a copy of the entry.
        Registration registration = owners[i];
        bool defers = false;
        bool failed = false;
        std::string failure;
        try {
            defers = registration.ShouldDeferAutoReconnect();
        } catch (const std::exception& e) {
            failed = true;
            failure = e.what();
        } catch (...) {
            failed = true;
        }
        if (i < owners.size() && owners[i].Owner == registration.Owner) {
            if (failed && !owners[i].PredicateFailureLogged)
                engine::Debug::LogWarning("[VirelConnectionAutomationCoordinator] Auto-reconnect owner '" +
                                          registration.OwnerName + "' failed to report its state: " + failure);
            owners[i].PredicateFailureLogged = failed;
        }
        if (!failed && defers) {
            ownerName = registration.OwnerName;
            return true;
        }
    }
    return false;
}

const std::vector<Registration>& VirelConnectionAutomationCoordinator::AutoReconnectOwners() { return Owners(); }

}  // namespace virel::session
