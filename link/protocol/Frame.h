#pragma once
// The one frame handle of the device link. A frame is immutable and shared: the request queue's
// maps, its events and the liveness probe recognise a frame by identity, never by its bytes, so two
// frames with equal bytes built separately stay two frames.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Kyt {

using Bytes = std::vector<std::uint8_t>;

class Frame {
public:
    enum class Kind : std::uint8_t {
        Framed,  // header and payload, or a local end-of-batch marker
        Raw,     // a firmware-transfer chunk, written exactly as given
    };

    // Absent: no bytes at all.
    Frame() = default;
    explicit Frame(Bytes bytes, Kind kind = Kind::Framed)
        : data_(std::make_shared<const Data>(Data{std::move(bytes), kind})) {}
    static Frame Raw(Bytes bytes) { return Frame(std::move(bytes), Kind::Raw); }

    explicit operator bool() const { return data_ != nullptr; }
    Kind kind() const { return data_ ? data_->kind : Kind::Framed; }
    bool IsRaw() const { return kind() == Kind::Raw; }

    const Bytes& bytes() const { return data_ ? data_->bytes : Empty(); }
    std::span<const std::uint8_t> span() const { return bytes(); }
    std::size_t size() const { return bytes().size(); }
    bool empty() const { return bytes().empty(); }
    std::uint8_t operator[](std::size_t index) const { return bytes()[index]; }

    // Identity: the same frame object, not equal bytes.
    friend bool operator==(const Frame& a, const Frame& b) { return a.data_ == b.data_; }
    const void* Identity() const { return data_.get(); }

private:
    struct Data {
        Bytes bytes;
        Kind kind;
    };
    static const Bytes& Empty() {
        static const Bytes empty;
        return empty;
    }
    std::shared_ptr<const Data> data_;
};

}  // namespace Kyt

template <>
struct std::hash<Kyt::Frame> {
    std::size_t operator()(const Kyt::Frame& frame) const noexcept {
        return std::hash<const void*>{}(frame.Identity());
    }
};
