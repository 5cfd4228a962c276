/*
 * Plays the native Windows BLE library in memory, so that a caller resolving its entry points by
 * name reaches the simulated devices of a SimRadio. The exported functions look up the one
 * installed core and forward to it; without a core they return a fallback. Scans and the connect
 * are polled: a start call clears the old results, lane tasks fill queues, and the poll calls
 * drain them. Attach, Subscribe, Write and Detach run on the device lane, while notifications and
 * disconnects reach the registered callbacks on the callback lane. A failure in such a task cannot
 * be returned to the caller, so it is kept as the last error text.
 */
#include "sim/windows/SimulatedWinBle.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "link/windows/BleApi.h"
#include "platform/engine/NativeLibrary.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::sim::windows {

using Kyt::ScanStatus;
namespace records = Kyt::BleRecords;
namespace text = virel::engine::text;
using Bool32 = std::int32_t;
using DeviceCallback = void (*)(const char16_t*);
using DataCallback = void (*)(const records::BLEData*);

namespace {
// The OS answers a lookup of the devices it holds quickly.
constexpr double kPairedLookupDelay = 0.1;
constexpr const char* kNoError = "";

// Null is accepted here because a u16string_view must not be built from a null pointer.
std::string Narrow(const char16_t* value) { return value ? text::Utf16ToUtf8(std::u16string_view(value)) : ""; }
// Services and characteristics are handed out in this braced form, "180a" becoming "{180a}".
// Subscribe and Send pass what comes back through gatt::NormalizeUuid before the device sees it.
std::string Braced(std::string_view uuid) { return "{" + std::string(uuid) + "}"; }

// "C8:4B:10:7F:3A:01" as a 48-bit address; another id gives a stable value of its own.
std::uint64_t AddressOf(const std::string& id) {
    // Each hex digit shifts the value by 4 bits, so 12 digits fill the 48 bits:
    // "C8:4B:10:7F:3A:01" gives 0xC84B107F3A01.
    std::uint64_t mac = 0;
    int digits = 0;
    for (char c : id) {
        if (c == ':') continue;
        // A thirteenth digit also stops the loop, with the count at 13, so a longer hex id takes
        // the hash below instead of being cut short.
        if (!std::isxdigit(static_cast<unsigned char>(c)) || ++digits > 12) break;
        // Setting bit 0x20 folds upper case to lower: 'C' becomes 'c', and 'c' - 'a' + 10 is 12.
        mac = mac << 4 | static_cast<std::uint64_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    // The hash is masked to 48 bits so that it fits the same field. It is the same for equal ids
    // within one run of the program.
    return digits == 12 ? mac : std::hash<std::string>{}(id) & 0xFFFFFFFFFFFFull;
}
}  // namespace

// Holds the whole state of the simulated library. It must be owned by a shared_ptr, because queued
// tasks capture shared_from_this() to keep it alive until they have run.
class WinBleCore : public std::enable_shared_from_this<WinBleCore> {
public:
    // The radio must not be null: its scheduler and device lane are read here. The scan and
    // callback lanes are added for this core, while the device lane is the radio's own.
    explicit WinBleCore(const std::shared_ptr<SimRadio>& radio)
        : radio_(radio),
          scheduler_(radio->Scheduler()),
          scanLane_(scheduler_->AddLane("winble-scan")),
          callbackLane_(scheduler_->AddLane("winble-callback")),
          deviceLane_(radio->DeviceLane()) {}

    // One connection's client side, as the device sees it.
    class Client final : public GattClient {
    public:
        Client(std::weak_ptr<WinBleCore> core, std::string id) : core_(std::move(core)), id_(std::move(id)) {}
        void OnNotification(const std::string& service, const std::string& characteristic,
                            const Bytes& value) override {
            if (auto core = core_.lock()) core->Notify(id_, service, characteristic, value);
        }
        // Passes its own address along, so that LinkLost can tell this connection from a later one
        // to the same id.
        void OnLinkLost(const std::string&) override {
            if (auto core = core_.lock()) core->LinkLost(id_, this);
        }

    private:
        // Weak because the core owns its clients through clients_; a strong pointer here would
        // form a cycle that keeps both alive.
        std::weak_ptr<WinBleCore> core_;
        std::string id_;
    };

    // ---- scans ----
    void StartDeviceScan() {
        std::uint64_t scan;
        {
            std::lock_guard lock(mutex_);
            error_ = kNoError;
            // The new number ends the earlier scan: its waiting tasks carry the old number and
            // stop when they compare it.
            scan = ++scan_;
            // With Bluetooth off the scan is finished at once, so the first poll returns FINISHED
            // and the reason is in the error text.
            scanFinished_ = !enabled_;
            if (!enabled_) error_ = "Bluetooth is turned off.";
            devices_.clear();
        }
        auto radio = radio_.lock();
        if (!radio || scanFinished_) return;
        // Each device gets its own chain of tasks, the first after its advertise delay and the
        // later ones at its interval.
        for (auto& device : radio->Devices()) ScheduleAdvertisement(scan, device, device->AdvertiseDelay());
    }
    void StartPairedDeviceScan() {
        std::uint64_t scan;
        {
            std::lock_guard lock(mutex_);
            error_ = kNoError;
            scan = ++scan_;
            devices_.clear();
            scanFinished_ = !enabled_;
            if (!enabled_) {
                error_ = "Bluetooth is turned off.";
                return;
            }
        }
        auto self = shared_from_this();
        scheduler_->After(scanLane_, kPairedLookupDelay, [self, scan] {
            auto radio = self->radio_.lock();
            // A radio that is gone counts as one without devices, so the lookup still finishes
            // instead of leaving the caller polling.
            for (auto& device : radio ? radio->Devices() : std::vector<std::shared_ptr<SimulatedDevice>>{})
                if (device->Description().osConnected && !device->IsConnected()) self->Advertise(scan, *device);
            // Taken only after the loop, because Advertise locks the same mutex. Marking the end
            // last also means that the devices are queued before the scan counts as finished.
            std::lock_guard lock(self->mutex_);
            if (self->scan_ == scan) self->scanFinished_ = true;
        });
    }
    void StopDeviceScan() {
        std::lock_guard lock(mutex_);
        // Stopping also raises the number, so an advertisement already on its way is dropped and
        // not queued after the clear.
        ++scan_;
        devices_.clear();
        // A stopped scan polls as PROCESSING, not FINISHED.
        scanFinished_ = false;
    }
    // Queued devices go out before the end is reported, and the end is reported once. Two devices
    // from a paired lookup poll as AVAILABLE, AVAILABLE, FINISHED and from then on PROCESSING.
    ScanStatus PollDevice(records::DeviceUpdate* update) {
        std::lock_guard lock(mutex_);
        if (!devices_.empty()) {
            *update = devices_.front();
            devices_.pop_front();
            return ScanStatus::AVAILABLE;
        }
        if (scanFinished_) {
            scanFinished_ = false;
            return ScanStatus::FINISHED;
        }
        return ScanStatus::PROCESSING;
    }

    // ---- the connect: a service scan ----
    void ScanServices(const std::string& id) {
        std::uint64_t scan;
        {
            std::lock_guard lock(mutex_);
            error_ = kNoError;
            // A later call supersedes this one. Tasks with the older number neither attach nor
            // change the results.
            scan = ++serviceScan_;
            services_.clear();
            servicesFinished_ = false;
            lastServiceScanOk_ = false;
        }
        auto radio = radio_.lock();
        std::shared_ptr<SimulatedDevice> device = radio ? radio->Find(id) : nullptr;
        if (!device || !Enabled()) {
            FinishServiceScan(scan, {}, device ? "Bluetooth is turned off." : "Device not found.");
            return;
        }
        // A device that is already linked keeps its client, and the services are ready before this
        // call returns.
        if (ClientOf(id)) {
            FinishServiceScan(scan, ServiceList(), {});
            return;
        }
        auto self = shared_from_this();
        // The tasks hold the device weakly, so a pending connect does not keep a removed device
        // alive; each step locks it again and reports "Device not found." if that fails.
        std::weak_ptr<SimulatedDevice> weak = device;
        scheduler_->After(deviceLane_, 0, [self, scan, weak, id] {
            auto device = weak.lock();
            if (!device) return self->FinishServiceScan(scan, {}, "Device not found.");
            const ConnectPlan plan = device->PlanConnect();
            // Nothing is finished here, so PollService stays at PROCESSING until another service
            // scan is started.
            if (plan.outcome == ConnectPlan::Outcome::Never) return;
            self->scheduler_->After(self->deviceLane_, plan.delay, [self, scan, weak, id, plan] {
                auto device = weak.lock();
                // Checked after the delay and before Attach, so that a superseded connect does not
                // leave a link behind.
                if (!self->IsCurrentServiceScan(scan)) return;
                if (plan.outcome == ConnectPlan::Outcome::Fail || !device)
                    return self->FinishServiceScan(scan, {}, device ? plan.reason : "Device not found.");
                auto client = std::make_shared<Client>(self, id);
                if (auto refused = device->Attach(client)) return self->FinishServiceScan(scan, {}, *refused);
                {
                    // The link is stored before the services are published: a caller that sees the
                    // first service can subscribe or send at once.
                    std::lock_guard lock(self->mutex_);
                    self->clients_[id] = {client, device};
                }
                self->FinishServiceScan(scan, ServiceList(), {});
            });
        });
    }
    ScanStatus PollService(records::Service* service) {
        std::lock_guard lock(mutex_);
        if (!services_.empty()) {
            records::SetFieldText(service->uuid, services_.front());
            services_.pop_front();
            return ScanStatus::AVAILABLE;
        }
        // Reported once, after the queue is empty. A failed scan gets here with no service polled.
        if (servicesFinished_) {
            servicesFinished_ = false;
            return ScanStatus::FINISHED;
        }
        return ScanStatus::PROCESSING;
    }
    // False from the start of a service scan until it ends without an error, so it says something
    // about the connect only after PollService returned FINISHED.
    bool WasLastServiceScanSuccessful() {
        std::lock_guard lock(mutex_);
        return lastServiceScanOk_;
    }
    // Answers from the profile before it returns, with no lane task. The service must be in the
    // braced form that PollService gives; an unlinked id or an unknown service yields an empty
    // list that finishes on the first poll.
    void ScanCharacteristics(const std::string& id, const std::string& service) {
        std::lock_guard lock(mutex_);
        characteristics_.clear();
        if (clients_.contains(id))
            for (const auto& c : gatt::Profile())
                if (Braced(c.service) == service) characteristics_.push_back(Braced(c.uuid));
        characteristicsFinished_ = true;
    }
    ScanStatus PollCharacteristic(records::Characteristic* characteristic) {
        std::lock_guard lock(mutex_);
        if (!characteristics_.empty()) {
            records::SetFieldText(characteristic->uuid, characteristics_.front());
            records::SetFieldText(characteristic->userDescription, "no description available");
            characteristics_.pop_front();
            return ScanStatus::AVAILABLE;
        }
        if (characteristicsFinished_) {
            characteristicsFinished_ = false;
            return ScanStatus::FINISHED;
        }
        return ScanStatus::PROCESSING;
    }

    // ---- the link ----
    bool Subscribe(const std::string& id, const std::string& service, const std::string& characteristic) {
        auto [client, device] = Linked(id);
        if (!client) return SetError("Device is not connected."), false;
        auto self = shared_from_this();
        scheduler_->After(deviceLane_, 0, [self, client, device, service, characteristic] {
            if (auto refused = device->Subscribe(client.get(), gatt::NormalizeUuid(service),
                                                 gatt::NormalizeUuid(characteristic)))
                self->SetError("Subscribe failed: " + *refused);
        });
        return true;
    }
    void UnsubscribeAll() {
        std::lock_guard lock(mutex_);
        for (auto& [id, link] : clients_) {
            auto [client, device] = link;
            // The task holds its own copies of the client and device, so it still works if the
            // link is erased first. The subscriptions are read when it runs, not when it is
            // queued.
            scheduler_->After(deviceLane_, 0, [client, device] {
                for (const std::string& characteristic : device->Subscriptions())
                    device->Unsubscribe(client.get(), characteristic);
            });
        }
    }
    bool Send(const records::BLEData& data) {
        const std::string id = records::FieldText(data.deviceId);
        auto [client, device] = Linked(id);
        if (!client) return SetError("Device is not connected."), false;
        // The size comes from the caller's record: a negative one becomes 0 and one beyond the
        // buffer is cut to it, so the copy below stays inside buf.
        const int size = std::clamp<int>(data.size, 0, static_cast<int>(sizeof data.buf));
        // Copied because the caller's record need not outlive this call, while the write runs
        // later.
        Bytes value(data.buf, data.buf + size);
        const std::string service = gatt::NormalizeUuid(records::FieldText(data.serviceUuid));
        const std::string characteristic = gatt::NormalizeUuid(records::FieldText(data.characteristicUuid));
        auto self = shared_from_this();
        scheduler_->After(deviceLane_, 0, [self, client, device, service, characteristic, value] {
            // A write carries 3 bytes of ATT header, so an MTU of 247 leaves 244 for the value. A
            // longer value is not split; Send has already returned true by then.
            if (static_cast<int>(value.size()) > device->Mtu() - 3)
                self->SetError("Write failed: WriteTooLong");
            else if (!device->Write(client.get(), service, characteristic, value))
                self->SetError("Write failed: WriteNotPermitted");
        });
        return true;
    }
    // Gives the limit that Send enforces, or 0 when the device is not linked, the characteristic
    // is unknown or it does not take writes.
    std::int32_t MaxWritePayload(const std::string& id, const std::string& characteristic) {
        auto [client, device] = Linked(id);
        const gatt::Characteristic* c = gatt::Find(characteristic);
        return client && c && c->write ? device->Mtu() - 3 : 0;
    }
    // With report set, the disconnect callback follows once the link is gone; without it the link
    // ends silently. A device that does not complete disconnects keeps its link, and nothing is
    // reported.
    void Disconnect(const std::string& id, bool report) {
        auto [client, device] = Linked(id);
        if (!client || !device->CompletesDisconnect()) return;
        auto self = shared_from_this();
        scheduler_->After(deviceLane_, 0, [self, client, device, id, report] {
            {
                std::lock_guard lock(self->mutex_);
                auto it = self->clients_.find(id);
                // By the time this runs the link may have been lost or replaced by a new one,
                // which must not be torn down in its place.
                if (it == self->clients_.end() || it->second.first != client) return;
                self->clients_.erase(it);
            }
            // Called after the entry is erased and the mutex released: if the device answers with
            // OnLinkLost, LinkLost can take the lock, finds no entry and raises no second report.
            device->Detach(client.get());
            if (report) self->RaiseDisconnect(id);
        });
    }
    // Whoever erases the entry reports the loss, so a drop that races with Disconnect is not
    // reported twice. A client that is no longer the current one for this id is ignored.
    void LinkLost(const std::string& id, const GattClient* client) {
        {
            std::lock_guard lock(mutex_);
            auto it = clients_.find(id);
            if (it == clients_.end() || it->second.first.get() != client) return;
            clients_.erase(it);
        }
        RaiseDisconnect(id);
    }
    void Notify(const std::string& id, const std::string& service, const std::string& characteristic,
                const Bytes& value) {
        auto self = shared_from_this();
        scheduler_->After(callbackLane_, 0, [self, id, service, characteristic, value] {
            DataCallback callback;
            {
                std::lock_guard lock(self->mutex_);
                // Read when the task runs, so a callback registered or cleared since the
                // notification was queued counts. It is called after the lock is released, which
                // lets it call back into the library.
                callback = self->onData_;
            }
            if (!callback) return;
            auto data = std::make_unique<records::BLEData>();
            // A value longer than the record's buffer is cut to fit.
            const std::size_t size = std::min(value.size(), sizeof data->buf);
            std::copy_n(value.begin(), size, data->buf);
            data->size = static_cast<std::int16_t>(size);
            records::SetFieldText(data->deviceId, id);
            records::SetFieldText(data->serviceUuid, Braced(service));
            records::SetFieldText(data->characteristicUuid, Braced(characteristic));
            // The record is freed when the callback returns, so a receiver must copy what it wants
            // to keep.
            callback(data.get());
        });
    }

    // ---- the rest ----
    std::string Error() {
        std::lock_guard lock(mutex_);
        return error_;
    }
    bool Enabled() {
        std::lock_guard lock(mutex_);
        return enabled_;
    }
    void SetEnabled(bool enabled) {
        std::lock_guard lock(mutex_);
        enabled_ = enabled;
    }
    // Needs no link, only a device known to the radio. For an unknown id the name is left as it
    // was.
    bool DeviceName(const std::string& id, std::string& name) {
        auto radio = radio_.lock();
        auto device = radio ? radio->Find(id) : nullptr;
        if (device) name = device->AdvertisedName();
        return device != nullptr;
    }
    // An absent argument leaves that callback as it is, while a present null pointer clears it.
    // This lets each register function set its own callback without touching the other.
    void SetCallbacks(std::optional<DeviceCallback> disconnect, std::optional<DataCallback> data) {
        std::lock_guard lock(mutex_);
        if (disconnect) onDisconnect_ = *disconnect;
        if (data) onData_ = *data;
    }
    std::thread::id CallbackThread() const { return scheduler_->LaneThread(callbackLane_); }

private:
    using Link = std::pair<std::shared_ptr<Client>, std::shared_ptr<SimulatedDevice>>;

    // The profile lists characteristics, so a service appears there once for each of its own. The
    // set keeps the first: services A, A, B give "{A}", "{B}", in profile order.
    static std::deque<std::string> ServiceList() {
        std::deque<std::string> list;
        std::set<std::string_view> seen;
        for (const auto& c : gatt::Profile())
            if (seen.insert(c.service).second) list.push_back(Braced(c.service));
        return list;
    }
    // Publishes the queue, the end mark and the outcome under one lock, so a poll cannot see one
    // without the others. An empty error text means success.
    void FinishServiceScan(std::uint64_t scan, std::deque<std::string> services, const std::string& error) {
        std::lock_guard lock(mutex_);
        if (scan != serviceScan_) return;
        services_ = std::move(services);
        servicesFinished_ = true;
        lastServiceScanOk_ = error.empty();
        if (!error.empty()) error_ = error;
    }
    bool IsCurrentServiceScan(std::uint64_t scan) {
        std::lock_guard lock(mutex_);
        return scan == serviceScan_;
    }
    std::shared_ptr<Client> ClientOf(const std::string& id) { return Linked(id).first; }
    // Ids match regardless of letter case, hence the walk over the map instead of a find. The
    // returned copy keeps client and device alive after the lock is released; without a link both
    // pointers are null.
    Link Linked(const std::string& id) {
        std::lock_guard lock(mutex_);
        for (auto& [linked, link] : clients_)
            if (text::EqualsIgnoreCase(linked, id)) return link;
        return {};
    }
    void SetError(std::string error) {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
    }
    void ScheduleAdvertisement(std::uint64_t scan, std::weak_ptr<SimulatedDevice> weak, double delay) {
        auto self = shared_from_this();
        scheduler_->After(scanLane_, delay, [self, scan, weak] {
            auto device = weak.lock();
            auto radio = self->radio_.lock();
            // Ends the chain for a device that was destroyed or taken out of the radio.
            if (!device || !radio || !radio->Find(device->Id())) return;
            {
                std::lock_guard lock(self->mutex_);
                if (self->scan_ != scan) return;
            }
            // Bluetooth off or a silent device skips this advertisement but not the next task, so
            // reports resume within the same scan when the condition clears.
            if (self->Enabled() && device->IsAdvertising()) self->Advertise(scan, *device);
            self->ScheduleAdvertisement(scan, weak, device->AdvertiseInterval());
        });
    }
    void Advertise(std::uint64_t scan, const SimulatedDevice& device) {
        records::DeviceUpdate update{};
        records::SetFieldText(update.deviceID, device.Id());
        records::SetFieldText(update.name, device.AdvertisedName());
        update.mac = AddressOf(device.Id());
        update.isConnectable = 1;
        update.rssi = -60;
        std::lock_guard lock(mutex_);
        // The scan may have been stopped since the caller checked, so the number is compared again
        // under the lock that guards the queue. Repeated advertisements are queued as separate
        // entries.
        if (scan == scan_) devices_.push_back(update);
    }
    void RaiseDisconnect(const std::string& id) {
        auto self = shared_from_this();
        scheduler_->After(callbackLane_, 0, [self, id] {
            DeviceCallback callback;
            {
                std::lock_guard lock(self->mutex_);
                callback = self->onDisconnect_;
            }
            // This string backs the pointer given to the callback, which is therefore valid only
            // during the call.
            const std::u16string wide = text::Utf8ToUtf16(id);
            if (callback) callback(wide.c_str());
        });
    }

    // Weak, so that the core does not keep the radio alive. Once it is gone, lookups find no
    // device and advertising ends.
    std::weak_ptr<SimRadio> radio_;
    std::shared_ptr<SimScheduler> scheduler_;
    SimScheduler::LaneId scanLane_;
    SimScheduler::LaneId callbackLane_;
    SimScheduler::LaneId deviceLane_;

    // Not recursive: code that holds it must not call Enabled, Linked, SetError or Advertise,
    // which lock it themselves.
    std::mutex mutex_;
    bool enabled_ = true;
    std::string error_ = kNoError;
    // Number of the current device scan, shared by the ordinary and the paired one, so starting
    // either replaces the other.
    std::uint64_t scan_ = 0;
    bool scanFinished_ = false;
    std::deque<records::DeviceUpdate> devices_;
    // Counted apart from scan_, so stopping the device scan does not cancel a connect in progress.
    std::uint64_t serviceScan_ = 0;
    std::deque<std::string> services_;
    bool servicesFinished_ = false;
    bool lastServiceScanOk_ = false;
    std::deque<std::string> characteristics_;
    bool characteristicsFinished_ = false;
    // An entry here is what makes a device linked for the entry points. The key is the id as
    // ScanServices received it.
    std::map<std::string, Link> clients_;
    DeviceCallback onDisconnect_ = nullptr;
    DataCallback onData_ = nullptr;
};

namespace {

std::mutex g_mutex;
std::shared_ptr<WinBleCore> g_core;

// Returns a copy, so a call in progress keeps its core even if it is uninstalled meanwhile.
std::shared_ptr<WinBleCore> Core() {
    std::lock_guard lock(g_mutex);
    return g_core;
}

// The entry points, each on the installed core; without one they act as a library with no devices.
#define WITH_CORE(fallback)   \
    auto core = Core();       \
    if (!core) return fallback

// The arguments are ignored: the scan reports devices whatever list is passed.
void StartDeviceScan(const char* const*, std::int32_t) {
    WITH_CORE();
    core->StartDeviceScan();
}
// The flag is ignored, here and in the other polls, so the call returns at once.
ScanStatus PollDevice(records::DeviceUpdate* update, Bool32) {
    WITH_CORE(ScanStatus::PROCESSING);
    return update ? core->PollDevice(update) : ScanStatus::PROCESSING;
}
void StopDeviceScan() {
    WITH_CORE();
    core->StopDeviceScan();
}
void StartPairedDeviceScan() {
    WITH_CORE();
    core->StartPairedDeviceScan();
}
void ScanServices(const char16_t* id) {
    WITH_CORE();
    core->ScanServices(Narrow(id));
}
ScanStatus PollService(records::Service* service, Bool32) {
    WITH_CORE(ScanStatus::PROCESSING);
    return service ? core->PollService(service) : ScanStatus::PROCESSING;
}
Bool32 WasLastServiceScanSuccessful() {
    WITH_CORE(0);
    return core->WasLastServiceScanSuccessful();
}
void ScanCharacteristics(const char16_t* id, const char16_t* service) {
    WITH_CORE();
    core->ScanCharacteristics(Narrow(id), Narrow(service));
}
ScanStatus PollCharacteristic(records::Characteristic* characteristic, Bool32) {
    WITH_CORE(ScanStatus::PROCESSING);
    return characteristic ? core->PollCharacteristic(characteristic) : ScanStatus::PROCESSING;
}
Bool32 SubscribeCharacteristic(const char16_t* id, const char16_t* service, const char16_t* characteristic, Bool32) {
    WITH_CORE(0);
    return core->Subscribe(Narrow(id), Narrow(service), Narrow(characteristic));
}
void UnsubscribeAllCharacteristics() {
    WITH_CORE();
    core->UnsubscribeAll();
}
// The device serves no readable characteristic a model read asks for: the read finishes empty.
void StartCharacteristicRead(const char16_t*, const char16_t*, const char16_t*) {}
ScanStatus PollCharacteristicRead(records::BLEData*, Bool32) { return ScanStatus::FINISHED; }
void CancelCharacteristicRead() {}
Bool32 SendData(const records::BLEData* data, Bool32) {
    WITH_CORE(0);
    return data && core->Send(*data);
}
std::int32_t GetMaxWritePayloadBytes(const char16_t* id, const char16_t*, const char16_t* characteristic) {
    WITH_CORE(0);
    return core->MaxWritePayload(Narrow(id), Narrow(characteristic));
}
void Disconnect(const char16_t* id) {
    WITH_CORE();
    core->Disconnect(Narrow(id), true);
}
void CleanUpDevice(const char16_t* id) {
    WITH_CORE();
    core->Disconnect(Narrow(id), false);
}
void Quit() {}
// Reading the error does not clear it; the next device or service scan does. Without a core the
// message is left untouched.
void GetError(records::ErrorMessage* message) {
    WITH_CORE();
    if (message) records::SetFieldText(message->msg, core->Error());
}
Bool32 IsBLESupported() { return 1; }
Bool32 IsBluetoothEnabled() {
    WITH_CORE(0);
    return core->Enabled();
}
// Returns 0 and leaves the buffer untouched if it is null, the capacity is not positive or the
// device is unknown.
Bool32 GetDeviceName(const char16_t* id, char16_t* buffer, std::int32_t capacity) {
    WITH_CORE(0);
    std::string name;
    if (!buffer || capacity <= 0 || !core->DeviceName(Narrow(id), name)) return 0;
    records::SetFieldText(buffer, static_cast<std::size_t>(capacity), name);
    return 1;
}
void RegisterDisconnect(DeviceCallback callback) {
    WITH_CORE();
    core->SetCallbacks(callback, std::nullopt);
}
// The callback is dropped and never called; a caller learns of a connect through PollService.
void RegisterConnected(DeviceCallback) {}
void RegisterData(DataCallback callback) {
    WITH_CORE();
    core->SetCallbacks(std::nullopt, callback);
}
#undef WITH_CORE

// Has no state of its own: the entry points look up the core on each call, so pointers resolved
// earlier keep working when another core is installed.
class Library final : public engine::NativeLibrary {
public:
    void* FindEntryPoint(std::string_view name) const override {
        // Built on the first lookup. The keys are the exported names, which for the register
        // functions differ from the names used here.
        static const std::map<std::string_view, void*> table = {
            {"StartDeviceScan", reinterpret_cast<void*>(&StartDeviceScan)},
            {"PollDevice", reinterpret_cast<void*>(&PollDevice)},
            {"StopDeviceScan", reinterpret_cast<void*>(&StopDeviceScan)},
            {"StartPairedDeviceScan", reinterpret_cast<void*>(&StartPairedDeviceScan)},
            {"ScanServices", reinterpret_cast<void*>(&ScanServices)},
            {"PollService", reinterpret_cast<void*>(&PollService)},
            {"WasLastServiceScanSuccessful", reinterpret_cast<void*>(&WasLastServiceScanSuccessful)},
            {"ScanCharacteristics", reinterpret_cast<void*>(&ScanCharacteristics)},
            {"PollCharacteristic", reinterpret_cast<void*>(&PollCharacteristic)},
            {"SubscribeCharacteristic", reinterpret_cast<void*>(&SubscribeCharacteristic)},
            {"UnsubscribeAllCharacteristics", reinterpret_cast<void*>(&UnsubscribeAllCharacteristics)},
            {"StartCharacteristicRead", reinterpret_cast<void*>(&StartCharacteristicRead)},
            {"PollCharacteristicRead", reinterpret_cast<void*>(&PollCharacteristicRead)},
            {"CancelCharacteristicRead", reinterpret_cast<void*>(&CancelCharacteristicRead)},
            {"SendData", reinterpret_cast<void*>(&SendData)},
            {"GetMaxWritePayloadBytes", reinterpret_cast<void*>(&GetMaxWritePayloadBytes)},
            {"Disconnect", reinterpret_cast<void*>(&Disconnect)},
            {"CleanUpDevice", reinterpret_cast<void*>(&CleanUpDevice)},
            {"Quit", reinterpret_cast<void*>(&Quit)},
            {"GetError", reinterpret_cast<void*>(&GetError)},
            {"IsBLESupported", reinterpret_cast<void*>(&IsBLESupported)},
            {"IsBluetoothEnabled", reinterpret_cast<void*>(&IsBluetoothEnabled)},
            {"GetDeviceName", reinterpret_cast<void*>(&GetDeviceName)},
            {"RegisterDeviceDisconnectCallback_Plexo", reinterpret_cast<void*>(&RegisterDisconnect)},
            {"RegisterDeviceConnectedCallback_Plexo", reinterpret_cast<void*>(&RegisterConnected)},
            {"RegisterDataChangedCallback_Plexo", reinterpret_cast<void*>(&RegisterData)},
        };
        auto it = table.find(name);
        return it == table.end() ? nullptr : it->second;
    }
};

// Null removes whichever core is installed. Otherwise only the given core is removed, so
// destroying an old handle after a newer Install leaves the newer core in place.
void Uninstall(const std::shared_ptr<WinBleCore>& core) {
    std::lock_guard lock(g_mutex);
    if (core && g_core != core) return;
    g_core.reset();
}

// Initialized with the program's statics, so the reset hook is registered without any call to
// Install.
const bool g_reset = engine::StaticReset::Register([] { Uninstall(nullptr); });

}  // namespace

// A second call replaces the installed core. The core is in place before the library is
// registered, so an entry point resolved through it finds the new devices at once.
std::shared_ptr<SimulatedWinBle> SimulatedWinBle::Install(std::shared_ptr<SimRadio> radio) {
    (void)g_reset;
    auto core = std::make_shared<WinBleCore>(radio);
    {
        std::lock_guard lock(g_mutex);
        g_core = core;
    }
    engine::NativeLibraries::Install(std::string(Kyt::kBleNativeLibrary), std::make_shared<const Library>());
    return std::make_shared<SimulatedWinBle>(core);
}

SimulatedWinBle::SimulatedWinBle(std::shared_ptr<WinBleCore> core) : core_(std::move(core)) {}

SimulatedWinBle::~SimulatedWinBle() { Uninstall(core_); }

// Only flips the flag: existing links stay up and a running scan falls silent, while the next scan
// or connect to an unlinked device fails with an error text.
void SimulatedWinBle::SetBluetoothEnabled(bool enabled) { core_->SetEnabled(enabled); }

std::thread::id SimulatedWinBle::CallbackThread() const { return core_->CallbackThread(); }

}  // namespace virel::sim::windows
