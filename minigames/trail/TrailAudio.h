#pragma once
// The trail game's sounds: a loop per room on one player, one-shot travel and sniff sounds on
// another, and the sniff placeholder made from generated samples when no sniff clip is authored.
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"

namespace virel::minigames::trail {

struct TarrowRoomData;

class TrailAudio {
public:
    struct Settings {
        bool playRoomAudio = true;
        bool playSniffSoundEffect = true;
        bool playTravelSoundEffect = true;
        float sniffSoundEffectVolume = 0.65f;
        float travelSoundEffectVolume = 0.55f;
    };

    Settings settings;
    engine::Ref<audio::AudioSource> roomAudioSource;
    engine::Ref<audio::AudioSource> sfxAudioSource;
    std::shared_ptr<const audio::AudioClip> sniffSoundEffect;
    std::shared_ptr<const audio::AudioClip> travelSoundEffect;

    // Adds a missing player to the object: the room player loops, neither plays on wake.
    void EnsureAudioSources(engine::GameObject& owner);
    // The loop of the room (none: silence); the same clip already playing goes on.
    void PlayRoomLoop(const TarrowRoomData* room);
    void StopRoomLoop();
    void PlayTravelSound();
    void PlaySniffSound();
    // "Tarrow Sniff Placeholder": 0.35 s at 44,100 Hz, built on first use.
    const std::shared_ptr<const audio::AudioClip>& GetGeneratedSniffPlaceholderClip();

private:
    std::shared_ptr<const audio::AudioClip> generatedSniffPlaceholderClip_;
};

}  // namespace virel::minigames::trail
