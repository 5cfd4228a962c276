#pragma once
// The preference service with the real connection side on the simulated phone and device: the link
// of the connection tests, the shared auto-reconnect installed, and a record of the attempts it
// started with their times.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelConnectionAutomationCoordinator.h"
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::session::testing {

// A foreground flow that owns connection automation while `defers` is set.
class FlowOwner final : public engine::Component {
    VIREL_COMPONENT("FlowOwner")
public:
    bool defers = true;
};

class SharedReconnectTest : public Kyt::testing::ConnectionTest {
protected:
    using Service = VirelPreferencesService;

    SharedReconnectTest() { createLink = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        VirelSharedAutoReconnect::Install();
    }

    // Stores the default device as the saved one, as an earlier run left it.
    static void StoreSavedDevice(const std::string& id, const std::string& name) {
        storage::Prefs::SetString(Service::LastBleDeviceIdKey, id);
        storage::Prefs::SetString(Service::LastBleDeviceNameKey, name);
        storage::Prefs::SetInt(Service::LastTransportKey, static_cast<int>(VirelPreferredTransport::BLE));
    }
    static void StoreDefaultDevice() {
        const auto description = sim::DefaultDeviceDescription();
        StoreSavedDevice(description.id, description.name);
    }

    // The service, then the link; the attempts the shared auto-reconnect starts are recorded.
    Service& Start() {
        Service& service = *Service::EnsureInstance();
        service.AutoReconnectAttemptStarted.Add([this] { attempts.push_back(Now()); });
        started = Now();
        CreateLink();
        link->OnBLEConnectionAttemptFailed.Add([this](const std::string&) { failures.push_back(Now()); });
        return service;
    }

    static VirelSharedAutoReconnect& Reconnect() { return *VirelSharedAutoReconnect::Current(); }

    FlowOwner& AddOwner(const std::string& name) {
        auto* object = engine::GameObject::Create("Flow");
        auto* owner = object->AddComponent<FlowOwner>();
        VirelConnectionAutomationCoordinator::RegisterAutoReconnectOwner(owner, name, [owner] { return owner->defers; });
        return *owner;
    }

    double started = 0;
    std::vector<double> attempts;
    std::vector<double> failures;
};

}  // namespace virel::session::testing
