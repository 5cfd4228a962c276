#pragma once
// Audio clips, headless: nothing is decoded, a clip is a name and a length in seconds.
//
// A built-in clip is the asset "audio/<name>": a PCM WAV file ("audio/<name>.wav", 8, 16, 24 or
// 32-bit integer or 32-bit float samples, read whole) or a JSON descriptor {"length": seconds}
// without samples. Code may also make clips of its own, with a length only or from float samples
// (AudioClip::Create). Clips are shared, immutable values; their samples are readable.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace virel::audio {

class AudioClip {
public:
    // Null for a blank name, a missing asset or a descriptor without a length of 0 or more.
    static std::shared_ptr<const AudioClip> Load(std::string_view name);
    // A negative length counts as 0.
    static std::shared_ptr<const AudioClip> Create(std::string name, double lengthSeconds);
    // Interleaved samples in -1..1; null for no channels or a sample rate below 1.
    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                                   int frequency);
    // A clip from the bytes of a PCM WAV file; null when they are not one.
    static std::shared_ptr<const AudioClip> FromWav(std::string name, const std::vector<unsigned char>& bytes);

    const std::string& name() const { return name_; }
    double length() const { return length_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (samples per channel); 0 for a clip without samples.
    int samples() const { return channels_ > 0 ? static_cast<int>(data_.size()) / channels_ : 0; }
    // Interleaved, channel by channel within a frame.
    const std::vector<float>& data() const { return data_; }

    AudioClip(std::string name, double length);

private:
    std::string name_;
    double length_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    std::vector<float> data_;
};

}  // namespace virel::audio
