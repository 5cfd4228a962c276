#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/engine/Assets.h"
#include "platform/engine/Text.h"

namespace virel::audio {
namespace {

std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

AudioClip::AudioClip(std::string name, double length) : name_(std::move(name)), length_(std::max(0.0, length)) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, double lengthSeconds) {
    return std::make_shared<const AudioClip>(std::move(name), lengthSeconds);
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                                   int frequency) {
    if (channels < 1 || frequency < 1) return nullptr;
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    const double frames = static_cast<double>(samples.size() / static_cast<std::size_t>(channels));
    auto clip = std::make_shared<AudioClip>(std::move(name), frames / frequency);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->data_ = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string name, const std::vector<unsigned char>& bytes) {
    const std::size_t n = bytes.size();
    if (n < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= n;) {
        const std::uint32_t size = U32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        if (size > n - body) return nullptr;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            format = U16(bytes.data() + body);
            channels = U16(bytes.data() + body + 2);
            rate = static_cast<int>(U32(bytes.data() + body + 4));
            bits = U16(bytes.data() + body + 14);
            if (format == 0xFFFE && size >= 26) format = U16(bytes.data() + body + 24);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = size;
        }
        at = body + size + (size & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!data || channels < 1 || rate < 1 || !(pcm || flt)) return nullptr;
    const std::size_t width = static_cast<std::size_t>(bits / 8);
    std::vector<float> samples(dataSize / width);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const unsigned char* p = data + i * width;
        float v = 0;
        if (flt) {
            std::uint32_t raw = U32(p);
            std::memcpy(&v, &raw, 4);
        } else if (bits == 8) {
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<std::int16_t>(U16(p)) / 32768.0f;
        } else if (bits == 24) {
            const std::int32_t raw = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (std::uint32_t(p[2]) << 24)) >> 8;
            v = static_cast<float>(raw) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
        }
        samples[i] = v;
    }
    return Create(std::move(name), std::move(samples), channels, rate);
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view name) {
    const std::string trimmed = engine::text::Trim(name);
    if (trimmed.empty()) return nullptr;
    if (auto wav = engine::Assets::LoadBytes("audio/" + trimmed + ".wav")) return FromWav(trimmed, *wav);
    const auto json = engine::Assets::LoadJson("audio/" + trimmed);
    if (!json || !json->is_object()) return nullptr;
    const auto length = json->find("length");
    if (length == json->end() || !length->is_number() || length->get<double>() < 0) return nullptr;
    return Create(trimmed, length->get<double>());
}

}  // namespace virel::audio
