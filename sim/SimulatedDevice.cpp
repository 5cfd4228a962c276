/*
 * Serves one client at a time and turns what it writes into firmware or image-server work, whose
 * results come back as notifications. Write records the value and passes it to OnFrame or
 * OnSmpWrite. These change state under mutex_ and queue replies with NotifyLater, and Notify
 * checks the subscription at the moment of sending. Jobs on the device's lane end bursts, restart
 * the device, drop the link and apply scripted changes, while fault setters change faults_ at
 * once. mutex_ is not recursive, so methods that take it, and calls out to the client, run after
 * it is released.
 */
#include "sim/SimulatedDevice.h"

#include <algorithm>

namespace virel::sim {
namespace {
// Held as std::string because Notify and Record take that type and subscriptions_ is searched by
// it.
const std::string kPrimary(gatt::kPrimaryService);
const std::string kData(gatt::kData);
const std::string kReady(gatt::kReady);
const std::string kError(gatt::kErrorStatus);
const std::string kBatteryService(gatt::kBatteryService);
const std::string kBattery(gatt::kBatteryLevel);
const std::string kSmpService(gatt::kSmpService);
const std::string kSmp(gatt::kSmpCharacteristic);
// An OS reset's reply to the link dropping.
constexpr double kResetDropDelay = 0.1;
}  // namespace

// The device must be owned by a shared_ptr before it works: its jobs hold weak_from_this(), which
// is empty without an owner, and would then do nothing. Now() in the initializer list reads
// context_, so context_ must stay declared before appearsAt_.
SimulatedDevice::SimulatedDevice(DeviceDescription description, DeviceContext context)
    : description_(std::move(description)),
      context_(std::move(context)),
      firmware_(description_),
      smp_(description_),
      appearsAt_(Now() + description_.timing.appearAfter),
      errorCodes_(description_.errors) {
    // These two faults start from the description and can be changed later by IgnoreSmpReset and
    // DropLinkAfterUploadBytes.
    faults_.ignoreSmpReset = description_.smp.ignoreReset;
    faults_.dropLinkAfterUploadBytes = description_.smp.dropLinkAfterUploadBytes;
}

// ---- transport ----

ConnectPlan SimulatedDevice::PlanConnect() {
    // Only plans the attempt. The caller waits out the delay and then calls Attach, so the device
    // is not reserved in the meantime.
    std::lock_guard lock(mutex_);
    ConnectPlan plan;
    plan.delay = description_.timing.connectDelay;
    // A one-shot failure wins over a connect that never completes and is used up here, so the next
    // attempt is planned without it. It is known after connectDelay alone, without connectedDelay
    // or restart time.
    if (faults_.failNextConnect) {
        plan.outcome = ConnectPlan::Outcome::Fail;
        plan.reason = *faults_.failNextConnect;
        faults_.failNextConnect.reset();
    } else if (faults_.connectNever) {
        plan.outcome = ConnectPlan::Outcome::Never;
    } else {
        // The delays add up: with a connectDelay of 0.5, a connectedDelay of 1 and 3 seconds of
        // restart left, the link comes up after 4.5 seconds.
        plan.delay += faults_.connectedDelay;
        // A connect begun while the device restarts completes once it is back.
        if (rebootUntil_ > Now()) plan.delay += rebootUntil_ - Now();
    }
    return plan;
}

std::optional<std::string> SimulatedDevice::Attach(std::shared_ptr<GattClient> client) {
    std::lock_guard lock(mutex_);
    // The same client may attach again, which just clears its subscriptions; only a different one
    // is turned away.
    if (client_ && client_ != client) return std::string("DeviceBusy");
    client_ = std::move(client);
    // Subscriptions belong to one connection, so a new link starts with none and the client has to
    // subscribe again.
    subscriptions_.clear();
    return std::nullopt;
}

void SimulatedDevice::Detach(const GattClient* client) {
    std::lock_guard lock(mutex_);
    // A late Detach from a client that has already been replaced must not end the current link.
    // The client gets no OnLinkLost here, since it ended the link itself.
    if (client_.get() != client) return;
    client_.reset();
    subscriptions_.clear();
}

bool SimulatedDevice::IsConnected() const {
    std::lock_guard lock(mutex_);
    return client_ != nullptr;
}

bool SimulatedDevice::IsAdvertising() const {
    std::lock_guard lock(mutex_);
    // One reading of the clock serves both comparisons. At exactly rebootUntil_ or appearsAt_ the
    // device already advertises.
    const double now = Now();
    return !client_ && rebootUntil_ <= now && now >= appearsAt_;
}

bool SimulatedDevice::IsRebooting() const {
    std::lock_guard lock(mutex_);
    return rebootUntil_ > Now();
}

double SimulatedDevice::AdvertiseDelay() const {
    std::lock_guard lock(mutex_);
    return description_.timing.advertiseDelay + faults_.advertiseLate;
}

std::optional<std::string> SimulatedDevice::Subscribe(const GattClient* client, const std::string& service,
                                                      const std::string& characteristic) {
    const gatt::Characteristic* c = gatt::Find(characteristic);
    Bytes initial;
    {
        std::lock_guard lock(mutex_);
        // The checks run from the link to the characteristic to the refusal fault, and the first
        // that fails gives the error text. The subscription is stored after all of them, so a
        // refused call leaves nothing behind.
        if (!client_ || client_.get() != client) return std::string("NotConnected");
        // An empty service matches whichever service the characteristic belongs to.
        if (!c || (!service.empty() && gatt::NormalizeUuid(service) != c->service))
            return std::string("CharacteristicNotFound");
        if (!c->notify) return std::string("NotifyNotSupported");
        if (auto refused = faults_.refused.find(std::string(c->uuid)); refused != faults_.refused.end())
            return refused->second;
        subscriptions_.insert(std::string(c->uuid));
        // Battery and error status tell their current value once notifications are on.
        if (c->uuid == gatt::kBatteryLevel && !firmware_.Memory().batteryUnknown)
            initial = {static_cast<uint8_t>(firmware_.Memory().batteryPercent)};
        if (c->uuid == gatt::kErrorStatus) initial = ErrorStatusLocked();
    }
    // c cannot be null here, because an unknown characteristic returned above. The value goes out
    // as a later job, so it is lost if the client unsubscribes or disconnects before then.
    if (!initial.empty())
        NotifyLater(description_.timing.replyDelay, std::string(c->service), std::string(c->uuid), initial);
    return std::nullopt;
}

void SimulatedDevice::Unsubscribe(const GattClient* client, const std::string& characteristic) {
    std::lock_guard lock(mutex_);
    if (client_.get() == client) subscriptions_.erase(gatt::NormalizeUuid(characteristic));
}

bool SimulatedDevice::Write(const GattClient* client, const std::string& service, const std::string& characteristic,
                            const Bytes& value) {
    const gatt::Characteristic* c = gatt::Find(characteristic);
    {
        std::lock_guard lock(mutex_);
        // Writes from a client that is no longer attached are refused and leave no record.
        if (!client_ || client_.get() != client || !c || !c->write) return false;
        // Recorded before it is parsed, so malformed and ignored frames also show up in
        // ReceivedFrames and ReceivedTypes.
        Record(Direction::Received, service.empty() ? std::string(c->service) : gatt::NormalizeUuid(service),
               std::string(c->uuid), value);
    }
    // Called after the lock is released, since both handlers take mutex_ themselves. Write returns
    // true even when the handler discards the value, as it reports only that the write was
    // accepted.
    if (c->uuid == gatt::kWrite) OnFrame(value);
    if (c->uuid == gatt::kSmpCharacteristic) OnSmpWrite(value);
    return true;
}

std::optional<Bytes> SimulatedDevice::Read(const std::string& characteristic) const {
    // Needs no link and leaves no record. An unknown battery level, or a characteristic other than
    // the three below, gives nullopt.
    const std::string uuid = gatt::NormalizeUuid(characteristic);
    std::lock_guard lock(mutex_);
    if (uuid == kReady) return Bytes{uint8_t(bursting_ ? 0 : 1)};
    if (uuid == kError) return ErrorStatusLocked();
    if (uuid == kBattery && !firmware_.Memory().batteryUnknown)
        return Bytes{static_cast<uint8_t>(firmware_.Memory().batteryPercent)};
    return std::nullopt;
}

bool SimulatedDevice::CompletesNotificationSetup() const {
    std::lock_guard lock(mutex_);
    return !faults_.setupNever;
}

// ---- the firmware at work ----

void SimulatedDevice::OnFrame(const Bytes& value) {
    auto frame = ReadDeviceFrame(value);
    if (!frame) return;
    std::vector<Notification> now;
    {
        std::lock_guard lock(mutex_);
        // An ignored frame stops here: it does not wake the device, reach the firmware or count as
        // a reply.
        if (faults_.ignoredTypes.count(frame->type)) return;
        // Only a frame of type 20 ends sleep; other types are handled while the device stays
        // asleep. sleeping_ is cleared first so that the status built next no longer contains code
        // 2.
        if (sleeping_ && frame->type == 20) {
            sleeping_ = false;
            now.push_back({kPrimary, kError, ErrorStatusLocked()});
        }
        FirmwareResult result = firmware_.Handle(*frame);
        if (result.reply) {
            // Lost replies are counted too, so the numbers stored by DropReply and DelayReply keep
            // their meaning. Silence suppresses the reply alone: the firmware has already handled
            // the frame, and its odors still play.
            const uint64_t n = ++repliesMade_;
            const bool dropped = faults_.silent || faults_.dropReplies.erase(n) > 0;
            double delay = description_.timing.replyDelay;
            if (auto extra = faults_.delayReplies.find(n); extra != faults_.delayReplies.end()) {
                delay += extra->second;
                faults_.delayReplies.erase(extra);
            }
            if (!dropped) NotifyLater(delay, kPrimary, kData, *result.reply);
        }
        if (!result.odors.empty()) {
            // The firmware's odors are stamped with the device's time here. One frame starts one
            // burst, however many odors it holds.
            for (auto& odor : result.odors) {
                odor.time = Now();
                played_.push_back(odor);
            }
            StartBurstLocked();
        }
    }
    // Sent after the lock is released, because Notify takes it. The reply is a scheduled job, so
    // the wake-up status reaches the client before it.
    for (auto& n : now) Notify(n.service, n.characteristic, n.value);
}

void SimulatedDevice::OnSmpWrite(const Bytes& value) {
    bool dropLink = false;
    {
        std::lock_guard lock(mutex_);
        SmpServer::Outcome outcome = smp_.Handle(value);
        // Without a reply there is nothing to count, send or restart for.
        if (!outcome.reply) return;
        // Counts only while the fault is set. With a limit of 1000 and requests storing 600 bytes
        // each, the second brings the count to 1200 and drops the link. The fault clears itself,
        // and that request gets no reply although its bytes are stored.
        if (faults_.dropLinkAfterUploadBytes && outcome.storedBytes > 0) {
            uploadBytesSinceFault_ += outcome.storedBytes;
            if (uploadBytesSinceFault_ >= *faults_.dropLinkAfterUploadBytes) {
                faults_.dropLinkAfterUploadBytes.reset();
                dropLink = true;
            }
        }
        if (!dropLink) {
            const uint64_t n = ++smpRepliesMade_;
            const std::string request(outcome.request);
            // A numbered drop is used up by one reply, while a request named in the description
            // loses its reply each time.
            const bool dropped =
                faults_.dropSmpReplies.erase(n) > 0 || description_.smp.dropReplies.contains(request);
            double delay = description_.timing.smpReplyDelay;
            if (auto extra = faults_.delaySmpReplies.find(n); extra != faults_.delaySmpReplies.end()) {
                delay += extra->second;
                faults_.delaySmpReplies.erase(extra);
            }
            // The description's delay for this kind of request comes on top of the usual delay and
            // any numbered one.
            if (auto extra = description_.smp.delayReplies.find(request); extra != description_.smp.delayReplies.end())
                delay += extra->second;
            // One notification carries at most MTU - 3 bytes.
            const size_t piece = static_cast<size_t>(std::max(1, description_.mtu - 3));
            const Bytes& reply = *outcome.reply;
            // With an MTU of 185 a piece is 182 bytes, so a 400-byte reply goes out as 182, 182
            // and 36. On the lane Now() stands still during a job, so the pieces fall due together
            // and keep their scheduling order. The minimum of 1 above keeps the loop advancing for
            // an MTU of 3 or less.
            for (size_t at = 0; !dropped && at < reply.size(); at += piece)
                NotifyLater(delay, kSmpService, kSmp,
                            Bytes(reply.begin() + static_cast<long>(at),
                                  reply.begin() + static_cast<long>(std::min(reply.size(), at + piece))));
            // The restart comes kResetDropDelay after the reply is due, so the client can receive
            // the answer before the link goes. A lost reply does not prevent the restart.
            if (outcome.reset && !faults_.ignoreSmpReset) {
                std::weak_ptr<SimulatedDevice> weak = weak_from_this();
                context_.scheduler->After(context_.lane, delay + kResetDropDelay, [weak] {
                    if (auto self = weak.lock()) self->Restart();
                });
            }
        }
    }
    // A request that sets off the drop skips the whole reply branch above, including any reset.
    if (dropLink) DropLink("link lost during upload");
}

void SimulatedDevice::Restart() {
    std::shared_ptr<GattClient> client;
    {
        std::lock_guard lock(mutex_);
        // The client is taken out under the lock and told after it is released, so its OnLinkLost
        // may call back into the device without deadlock.
        client = std::move(client_);
        client_.reset();
        subscriptions_.clear();
        // Until this time IsAdvertising is false and PlanConnect adds what is left to its delay.
        rebootUntil_ = Now() + description_.smp.rebootSeconds;
        // Cartridge, battery and settings stay in the device's memory.
        const std::string booted = smp_.Reboot();
        // The image server reboots either way; keepsOldVersionAfterReset only leaves the version
        // held in the firmware's memory as it was.
        if (!description_.smp.keepsOldVersionAfterReset) firmware_.Memory().firmwareVersion = booted;
    }
    if (client) client->OnLinkLost("device reset");
}

// Ready goes 0 shortly after an odor command and back to 1 when the last burst is over.
void SimulatedDevice::StartBurstLocked() {
    // Each odor command makes the end jobs of earlier ones stale. With a drop delay of 0.1 and a
    // burst of 2 seconds, commands at 0 and 1 schedule ends at 2.1 and 3.1. The first finds
    // generation 2 instead of 1 and returns, so ready comes back at 3.1.
    const uint64_t generation = ++burstGeneration_;
    const auto& timing = description_.timing;
    // A command during a burst extends it without a second ready 0. bursting_ turns true at once,
    // so Read and IsReady show the device as busy before the notification goes out.
    if (!bursting_) {
        bursting_ = true;
        NotifyLater(timing.readyDropDelay, kPrimary, kReady, {0});
    }
    std::weak_ptr<SimulatedDevice> weak = weak_from_this();
    context_.scheduler->After(context_.lane, timing.readyDropDelay + timing.burstDuration, [weak, generation] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            if (generation != self->burstGeneration_) return;
            self->bursting_ = false;
        }
        self->Notify(kPrimary, kReady, {1});
    });
}

// Needs mutex_ held. With no cartridge, sleep on and an extra code 5, the result is 1, 2, 5. It is
// never empty, which is why Subscribe always has a first value for the error status.
Bytes SimulatedDevice::ErrorStatusLocked() const {
    Bytes codes;
    if (!firmware_.Memory().cartridgeInserted) codes.push_back(1);
    if (sleeping_) codes.push_back(2);
    codes.insert(codes.end(), errorCodes_.begin(), errorCodes_.end());
    // No active condition is told as the single code 0.
    if (codes.empty()) codes.push_back(0);
    return codes;
}

void SimulatedDevice::Notify(const std::string& service, const std::string& characteristic, const Bytes& value) {
    std::shared_ptr<GattClient> client;
    {
        std::lock_guard lock(mutex_);
        // Checked when the notification is sent, not when it was scheduled. Values that nobody is
        // subscribed to are not recorded, so SentReplies lists only what was handed to a client.
        if (!client_ || !subscriptions_.contains(characteristic)) return;
        // This copy keeps the client alive during the call below, even if it is detached once the
        // lock is released.
        client = client_;
        Record(Direction::Sent, service, characteristic, value);
    }
    client->OnNotification(service, characteristic, value);
}

void SimulatedDevice::NotifyLater(double delay, std::string service, std::string characteristic, Bytes value) {
    // A weak pointer lets the device be destroyed with jobs still waiting. A strong one would form
    // a cycle, as the device holds the scheduler and the scheduler holds the job. This only
    // schedules, so it can be called with mutex_ held.
    std::weak_ptr<SimulatedDevice> weak = weak_from_this();
    context_.scheduler->After(context_.lane, delay, [weak, service = std::move(service),
                                                     characteristic = std::move(characteristic),
                                                     value = std::move(value)] {
        if (auto self = weak.lock()) self->Notify(service, characteristic, value);
    });
}

// The caller holds mutex_, which guards records_ and keeps them in the order things happened.
void SimulatedDevice::Record(Direction direction, const std::string& service, const std::string& characteristic,
                             const Bytes& bytes) {
    GattRecord record{Now(), direction, service, characteristic, bytes};
    // The shared log is optional and gets the record before it is moved into records_.
    if (context_.log) context_.log->Append(description_.id, record);
    records_.push_back(std::move(record));
}

// ---- scripting ----

void SimulatedDevice::SetBattery(int percent) {
    std::weak_ptr<SimulatedDevice> weak = weak_from_this();
    // Runs as a lane job, so Memory() shows the old level until a pump has run it.
    context_.scheduler->After(context_.lane, 0, [weak, percent] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            // Clamped here and again for the notification, so both hold the same value and it fits
            // one byte: 130 becomes 100, and -5 becomes 0.
            self->firmware_.Memory().batteryPercent = std::clamp(percent, 0, 100);
        }
        self->Notify(kBatteryService, kBattery, {static_cast<uint8_t>(std::clamp(percent, 0, 100))});
    });
}

void SimulatedDevice::SetErrorCodes(std::vector<uint8_t> codes) {
    std::weak_ptr<SimulatedDevice> weak = weak_from_this();
    context_.scheduler->After(context_.lane, 0, [weak, codes = std::move(codes)] {
        auto self = weak.lock();
        if (!self) return;
        Bytes status;
        {
            std::lock_guard lock(self->mutex_);
            // Replaces the earlier extra codes, and an empty list clears them. The status is
            // notified even when it is unchanged, unlike in SetSleeping.
            self->errorCodes_ = codes;
            status = self->ErrorStatusLocked();
        }
        self->Notify(kPrimary, kError, status);
    });
}

void SimulatedDevice::Sleep() { SetSleeping(true); }
void SimulatedDevice::Wake() { SetSleeping(false); }

void SimulatedDevice::SetSleeping(bool sleeping) {
    std::weak_ptr<SimulatedDevice> weak = weak_from_this();
    context_.scheduler->After(context_.lane, 0, [weak, sleeping] {
        auto self = weak.lock();
        if (!self) return;
        Bytes status;
        {
            std::lock_guard lock(self->mutex_);
            // Repeating Sleep or Wake sends nothing. The state is compared when the job runs, so
            // an odor command that woke the device in between is taken into account.
            if (self->sleeping_ == sleeping) return;
            self->sleeping_ = sleeping;
            status = self->ErrorStatusLocked();
        }
        self->Notify(kPrimary, kError, status);
    });
}

// ---- faults ----

void SimulatedDevice::SetSilent(bool silent) {
    std::lock_guard lock(mutex_);
    faults_.silent = silent;
}
void SimulatedDevice::DropReply(int n) {
    std::lock_guard lock(mutex_);
    // Turns a count from now into an absolute reply number: after 5 replies, DropReply(2) stores
    // 7, and the second reply from now is number 7. Values below 1 are ignored.
    if (n >= 1) faults_.dropReplies.insert(repliesMade_ + static_cast<uint64_t>(n));
}
void SimulatedDevice::DelayReply(int n, double seconds) {
    std::lock_guard lock(mutex_);
    // A second call for the same reply replaces its delay instead of adding to it.
    if (n >= 1 && seconds > 0) faults_.delayReplies[repliesMade_ + static_cast<uint64_t>(n)] = seconds;
}
void SimulatedDevice::RefuseSubscription(const std::string& characteristic, std::string error) {
    std::lock_guard lock(mutex_);
    // The key is normalized so that it matches however the UUID was written. The refusal applies
    // to later Subscribe calls; a subscription already made stays.
    faults_.refused[gatt::NormalizeUuid(characteristic)] = std::move(error);
}
void SimulatedDevice::SetConnectNeverCompletes(bool never) {
    std::lock_guard lock(mutex_);
    faults_.connectNever = never;
}
void SimulatedDevice::DelayConnected(double seconds) {
    std::lock_guard lock(mutex_);
    // A negative delay counts as none, so it cannot shorten the planned connect time.
    faults_.connectedDelay = std::max(0.0, seconds);
}
void SimulatedDevice::FailNextConnect(std::string reason) {
    std::lock_guard lock(mutex_);
    faults_.failNextConnect = std::move(reason);
}
void SimulatedDevice::SetDisconnectNeverCompletes(bool never) {
    std::lock_guard lock(mutex_);
    faults_.disconnectNever = never;
}

// Detach does not look at this fault, so the caller has to ask here before it carries out a
// disconnect.
bool SimulatedDevice::CompletesDisconnect() const {
    std::lock_guard lock(mutex_);
    return !faults_.disconnectNever;
}

void SimulatedDevice::SetNotificationSetupNeverCompletes(bool never) {
    std::lock_guard lock(mutex_);
    faults_.setupNever = never;
}
void SimulatedDevice::AdvertiseLate(double seconds) {
    std::lock_guard lock(mutex_);
    faults_.advertiseLate = std::max(0.0, seconds);
}
void SimulatedDevice::IgnoreFrames(uint8_t type) {
    std::lock_guard lock(mutex_);
    faults_.ignoredTypes.insert(type);
}
void SimulatedDevice::RejectVolumeWrites(int n) {
    std::lock_guard lock(mutex_);
    firmware_.RejectChannelVolumeWrites(n);
}
void SimulatedDevice::DropSmpReply(int n) {
    std::lock_guard lock(mutex_);
    // SMP replies have a count of their own, separate from the framed replies that DropReply
    // numbers.
    if (n >= 1) faults_.dropSmpReplies.insert(smpRepliesMade_ + static_cast<uint64_t>(n));
}
void SimulatedDevice::DelaySmpReply(int n, double seconds) {
    std::lock_guard lock(mutex_);
    if (n >= 1 && seconds > 0) faults_.delaySmpReplies[smpRepliesMade_ + static_cast<uint64_t>(n)] = seconds;
}
void SimulatedDevice::RefuseUploads(int rc) {
    std::lock_guard lock(mutex_);
    smp_.RefuseUploads(rc);
}
void SimulatedDevice::DropLinkAfterUploadBytes(uint64_t n) {
    std::lock_guard lock(mutex_);
    // Counting starts afresh with each call. With n of 0, the next request that stores at least
    // one byte drops the link.
    faults_.dropLinkAfterUploadBytes = n;
    uploadBytesSinceFault_ = 0;
}
void SimulatedDevice::IgnoreSmpReset(bool ignore) {
    std::lock_guard lock(mutex_);
    faults_.ignoreSmpReset = ignore;
}

void SimulatedDevice::ReportWrongSlot1Hash(bool wrong) {
    std::lock_guard lock(mutex_);
    smp_.ReportWrongSlot1Hash(wrong);
}
// Only schedules, so the link ends when the lane job runs, and the client affected is the one
// attached then. Unlike Restart, it sets no restart time, so the device can be connected again at
// once.
void SimulatedDevice::DropLink(std::string reason) {
    std::weak_ptr<SimulatedDevice> weak = weak_from_this();
    context_.scheduler->After(context_.lane, 0, [weak, reason = std::move(reason)] {
        auto self = weak.lock();
        if (!self) return;
        std::shared_ptr<GattClient> client;
        {
            std::lock_guard lock(self->mutex_);
            client = std::move(self->client_);
            self->client_.reset();
            self->subscriptions_.clear();
        }
        // With no client attached, the job has nobody to tell.
        if (client) client->OnLinkLost(reason);
    });
}

// ---- records ----

std::vector<GattRecord> SimulatedDevice::Records() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can go through it while the device keeps recording.
    return records_;
}

std::vector<Bytes> SimulatedDevice::ReceivedFrames() const {
    std::lock_guard lock(mutex_);
    std::vector<Bytes> out;
    for (const auto& r : records_)
        if (r.direction == Direction::Received && r.characteristic == gatt::kWrite) out.push_back(r.bytes);
    return out;
}

std::vector<int> SimulatedDevice::ReceivedTypes() const {
    // Takes no lock itself, because ReceivedFrames does and mutex_ cannot be locked twice. Frames
    // shorter than two bytes have no type and are skipped, so this list can be shorter than
    // ReceivedFrames and its positions may not line up.
    std::vector<int> types;
    for (const auto& frame : ReceivedFrames())
        if (frame.size() > 1) types.push_back(frame[1]);
    return types;
}

std::vector<Bytes> SimulatedDevice::SentReplies() const {
    std::lock_guard lock(mutex_);
    std::vector<Bytes> out;
    for (const auto& r : records_)
        if (r.direction == Direction::Sent && r.characteristic == kData) out.push_back(r.bytes);
    return out;
}

std::vector<PlayedOdor> SimulatedDevice::PlayedOdors() const {
    std::lock_guard lock(mutex_);
    return played_;
}

DeviceMemory SimulatedDevice::Memory() const {
    std::lock_guard lock(mutex_);
    return firmware_.Memory();
}

bool SimulatedDevice::IsReady() const {
    std::lock_guard lock(mutex_);
    return !bursting_;
}

bool SimulatedDevice::IsSleeping() const {
    std::lock_guard lock(mutex_);
    return sleeping_;
}

std::set<std::string> SimulatedDevice::Subscriptions() const {
    std::lock_guard lock(mutex_);
    return subscriptions_;
}

std::vector<Bytes> SimulatedDevice::ReceivedSmpRequests() const {
    std::lock_guard lock(mutex_);
    std::vector<Bytes> out;
    for (const auto& r : records_)
        if (r.direction == Direction::Received && r.characteristic == kSmp) out.push_back(r.bytes);
    return out;
}

SmpImage SimulatedDevice::Slot0() const {
    std::lock_guard lock(mutex_);
    return smp_.Slot0();
}

std::optional<SmpImage> SimulatedDevice::Slot1() const {
    std::lock_guard lock(mutex_);
    return smp_.Slot1();
}

void SimulatedDevice::ClearRecords() {
    // The reply counters and the shared log are left alone, so faults set for a later reply still
    // hit the intended one.
    std::lock_guard lock(mutex_);
    records_.clear();
    played_.clear();
}

}  // namespace virel::sim
