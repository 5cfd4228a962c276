#pragma once
// A video player, headless and deterministic: a synthetic clip source, no decoding. It plays a
// VideoClip, or a file URL naming a descriptor (recognised by its content, whatever the file's
// extension); any other file cannot be decoded, any other URL is refused without being fetched.
//
// On the engine clock:
//   Prepare()       opens the source prepareFrames frames later (never when below 0):
//                   prepareCompleted, or errorReceived
//                   ("File not found: '<file>'" / "Cannot decode '<file>': this build plays only
//                   synthetic clips.")
//   Play()          prepares first when needed; the first frame comes on the next frame after it is
//                   prepared, then frames follow unscaled time at the clip's frame rate
//                   A prepared player keeps its position and reports prepared at once.
//   Pause(), Stop() Stop releases the clip: not prepared, frame -1, time 0
//   SetTime(t)      a prepared player jumps to t (clamped to the clip) and shows that frame
//   StepForward()   a prepared player that is not playing shows its next frame
// Each new frame (the poster picture as it stands, else a test card with a strip at the frame's
// position) is painted into the target texture, then frameReady is raised while
// sendFrameReadyEvents is on. The end of the clip raises loopPointReached, then the player loops or
// stops on its last frame. With skipOnDrop a late frame jumps to the frame of the time; without,
// frames come one per engine frame.
// Audio track 0, routed to an AudioSource and enabled, sounds there (as a one-shot of the clip's
// length named "<clip>#0") whenever playback starts from the beginning of the clip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/media/VideoClip.h"
#include "platform/engine/Values.h"

namespace virel::ui {
class Texture2D;
}
namespace virel::audio {
class AudioSource;
}

namespace virel::media {

enum class VideoSource { VideoClip, Url };
enum class VideoAudioOutputMode { None, AudioSource };

class VideoPlayer : public engine::Component {
    VIREL_COMPONENT("VideoPlayer")
    VIREL_CLONEABLE(VideoPlayer)
public:
    VideoPlayer() = default;

    // Settings; changing the source (clip, url or source) takes effect at the next Prepare or Play.
    VideoSource source = VideoSource::VideoClip;
    std::shared_ptr<const VideoClip> clip;
    std::string url;
    bool playOnAwake = true;
    bool isLooping = false;
    bool skipOnDrop = true;
    int prepareFrames = 2;
    bool sendFrameReadyEvents = false;
    std::shared_ptr<ui::Texture2D> targetTexture;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::AudioSource;
    int controlledAudioTrackCount = 1;
    void EnableAudioTrack(int track, bool enabled);
    bool IsAudioTrackEnabled(int track) const;
    void SetTargetAudioSource(int track, audio::AudioSource* target);
    audio::AudioSource* GetTargetAudioSource(int track) const;

    void Prepare();
    void Play();
    void Pause();
    void Stop();
    void StepForward();
    void SetTime(double seconds);

    bool isPrepared() const { return prepared_ != nullptr; }
    bool isPlaying() const { return playing_; }
    // The frame shown; -1 before the first.
    long frame() const { return frame_; }
    double time() const { return time_; }
    // Of the prepared clip; 0 before.
    long frameCount() const;
    double length() const;
    double frameRate() const;
    int width() const;
    int height() const;
    // Audio tracks of the prepared clip (a URL's clip is known only once prepared).
    int audioTrackCount() const;

    engine::Callback<VideoPlayer, VideoPlayer&> prepareCompleted;
    engine::Callback<VideoPlayer, VideoPlayer&, long> frameReady;
    engine::Callback<VideoPlayer, VideoPlayer&, const std::string&> errorReceived;
    engine::Callback<VideoPlayer, VideoPlayer&> loopPointReached;

    // Tests: the next Prepare of any player fails with an error; frames are never delivered (the
    // frame stays -1, no frame ready, nothing painted). Cleared between tests.
    static void FailNextPrepare(std::string message = "Prepare failed (test hook).");
    static void SetNeverDeliverFrames(bool never);

protected:
    VideoPlayer(const VideoPlayer& other);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The clip the source names, or the error that stops it.
    std::shared_ptr<const VideoClip> OpenSource(std::string& error) const;
    void CompletePrepare();
    void ShowFrame(long index);
    void PaintFrame(ui::Texture2D& texture);
    void StartTrackAudio();

    std::shared_ptr<const VideoClip> prepared_;
    uint64_t prepareDueFrame_ = 0;  // 0: not preparing
    bool neverPrepares_ = false;    // asked to prepare with prepareFrames below 0
    uint64_t playStartFrame_ = 0;   // frames come from the frame after it
    bool playWhenPrepared_ = false;
    bool playing_ = false;
    long frame_ = -1;
    double time_ = 0;
    std::vector<bool> enabledTracks_{true};
    std::vector<engine::Ref<audio::AudioSource>> audioTargets_;
    std::string baseKey_;  // poster and size the painted base is for
    std::vector<engine::Color32> base_;
    bool baseIsTestCard_ = false;  // no poster: the frame's strip marks the place in the clip
};

}  // namespace virel::media
