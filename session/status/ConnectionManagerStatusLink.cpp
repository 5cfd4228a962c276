#include "session/status/ConnectionManagerStatusLink.h"

#include <memory>
#include <vector>

#include "platform/engine/StaticReset.h"

namespace virel::session {
namespace {

using Kyt::ConnectionManager;

// Every adapter made since the last reset. The model binds to a link by the adapter's address, so
// an adapter is never freed while the model could still hold it: the next link's adapter must not
// take over a replaced link's address (and with it, that link's binding).
std::vector<std::unique_ptr<ConnectionManagerStatusLink>>& Adapters() {
    static std::vector<std::unique_ptr<ConnectionManagerStatusLink>> adapters;
    return adapters;
}

// The adapter installed last. While it is still the installed one and follows the live link there is
// nothing to do, which the model checks every frame: that check needs no cast.
ConnectionManagerStatusLink* g_lastInstalled = nullptr;

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] {
    Adapters().clear();
    g_lastInstalled = nullptr;
});

}  // namespace

ConnectionManagerStatusLink::ConnectionManagerStatusLink(ConnectionManager& manager) : manager_(&manager) {}

void ConnectionManagerStatusLink::EnsureInstalled() {
    ConnectionManager* live = ConnectionManager::instance();
    if (!live) return;
    DeviceStatusLink* installed = DeviceStatusLink::Current();
    if (installed && installed == g_lastInstalled && g_lastInstalled->Manager() == live) return;
    auto* current = dynamic_cast<ConnectionManagerStatusLink*>(installed);
    // A link that another part installed over its own transport (or a test's probe) stays.
    if (installed && !current) return;
    if (current && current->Manager() == live) return;
    auto& adapters = Adapters();
    ConnectionManagerStatusLink* adapter = nullptr;
    for (const auto& a : adapters)
        if (a->Manager() == live) adapter = a.get();
    if (!adapter) adapter = adapters.emplace_back(std::make_unique<ConnectionManagerStatusLink>(*live)).get();
    DeviceStatusLink::Install(adapter, live);
    g_lastInstalled = adapter;
}

bool ConnectionManagerStatusLink::IsConnected() const {
    const ConnectionManager* m = Manager();
    return m && m->IsConnected();
}

std::uint32_t ConnectionManagerStatusLink::ConnectionSessionId() const {
    const ConnectionManager* m = Manager();
    return m ? m->ConnectionSessionId() : 0;
}

std::string ConnectionManagerStatusLink::GetActiveDeviceId() const {
    const ConnectionManager* m = Manager();
    return m ? m->GetActiveDeviceId() : std::string();
}

DeviceStatusLink::DeviceState ConnectionManagerStatusLink::GetDeviceState() const {
    const ConnectionManager* m = Manager();
    return m ? static_cast<DeviceState>(static_cast<int>(m->deviceState)) : DeviceState::NO_STATE;
}

bool ConnectionManagerStatusLink::IsBleConnected() const {
    const ConnectionManager* m = Manager();
    return m && m->IsBleConnected();
}

bool ConnectionManagerStatusLink::IsConnectedDeviceModelReadPending() const {
    const ConnectionManager* m = Manager();
    return m && m->IsConnectedDeviceModelReadPending();
}

std::string ConnectionManagerStatusLink::ConnectedDeviceModel() const {
    const ConnectionManager* m = Manager();
    return m ? m->ConnectedDeviceModel() : std::string();
}

int ConnectionManagerStatusLink::ActiveScentChannelCount() const {
    const ConnectionManager* m = Manager();
    return m ? m->ActiveScentChannelCount() : ConnectionManager::ScentChannelCount;
}

bool ConnectionManagerStatusLink::HasBatteryPercent() const {
    const ConnectionManager* m = Manager();
    return m && m->HasBatteryPercent();
}

int ConnectionManagerStatusLink::LastBatteryPercent() const {
    const ConnectionManager* m = Manager();
    return m ? m->LastBatteryPercent() : ConnectionManager::UnknownBatteryPercent;
}

std::uint8_t ConnectionManagerStatusLink::GetDeviceSetStateValue(DeviceState state) const {
    return ConnectionManager::GetDeviceSetStateValue(static_cast<Kyt::API::DeviceState>(static_cast<int>(state)));
}

void ConnectionManagerStatusLink::SendData(int messageType, int tube, std::span<const std::uint8_t> data) {
    if (ConnectionManager* m = Manager()) m->SendData(messageType, tube, data);
}

void ConnectionManagerStatusLink::SendData(int messageType, int tube, std::string_view text) {
    if (ConnectionManager* m = Manager()) m->SendData(messageType, tube, text);
}

engine::ListenerList<int>& ConnectionManagerStatusLink::BatteryPercentChanged() {
    if (ConnectionManager* m = Manager()) return m->BatteryPercentChanged;
    return noBatteryEvent_;
}

bool ConnectionManagerStatusLink::IsActiveAndEnabled() const {
    const ConnectionManager* m = Manager();
    return m && m->isActiveAndEnabled();
}

KytConnectionTransportMode ConnectionManagerStatusLink::ActiveTransportMode() const {
    const ConnectionManager* m = Manager();
    return m ? m->ActiveTransportMode() : KytConnectionTransportMode::None;
}

}  // namespace virel::session
