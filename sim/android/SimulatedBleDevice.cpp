/*
 * Plays the plug-in's Java device object for one simulated device. Calls that need the device
 * queue their work on the device lane and return at once; the result comes later as a callback on
 * the callback lane. Queued tasks keep this object alive but look the device up through a
 * weak_ptr, as it may be gone by then. The link state and the batch counters are shared between
 * the calling threads and the lanes, so mutex_ guards them. A write needs a finished connect, and
 * subscriptions made between begin and complete are reported together.
 */
#include <algorithm>

#include "platform/android/AndroidSystem.h"
#include "sim/android/PluginCore.h"

namespace virel::sim::android {
namespace {

using virel::android::JavaBytes;
using virel::android::JavaException;
namespace detail = virel::android::detail;

const std::string kPrimary(gatt::kPrimaryService);
const std::string kWriteCharacteristic(gatt::kWrite);

// Java's byte is signed, so 0xFF crosses over as -1; the bits stay the same in both directions.
JavaBytes Signed(const Bytes& value) { return JavaBytes(value.begin(), value.end()); }
Bytes Unsigned(const JavaBytes& value) { return Bytes(value.begin(), value.end()); }

}  // namespace

DeviceObject::DeviceObject(std::shared_ptr<PluginCore> core, std::shared_ptr<SimulatedDevice> device)
    : JavaInstance(std::string(kDeviceClass)),
      core_(std::move(core)),
      device_(device),
      id_(device->Id()),
      name_(device->AdvertisedName()) {
    // The injected failure is checked first, so a call that throws has changed nothing. The
    // lambdas capture this because shared_from_this does not work yet inside the constructor; the
    // methods take their shared_ptr when they are called.
    auto define = [this](const char* name, Method method) {
        DefineMethod(name, [this, name, method = std::move(method)](const JavaArgs& args) {
            core_->CheckInjectedFailure(name);
            return method(args);
        });
    };
    define("setPlexoCallbacks", [this](const JavaArgs& args) -> JavaValue {
        std::lock_guard lock(mutex_);
        // Looked up when a callback is raised, not when it is queued, so new callbacks also get
        // the results of earlier calls.
        callbacks_ = args.Get<virel::android::JavaObject>(0).Raw();
        return {};
    });
    define("getDeviceName", [this](const JavaArgs&) -> JavaValue { return name_; });
    define("getDeviceId", [this](const JavaArgs&) -> JavaValue { return id_; });
    define("connect", [this](const JavaArgs&) { return Connect(); });
    define("disconnect", [this](const JavaArgs&) { return Disconnect(); });
    define("isConnected", [this](const JavaArgs&) -> JavaValue {
        std::lock_guard lock(mutex_);
        return connected_;
    });
    define("getNegotiatedMtu", [this](const JavaArgs&) -> JavaValue {
        std::lock_guard lock(mutex_);
        return int32_t(connected_ ? mtu_ : 0);
    });
    define("getMaxWritePayloadBytes", [this](const JavaArgs& args) -> JavaValue {
        const gatt::Characteristic* c = gatt::Find(args.Get<std::string>(0));
        std::lock_guard lock(mutex_);
        // An ATT write spends 3 bytes on its opcode and handle, so an MTU of 247 leaves 244 for
        // the value. An unknown or unwritable characteristic gives 0, as does a missing link.
        return int32_t(connected_ && c && c->write ? mtu_ - 3 : 0);
    });
    define("writeValue", [this](const JavaArgs& args) { return WriteValue(args); });
    define("subscribe", [this](const JavaArgs& args) { return Subscribe(args); });
    define("beginNotificationSubscriptionBatch", [this](const JavaArgs&) -> JavaValue {
        std::lock_guard lock(mutex_);
        // From here until the batch is completed, each Subscribe adds one to batchPending_, and
        // its answer takes one off.
        batchOpen_ = true;
        batchCompleted_ = false;
        batchPending_ = 0;
        return {};
    });
    define("completeNotificationSubscriptionBatch", [this](const JavaArgs&) { return CompleteBatch(); });
    define("unsubscribe", [this](const JavaArgs& args) -> JavaValue {
        auto self = shared_from_this();
        std::string characteristic = args.Get<std::string>(0);
        core_->Scheduler().After(core_->DeviceLane(), 0, [self, characteristic] {
            if (auto device = self->device_.lock()) device->Unsubscribe(self.get(), characteristic);
            // Raised whether or not the device was still there to unsubscribe from.
            self->Callback("onUnsubscribed", {});
        });
        return {};
    });
    // The services are known from the profile; there is nothing to discover.
    define("discoverService", [](const JavaArgs&) -> JavaValue { return {}; });
    define("readValue", [this](const JavaArgs& args) -> JavaValue {
        auto self = shared_from_this();
        std::string characteristic = args.Get<std::string>(0);
        core_->Scheduler().After(core_->DeviceLane(), 0, [self, characteristic] {
            auto device = self->device_.lock();
            // A device that is gone and a read that gives no value look the same to the caller:
            // both end in onReadError.
            auto value = device ? device->Read(characteristic) : std::nullopt;
            if (value)
                self->Callback("onReadSuccess", detail::Pack(Signed(*value)));
            else
                self->Callback("onReadError", detail::Pack("ReadNotPermitted"));
        });
        return {};
    });
}

JavaRef DeviceObject::Callbacks() const {
    // Hands out a copy, so that callbacks run without mutex_ held. A callback that called
    // isConnected, for example, would otherwise block on the mutex its own thread holds.
    std::lock_guard lock(mutex_);
    return callbacks_;
}

void DeviceObject::Callback(std::string method, JavaArgs args) {
    auto self = shared_from_this();
    // Goes through the lane even with no delay, so results are raised there and not from within
    // the Java call.
    core_->Scheduler().After(core_->CallbackLane(), 0, [self, method = std::move(method), args = std::move(args)] {
        PluginCore::Raise(self->Callbacks(), method, args);
    });
}

JavaValue DeviceObject::Connect() {
    uint64_t attempt;
    {
        std::lock_guard lock(mutex_);
        // A second connect during an attempt or a link does nothing and raises no callback.
        if (connected_ || connecting_) return {};
        connecting_ = true;
        // Ties the queued tasks to this call. After connect, disconnect and connect again, the
        // first task holds 1 while attempt_ is 3, so it gives up although connecting_ is true
        // again.
        attempt = ++attempt_;
    }
    auto self = shared_from_this();
    auto& scheduler = core_->Scheduler();
    if (!virel::android::AndroidSystem::BluetoothEnabled()) {
        {
            std::lock_guard lock(mutex_);
            connecting_ = false;
        }
        Callback("onDeviceConnectionFailed", detail::Pack("BluetoothDisabled"));
        return {};
    }
    scheduler.After(core_->DeviceLane(), 0, [self, attempt] {
        auto device = self->device_.lock();
        ConnectPlan plan = device ? device->PlanConnect() : ConnectPlan{ConnectPlan::Outcome::Fail, 0, "DeviceGone"};
        // connecting_ stays true, so the attempt hangs without a callback and further connects are
        // ignored until a disconnect drops it.
        if (plan.outcome == ConnectPlan::Outcome::Never) return;
        self->core_->Scheduler().After(self->core_->DeviceLane(), plan.delay, [self, attempt, plan] {
            // Looked up again, because the device may have gone during the plan's delay.
            auto device = self->device_.lock();
            std::optional<std::string> failure;
            if (plan.outcome == ConnectPlan::Outcome::Fail)
                failure = plan.reason;
            else if (!device)
                failure = "DeviceGone";
            {
                std::lock_guard lock(self->mutex_);
                // A disconnect in the meantime cancelled the attempt.
                if (!self->connecting_ || self->attempt_ != attempt) return;
            }
            // Called with mutex_ released: the device gets this object as its client, and
            // OnLinkLost takes the same mutex.
            if (!failure) failure = device->Attach(self);
            {
                std::lock_guard lock(self->mutex_);
                // The flags and the MTU change under one lock, so no call sees a link without its
                // MTU. Without a failure device is not null, since a missing one has set failure
                // above.
                self->connecting_ = false;
                self->connected_ = !failure;
                self->mtu_ = failure ? 0 : device->Mtu();
            }
            if (failure)
                self->Callback("onDeviceConnectionFailed", detail::Pack(*failure));
            else
                self->Callback("onDeviceConnect", detail::Pack(self->id_, kPrimary));
        });
    });
    return {};
}

JavaValue DeviceObject::Disconnect() {
    {
        std::lock_guard lock(mutex_);
        if (connecting_) {
            // A pending attempt is dropped without a callback.
            connecting_ = false;
            ++attempt_;
            return {};
        }
        if (!connected_) return {};
    }
    auto self = shared_from_this();
    core_->Scheduler().After(core_->DeviceLane(), 0, [self] {
        // A device that does not complete disconnects leaves the link up and raises nothing, so
        // the caller keeps waiting. One that is gone does not hold the disconnect up.
        if (auto device = self->device_.lock(); device && !device->CompletesDisconnect()) return;
        {
            std::lock_guard lock(self->mutex_);
            // Two disconnects can be queued while the link is up, or the link can be lost first;
            // the task that finds it down raises nothing.
            if (!self->connected_) return;
            self->connected_ = false;
            self->mtu_ = 0;
        }
        if (auto device = self->device_.lock()) device->Detach(self.get());
        self->Callback("onDeviceDisconnected", detail::Pack(self->id_, kPrimary));
    });
    return {};
}

JavaValue DeviceObject::WriteValue(const JavaArgs& args) {
    // The argument count picks the form: service, characteristic and value, or the last two alone,
    // which moves their indexes down by one.
    const bool withService = args.Size() >= 3;
    std::string service = withService ? args.Get<std::string>(0) : std::string();
    std::string characteristic = args.Get<std::string>(withService ? 1 : 0);
    // The array is read at the call, as one write of its whole contents.
    Bytes value = Unsigned(args.Get<JavaBytes>(withService ? 2 : 1));
    auto self = shared_from_this();
    core_->Scheduler().After(core_->DeviceLane(), 0, [self, service, characteristic, value] {
        int limit;
        {
            std::lock_guard lock(self->mutex_);
            // Read when the write runs, so a link lost since the call counts; -1 stands for no
            // link. With an MTU of 23 a value of 20 bytes fits and one of 21 gives WriteTooLong.
            limit = self->connected_ ? self->mtu_ - 3 : -1;
        }
        auto device = self->device_.lock();
        if (limit < 0 || !device) {
            self->Callback("onWriteError", detail::Pack("NotConnected"));
        } else if (static_cast<int>(value.size()) > limit) {
            self->Callback("onWriteError", detail::Pack("WriteTooLong"));
        } else if (device->Write(self.get(), service, characteristic, value)) {
            self->Callback("onWriteSuccess", {});
        } else {
            self->Callback("onWriteError", detail::Pack("WriteNotPermitted"));
        }
    });
    return {};
}

JavaValue DeviceObject::Subscribe(const JavaArgs& args) {
    const bool withService = args.Size() >= 3;
    std::string service = withService ? args.Get<std::string>(0) : std::string();
    // The callbacks report this normalized form, whatever spelling the caller used.
    std::string characteristic = gatt::NormalizeUuid(args.Get<std::string>(withService ? 1 : 0));
    bool inBatch;
    {
        std::lock_guard lock(mutex_);
        // Fixed at the call, because the answer may come after CompleteBatch has cleared
        // batchOpen_ and must still be counted.
        inBatch = batchOpen_;
        if (inBatch) ++batchPending_;
    }
    auto self = shared_from_this();
    core_->Scheduler().After(core_->DeviceLane(), 0, [self, service, characteristic, inBatch] {
        auto device = self->device_.lock();
        std::optional<std::string> error = device ? device->Subscribe(self.get(), service, characteristic)
                                                  : std::optional<std::string>("NotConnected");
        const double delay = device ? device->Description().timing.replyDelay : 0;
        // The device has been subscribed by now; only the answer waits for the reply delay.
        self->core_->Scheduler().After(self->core_->CallbackLane(), delay, [self, inBatch, characteristic, error] {
            self->AnswerSubscription(inBatch, characteristic, error);
        });
    });
    return {};
}

// On the callback lane.
void DeviceObject::AnswerSubscription(bool inBatch, const std::string& characteristic,
                                      std::optional<std::string> error) {
    // Raised directly and not through Callback, as this already runs on the callback lane. That
    // also keeps the completion below behind the last answer.
    if (error)
        PluginCore::Raise(Callbacks(), "onNotificationSubscriptionFailed", detail::Pack(characteristic, *error));
    else
        PluginCore::Raise(Callbacks(), "onNotificationSubscribed", detail::Pack(characteristic));
    if (!inBatch) return;
    bool report;
    {
        std::lock_guard lock(mutex_);
        // A failed subscription counts as answered too, so one failure among three still brings
        // the count to 0.
        --batchPending_;
        // A count of 0 while the batch is still open reports nothing, since more subscriptions may
        // follow; CompleteBatch then does the reporting.
        report = batchCompleted_ && batchPending_ == 0;
        if (report) batchCompleted_ = false;
    }
    auto device = device_.lock();
    if (report && device && device->CompletesNotificationSetup())
        PluginCore::Raise(Callbacks(), "onNotificationSetupComplete", {});
}

JavaValue DeviceObject::CompleteBatch() {
    bool reportNow;
    {
        std::lock_guard lock(mutex_);
        if (!batchOpen_) return {};
        batchOpen_ = false;
        // Just one side reports: the last answer if some are outstanding, otherwise this call. A
        // batch with no subscriptions is therefore complete at once.
        batchCompleted_ = batchPending_ > 0;
        reportNow = batchPending_ == 0;
    }
    auto device = device_.lock();
    // Queued through Callback because this runs on the caller's thread, not on the callback lane.
    if (reportNow && device && device->CompletesNotificationSetup()) Callback("onNotificationSetupComplete", {});
    return {};
}

void DeviceObject::OnNotification(const std::string&, const std::string& characteristic, const Bytes& value) {
    Callback("onNotificationReceived", detail::Pack(characteristic, Signed(value)));
}

void DeviceObject::OnLinkLost(const std::string&) {
    {
        std::lock_guard lock(mutex_);
        // Cleared before the callback is queued, so isConnected no longer reports the lost link by
        // the time Java hears of it.
        connected_ = false;
        mtu_ = 0;
    }
    Callback("onDeviceDisconnect", detail::Pack(id_, kPrimary));
}

}  // namespace virel::sim::android
