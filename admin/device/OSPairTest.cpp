/*
 * Subscribes at start to the link's device reports and connects to each device as it arrives;
 * without a connection manager at that moment it stays idle.
 */
#include "admin/device/OSPairTest.h"

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"

namespace virel::admin {

void OSPairTest::Start() {
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link) return;
    link->OnNewDeviceFound.Add(*this, [](const Kyt::ConnectionManager::DevicePtr& device) {
        // Looks the manager up again for each report.
        Kyt::ConnectionManager* current = Kyt::ConnectionManager::instance();
        if (!device || !current) return;
        current->ConnectToDevice(device->nativeDeviceRef);
        engine::Debug::Log("Connected Via OS Pairing");
    });
}

}  // namespace virel::admin
