/*
 * Turns a JSON descriptor into an immutable, shared VideoClip. Load fetches the text of a named
 * asset and passes it to FromDescriptor, which checks each field before constructing the clip and
 * answers null at the first failure. The constructor itself checks nothing, so the ranges hold for
 * clips made through FromDescriptor.
 */
#include "platform/media/VideoClip.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Assets.h"
#include "platform/engine/BoundedJson.h"
#include "platform/engine/Text.h"

namespace virel::media {

namespace {
// Sizes and counts a descriptor may give: enough for any real clip, small enough that a frame's
// pixels and a length in frames stay far from overflowing.
constexpr int kMaxSide = 8192;
constexpr long kMaxFrames = 100'000'000;

// Both bounds are inclusive. A missing key, a string or a number written as 30.0 gives nullopt,
// just like a value out of range.
std::optional<long> WholeNumber(const nlohmann::json& json, const char* key, long low, long high) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return std::nullopt;
    const auto value = it->get<long long>();
    if (value < low || value > high) return std::nullopt;
    return static_cast<long>(value);
}
}  // namespace

VideoClip::VideoClip(std::string name, int width, int height, double frameRate, long frameCount,
                     int audioTrackCount, std::string poster)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      frameRate_(frameRate),
      frameCount_(frameCount),
      audioTrackCount_(audioTrackCount),
      poster_(std::move(poster)) {}

std::shared_ptr<const VideoClip> VideoClip::FromDescriptor(std::string_view text, std::string name) {
    // Without exceptions, malformed text comes back as a discarded value, which the next line
    // tests.
    const auto json = engine::ParseBoundedJson(text, /*allowExceptions=*/false);
    if (json.is_discarded() || !json.is_object()) return nullptr;
    const auto width = WholeNumber(json, "width", 1, kMaxSide);
    const auto height = WholeNumber(json, "height", 1, kMaxSide);
    const auto frames = WholeNumber(json, "frameCount", 1, kMaxFrames);
    const auto tracks = WholeNumber(json, "audioTrackCount", 0, 64);
    const auto rate = json.find("frameRate");
    if (!width || !height || !frames || !tracks || rate == json.end() || !rate->is_number()) return nullptr;
    const double fps = rate->get<double>();
    // Written as a negation so that NaN fails too. A rate above zero also keeps length() from
    // dividing by zero: 300 frames at 30 give 10 seconds.
    if (!(fps > 0 && fps <= 1000)) return nullptr;
    std::string poster;
    if (const auto it = json.find("poster"); it != json.end()) {
        // A missing poster is fine and stays empty, but one of the wrong type rejects the whole
        // descriptor.
        if (!it->is_string()) return nullptr;
        poster = engine::text::Trim(it->get<std::string>());
    }
    return std::make_shared<const VideoClip>(std::move(name), static_cast<int>(*width), static_cast<int>(*height), fps,
                                             *frames, static_cast<int>(*tracks), std::move(poster));
}

std::shared_ptr<const VideoClip> VideoClip::Load(std::string_view name) {
    const std::string trimmed = engine::text::Trim(name);
    if (trimmed.empty()) return nullptr;
    const auto text = engine::Assets::LoadText("video/" + trimmed);
    if (!text) return nullptr;
    return FromDescriptor(*text, trimmed);
}

}  // namespace virel::media
