/*
 * Plays clips by counting engine time and painting a still picture or generated colour bars.
 * Prepare only notes the frame at which preparation is due; Update then calls CompletePrepare,
 * which opens the source and sets prepared_. While playing, later updates advance time_ and pass
 * the frame reached to ShowFrame, which paints it, starts the audio and raises the frame event. A
 * null prepared_ means nothing is open, and Stop returns to that state from any other. Event
 * handlers may call back into the player, so state is settled before an event is raised and tested
 * again after it.
 */
#include "platform/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Files.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "platform/media/FileUri.h"
#include "platform/ui/graphics/Sprite.h"

namespace virel::media {

namespace {

struct Hooks {
    bool failNextPrepare = false;
    std::string failMessage;
    bool neverDeliverFrames = false;
};

// A local static is built on first use, so it does not depend on the order in which other statics
// are initialized.
Hooks& TestHooks() {
    static Hooks hooks;
    return hooks;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { TestHooks() = {}; });

// Descriptors are small; a file much larger is a real video and is not read whole.
constexpr std::uintmax_t kMaxDescriptorBytes = 64 * 1024;

std::string CannotDecode(const std::string& what) {
    return "Cannot decode '" + what + "': this build plays only synthetic clips.";
}

// The test card: seven colour bars.
ui::Color32 BarColor(int x, int width) {
    static constexpr ui::Color32 kBars[] = {{191, 191, 191, 255}, {191, 191, 0, 255}, {0, 191, 191, 255},
                                            {0, 191, 0, 255},     {191, 0, 191, 255}, {191, 0, 0, 255},
                                            {0, 0, 191, 255}};
    // Integer arithmetic splits the width into sevenths: at width 700, x = 99 is in bar 0, x = 100
    // in bar 1 and x = 699 in bar 6.
    const int bar = std::clamp(x * 7 / std::max(1, width), 0, 6);
    return kBars[bar];
}

}  // namespace

// Applies to whichever player completes a prepare next, since the hooks are shared by all players.
void VideoPlayer::FailNextPrepare(std::string message) {
    TestHooks().failNextPrepare = true;
    TestHooks().failMessage = std::move(message);
}

void VideoPlayer::SetNeverDeliverFrames(bool never) { TestHooks().neverDeliverFrames = never; }

// A copy keeps the settings; what plays, the events and the audio targets start afresh.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : engine::Component(other),
      source(other.source),
      clip(other.clip),
      url(other.url),
      playOnAwake(other.playOnAwake),
      isLooping(other.isLooping),
      skipOnDrop(other.skipOnDrop),
      sendFrameReadyEvents(other.sendFrameReadyEvents),
      audioOutputMode(other.audioOutputMode),
      controlledAudioTrackCount(other.controlledAudioTrackCount),
      enabledTracks_(other.enabledTracks_) {}

void VideoPlayer::EnableAudioTrack(int track, bool enabled) {
    if (track < 0) return;
    // Tracks that were not set count as enabled, so the gap is filled with true: disabling track 2
    // on an empty list stores true, true, false.
    if (static_cast<size_t>(track) >= enabledTracks_.size()) enabledTracks_.resize(track + 1, true);
    enabledTracks_[track] = enabled;
}

bool VideoPlayer::IsAudioTrackEnabled(int track) const {
    if (track < 0) return false;
    return static_cast<size_t>(track) >= enabledTracks_.size() || enabledTracks_[track];
}

void VideoPlayer::SetTargetAudioSource(int track, audio::AudioSource* target) {
    if (track < 0) return;
    if (static_cast<size_t>(track) >= audioTargets_.size()) audioTargets_.resize(track + 1);
    audioTargets_[track] = engine::Ref<audio::AudioSource>(target);
}

audio::AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= audioTargets_.size()) return nullptr;
    return audioTargets_[track].Get();
}

long VideoPlayer::frameCount() const { return prepared_ ? prepared_->frameCount() : 0; }
double VideoPlayer::length() const { return prepared_ ? prepared_->length() : 0; }
double VideoPlayer::frameRate() const { return prepared_ ? prepared_->frameRate() : 0; }
int VideoPlayer::width() const { return prepared_ ? prepared_->width() : 0; }
int VideoPlayer::height() const { return prepared_ ? prepared_->height() : 0; }
int VideoPlayer::audioTrackCount() const {
    if (prepared_) return prepared_->audioTrackCount();
    // Before preparation the count is known only for a directly assigned clip; a URL has not been
    // opened yet.
    return source == VideoSource::VideoClip && clip ? clip->audioTrackCount() : 0;
}

void VideoPlayer::Prepare() {
    // Already prepared, so the event is raised at once, within this call.
    if (prepared_) {
        prepareCompleted.Raise(*this);
        return;
    }
    if (prepareDueFrame_ > 0 || neverPrepares_) return;
    if (source == VideoSource::VideoClip ? !clip : url.empty()) return;
    // A negative prepareFrames leaves the player preparing until Stop clears the flag.
    if (prepareFrames < 0) {
        neverPrepares_ = true;
        return;
    }
    // At least one frame ahead, so completion does not fall in the calling frame. Asked in frame
    // 10 with prepareFrames 3, it is due in frame 13. Zero is reserved for no prepare pending.
    prepareDueFrame_ = engine::Time::FrameCount() + static_cast<uint64_t>(std::max(1, prepareFrames));
}

void VideoPlayer::SetTime(double seconds) {
    if (!prepared_ || !std::isfinite(seconds)) return;
    time_ = std::clamp(seconds, 0.0, prepared_->length());
    const long count = prepared_->frameCount();
    // The small addition keeps a time that rounding left just below a frame boundary from falling
    // to the previous frame. Seeking to the end of 300 frames at 30 per second computes index 300,
    // which is clamped to 299.
    ShowFrame(std::clamp(static_cast<long>(std::floor(time_ * prepared_->frameRate() + 1e-6)), 0L, std::max(0L, count - 1)));
}

void VideoPlayer::Play() {
    if (!isActiveAndEnabled()) return;
    if (prepared_) {
        // Calling Play while already playing must not move the start frame, or Update would skip a
        // frame.
        if (!playing_) playStartFrame_ = engine::Time::FrameCount();
        playing_ = true;
        return;
    }
    Prepare();
    // Prepare does nothing without a source; the wish to play is kept only if a prepare is really
    // pending.
    if (prepareDueFrame_ > 0 || neverPrepares_) playWhenPrepared_ = true;
}

void VideoPlayer::Pause() {
    playing_ = false;
    // A pending prepare still completes, but playback no longer follows it.
    playWhenPrepared_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    playWhenPrepared_ = false;
    prepareDueFrame_ = 0;
    neverPrepares_ = false;
    prepared_.reset();
    frame_ = -1;
    time_ = 0;
}

// Works only while prepared and not playing. From the state before any frame, -1, it shows frame
// 0; on the last frame it shows that one again.
void VideoPlayer::StepForward() {
    if (!prepared_ || playing_) return;
    const long next = std::min(frame_ + 1, prepared_->frameCount() - 1);
    time_ = next / prepared_->frameRate();
    ShowFrame(next);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

// Stop also drops the prepared clip and the position, so playing after a new enable starts with a
// fresh prepare.
void VideoPlayer::OnDisable() { Stop(); }

std::shared_ptr<const VideoClip> VideoPlayer::OpenSource(std::string& error) const {
    if (source == VideoSource::VideoClip) return clip;
    const auto path = PathFromFileUri(url);
    if (!path) {
        error = CannotDecode(url);  // never fetched
        return nullptr;
    }
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be queried is reported as not
    // found.
    if (!std::filesystem::is_regular_file(*path, ec)) {
        error = "File not found: '" + *path + "'";
        return nullptr;
    }
    const auto size = std::filesystem::file_size(*path, ec);
    // size means something only when ec is clear, so ec is tested first. An oversized file is not
    // read and ends in the cannot-decode error.
    const auto text = !ec && size <= kMaxDescriptorBytes ? engine::ReadFile(*path) : std::nullopt;
    auto found = text ? VideoClip::FromDescriptor(*text, std::filesystem::path(*path).stem().string()) : nullptr;
    if (!found) error = CannotDecode(*path);
    return found;
}

void VideoPlayer::CompletePrepare() {
    // Cleared before any event, because Prepare ignores calls while a frame is due; an error
    // handler can thus ask for another prepare.
    prepareDueFrame_ = 0;
    std::string error;
    std::shared_ptr<const VideoClip> opened;
    if (TestHooks().failNextPrepare) {
        TestHooks().failNextPrepare = false;
        error = TestHooks().failMessage;
    } else {
        opened = OpenSource(error);
    }
    if (!opened) {
        playWhenPrepared_ = false;
        errorReceived.Raise(*this, error);
        return;
    }
    prepared_ = std::move(opened);
    frame_ = -1;
    time_ = 0;
    if (playWhenPrepared_) {
        playWhenPrepared_ = false;
        playing_ = true;
        playStartFrame_ = engine::Time::FrameCount();
    }
    // Raised last, so a handler finds the clip open and may seek, pause or stop.
    prepareCompleted.Raise(*this);
}

void VideoPlayer::Update() {
    if (prepareDueFrame_ > 0 && engine::Time::FrameCount() >= prepareDueFrame_) CompletePrepare();
    // Tested after CompletePrepare, whose handlers may have stopped the player. The first picture
    // comes in the frame after playback started.
    if (!playing_ || !prepared_ || engine::Time::FrameCount() <= playStartFrame_) return;
    // The first frame is shown at time 0 without adding the frame's delta. When the test hook
    // withholds frames, frame_ stays -1 and playback does not get past this point.
    if (frame_ < 0) {
        time_ = 0;
        ShowFrame(0);
        return;
    }
    const double fps = prepared_->frameRate();
    const long count = prepared_->frameCount();
    time_ += engine::Time::UnscaledDelta();
    long target = static_cast<long>(std::floor(time_ * fps + 1e-6));
    // Without skipping, playback falls behind real time instead of dropping frames. At 30 per
    // second, a 0.1 second update from frame 4 would reach frame 7; it shows 5 and sets time_ back
    // to 5/30.
    if (!skipOnDrop && target > frame_ + 1) {
        target = frame_ + 1;
        time_ = target / fps;
    }
    if (target < count) {
        if (target != frame_) ShowFrame(target);
        return;
    }
    // A long update can jump past the end; the last frame is still shown before the event.
    if (frame_ != count - 1) ShowFrame(count - 1);
    loopPointReached.Raise(*this);
    // The handler may have paused or stopped the player, in which case it must not loop.
    if (prepared_ != nullptr && playing_) {
        if (isLooping) {
            // Keeps the overshoot: a 10 second clip at 10.05 goes on at 0.05, which is frame 1 at
            // 30 per second. The remainder by count guards against rounding up to one past the
            // last frame.
            time_ = std::fmod(time_, prepared_->length());
            ShowFrame(static_cast<long>(std::floor(time_ * fps + 1e-6)) % count);
        } else {
            playing_ = false;
            time_ = prepared_->length();
        }
    }
}

void VideoPlayer::ShowFrame(long index) {
    if (TestHooks().neverDeliverFrames || !prepared_) return;
    // Set before painting, since PaintFrame places the strip by frame_.
    frame_ = index;
    if (targetTexture) PaintFrame(*targetTexture);
    // Frame 0 shown by a seek or step while paused starts no sound.
    if (playing_ && index == 0) StartTrackAudio();
    if (sendFrameReadyEvents) frameReady.Raise(*this, index);
}

void VideoPlayer::PaintFrame(ui::Texture2D& texture) {
    const int w = texture.width(), h = texture.height();
    if (w <= 0 || h <= 0) return;
    const std::string key = prepared_->poster() + "|" + std::to_string(w) + "x" + std::to_string(h);
    // The base picture is rebuilt only when the poster or the texture size changes; other frames
    // reuse it.
    if (key != baseKey_ || base_.size() != static_cast<size_t>(w) * h) {
        baseKey_ = key;
        base_.assign(static_cast<size_t>(w) * h, ui::Color32{0, 0, 0, 255});
        const auto poster = prepared_->poster().empty() ? nullptr : ui::Texture2D::Load(prepared_->poster());
        // A poster that fails to load falls back to the colour bars, just like an empty name.
        baseIsTestCard_ = !poster;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Adding half a pixel samples at pixel centres: in a texture 4 wide, x = 0 reads
                // the poster at 0.125. The poster is stretched to the texture's size.
                base_[static_cast<size_t>(y) * w + x] =
                    poster ? ui::Color32::FromColor(poster->GetPixelBilinear((x + 0.5f) / w, (y + 0.5f) / h))
                           : BarColor(x, w);
            }
        }
    }
    // Drawn on a copy, so the strip of one frame leaves no trace in the next.
    std::vector<ui::Color32> pixels = base_;
    if (baseIsTestCard_) {
        // The test card's strip: where this frame lies in the clip, left to right.
        const long count = std::max(1L, prepared_->frameCount());
        const int stripWidth = std::max(2, w / 64);
        // At width 640 the strip is 10 wide; frame 150 of 300 puts it at 0.5 * 630 = 315, and
        // frame 299 at 627, still inside the picture.
        const int left = static_cast<int>((static_cast<double>(frame_) / count) * (w - stripWidth));
        for (int y = 0; y < h; ++y) {
            for (int x = left; x < std::min(w, left + stripWidth); ++x) {
                pixels[static_cast<size_t>(y) * w + x] = ui::Color32{255, 255, 255, 255};
            }
        }
    }
    texture.SetPixels32(std::move(pixels));
    texture.Apply();
}

// Sound exists for track 0 alone, and a disabled track or a missing or inactive target simply
// leaves the video silent. The audio clip gets the length of the video.
void VideoPlayer::StartTrackAudio() {
    if (audioOutputMode != VideoAudioOutputMode::AudioSource || controlledAudioTrackCount < 1) return;
    if (!IsAudioTrackEnabled(0) || prepared_->audioTrackCount() < 1) return;
    audio::AudioSource* target = GetTargetAudioSource(0);
    if (!target || !target->isActiveAndEnabled()) return;
    target->PlayOneShot(audio::AudioClip::Create(prepared_->name() + "#0", prepared_->length()));
}

}  // namespace virel::media
