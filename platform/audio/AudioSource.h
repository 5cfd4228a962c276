#pragma once
// A sound source on a scene object, headless: nothing is heard, each source records what would
// sound (every start of its clip and every one-shot) and follows its playback position on the
// game clock (scaled Time::Now, so a time scale of 0 holds it).
//
//   clip, loop, mute, playOnAwake      plain settings
//   SetVolume / SetSpatialBlend        clamped to 0..1
//   Play()                             from where Pause or SetTime left it (the start after Stop or
//                                      the clip's end; a playing source starts over); refused while
//                                      the source is not active and enabled or has no clip
//   Pause(), Stop()                    Stop also puts the position back to 0
//   IsPlaying(), Time(), SetTime()     a clip that is not looping ends at its length (the source
//                                      then stops); a looping one wraps around
//   PlayOneShot(clip, volumeScale)     sounds a clip once over whatever plays; leaves the clip,
//                                      the position and IsPlaying alone
//   Sounds(), ClearSounds()            the record
//
// Enabling plays the clip when playOnAwake is set; disabling stops.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Object.h"

namespace virel::audio {

// One start of a sound, as it would be heard.
struct AudioSound {
    std::string clip;
    float volume = 1;  // the source's volume, times the one-shot's scale
    float spatialBlend = 0;
    bool muted = false;
    bool loop = false;
    bool oneShot = false;
    double startedAt = 0;  // game time
    double from = 0;       // position in the clip, seconds
};

class AudioSource : public engine::Component {
    VIREL_COMPONENT("AudioSource")
    VIREL_CLONEABLE(AudioSource)
public:
    AudioSource() = default;

    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // 0 is flat (2D), 1 fully placed in the scene (3D).
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);

    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip.
    double Time() const;
    // Clamped to 0..the clip's length; a playing source goes on from there.
    void SetTime(double seconds);

    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1);

    const std::vector<AudioSound>& Sounds() const { return sounds_; }
    void ClearSounds() { sounds_.clear(); }

protected:
    AudioSource(const AudioSource& other);
    void OnEnable() override;
    void OnDisable() override;

private:
    // Advances the lazily followed position; a finished non-looping clip stops here.
    void Settle() const;
    void Record(const AudioClip& sounded, float volume, bool oneShot, double from);

    float volume_ = 1;
    float spatialBlend_ = 0;
    mutable bool playing_ = false;
    bool paused_ = false;
    mutable double position_ = 0;   // position at positionAt_
    mutable double positionAt_ = 0; // game time the position was taken
    std::vector<AudioSound> sounds_;
};

}  // namespace virel::audio
