#pragma once
// Audio clips, headless: nothing is decoded, a clip is a name and a length in seconds.
//
// A built-in clip is the asset "audio/<name>" (a JSON descriptor {"length": seconds}); code may
// also make clips of its own (AudioClip::Create). Clips are shared, immutable values.
#include <memory>
#include <string>
#include <string_view>

namespace virel::audio {

class AudioClip {
public:
    // Null for a blank name, a missing asset or a descriptor without a length of 0 or more.
    static std::shared_ptr<const AudioClip> Load(std::string_view name);
    // A negative length counts as 0.
    static std::shared_ptr<const AudioClip> Create(std::string name, double lengthSeconds);

    const std::string& name() const { return name_; }
    double length() const { return length_; }

    AudioClip(std::string name, double length);

private:
    std::string name_;
    double length_ = 0;
};

}  // namespace virel::audio
