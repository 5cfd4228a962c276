#pragma once
// The Android BLE plug-in's scanner: scan, devices the OS already holds, companion-device pairing,
// Bluetooth and location state. Created by the link (no arguments, owned through a shared_ptr)
// after its object's KytAndroidBLE woke. Advertisements are raised on the plug-in's thread, as they
// arrive; scan and pairing failures on the main thread, through the dispatcher.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/android/BleDevice.h"
#include "link/android/KytAndroidBLE.h"
#include "platform/android/JavaBridge.h"
#include "platform/engine/Event.h"

namespace Kyt {

class BleScanner : public virel::android::JavaProxy, public std::enable_shared_from_this<BleScanner> {
public:
    static constexpr std::string_view LocationServicesDisabledReason =
        "LocationServicesDisabled: Android/Quest Location Services are disabled. Enable Location Services in "
        "system settings before using InApp companion pairing. Regular BLE scan may return no results on this "
        "Android/Quest OS version.";

    // On Android, takes the KytAndroidBLE of the loaded scenes (only the link adds one, to its own
    // object) and constructs the Java scanner with its activity and this proxy; without one the
    // scanner has no Java object and every scan entry reports a failure.
    BleScanner();

    virel::android::JavaClass BleScannerClass;
    virel::android::JavaObject BleScannerInstance;
    virel::engine::Ref<KytAndroidBLE> KytPlugin;

    // Raised on the plug-in's thread: a listener must only hand the device over to the main thread.
    virel::engine::Callback<BleScanner, std::shared_ptr<BleDevice>> OnAdvertisementRecieved;
    virel::engine::Callback<BleScanner, std::string> OnScanFailed;
    virel::engine::Callback<BleScanner, std::string> OnCompanionPairingFailed;

    // An empty filter list scans for every name.
    bool StartScan(const std::vector<std::string>& nameFilters = {});
    void StopScan();
    void CheckForDeviceConnectedViaOS();
    void QimDeviceCompanionPairing();
    bool IsLocationServicesEnabled();
    bool DeviceSupportsBle();
    bool IsBleEnabled();
    void RequestScanPermission();

private:
    void ReportScanFailure(std::string reason);
    void ReportPairingFailure(std::string reason);
    void Post(std::function<void(BleScanner&)> f);
};

}  // namespace Kyt
