#include "link/android/AndroidPlatformCheck.h"

#include <algorithm>
#include <cctype>

#include "link/helper/MainThreadDispatcher.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Log.h"

namespace Kyt::AndroidSupport {

bool RunsOnAndroidOrWarn() {
    if (virel::android::RunsOnAndroid()) return true;
    virel::engine::Debug::LogWarning("Method is for Android platforms only");
    return false;
}

void DispatchToPlexoMainThread(std::function<void()> action) {
    if (!action) return;
    Helper::MainThreadDispatcher::ExecuteOnMainThread(std::move(action));
}

}  // namespace Kyt::AndroidSupport
