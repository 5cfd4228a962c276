/*
 * Drives two audio sources: one holds the looping clip of the current room, the other fires travel
 * and sniff sounds over it. EnsureAudioSources has to run first, since the play methods return
 * quietly while their source is missing. The settings are read at the moment of each call, so
 * switching room audio off takes effect at the next PlayRoomLoop.
 */
#include "minigames/trail/TrailAudio.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "minigames/trail/TarrowRecords.h"

namespace virel::minigames::trail {
namespace {

// std::clamp would hand NaN back, as both its comparisons are false, so NaN becomes 0 (silence)
// first.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void TrailAudio::EnsureAudioSources(engine::GameObject& owner) {
    if (!roomAudioSource) roomAudioSource = owner.AddComponent<audio::AudioSource>();
    if (!sfxAudioSource) sfxAudioSource = owner.AddComponent<audio::AudioSource>();
    roomAudioSource->playOnAwake = false;
    roomAudioSource->loop = true;
    sfxAudioSource->playOnAwake = false;
    sfxAudioSource->loop = false;
}

void TrailAudio::PlayRoomLoop(const TarrowRoomData* room) {
    audio::AudioSource* source = roomAudioSource.Get();
    if (!source) return;
    // A null clip covers room audio switched off, no room, and a room without a loop. Past the
    // next check, room is therefore known to be non-null.
    const auto clip = settings.playRoomAudio && room ? room->roomAudioLoop : nullptr;
    if (!clip) {
        StopRoomLoop();
        return;
    }
    source->loop = true;
    // Set before the same-clip test, so two rooms that share a clip can differ in volume without
    // restarting it.
    source->SetVolume(Clamp01(room->roomAudioVolume));
    if (source->clip == clip && source->IsPlaying()) return;
    source->clip = clip;
    source->Play();
}

void TrailAudio::StopRoomLoop() {
    if (audio::AudioSource* source = roomAudioSource.Get()) {
        source->Stop();
        source->clip = nullptr;
    }
}

void TrailAudio::PlayTravelSound() {
    if (!settings.playTravelSoundEffect || !travelSoundEffect || !sfxAudioSource) return;
    sfxAudioSource->PlayOneShot(travelSoundEffect, Clamp01(settings.travelSoundEffectVolume));
}

void TrailAudio::PlaySniffSound() {
    if (!settings.playSniffSoundEffect || !sfxAudioSource) return;
    sfxAudioSource->PlayOneShot(sniffSoundEffect ? sniffSoundEffect : GetGeneratedSniffPlaceholderClip(),
                                Clamp01(settings.sniffSoundEffectVolume));
}

const std::shared_ptr<const audio::AudioClip>& TrailAudio::GetGeneratedSniffPlaceholderClip() {
    if (generatedSniffPlaceholderClip_) return generatedSniffPlaceholderClip_;
    // 15435 samples are 0.35 s * 44100, the same 0.35 that the envelope divides by; change them
    // together.
    constexpr int kRate = 44100, kSamples = 15435;
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    std::vector<float> samples(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Fades linearly to silence: at t = 0.175 the factor is 0.5. The two sines peak at 0.26
        // together at most.
        const float envelope = std::clamp(1.0f - t / 0.35f, 0.0f, 1.0f);
        samples[static_cast<std::size_t>(i)] =
            envelope * (0.22f * std::sin(kTwoPi * 95 * t) + 0.04f * std::sin(kTwoPi * 310 * t));
    }
    generatedSniffPlaceholderClip_ = audio::AudioClip::Create("Tarrow Sniff Placeholder", std::move(samples), 1, kRate);
    return generatedSniffPlaceholderClip_;
}

}  // namespace virel::minigames::trail
