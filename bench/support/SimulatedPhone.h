// A booted engine on the virtual clock with an empty data folder of the bench's own, the phone's
// Bluetooth permissions granted and the default simulated device on the radio.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "sim/DeviceDescription.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"

namespace virel::bench {

struct SimulatedPhone {
    std::shared_ptr<sim::SimRadio> radio;
    std::shared_ptr<sim::android::SimulatedBlePlugin> plugin;
    std::filesystem::path dataFolder;
};

inline SimulatedPhone BootSimulatedPhone(int width, int height, const std::string& dataFolderName) {
    engine::Debug::Console().SetEnabled(false);
    engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::Android});
    engine::Screen::SetSize(width, height);
    const auto dataDir = std::filesystem::temp_directory_path() / dataFolderName;
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::Application::SetPersistentDataPath(dataDir.string());
    for (const char* permission : {"android.permission.BLUETOOTH_CONNECT", "android.permission.BLUETOOTH_SCAN"})
        android::AndroidSystem::SetPermissionGranted(permission, true);
    SimulatedPhone phone{sim::SimRadio::Create(), nullptr, dataDir};
    phone.plugin = sim::android::SimulatedBlePlugin::Install(phone.radio);
    phone.radio->AddDevice(sim::DefaultDeviceDescription());
    return phone;
}

// The engine shut down, the device off the radio, every static reset and the data folder gone.
inline void ShutDownSimulatedPhone(SimulatedPhone& phone) {
    engine::Engine::Shutdown();
    const auto dataFolder = phone.dataFolder;
    phone = {};
    engine::StaticReset::RunAll();
    std::filesystem::remove_all(dataFolder);
    engine::Debug::Console().SetEnabled(true);
}

}  // namespace virel::bench
