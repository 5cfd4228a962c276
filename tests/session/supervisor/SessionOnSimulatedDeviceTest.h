#pragma once
// The device session on the simulated device over the real link: the status model, the session
// supervisor and the preference service, with the post-connect sync begun on every connection as
// the connection side of the preferences does.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "sim/DeviceDescription.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::session::testing {

class SessionOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    SessionOnDeviceTest() { addDefaultDevice = false; }

    // A device of this firmware with a full cartridge; the session's components are in place.
    void StartSession(sim::DeviceDescription description, bool beginSync = true) {
        device = radio->AddDevice(std::move(description));
        status = engine::GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        manager = engine::GameObject::Create("App Manager")->AddComponent<VirelAppManager>();
        preferences = VirelPreferencesService::EnsureInstance();
        DeviceStatus::OnInitComplete.Add([this](bool ok) { completions.push_back(ok); });
        manager->CartridgeRefreshEvent.Add([this] { ++refreshes; });
        if (beginSync) link->OnBLEConnected.Add([this] { preferences->BeginPostConnectDeviceSettingsSync(); });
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

    // Message types of the frames the device received since its records were last cleared.
    std::vector<int> Types() const {
        std::vector<int> types;
        for (const auto& frame : device->ReceivedFrames())
            if (frame.size() > 1) types.push_back(frame[1]);
        return types;
    }
    int CountOf(int type) const {
        const auto types = Types();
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
