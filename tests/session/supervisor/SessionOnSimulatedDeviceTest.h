#pragma once
// The device session on the simulated device over the real link: the status model, the session
// supervisor and the preference service with its connection side, which begins the post-connect
// sync on every connection.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "sim/DeviceDescription.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::session::testing {

class SessionOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    SessionOnDeviceTest() { addDefaultDevice = false; }

    // A device of this firmware with a full cartridge; the session's components are in place.
    void StartSession(sim::DeviceDescription description) {
        device = radio->AddDevice(std::move(description));
        status = engine::GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        manager = engine::GameObject::Create("App Manager")->AddComponent<VirelAppManager>();
        VirelSharedAutoReconnect::Install();
        preferences = VirelPreferencesService::EnsureInstance();
        DeviceStatus::OnInitComplete.Add([this](bool ok) { completions.push_back(ok); });
        manager->CartridgeRefreshEvent.Add([this] { ++refreshes; });
        Step();
    }

    static sim::DeviceDescription Described(std::string firmware, std::vector<std::uint8_t> errors = {}) {
        auto description = sim::DefaultDeviceDescription();
        description.firmware = std::move(firmware);
        description.errors = std::move(errors);
        return description;
    }

    bool RunUntilLoaded(double maxSeconds = 30) {
        return RunUntil([this] { return !completions.empty(); }, maxSeconds);
    }
    // Loaded, and the post-connect sync has read every setting back.
    bool RunUntilSettingsRead(double maxSeconds = 30) {
        return RunUntilLoaded(maxSeconds) &&
               RunUntil([this] { return preferences->HasCompleteDeviceSettingsReadback(); }, maxSeconds);
    }

    // Frames of this type the device received since its records were last cleared.
    int CountOf(int type) const {
        const auto types = device->ReceivedTypes();
        return static_cast<int>(std::count(types.begin(), types.end(), type));
    }
    bool Logged(const std::string& text) { return log->Contains(text); }

    DeviceStatus* status = nullptr;
    VirelAppManager* manager = nullptr;
    VirelPreferencesService* preferences = nullptr;
    std::vector<bool> completions;
    int refreshes = 0;
};

}  // namespace virel::session::testing
