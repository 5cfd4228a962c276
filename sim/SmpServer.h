#pragma once
// The device's image manager as its SMP (Simple Management Protocol) server: its own reading of the
// requests written to the SMP characteristic, the two image slots, the upload into slot 1, test,
// confirm and erase, and the OS reset. Replies are SMP frames (8-byte header, CBOR map); the device
// splits them into notifications. docs/simulated-device.md lists what it answers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/DeviceDescription.h"
#include "sim/Gatt.h"

namespace virel::sim {

struct SmpImage {
    std::string version;  // "major.minor.revision"
    Bytes hash;
    bool bootable = true;
    bool pending = false;
    bool confirmed = false;
    bool active = false;
    bool permanent = false;
    Bytes bytes;  // the uploaded file; empty for the image the device came with
    bool hashTlvMatches = true;  // the file's SHA-256 TLV is the image's hash (not listed)
};

class SmpServer {
public:
    // MCUmgr result codes the server answers with.
    static constexpr int kInvalid = 3;
    static constexpr int kNoEntry = 5;
    static constexpr int kNotSupported = 8;

    explicit SmpServer(const DeviceDescription& description);

    struct Outcome {
        std::optional<Bytes> reply;  // none for a write that is not an SMP request
        bool reset = false;          // an OS reset was accepted
        size_t storedBytes = 0;      // image bytes this request added to the upload
        std::string_view request;    // one of kSmpRequestNames, empty for a request the server does not know
    };
    Outcome Handle(const Bytes& request);
    // The device starts again: a pending slot-1 image becomes the running one (confirmed by the
    // device itself) and the old one moves to slot 1; an unfinished upload is lost. Like a boot
    // loader, it refuses a pending image whose SHA-256 TLV does not match the image: slot 1 is
    // erased and the old image runs. The running version.
    std::string Reboot();

    const SmpImage& Slot0() const { return slot0_; }
    const std::optional<SmpImage>& Slot1() const { return slot1_; }

    // Faults: every upload request answered with this rc (0: off); slot 1 listed with a wrong hash.
    void RefuseUploads(int rc) { refuseUploads_ = rc; }
    void ReportWrongSlot1Hash(bool wrong) { wrongSlot1Hash_ = wrong; }

private:
    struct Upload {
        uint64_t length = 0;
        Bytes sha;
        Bytes data;
    };
    struct Request;

    Bytes HandleImageState(const Request& request);
    Bytes HandleUpload(const Request& request, size_t& stored);
    Bytes HandleErase(const Request& request);
    void FinishUpload();
    Bytes ImageList() const;
    Bytes Error(int group, int rc) const;

    const SmpDescription options_;
    SmpImage slot0_;
    std::optional<SmpImage> slot1_;
    std::optional<Upload> upload_;
    int refuseUploads_ = 0;
    bool wrongSlot1Hash_ = false;
};

}  // namespace virel::sim
