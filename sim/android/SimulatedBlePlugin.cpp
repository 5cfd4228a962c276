/*
 * Registers the plug-in's Java classes and plays its scanner and singleton on top of a simulated
 * radio. Install builds one PluginCore, which the scanners and the singleton share; a scanner
 * queues its work on the scan lane and hands its callbacks a new DeviceObject for each device it
 * reports. A scan is known by its number, and raising that number is all it takes to end it. The
 * core holds the radio weakly, so queued scan work finds no devices once the radio is gone.
 */
#include "sim/android/SimulatedBlePlugin.h"

#include <algorithm>

#include "platform/android/AndroidSystem.h"
#include "platform/engine/Log.h"
#include "sim/android/PluginCore.h"

namespace virel::sim::android {
namespace {

using virel::android::AndroidSystem;
using virel::android::JavaClassDefinition;
using virel::android::JavaClassRegistry;
using virel::android::JavaException;
using virel::android::JavaObject;
using virel::android::JavaStrings;
namespace detail = virel::android::detail;

// The OS answers a lookup of the devices it holds quickly; the user takes a moment to pick a device
// in the companion dialog.
constexpr double kOsLookupDelay = 0.1;
constexpr double kCompanionPickDelay = 0.5;

// "com.kyttech.ble.main.BleUtilitiesScanner"
class ScannerObject final : public JavaInstance, public std::enable_shared_from_this<ScannerObject> {
public:
    ScannerObject(std::shared_ptr<PluginCore> core, JavaRef callbacks)
        : JavaInstance(std::string(kScannerClass)), core_(std::move(core)), callbacks_(std::move(callbacks)) {
        auto define = [this](const char* name, Method method) {
            DefineMethod(name, [this, name, method = std::move(method)](const JavaArgs& args) {
                // Thrown before the method itself runs, so an injected failure leaves the scan
                // number and the queue untouched.
                core_->CheckInjectedFailure(name);
                return method(args);
            });
        };
        define("startScan", [this](const JavaArgs& args) -> JavaValue { return StartScan(args.Get<JavaStrings>(0)); });
        define("stopScan", [this](const JavaArgs&) -> JavaValue {
            std::lock_guard lock(mutex_);
            // Nothing is taken out of the queue: the waiting advertisements find a different
            // number when they run, and stop.
            ++scan_;
            return {};
        });
        define("checkForDeviceConnectedViaOS", [this](const JavaArgs&) -> JavaValue {
            auto self = shared_from_this();
            // Runs once and does not look at scan_, so stopScan does not cancel it.
            core_->Scheduler().After(core_->ScanLane(), kOsLookupDelay, [self] {
                auto radio = self->core_->Radio();
                if (!radio) return;
                // Devices held by the OS arrive through the same callback as advertisements. Those
                // with a link are skipped.
                for (auto& device : radio->Devices())
                    if (device->Description().osConnected && !device->IsConnected()) self->Advertise(device);
            });
            return {};
        });
        define("qimCompanionDevicePairing", [this](const JavaArgs&) -> JavaValue {
            auto self = shared_from_this();
            core_->Scheduler().After(core_->ScanLane(), kCompanionPickDelay, [self] {
                auto radio = self->core_->Radio();
                std::shared_ptr<SimulatedDevice> pick;
                // The first advertising device in the radio's order is picked. A radio that is
                // gone counts as one without devices and ends in NoDeviceSelected.
                for (auto& device : radio ? radio->Devices() : std::vector<std::shared_ptr<SimulatedDevice>>{})
                    if (!pick && device->IsAdvertising()) pick = device;
                // Checked after the delay, so Bluetooth turned off in the meantime counts, and it
                // is reported ahead of a missing device.
                if (!AndroidSystem::BluetoothEnabled())
                    PluginCore::Raise(self->callbacks_, "onCompanionPairingFailed", detail::Pack("BluetoothDisabled"));
                else if (!pick)
                    PluginCore::Raise(self->callbacks_, "onCompanionPairingFailed", detail::Pack("NoDeviceSelected"));
                else
                    self->Advertise(pick);
            });
            return {};
        });
        define("isLocationServicesEnabled",
               [](const JavaArgs&) -> JavaValue { return AndroidSystem::LocationServicesEnabled(); });
        define("deviceSupportsBle", [](const JavaArgs&) -> JavaValue { return AndroidSystem::BluetoothSupported(); });
        define("isBleEnabled", [](const JavaArgs&) -> JavaValue { return AndroidSystem::BluetoothEnabled(); });
        define("requestScanPermission", [](const JavaArgs&) -> JavaValue {
            virel::android::Permissions::Request(
                std::vector<std::string>{"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT"},
                nullptr);
            return {};
        });
    }

private:
    bool StartScan(JavaStrings filters) {
        // Returns before the number is raised, so a refused start leaves the previous scan as it
        // was.
        if (!AndroidSystem::BluetoothEnabled()) return false;
        auto radio = core_->Radio();
        if (!radio) return false;
        uint64_t scan;
        {
            std::lock_guard lock(mutex_);
            // Also ends the previous scan: if 4 was running, the new one is 5, and the queued
            // advertisements of 4 stop when they run.
            scan = ++scan_;
        }
        // The devices are taken at the start, so one added to the radio later is not part of this
        // scan.
        for (auto& device : radio->Devices()) {
            // An empty filter list lets every device through; otherwise the advertised name must
            // equal one of the filters exactly.
            if (!filters.empty() && std::find(filters.begin(), filters.end(), device->AdvertisedName()) == filters.end())
                continue;
            ScheduleAdvertisement(scan, device, device->AdvertiseDelay());
        }
        return true;
    }

    // Advertises the device while this scan runs, at its interval.
    void ScheduleAdvertisement(uint64_t scan, std::weak_ptr<SimulatedDevice> weak, double delay) {
        auto self = shared_from_this();
        // Each run queues the next, so a device has one waiting task per scan. The task holds the
        // device weakly and does not keep it alive.
        core_->Scheduler().After(core_->ScanLane(), delay, [self, scan, weak] {
            auto device = weak.lock();
            auto radio = self->core_->Radio();
            // A device taken off the radio ends its chain for good; if it comes back, it takes a
            // new scan to report it.
            if (!device || !radio || !radio->Find(device->Id())) return;
            {
                // Released before Advertise, so that the callback may call startScan or stopScan
                // on this scanner, which take the same mutex.
                std::lock_guard lock(self->mutex_);
                if (self->scan_ != scan) return;
            }
            // With Bluetooth off or the device silent only this round is skipped. The chain goes
            // on, so advertisements return without a new scan.
            if (AndroidSystem::BluetoothEnabled() && device->IsAdvertising()) self->Advertise(device);
            // Queued even if the callback has just stopped the scan; that extra round finds the
            // number changed and ends.
            self->ScheduleAdvertisement(scan, weak, device->AdvertiseInterval());
        });
    }

    // On the scan lane: a new device object for every advertisement.
    void Advertise(const std::shared_ptr<SimulatedDevice>& device) {
        // Two advertisements of the same device give two objects, each with its own callbacks and
        // link state. It has to be made by make_shared, because its methods use shared_from_this.
        auto object = std::make_shared<DeviceObject>(core_, device);
        PluginCore::Raise(callbacks_, "onAdvertisementReceived", detail::Pack(JavaRef(object)));
    }

    const std::shared_ptr<PluginCore> core_;
    const JavaRef callbacks_;
    std::mutex mutex_;
    uint64_t scan_ = 0;  // the running scan; a stop or a new scan ends the previous one
};

// The plug-in's singleton.
class PluginObject final : public JavaInstance {
public:
    explicit PluginObject(std::shared_ptr<PluginCore> core) : JavaInstance(std::string(kPluginClass)) {
        DefineMethod("getElapsedTime", [core](const JavaArgs&) -> JavaValue {
            // Counts from the moment the core was built, in the scheduler's time.
            return core->Scheduler().Now() - core->StartTime();
        });
    }
};

}  // namespace

// The members are set in the order the class declares them, and scheduler_ has to come before the
// lanes and the start time that are taken from it. The scan and callback lanes are added for this
// core, while the device lane is the radio's own.
PluginCore::PluginCore(std::shared_ptr<SimRadio> radio)
    : radio_(radio),
      scheduler_(radio->Scheduler()),
      scanLane_(scheduler_->AddLane("ble-scan")),
      callbackLane_(scheduler_->AddLane("ble-callback")),
      deviceLane_(radio->DeviceLane()),
      startTime_(scheduler_->Now()) {}

void PluginCore::CheckInjectedFailure(const std::string& method) {
    std::pair<std::string, std::string> failure;
    {
        std::lock_guard lock(mutex_);
        auto found = failures_.find(method);
        if (found == failures_.end()) return;
        // Copied and erased under the lock, so just one call gets the failure even if two threads
        // make the same call; it is thrown after the lock is released.
        failure = found->second;
        failures_.erase(found);
    }
    throw JavaException(failure.first, failure.second);
}

void PluginCore::InjectFailure(std::string method, std::string javaClass, std::string message) {
    std::lock_guard lock(mutex_);
    // Replaces a failure that is still waiting for the same method, so at most one is kept per
    // name.
    failures_[std::move(method)] = {std::move(javaClass), std::move(message)};
}

void PluginCore::Raise(const JavaRef& callbacks, const std::string& method, JavaArgs args) {
    // A device object has no callbacks until setPlexoCallbacks is called; events raised before
    // that are dropped.
    if (!callbacks) return;
    try {
        callbacks->Invoke(method, args);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

std::shared_ptr<SimulatedBlePlugin> SimulatedBlePlugin::Install(std::shared_ptr<SimRadio> radio) {
    // The lambdas and objects made below share this core, so it lives as long as any of them does.
    auto core = std::make_shared<PluginCore>(radio);

    JavaClassDefinition callbacks;
    callbacks.name = std::string(kCallbacksInterface);
    callbacks.isInterface = true;
    JavaClassRegistry::Register(std::move(callbacks));

    JavaClassDefinition plugin;
    plugin.name = std::string(kPluginClass);
    auto instance = std::make_shared<PluginObject>(core);
    // The lambda owns the instance, so each getInstance call returns the same object.
    plugin.staticMethods["getInstance"] = [instance](const JavaArgs&) -> JavaValue { return JavaRef(instance); };
    JavaClassRegistry::Register(std::move(plugin));

    JavaClassDefinition scanner;
    scanner.name = std::string(kScannerClass);
    scanner.construct = [core](const JavaArgs& args) -> JavaRef {
        // A null argument gives the exception Java code would expect. The activity is checked
        // first, so it is the one named when both are null.
        if (!args.Get<JavaObject>(0)) throw JavaException("java.lang.NullPointerException", "activity is null");
        auto callbacks = args.Get<JavaObject>(1);
        if (!callbacks) throw JavaException("java.lang.NullPointerException", "callbacks are null");
        return std::make_shared<ScannerObject>(core, callbacks.Raw());
    };
    JavaClassRegistry::Register(std::move(scanner));

    // Device objects come only from advertisements.
    JavaClassDefinition device;
    device.name = std::string(kDeviceClass);
    JavaClassRegistry::Register(std::move(device));

    // The classes stay registered as long as this object lives, so the caller has to keep it.
    return std::make_shared<SimulatedBlePlugin>(core);
}

SimulatedBlePlugin::SimulatedBlePlugin(std::shared_ptr<PluginCore> core) : core_(std::move(core)) {}

SimulatedBlePlugin::~SimulatedBlePlugin() {
    // Only the class names go. Scanner and device objects already handed out hold the core
    // themselves and can still be called.
    for (auto name : {kCallbacksInterface, kPluginClass, kScannerClass, kDeviceClass})
        JavaClassRegistry::Unregister(name);
}

void SimulatedBlePlugin::ThrowOnNextCall(std::string method, std::string javaClass, std::string message) {
    // The method is matched by its Java name alone, such as "connect", so the failure hits
    // whichever scanner or device object is called first under that name.
    core_->InjectFailure(std::move(method), std::move(javaClass), std::move(message));
}

std::thread::id SimulatedBlePlugin::ScanThread() const { return core_->Scheduler().LaneThread(core_->ScanLane()); }

std::thread::id SimulatedBlePlugin::CallbackThread() const {
    return core_->Scheduler().LaneThread(core_->CallbackLane());
}

}  // namespace virel::sim::android
