#include "link/KytRuntimeState.h"

#include "link/android/KytAndroidBLE.h"
#include "link/helper/GradientColor.h"
#include "link/helper/MainThreadDispatcher.h"
#include "link/log/KytLog.h"
#include "link/log/OdorLatencyMetrics.h"
#include "link/odor/OdorantManager.h"
#include "link/protocol/DeviceLink.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"

namespace Kyt {

void KytRuntimeState::ResetForPlayMode() {
    DeviceLink::Reset();
    OdorantManager::ResetRuntimeState();
    KytMessage::ResetRuntimeState();
    MessageQueueManager::ResetRuntimeState();
    Helper::MainThreadDispatcher::ResetRuntimeState();
    Helper::OdorLatencyMetrics::ResetRuntimeState();
    GradientColor::ResetRuntimeState();
    KytLog::ResetRuntimeState();
    KytAndroidBLE::ResetRuntimeState();
}

}  // namespace Kyt
