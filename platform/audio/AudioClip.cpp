/*
 * Builds shared clips from a name and a length, given directly or read from a JSON descriptor that
 * Load checks first.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>

#include "platform/engine/Assets.h"
#include "platform/engine/Text.h"

namespace virel::audio {

// With 0.0 as the first argument, max also turns a NaN length into 0.
AudioClip::AudioClip(std::string name, double length) : name_(std::move(name)), length_(std::max(0.0, length)) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, double lengthSeconds) {
    return std::make_shared<const AudioClip>(std::move(name), lengthSeconds);
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view name) {
    const std::string trimmed = engine::text::Trim(name);
    if (trimmed.empty()) return nullptr;
    const auto json = engine::Assets::LoadJson("audio/" + trimmed);
    if (!json || !json->is_object()) return nullptr;
    const auto length = json->find("length");
    // A length of 0 passes; a negative one gives null here instead of Create's 0.
    if (length == json->end() || !length->is_number() || length->get<double>() < 0) return nullptr;
    return Create(trimmed, length->get<double>());
}

}  // namespace virel::audio
