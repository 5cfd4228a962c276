#pragma once
// The firmware uploader: installs a signed MCUboot image on the connected device over its Simple
// Management Protocol (SMP) characteristic. One request is one write; its reply comes back as one
// or more notifications. The install checks the battery and the image, skips an image the device
// already runs, uploads it into slot 1, marks it for test and resets the device; callers follow it
// only through the static events.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::firmware {

enum class MCUBootDfuStage { Preparing = 0, Verifying = 1, Transferring = 2, Finalizing = 3, Restarting = 4 };

class MCUBootDFU final : public engine::Component {
    VIREL_COMPONENT("MCUBootDFU")
public:
    using Bytes = std::vector<std::uint8_t>;
    template <class... A>
    using StaticEvent = engine::Callback<MCUBootDFU, A...>;

    static constexpr std::string_view SMPServiceUuid = "8D53DC1D-1DB7-4CD3-868B-8A527460AA84";
    static constexpr std::string_view SMPCharacteristicUuid = "DA2E7828-FBCE-4E01-AE9E-261174997C48";
    static constexpr int MinimumDfuBatteryPercent = 10;
    static constexpr int FirstPacketMaxImageBytes = 162;
    static constexpr double CommandTimeoutSeconds = 10;
    static constexpr int MaxReplyBodyBytes = 2500;
    // Larger than any image slot of the device: a bigger file is refused before it is read or sent.
    static constexpr std::uint64_t MaxImageBytes = 8 * 1024 * 1024;
    // The device's rc for a request it finds invalid; at offset 0 it refuses the image itself.
    static constexpr int SmpRcInvalid = 3;
    static constexpr std::uint32_t MCUBootImageMagic = 0x96F3B83D;
    static constexpr std::uint32_t MCUBootTlvInfoMagic = 0x6907;
    static constexpr std::uint32_t MCUBootProtectedTlvInfoMagic = 0x6908;
    static constexpr std::uint32_t MCUBootSha256TlvType = 0x10;

    // SMP header values.
    static constexpr int OpRead = 0;
    static constexpr int OpWrite = 2;
    static constexpr int GroupOs = 0;
    static constexpr int GroupImage = 1;
    static constexpr int CommandImageState = 0;
    static constexpr int CommandImageUpload = 1;
    static constexpr int CommandImageErase = 5;
    static constexpr int CommandOsReset = 5;
    static constexpr int SmpVersion = 1;

    // --- Static events, raised on the main thread ---
    static inline StaticEvent<float> OnDfuProgress;
    static inline StaticEvent<MCUBootDfuStage> OnDfuStageChanged;
    static inline StaticEvent<bool> OnDfuFinished;
    static inline StaticEvent<const std::string&> OnDfuFailed;
    static inline StaticEvent<> OnDfuRestartRequested;

    // The registered instance; a destroyed one reads as absent.
    static MCUBootDFU* Instance();
    // The registered instance, one in the loaded scenes, or a new one that lives across scenes.
    static MCUBootDFU* EnsureInstance();
    bool IsDfuInProgress() const { return isDfuInProgress_; }

    // --- Chunk-sizing settings (a scene may set others) ---
    int chunkSize = 180;
    bool usePlatformChunkSizeOverrides = false;
    int windowsChunkSize = 180;
    int androidChunkSize = 180;
    int appleChunkSize = 180;
    int otherPlatformChunkSize = 180;
    bool useBleWritePayloadLimitForChunkSize = true;
    int maxAutomaticChunkSize = 240;
    int bleWritePayloadSafetyMarginBytes = 8;
    int minimumTrustedBleWritePayloadBytes = 128;
    int fallbackChunkSize = 180;
    bool verboseDfuLogging = false;
    bool logDfuMetrics = true;
    bool autoSubscribeOnEnable = false;

    // --- The install ---
    // Timed routines the caller runs and waits for; results come only through the events. The run
    // itself goes on on this component, so it stops with it.
    engine::Routine PerformDFU(Bytes firmwareData);
    engine::Routine RunDfuGuarded(Bytes firmwareData, bool requireActualInstallation);

    // --- Battery preflight ---
    static bool TryGetKnownBatteryPercent(int& batteryPercent);
    static bool TryValidateBatteryForDfu(int& batteryPercent, std::string& error);

    // --- The MCUboot image ---
    // Header size + body size + protected TLV size; throws std::invalid_argument with the reason.
    static int GetHashedImageSize(std::span<const std::uint8_t> image);
    // SHA-256 of the hashed part: what MCUboot reports as the image's hash.
    static Bytes ComputeMCUBootImageHash(std::span<const std::uint8_t> image);
    // The image's own checksum, as the boot loader checks it: the TLV areas start with their info
    // magic (0x6908 protected, 0x6907 after the hashed part), lie within the file, and the SHA-256
    // entry equals the hash. Throws std::invalid_argument with the reason.
    static void CheckImageHashTlv(std::span<const std::uint8_t> image, std::span<const std::uint8_t> hash);

    // --- SMP frames and the exchange ---
    static Bytes BuildSMPPacket(std::span<const std::uint8_t> cborPayload, int op, int commandId, int groupId,
                                int flags, int seq, int version);
    // 8 + the header's length field; throws std::invalid_argument for a short header or a length
    // above MaxReplyBodyBytes.
    static int GetExpectedLength(std::span<const std::uint8_t> bytes);
    // Sends one request and waits (up to 10 s) for its reply; afterwards LastCompleteResponse is the
    // reply to this request or none.
    engine::Routine SendSMPCommandAndAwait(Bytes smpPacket);
    void OnSMPNotificationReceived(const Bytes& data);
    bool CheckBLEReady();
    const std::optional<Bytes>& LastCompleteResponse() const { return _lastCompleteResponse; }
    int DfuCommandTimeouts() const { return _dfuCommandTimeouts; }
    double CurrentCommandWaitSeconds() const { return _currentCommandWaitSeconds; }
    // The sequence number the next request carries (0 at the start of each run, wrapping after 255).
    std::uint8_t NextSequenceNumber() { return nextSequence_++; }

    // --- Chunk sizing ---
    bool TryGetBleWritePayloadLimit(int& maxWritePayloadBytes);
    int ResolveUploadChunkSize(int totalFirmwareSize);
    int CalculateMaxFirmwareChunkForPayloadBudget(int payloadBudget, int totalFirmwareSize);
    bool TryFitUploadChunkToKnownPayloadLimit(int& uploadChunkSize, int totalFirmwareSize, std::string_view reason);
    bool TryReduceUploadChunkSize(int& uploadChunkSize, int totalFirmwareSize, std::string_view reason);
    // Image bytes of the first upload packet: at most 162, and no more than fit a trusted link.
    int ResolveFirstPacketImageBytes(int totalFirmwareSize);
    // Used by the sizing rules; set by the install run.
    void SetFullImageHash(Bytes hash) { _fullImageSha256 = std::move(hash); }

    // --- Tools (timed routines) ---
    void SubscribeForFirmwareUpdate();
    engine::Routine TrySubscribe();
    engine::Routine ReadImageList();
    engine::Routine TestSMPCommands();
    engine::Routine ConfirmNewImage(Bytes newHash);
    engine::Routine EraseSlot(int slot);

    // --- Progress display and events ---
    // Into the release service's optional widgets (the service is created when missing).
    static void SetProgressUI(float progress, std::string_view statusText);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct StepResult {
        bool ok = false;
        std::string text;
    };

    void HookLink(Kyt::ConnectionManager* link);
    void UnhookLink();
    void DropExchangeState();

    void NotifyDfuStage(MCUBootDfuStage stage, std::string_view status);
    void NotifyDfuProgress(float progress, std::string_view status);
    void NotifyDfuFailed(const std::string& reason);

    int ConfiguredChunkSize() const;
    // The largest image chunk whose upload packet (a first one with "len" and "sha", or a later one)
    // is no longer than the budget.
    int LargestChunkForBudget(int payloadBudget, int totalFirmwareSize, bool firstPacket);
    bool TryGetTrustedPayloadBudget(int& limit, int& budget);

    engine::Routine GuardedRun(Bytes firmwareData, bool requireActualInstallation, std::uint64_t run);
    engine::Routine PerformDfuSequence(Bytes firmwareData, bool requireActualInstallation);
    engine::Routine EnsureSmpSubscriptionReady();
    engine::Routine GetCurrentFirmwareHash();
    engine::Routine RevertPendingSlot1IfNeeded(StepResult* result);
    engine::Routine SendConfirmFalseRequest(Bytes hash, StepResult* result);
    engine::Routine ConfirmImage(Bytes hash, StepResult* result);
    engine::Routine EraseImageSlot(int slot, StepResult* result);
    // After a failed finalization slot 1 may still be marked for test: erase it, or else confirm
    // slot 0, so that the next restart does not boot an image the run called failed.
    engine::Routine ClearSlot1AfterFailedFinalization();
    engine::Routine ResetDevice(StepResult* result);
    // One exchange of a request of this group and command with the next sequence number.
    engine::Routine Exchange(std::span<const std::uint8_t> body, int op, int group, int command);

    friend struct DfuRunScope;

    bool isDfuInProgress_ = false;
    std::uint64_t runCount_ = 0;
    std::uint64_t activeRun_ = 0;

    Bytes _fullImageSha256;
    std::optional<Bytes> _currentFirmwareHash;
    float _lastReportedProgress = 0;

    // Exchange state.
    Bytes _partialResponseBuffer;
    bool _awaitingResponse = false;
    bool _responseReady = false;
    std::optional<Bytes> _lastCompleteResponse;
    std::optional<std::uint8_t> inFlightSequence_;
    std::uint8_t nextSequence_ = 0;
    double _currentCommandWaitSeconds = 0;
    int _dfuCommandTimeouts = 0;

    // Link hooks.
    bool _registeredBleCallbacks = false;
    engine::Ref<Kyt::ConnectionManager> hookedLink_;
    engine::ListenerId notificationListener_ = 0;
    engine::ListenerId connectedListener_ = 0;
    engine::ListenerId disconnectedListener_ = 0;
};

}  // namespace virel::firmware
