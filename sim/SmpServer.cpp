/*
 * Answers SMP request frames for a device with two image slots. Handle checks the frame, decodes
 * its CBOR body and picks a handler, whose encoded result it wraps in a reply header. Upload
 * chunks gather in upload_, and the chunk that completes the file turns it into slot1_ if its
 * header is valid; a test request then marks that image pending, and Reboot swaps it with slot0_.
 * The order upload, test, reboot matters: a reboot drops an unfinished upload and leaves an image
 * that is not pending in slot 1. No lock guards this state, so calls must not overlap.
 */
#include "sim/SmpServer.h"

#include <algorithm>

#include "platform/cbor/Cbor.h"
#include "platform/crypto/Sha256.h"

namespace virel::sim {
namespace {

constexpr size_t kHeader = 8;
constexpr int kGroupOs = 0;
constexpr int kGroupImage = 1;
constexpr uint32_t kImageMagic = 0x96F3B83D;

// Builds the number from its last byte down: the bytes 07 69 give 0x69 first, then 0x6907. The
// caller must have checked that at + bytes lies within b, and bytes may be at most 4, or the high
// bytes are shifted out.
uint32_t Le(const Bytes& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

Bytes Digest(std::span<const uint8_t> bytes) {
    const auto d = crypto::Sha256(bytes);
    return Bytes(d.begin(), d.end());
}

// Only serves to name the request in the outcome. A confirm that is absent, false or not a boolean
// counts as a test here; HandleImageState checks the types itself.
bool IsConfirm(const cbor::Value& body) {
    return body.contains("confirm") && body["confirm"].is_boolean() && body["confirm"].get<bool>();
}

// What the boot loader checks before it boots an image: the TLV area after the hashed part starts
// with its magic and holds a SHA-256 entry equal to the hash of the hashed part.
bool HashTlvMatches(const Bytes& file, size_t hashed, const Bytes& hash) {
    constexpr uint32_t kTlvInfoMagic = 0x6907, kSha256Tlv = 0x10;
    if (hashed + 4 > file.size() || Le(file, hashed, 2) != kTlvInfoMagic) return false;
    // The length counts the 4-byte info header too. With hashed = 1000 and a length of 40, the
    // entries fill 1004 to 1039, just enough for one SHA-256 entry of 4 + 32 bytes.
    const size_t end = hashed + Le(file, hashed + 2, 2);
    if (end > file.size()) return false;
    // Each entry is a 2-byte type, a 2-byte length and the value. The step is at least 4, so the
    // loop ends even on entries of length zero.
    for (size_t at = hashed + 4; at + 4 <= end;) {
        const uint32_t type = Le(file, at, 2), length = Le(file, at + 2, 2);
        if (at + 4 + length > end) return false;
        // The first SHA-256 entry decides, whatever follows it. Comparing the length first keeps
        // std::equal inside the entry.
        if (type == kSha256Tlv)
            return length == hash.size() && std::equal(hash.begin(), hash.end(), file.begin() + static_cast<long>(at + 4));
        at += 4 + length;
    }
    return false;
}

}  // namespace

struct SmpServer::Request {
    int op = 0;
    int group = 0;
    int command = 0;
    uint8_t seq = 0;
    cbor::Value body;
    bool decoded = false;
};

SmpServer::SmpServer(const DeviceDescription& description)
    : options_(description.smp), refuseUploads_(description.smp.refuseUploads) {
    slot0_.version = description.firmware;
    // Until an image is installed the running one is known only by its version.
    const std::string standIn = "virel-firmware-" + description.firmware;
    // The running image needs a hash so that it can be listed and matched by a confirm. It depends
    // on the version alone, so the same description gives the same hash every time.
    slot0_.hash = Digest(std::span(reinterpret_cast<const uint8_t*>(standIn.data()), standIn.size()));
    slot0_.confirmed = true;
    slot0_.active = true;
}

SmpServer::Outcome SmpServer::Handle(const Bytes& bytes) {
    Outcome outcome;
    // The length field, high byte first, must equal the bytes after the header: a 20-byte frame
    // has to say 12. The size is tested first so that the field can be read. A frame that fails
    // gets no reply, whereas a bad body is answered with kInvalid.
    if (bytes.size() < kHeader || ((bytes[2] << 8) | bytes[3]) != static_cast<int>(bytes.size() - kHeader))
        return outcome;
    Request request;
    // The low three bits are the operation, 0 for read and 2 for write; the upper five go back
    // unchanged in the reply.
    request.op = bytes[0] & 7;
    request.group = (bytes[4] << 8) | bytes[5];
    request.seq = bytes[6];
    request.command = bytes[7];
    try {
        request.body = cbor::Decode(std::span(bytes).subspan(kHeader));
        // Valid CBOR that is not a map counts as undecoded, because the handlers look up keys by
        // name.
        request.decoded = request.body.is_object();
    } catch (const cbor::CborDecodeError&) {
        request.decoded = false;
    }

    Bytes body;
    const bool write = request.op == 2;
    if (!request.decoded) {
        body = Error(request.group, kInvalid);
    } else if (request.group == kGroupImage && request.command == 0) {
        // Named before the handler runs, so the outcome tells what was asked even when the reply
        // is an error.
        outcome.request = !write ? "imageState" : IsConfirm(request.body) ? "imageConfirm" : "imageTest";
        body = HandleImageState(request);
    } else if (request.group == kGroupImage && request.command == 1 && write) {
        outcome.request = "upload";
        body = HandleUpload(request, outcome.storedBytes);
    } else if (request.group == kGroupImage && request.command == 5 && write) {
        outcome.request = "erase";
        body = HandleErase(request);
    } else if (request.group == kGroupOs && request.command == 5 && write) {
        outcome.request = "reset";
        body = cbor::Encode(cbor::Value::object());
        // Only sets the flag; the slots stay as they are until Reboot is called.
        outcome.reset = true;
    } else {
        body = Error(request.group, kNotSupported);
    }

    // A reply's operation is the request's plus one, so a read (0) is answered as 1 and a write
    // (2) as 3. Group, sequence number and command are copied back so that the client can pair the
    // reply with its request.
    Bytes reply{static_cast<uint8_t>((bytes[0] & 0xF8) | (request.op + 1)), 0, static_cast<uint8_t>(body.size() >> 8),
                static_cast<uint8_t>(body.size()), bytes[4], bytes[5], request.seq, bytes[7]};
    reply.insert(reply.end(), body.begin(), body.end());
    outcome.reply = std::move(reply);
    return outcome;
}

Bytes SmpServer::Error(int group, int rc) const {
    if (options_.errorForm == "errMap") return cbor::Encode(cbor::Value{{"err", {{"group", group}, {"rc", rc}}}});
    return cbor::Encode(cbor::Value{{"rc", rc}});
}

Bytes SmpServer::ImageList() const {
    cbor::Value images = cbor::Value::array();
    auto add = [&](int slot, const SmpImage& image) {
        cbor::Value entry = cbor::Value::object();
        entry["slot"] = slot;
        entry["version"] = image.version;
        Bytes hash = image.hash;
        // Flipping every bit of the first byte makes the listed hash differ for certain: 0x3A
        // becomes 0xC5. Only the copy changes, so a test request is still matched against the real
        // hash.
        if (slot == 1 && wrongSlot1Hash_ && !hash.empty()) hash[0] ^= 0xFF;
        entry["hash"] = cbor::ByteString(hash);
        // With frugalImageList set, false flags are left out, and a client has to read a missing
        // key as false.
        for (auto [key, value] : {std::pair{"bootable", image.bootable}, {"pending", image.pending},
                                  {"confirmed", image.confirmed}, {"active", image.active},
                                  {"permanent", image.permanent}})
            if (value || !options_.frugalImageList) entry[key] = value;
        images.push_back(std::move(entry));
    };
    add(0, slot0_);
    if (slot1_) add(1, *slot1_);
    return cbor::Encode(cbor::Value{{"images", std::move(images)}});
}

Bytes SmpServer::HandleImageState(const Request& request) {
    if (request.op == 0) return ImageList();
    const auto* hashValue = request.body.contains("hash") ? &request.body["hash"] : nullptr;
    const auto* confirmValue = request.body.contains("confirm") ? &request.body["confirm"] : nullptr;
    if ((hashValue && !hashValue->is_binary()) || (confirmValue && !confirmValue->is_boolean()))
        return Error(request.group, kInvalid);
    const bool confirm = confirmValue && confirmValue->get<bool>();
    // From here an absent hash and an empty one are the same: fine for a confirm, invalid for a
    // test.
    const Bytes hash = hashValue ? Bytes(hashValue->get_binary().begin(), hashValue->get_binary().end()) : Bytes{};
    if (confirm) {
        // Confirms the running image.
        if (!hash.empty() && hash != slot0_.hash) return Error(request.group, kNoEntry);
        slot0_.confirmed = true;
        return ImageList();
    }
    if (hash.empty()) return Error(request.group, kInvalid);
    if (!slot1_ || hash != slot1_->hash) return Error(request.group, kNoEntry);
    // Takes effect in Reboot, which does the swap; until then the image stays in slot 1.
    slot1_->pending = true;
    return ImageList();
}

Bytes SmpServer::HandleUpload(const Request& request, size_t& stored) {
    // Comes before any look at the body, so a malformed upload gets the set rc as well.
    if (refuseUploads_ != 0) return Error(request.group, refuseUploads_);
    const cbor::Value& body = request.body;
    if (!body.contains("data") || !body["data"].is_binary() || !body.contains("off") ||
        !body["off"].is_number_unsigned())
        return Error(request.group, kInvalid);
    const auto& data = body["data"].get_binary();
    const uint64_t off = body["off"].get<uint64_t>();
    if (off == 0 && body.contains("len")) {
        if (!body["len"].is_number_unsigned()) return Error(request.group, kInvalid);
        const uint64_t length = body["len"].get<uint64_t>();
        // The slot size is checked only here. Later chunks are held to the length accepted now,
        // which keeps the data within the slot.
        if (length == 0 || length > options_.slotSize) return Error(request.group, kInvalid);
        Bytes sha;
        if (body.contains("sha") && body["sha"].is_binary())
            sha.assign(body["sha"].get_binary().begin(), body["sha"].get_binary().end());
        // The data in this request is not stored; the reply tells the client where to go on. With
        // 300 of 1000 bytes stored, the same first chunk is answered with off 300.
        if (upload_ && upload_->length == length && upload_->sha == sha) {
            // The same image again: go on where it stopped.
            return cbor::Encode(cbor::Value{{"rc", 0}, {"off", upload_->data.size()}});
        }
        upload_ = Upload{length, std::move(sha), {}};
        // Slot 1 is emptied when an upload starts, not when it ends, so even a pending image is
        // gone from here on.
        slot1_.reset();
    }
    const uint64_t expected = upload_ ? upload_->data.size() : 0;
    // A chunk at the wrong place is no error: rc 0 with the wanted offset sends the client there.
    // With 512 bytes stored, off 1024 is answered with 512; with no upload under way the answer is
    // 0.
    if (!upload_ || off != expected) return cbor::Encode(cbor::Value{{"rc", 0}, {"off", expected}});
    // A chunk that runs past the end is refused whole, and the upload stays where it was.
    if (expected + data.size() > upload_->length) return Error(request.group, kInvalid);
    upload_->data.insert(upload_->data.end(), data.begin(), data.end());
    stored = data.size();
    // Read before FinishUpload, which clears upload_, because the last reply still needs the
    // offset.
    const uint64_t reached = upload_->data.size();
    if (reached == upload_->length) FinishUpload();
    return cbor::Encode(cbor::Value{{"rc", 0}, {"off", reached}});
}

// A complete file with a valid MCUboot header becomes slot 1; any other leaves slot 1 empty.
void SmpServer::FinishUpload() {
    Bytes file = std::move(upload_->data);
    upload_.reset();
    if (file.size() < 32 || Le(file, 0, 4) != kImageMagic) return;
    // The sizes are widened to 64 bits so that their sum cannot wrap. In 32 bits, a body of
    // 0xFFFFFFFF plus a header of 32 would come out as 31 and pass the size test.
    const uint64_t header = Le(file, 8, 2), protectedTlv = Le(file, 10, 2), body = Le(file, 12, 4);
    const uint64_t hashed = header + body + protectedTlv;
    if (header < 32 || body == 0 || hashed > file.size()) return;
    SmpImage image;
    // Major and minor take one byte each, the revision two: 01 04 2C 01 gives "1.4.300".
    image.version = std::to_string(file[20]) + "." + std::to_string(file[21]) + "." + std::to_string(Le(file, 22, 2));
    image.hash = Digest(std::span(file).first(hashed));
    // A mismatch does not keep the image from being listed or marked pending; it counts only in
    // Reboot.
    image.hashTlvMatches = HashTlvMatches(file, hashed, image.hash);
    image.bytes = std::move(file);
    slot1_ = std::move(image);
}

Bytes SmpServer::HandleErase(const Request& request) {
    int slot = 1;
    if (request.body.contains("slot")) {
        if (!request.body["slot"].is_number_unsigned()) return Error(request.group, kInvalid);
        slot = request.body["slot"].get<int>();
    }
    if (slot != 1) return Error(request.group, kInvalid);
    slot1_.reset();
    upload_.reset();
    return cbor::Encode(cbor::Value::object());
}

std::string SmpServer::Reboot() {
    upload_.reset();
    if (slot1_ && slot1_->pending && !slot1_->hashTlvMatches) slot1_.reset();
    if (slot1_ && slot1_->pending) {
        SmpImage running = std::move(*slot1_);
        running.pending = false;
        running.confirmed = true;
        running.active = true;
        SmpImage old = std::move(slot0_);
        old.active = false;
        old.confirmed = false;
        // The old image keeps its hash and bytes, so testing it and rebooting again swaps the two
        // back.
        slot0_ = std::move(running);
        slot1_ = std::move(old);
    }
    return slot0_.version;
}

}  // namespace virel::sim
