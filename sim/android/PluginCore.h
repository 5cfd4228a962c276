#pragma once
// Inside the simulated plug-in: what its Java objects share, and its device objects.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/android/JavaBridge.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"

namespace virel::sim::android {

using virel::android::JavaArgs;
using virel::android::JavaInstance;
using virel::android::JavaRef;
using virel::android::JavaValue;

class PluginCore {
public:
    PluginCore(std::shared_ptr<SimRadio> radio);

    SimScheduler& Scheduler() const { return *scheduler_; }
    SimScheduler::LaneId ScanLane() const { return scanLane_; }
    SimScheduler::LaneId CallbackLane() const { return callbackLane_; }
    SimScheduler::LaneId DeviceLane() const { return deviceLane_; }
    std::shared_ptr<SimRadio> Radio() const { return radio_.lock(); }
    double StartTime() const { return startTime_; }

    // Throws the exception set for this method, once.
    void CheckInjectedFailure(const std::string& method);
    void InjectFailure(std::string method, std::string javaClass, std::string message);

    // Calls a callback by name, on the calling thread; what it throws is logged, as the plug-in's
    // thread would carry on.
    static void Raise(const JavaRef& callbacks, const std::string& method, JavaArgs args);

private:
    std::weak_ptr<SimRadio> radio_;
    std::shared_ptr<SimScheduler> scheduler_;
    SimScheduler::LaneId scanLane_;
    SimScheduler::LaneId callbackLane_;
    SimScheduler::LaneId deviceLane_;
    double startTime_;
    std::mutex mutex_;
    std::map<std::string, std::pair<std::string, std::string>> failures_;
};

// "com.kyttech.ble.main.BleUtilitiesDevice": one simulated device as one advertisement delivered it,
// and the GATT client of that device while linked.
class DeviceObject final : public JavaInstance, public GattClient, public std::enable_shared_from_this<DeviceObject> {
public:
    DeviceObject(std::shared_ptr<PluginCore> core, std::shared_ptr<SimulatedDevice> device);

    void OnNotification(const std::string& service, const std::string& characteristic, const Bytes& value) override;
    void OnLinkLost(const std::string& reason) override;

private:
    JavaValue Connect();
    JavaValue Disconnect();
    JavaValue WriteValue(const JavaArgs& args);
    JavaValue Subscribe(const JavaArgs& args);
    JavaValue CompleteBatch();
    // On the callback lane, at the device's time.
    void Callback(std::string method, JavaArgs args);
    void AnswerSubscription(bool inBatch, const std::string& characteristic, std::optional<std::string> error);
    JavaRef Callbacks() const;

    const std::shared_ptr<PluginCore> core_;
    const std::weak_ptr<SimulatedDevice> device_;
    const std::string id_;
    const std::string name_;

    mutable std::mutex mutex_;
    JavaRef callbacks_;
    bool connecting_ = false;
    bool connected_ = false;
    uint64_t attempt_ = 0;
    int mtu_ = 0;
    // The subscription batch: open between begin and complete; reported once its answers are in.
    bool batchOpen_ = false;
    bool batchCompleted_ = false;
    int batchPending_ = 0;
};

}  // namespace virel::sim::android
