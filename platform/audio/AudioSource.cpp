/*
 * Playback is computed on demand rather than ticked: position_ holds the place in the clip at game
 * time positionAt_, and Settle moves both up to now. Methods that read or change the position
 * therefore settle first, while Stop simply discards it. Starts that are accepted are added to a
 * list of sounds with the settings of that moment.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace virel::audio {

using engine::Debug;

// A copy keeps the settings; playback and the record start afresh.
AudioSource::AudioSource(const AudioSource& other)
    : engine::Component(other),
      clip(other.clip),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      volume_(other.volume_),
      spatialBlend_(other.spatialBlend_) {}

// NaN is caught first because std::clamp would let it through.
void AudioSource::SetVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = std::isnan(blend) ? 0.0f : std::clamp(blend, 0.0f, 1.0f);
}

void AudioSource::Settle() const {
    if (!playing_) return;
    const double now = engine::Time::Now();
    // With a 10 s clip at position 4 taken at time 100, time 107 gives 11: a looping source goes
    // on at 1, any other stops and returns to 0.
    double position = position_ + (now - positionAt_);
    const double length = clip ? clip->length() : 0;
    if (loop && length > 0) {
        position = std::fmod(position, length);
    } else if (position >= length) {
        playing_ = false;
        position = 0;
    }
    position_ = position;
    positionAt_ = now;
}

void AudioSource::Record(const AudioClip& sounded, float volume, bool oneShot, double from) {
    sounds_.push_back({sounded.name(), volume, spatialBlend_, mute, oneShot ? false : loop, oneShot,
                       engine::Time::Now(), from});
}

void AudioSource::Play() {
    if (!clip) {
        Debug::LogWarning("[AudioSource] Play called without a clip on '" + gameObject().name() + "'.");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("[AudioSource] Cannot play a disabled audio source on '" + gameObject().name() + "'.");
        return;
    }
    // Settling first makes a clip that has ended by itself count as stopped at 0, not as still
    // playing.
    Settle();
    if (!paused_) position_ = playing_ ? 0 : position_;
    paused_ = false;
    playing_ = true;
    // Settle leaves this time alone while nothing plays, so it is stale when a stopped or paused
    // source starts.
    positionAt_ = engine::Time::Now();
    Record(*clip, volume_, false, position_);
    // A clip of length 0 stops right here, though its start is already recorded.
    Settle();
}

void AudioSource::Pause() {
    // Fixes the position reached so far before playing_ goes false; a clip that has already ended
    // is not marked paused.
    Settle();
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

bool AudioSource::IsPlaying() const {
    Settle();
    return playing_;
}

double AudioSource::Time() const {
    Settle();
    return position_;
}

void AudioSource::SetTime(double seconds) {
    Settle();
    const double length = clip ? clip->length() : 0;
    position_ = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, length);
    positionAt_ = engine::Time::Now();
    // Seeking a playing source to the clip's very end stops it, or wraps it to 0 when looping.
    Settle();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Debug::LogWarning("[AudioSource] PlayOneShot called without a clip on '" + gameObject().name() + "'.");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("[AudioSource] Cannot play a disabled audio source on '" + gameObject().name() + "'.");
        return;
    }
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
    // The scale may exceed 1 but the product may not: volume 0.5 with scale 3 records 1.
    Record(*oneShot, std::clamp(volume_ * scale, 0.0f, 1.0f), true, 0);
}

void AudioSource::OnEnable() {
    // The clip test keeps a source without a clip from logging Play's warning whenever it is
    // enabled.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace virel::audio
