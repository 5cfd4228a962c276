#include "link/android/BleScanner.h"

#include "link/android/AndroidPlatformCheck.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Log.h"

namespace Kyt {
namespace {

using virel::android::JavaArgs;
using virel::android::JavaClass;
using virel::android::JavaException;
using virel::android::JavaObject;
using virel::android::JavaStrings;
using virel::android::JavaValue;
using virel::engine::Debug;
using virel::engine::LogSafe;
using AndroidSupport::IsBlank;
using AndroidSupport::RunsOnAndroidOrWarn;

constexpr const char* kScannerUnavailable = "ScannerUnavailable: Android BLE scanner instance is null.";

}  // namespace

BleScanner::BleScanner() : JavaProxy("com.kyttech.ble.main.BleCallbacks") {
    BindCallback("onAdvertisementReceived", [this](const JavaArgs& args) -> JavaValue {
        auto device = std::make_shared<BleDevice>(args.Get<JavaObject>(0));
        Debug::Log("PLEXO DEBUG FOUND DEVICE: " + LogSafe(device->GetDeviceName()));
        OnAdvertisementRecieved.Raise(device);
        return {};
    });
    BindCallback("onScanFailed", [this](const JavaArgs& args) -> JavaValue {
        ReportScanFailure(args.Get<std::string>(0));
        return {};
    });
    BindCallback("onCompanionPairingFailed", [this](const JavaArgs& args) -> JavaValue {
        ReportPairingFailure(args.Get<std::string>(0));
        return {};
    });

    if (!virel::android::RunsOnAndroid()) return;
    KytPlugin = virel::engine::FindObjectOfType<KytAndroidBLE>();
    if (!KytPlugin) return;
    BleScannerClass = JavaClass("com.kyttech.ble.main.BleUtilitiesScanner");
    BleScannerInstance = BleScannerClass.New(KytPlugin->_plexoPlayerActivity, *this);
}

void BleScanner::Post(std::function<void(BleScanner&)> f) {
    std::weak_ptr<BleScanner> weak = weak_from_this();
    AndroidSupport::DispatchToPlexoMainThread([weak, f = std::move(f)] {
        if (auto self = weak.lock()) f(*self);
    });
}

void BleScanner::ReportScanFailure(std::string reason) {
    if (IsBlank(reason)) reason = "UnknownScanFailure";
    Post([reason](BleScanner& self) {
        Debug::LogWarning("BLE scan failed: " + LogSafe(reason));
        self.OnScanFailed.Raise(reason);
    });
}

void BleScanner::ReportPairingFailure(std::string reason) {
    if (IsBlank(reason)) reason = "Unknown";
    Post([reason](BleScanner& self) {
        Debug::LogWarning("BLE companion pairing failed: " + LogSafe(reason));
        self.OnCompanionPairingFailed.Raise(reason);
    });
}

bool BleScanner::StartScan(const std::vector<std::string>& nameFilters) {
    if (!RunsOnAndroidOrWarn()) return false;
    if (!BleScannerInstance) {
        ReportScanFailure(kScannerUnavailable);
        return false;
    }
    if (!IsLocationServicesEnabled()) Debug::LogWarning(LocationServicesDisabledReason);
    try {
        return BleScannerInstance.Call<bool>("startScan", JavaStrings(nameFilters));
    } catch (const JavaException& e) {
        ReportScanFailure("ScanStartBridgeException: " + e.Message());
        return false;
    }
}

void BleScanner::StopScan() {
    if (!RunsOnAndroidOrWarn() || !BleScannerInstance) return;
    try {
        BleScannerInstance.Call("stopScan");
    } catch (const JavaException& e) {
        Debug::LogWarning("BLE scan stop failed: " + LogSafe(e.Message()));
    }
}

void BleScanner::CheckForDeviceConnectedViaOS() {
    if (!RunsOnAndroidOrWarn()) return;
    Debug::Log("Checking For Devices Pre-Connected Via OS");
    if (!BleScannerInstance) {
        ReportScanFailure(kScannerUnavailable);
        return;
    }
    try {
        BleScannerInstance.Call("checkForDeviceConnectedViaOS");
    } catch (const JavaException& e) {
        ReportScanFailure("PairedDeviceLookupBridgeException: " + e.Message());
    }
}

void BleScanner::QimDeviceCompanionPairing() {
    if (!RunsOnAndroidOrWarn()) return;
    if (!BleScannerInstance) {
        ReportPairingFailure(kScannerUnavailable);
        return;
    }
    try {
        BleScannerInstance.Call("qimCompanionDevicePairing");
    } catch (const JavaException& e) {
        ReportPairingFailure("CompanionPairingBridgeException: " + e.Message());
    }
}

bool BleScanner::IsLocationServicesEnabled() {
    if (!RunsOnAndroidOrWarn()) return true;
    if (!BleScannerInstance) {
        Debug::LogError("BleScannerInstance Is Null");
        return false;
    }
    try {
        return BleScannerInstance.Call<bool>("isLocationServicesEnabled");
    } catch (const JavaException& e) {
        Debug::LogWarning("Android Location Services check failed: " + LogSafe(e.Message()));
        return false;
    }
}

bool BleScanner::DeviceSupportsBle() {
    if (!RunsOnAndroidOrWarn()) return false;
    if (!BleScannerInstance) {
        Debug::LogError("BleScannerInstance Is Null");
        return false;
    }
    return BleScannerInstance.Call<bool>("deviceSupportsBle");
}

bool BleScanner::IsBleEnabled() {
    if (!RunsOnAndroidOrWarn()) return false;
    if (!BleScannerInstance) {
        Debug::LogError("BleScannerInstance Is Null");
        return false;
    }
    return BleScannerInstance.Call<bool>("isBleEnabled");
}

void BleScanner::RequestScanPermission() {
    if (!RunsOnAndroidOrWarn()) return;
    BleScannerInstance.Call("requestScanPermission");
}

}  // namespace Kyt
