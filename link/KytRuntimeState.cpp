#include "link/KytRuntimeState.h"

#include "link/android/KytAndroidBLE.h"
#include "link/connection/ConnectionManager.h"
#include "link/helper/GradientColor.h"
#include "link/helper/MainThreadDispatcher.h"
#include "link/log/KytLog.h"
#include "link/log/OdorLatencyMetrics.h"
#include "link/odor/OdorantManager.h"
#include "link/protocol/DeviceLink.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"

namespace Kyt {
namespace {

// Installed once at start-up by the spatial layer; it outlives the static resets between tests.
std::function<void()>& OlfactoryEpitheliumReset() {
    static std::function<void()> reset;
    return reset;
}

}  // namespace

void KytRuntimeState::SetOlfactoryEpitheliumReset(std::function<void()> reset) {
    OlfactoryEpitheliumReset() = std::move(reset);
}

void KytRuntimeState::ResetForPlayMode() {
    ConnectionManager::ResetRuntimeState();
    DeviceLink::Reset();
    OdorantManager::ResetRuntimeState();
    KytMessage::ResetRuntimeState();
    MessageQueueManager::ResetRuntimeState();
    if (const auto& reset = OlfactoryEpitheliumReset()) reset();
    Helper::MainThreadDispatcher::ResetRuntimeState();
    Helper::OdorLatencyMetrics::ResetRuntimeState();
    GradientColor::ResetRuntimeState();
    KytLog::ResetRuntimeState();
    KytAndroidBLE::ResetRuntimeState();
}

}  // namespace Kyt
