#include "link/android/KytAndroidBLE.h"

#include "link/android/AndroidPlatformCheck.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"

namespace Kyt {
namespace {

using virel::android::JavaClass;
using virel::android::JavaObject;
using virel::engine::Debug;

constexpr std::string_view kPluginClassName = "com.kyttech.ble.KytPlugin";

JavaClass _pluginClass;
JavaObject _plugInstance;
JavaClass _plexoPlayerClass;

const bool g_reset = virel::engine::StaticReset::Register([] { KytAndroidBLE::ResetRuntimeState(); });

}  // namespace

void KytAndroidBLE::Awake() {
    (void)g_reset;
    if (!virel::android::RunsOnAndroid()) return;
    if (!_plexoPlayerClass) _plexoPlayerClass = JavaClass(virel::android::kPlayerActivityClass);
    _plexoPlayerActivity = _plexoPlayerClass.GetStatic<JavaObject>("currentActivity");
    if (!_plexoPlayerActivity) Debug::LogError("Failed to get Plexo Player Activity", this);
}

JavaClass& KytAndroidBLE::PluginClass() {
    if (!_pluginClass) {
        _pluginClass = JavaClass(kPluginClassName);
        Debug::Log("Created Java Class");
    }
    return _pluginClass;
}

JavaObject& KytAndroidBLE::PluginInstance() {
    if (!_plugInstance) {
        _plugInstance = PluginClass().CallStatic<JavaObject>("getInstance");
        Debug::Log("Created Plugin Instance");
    }
    return _plugInstance;
}

double KytAndroidBLE::GetElapsedTime() {
    if (!AndroidSupport::RunsOnAndroidOrWarn()) return 0;
    return PluginInstance().Call<double>("getElapsedTime");
}

void KytAndroidBLE::ResetRuntimeState() {
    _plugInstance.Dispose();
    _pluginClass.Dispose();
    _plexoPlayerClass.Dispose();
}

}  // namespace Kyt
