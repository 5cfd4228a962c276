#pragma once
// One simulated device, transport-neutral: it serves the GATT profile (Gatt.h) to one connected
// client at a time, runs its firmware (DeviceFirmware.h) on the frames written to it, sends framed
// replies, ready 0 and 1 around odor bursts, battery and error-status notifications, and records
// everything it received and sent. A front (the simulated Android plug-in; later the desktop
// transports) turns a platform's BLE calls into the operations below.
//
// The device works on its own lane of the simulator (SimScheduler), at the times its timing and its
// faults say. The transport operations are meant for that lane; scripting, faults and the records
// may be used from any thread.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/DeviceDescription.h"
#include "sim/DeviceFirmware.h"
#include "sim/DeviceLog.h"
#include "sim/Gatt.h"
#include "sim/SimScheduler.h"
#include "sim/SmpServer.h"

namespace virel::sim {

// The transport side of one connection.
class GattClient {
public:
    virtual ~GattClient() = default;
    // A notification of a characteristic the client subscribed to. On the device's lane.
    virtual void OnNotification(const std::string& service, const std::string& characteristic, const Bytes& value) = 0;
    // The device ended the link (a dropped link). On the device's lane.
    virtual void OnLinkLost(const std::string& reason) = 0;
};

// How a connect attempt goes, by the device's timing and faults.
struct ConnectPlan {
    enum class Outcome { Connect, Fail, Never };
    Outcome outcome = Outcome::Connect;
    double delay = 0;  // until the link is up or the failure is known
    std::string reason;
};

// Where a device lives: the simulator's clock and threads and the shared device log.
struct DeviceContext {
    std::shared_ptr<SimScheduler> scheduler;
    SimScheduler::LaneId lane = 0;
    std::shared_ptr<DeviceLog> log;
};

class SimulatedDevice : public std::enable_shared_from_this<SimulatedDevice> {
public:
    SimulatedDevice(DeviceDescription description, DeviceContext context);

    const DeviceDescription& Description() const { return description_; }
    const std::string& Id() const { return description_.id; }
    // The advertised name stays the description's name; a device-name write changes only what the
    // device answers to a name request.
    const std::string& AdvertisedName() const { return description_.name; }
    double Now() const { return context_.scheduler->Now(); }

    // ---- transport ----
    ConnectPlan PlanConnect();
    // Makes client the connected one; the reason when the device is taken.
    std::optional<std::string> Attach(std::shared_ptr<GattClient> client);
    // The client ended the link.
    void Detach(const GattClient* client);
    bool IsConnected() const;
    // Not while linked, nor while it restarts after an OS reset, nor before it appears.
    bool IsAdvertising() const;
    bool IsRebooting() const;
    // The first advertisement after a scan starts, and the interval of the next ones.
    double AdvertiseDelay() const;
    double AdvertiseInterval() const { return description_.timing.advertiseInterval; }
    int Mtu() const { return description_.mtu; }
    // Enables notifications; the error text when refused.
    std::optional<std::string> Subscribe(const GattClient* client, const std::string& service,
                                         const std::string& characteristic);
    void Unsubscribe(const GattClient* client, const std::string& characteristic);
    // A write of one whole value; false when the characteristic cannot be written.
    bool Write(const GattClient* client, const std::string& service, const std::string& characteristic,
               const Bytes& value);
    std::optional<Bytes> Read(const std::string& characteristic) const;
    // Whether a front's notification-setup batch may report its end.
    bool CompletesNotificationSetup() const;
    // Whether a disconnect the client asks for goes through.
    bool CompletesDisconnect() const;

    // ---- scripting ----
    void SetBattery(int percent);
    // Active status codes besides no-cartridge (1) and sleep (2).
    void SetErrorCodes(std::vector<uint8_t> codes);
    // Light sleep: error status with code 2; an odor command or Wake ends it.
    void Sleep();
    void Wake();

    // ---- faults ----
    void SetSilent(bool silent);                // no framed replies at all
    void DropReply(int n);                      // the n-th reply from now on (1: the next) is lost
    void DelayReply(int n, double seconds);     // the n-th reply from now on comes that much later
    void RefuseSubscription(const std::string& characteristic, std::string error = "GATT_REQUEST_NOT_SUPPORTED");
    void SetConnectNeverCompletes(bool never);
    void DelayConnected(double seconds);        // the link comes up that much later
    void FailNextConnect(std::string reason);   // the next connect attempt fails with this reason
    void SetNotificationSetupNeverCompletes(bool never);
    void SetDisconnectNeverCompletes(bool never);  // a disconnect the app asks for is never carried out
    void DropLink(std::string reason = "link lost");
    void AdvertiseLate(double seconds);         // advertisements begin that much later after a scan starts
    void IgnoreFrames(uint8_t type);            // frames of this type are recorded, then ignored
    void RejectVolumeWrites(int n);             // the next n channel-volume writes are refused
    void DropSmpReply(int n);                   // the n-th SMP reply from now on (1: the next) is lost
    void DelaySmpReply(int n, double seconds);  // the n-th SMP reply from now on comes that much later
    void RefuseUploads(int rc);                 // every upload request is answered with this rc (0: off)
    void DropLinkAfterUploadBytes(uint64_t n);  // the link drops once n more image bytes are stored
    void ReportWrongSlot1Hash(bool wrong);      // the image list shows slot 1 with a wrong hash
    void IgnoreSmpReset(bool ignore);           // a reset request is answered and the device stays linked

    // ---- what the device saw ----
    std::vector<GattRecord> Records() const;
    // The values written to the frame write characteristic, in order.
    std::vector<Bytes> ReceivedFrames() const;
    // The message type (second byte) of each of those frames.
    std::vector<int> ReceivedTypes() const;
    // The frames sent on the data characteristic.
    std::vector<Bytes> SentReplies() const;
    std::vector<PlayedOdor> PlayedOdors() const;
    DeviceMemory Memory() const;
    bool IsReady() const;
    bool IsSleeping() const;
    std::set<std::string> Subscriptions() const;
    // The values written to the SMP characteristic, in order.
    std::vector<Bytes> ReceivedSmpRequests() const;
    SmpImage Slot0() const;
    std::optional<SmpImage> Slot1() const;
    void ClearRecords();

private:
    // Sleep and Wake: the error status changes (and is notified) only when the state does.
    void SetSleeping(bool sleeping);
    struct Faults {
        bool silent = false;
        std::set<uint64_t> dropReplies;
        std::map<uint64_t, double> delayReplies;
        std::map<std::string, std::string> refused;
        bool connectNever = false;
        double connectedDelay = 0;
        std::optional<std::string> failNextConnect;
        bool setupNever = false;
        bool disconnectNever = false;
        bool ignoreSmpReset = false;
        double advertiseLate = 0;
        std::set<uint8_t> ignoredTypes;
        std::set<uint64_t> dropSmpReplies;
        std::map<uint64_t, double> delaySmpReplies;
        std::optional<uint64_t> dropLinkAfterUploadBytes;
    };
    struct Notification {
        std::string service;
        std::string characteristic;
        Bytes value;
    };

    // Sends to the client when it subscribed; the lock must not be held.
    void Notify(const std::string& service, const std::string& characteristic, const Bytes& value);
    void NotifyLater(double delay, std::string service, std::string characteristic, Bytes value);
    Bytes ErrorStatusLocked() const;
    void OnFrame(const Bytes& value);
    void OnSmpWrite(const Bytes& value);
    // The OS reset: the link drops and the device restarts.
    void Restart();
    void StartBurstLocked();
    void Record(Direction direction, const std::string& service, const std::string& characteristic,
                const Bytes& bytes);

    const DeviceDescription description_;
    const DeviceContext context_;

    mutable std::mutex mutex_;
    DeviceFirmware firmware_;
    SmpServer smp_;
    uint64_t smpRepliesMade_ = 0;
    uint64_t uploadBytesSinceFault_ = 0;
    double rebootUntil_ = 0;
    const double appearsAt_;  // creation time + the description's appearAfter
    std::shared_ptr<GattClient> client_;
    std::set<std::string> subscriptions_;
    Faults faults_;
    uint64_t repliesMade_ = 0;
    bool sleeping_ = false;
    bool bursting_ = false;
    uint64_t burstGeneration_ = 0;
    std::vector<uint8_t> errorCodes_;
    std::vector<GattRecord> records_;
    std::vector<PlayedOdor> played_;
};

}  // namespace virel::sim
