#pragma once
// Holds the Android activity and the device maker's BLE plug-in singleton; lives on the link's
// object, which adds it when it wakes (before the link creates its scanner).
#include "platform/android/JavaBridge.h"
#include "platform/engine/Object.h"

namespace Kyt {

class KytAndroidBLE : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.KytAndroidBLE")
public:
    // The Android activity of the running app (set when the component wakes on Android).
    virel::android::JavaObject _plexoPlayerActivity;

    // The handle of "com.kyttech.ble.KytPlugin", created on first use.
    static virel::android::JavaClass& PluginClass();
    // The plug-in's singleton (static "getInstance"), fetched on first use.
    static virel::android::JavaObject& PluginInstance();

    // "getElapsedTime" of the singleton; 0 off Android.
    double GetElapsedTime();

    // Releases and forgets the singleton, the plug-in class and the player class handles.
    static void ResetRuntimeState();

protected:
    void Awake() override;
};

}  // namespace Kyt
