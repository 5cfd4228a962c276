/*
 * Plays a video into a runtime texture shown on a raw image, together with a placeholder and a
 * press-play overlay. Configure stores the source and options; ApplyFlowState then picks between
 * playing, previewing and hiding. Play and PrepareForPreview hand the source to the player only
 * while sourceApplied_ is false, so repeated calls do not restart the video. Play also hides the
 * surface until a first frame arrives or a deadline passes, and StopPlayback cancels that wait.
 * Player, audio source, texture and missing UI objects are created on demand by the Ensure
 * methods.
 */
#include "views/widgets/AssemblyGuideVideoPlayer.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/media/FileUri.h"
#include "platform/media/VideoClip.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "views/widgets/AssemblyGuidePlayGlyph.h"

namespace virel::views {

using engine::Debug;
using engine::GameObject;
using media::VideoPlayer;
using ui::RectTransform;

namespace {
// The longest the surface stays hidden after Play while the wait routine runs; after that it is
// shown even without a frame.
constexpr double kFirstFrameDeadlineSeconds = 4;
// Serves as a lookup key too: EnsureUi creates the icon under this name and ApplyPlayIconSprite
// finds it by the same name.
constexpr const char* kPlayIconName = "Icon customvirel_play_circle";

RectTransform* BuildStretched(const char* name, RectTransform* host) {
    RectTransform* rect = RectTransform::Create(name, host);
    rect->Stretch();
    // Each new layer goes last among its siblings, so the order in which EnsureUi builds surface,
    // placeholder and overlay is also their stacking order.
    rect->transform().SetAsLastSibling();
    return rect;
}
}  // namespace

// Copies settings and UI references only. The player, audio source, texture, subscriptions and
// playback flags are not taken over, so a copy makes its own texture and does not draw into the
// one of its source.
AssemblyGuideVideoPlayer::AssemblyGuideVideoPlayer(const AssemblyGuideVideoPlayer& other)
    : engine::Component(other),
      sourceMode(other.sourceMode),
      videoClip(other.videoClip),
      videoUrl(other.videoUrl),
      projectRelativeFilePath(other.projectRelativeFilePath),
      loop(other.loop),
      muted(other.muted),
      volume(other.volume),
      stopWhenHidden(other.stopWhenHidden),
      coverParent(other.coverParent),
      playIconSprite(other.playIconSprite),
      prepareOnPreview(other.prepareOnPreview),
      placeholderColor(other.placeholderColor),
      pressPlayTint(other.pressPlayTint),
      playIconSize(other.playIconSize),
      renderTextureWidth(other.renderTextureWidth),
      renderTextureHeight(other.renderTextureHeight),
      videoImage(other.videoImage),
      placeholderImage(other.placeholderImage),
      playOverlayRoot(other.playOverlayRoot),
      playButton(other.playButton) {}

// Until this runs, the copied references still name the UI objects of the component that was
// cloned.
void AssemblyGuideVideoPlayer::OnCloned(const engine::CloneMap& map) {
    map.Remap(videoImage);
    map.Remap(placeholderImage);
    map.Remap(playOverlayRoot);
    map.Remap(playButton);
}

// ---- player components and options ----

void AssemblyGuideVideoPlayer::EnsurePlayerComponents() {
    if (!videoPlayer_) {
        VideoPlayer* player = gameObject().GetComponent<VideoPlayer>();
        if (!player) player = gameObject().AddComponent<VideoPlayer>();
        player->playOnAwake = false;
        player->skipOnDrop = true;
        player->audioOutputMode = media::VideoAudioOutputMode::AudioSource;
        videoPlayer_ = player;
        // Old subscriptions go first; otherwise taking hold of a player again would leave the
        // callbacks registered twice.
        RemovePlayerHandlers();
        playerListeners_.Add(player->prepareCompleted.Subscribe(*this, [this](VideoPlayer& p) {
            if (p.isPlaying()) {
                if (placeholderImage) placeholderImage->gameObject().SetActive(false);
            } else {
                p.StepForward();  // a prepared preview shows its first frame
            }
        }));
        playerListeners_.Add(player->frameReady.Subscribe(*this, [this](VideoPlayer& p, long) {
            // Only a flag is set here; the reveal itself is left to RevealWhenFirstFrameArrives.
            // Frames outside a wait are ignored.
            if (&p == videoPlayer_.Get() && waitingForFirstFrame_) firstFrameReady_ = true;
        }));
        playerListeners_.Add(player->errorReceived.Subscribe(*this, [this](VideoPlayer&, const std::string& message) {
            Debug::LogWarning("[AssemblyGuideVideoPlayer] Video playback error: " + engine::LogSafe(message), this);
            if (placeholderImage) placeholderImage->gameObject().SetActive(true);
        }));
        playerListeners_.Add(player->loopPointReached.Subscribe(*this, [this](VideoPlayer&) {
            // A looping video never counts as completed. For a single run the flag makes the next
            // Play start over, and the overlay comes back to offer it.
            if (loop) return;
            playbackCompleted_ = true;
            if (playOverlayRoot) playOverlayRoot->SetActive(true);
        }));
    }
    if (!audioSource_) {
        audio::AudioSource* source = gameObject().GetComponent<audio::AudioSource>();
        if (!source) {
            source = gameObject().AddComponent<audio::AudioSource>();
            source->playOnAwake = false;
        }
        source->playOnAwake = false;
        audioSource_ = source;
    }
    // On the first call from Awake videoImage may not exist yet, so the texture reaches only the
    // player here and EnsureUi assigns it to the image later.
    EnsureRenderTexture();
    ApplyPlaybackOptions();
}

void AssemblyGuideVideoPlayer::EnsureRenderTexture() {
    // Sizes of zero or less become 1. When the wanted size differs from the current one, the old
    // texture is detached and dropped before a new one is made.
    const int w = std::max(1, renderTextureWidth), h = std::max(1, renderTextureHeight);
    if (runtimeRenderTexture_ && (runtimeRenderTexture_->width() != w || runtimeRenderTexture_->height() != h)) {
        ReleaseRenderTexture();
    }
    if (!runtimeRenderTexture_) {
        runtimeRenderTexture_ = std::make_shared<ui::Texture2D>(w, h);
        runtimeRenderTexture_->name = RenderTextureName;
    }
    if (videoImage) videoImage->texture = runtimeRenderTexture_;
    if (videoPlayer_) videoPlayer_->targetTexture = runtimeRenderTexture_;
}

void AssemblyGuideVideoPlayer::ReleaseRenderTexture() {
    // References are cleared only where they still point at this component's texture, so a texture
    // assigned from elsewhere stays in place.
    if (videoImage && videoImage->texture == runtimeRenderTexture_) videoImage->texture = nullptr;
    if (videoPlayer_ && videoPlayer_->targetTexture == runtimeRenderTexture_) videoPlayer_->targetTexture = nullptr;
    runtimeRenderTexture_.reset();
}

void AssemblyGuideVideoPlayer::ApplyPlaybackOptions() {
    VideoPlayer* player = videoPlayer_.Get();
    if (!player) return;
    player->isLooping = loop;
    // Only a clip is asked for its track count. File and address sources are taken to have sound,
    // while a missing clip or one with no audio tracks is played with audio output off.
    const bool hasAudio = sourceMode != VideoSourceMode::VideoClip || (videoClip && videoClip->audioTrackCount() > 0);
    const bool sound = hasAudio && !muted;
    if (sound) {
        player->audioOutputMode = media::VideoAudioOutputMode::AudioSource;
        player->controlledAudioTrackCount = 1;
        player->EnableAudioTrack(0, true);
        player->SetTargetAudioSource(0, audioSource_.Get());
    } else {
        player->audioOutputMode = media::VideoAudioOutputMode::None;
        player->controlledAudioTrackCount = 0;
    }
    if (audio::AudioSource* source = audioSource_.Get()) {
        source->mute = muted;
        source->SetVolume(volume);
    }
}

// ---- UI ----

void AssemblyGuideVideoPlayer::Awake() {
    EnsurePlayerComponents();
    // Without a rect transform uiReady_ stays false, and ApplyFlowState tries again later.
    if (RectTransform* own = RectTransform::Of(gameObject())) EnsureUi(own);
}

void AssemblyGuideVideoPlayer::EnsureUi(RectTransform* host) {
    if (!host) return;
    EnsurePlayerComponents();
    // Parts that are already assigned are kept and only missing ones are built, so the method can
    // be called repeatedly. Surface and placeholder take no raycasts, which leaves presses to the
    // overlay's button.
    if (!videoImage) {
        auto* surface = BuildStretched("Assembly Guide Video Surface", host)->gameObject().AddComponent<ui::RawImage>();
        surface->color = engine::Color::white;
        surface->raycastTarget = false;
        videoImage = surface;
    }
    videoImage->texture = runtimeRenderTexture_;
    if (!placeholderImage) {
        auto* placeholder = BuildStretched("Assembly Guide Video Placeholder", host)->gameObject().AddComponent<ui::Image>();
        placeholder->raycastTarget = false;
        placeholderImage = placeholder;
    }
    placeholderImage->color = placeholderColor;
    if (!playOverlayRoot) {
        RectTransform* overlay = BuildStretched("Assembly Guide Play Overlay", host);
        auto* image = overlay->gameObject().AddComponent<ui::Image>();
        image->color = pressPlayTint;
        auto* button = overlay->gameObject().AddComponent<ui::Button>();
        button->targetGraphic = image;
        button->transition = ui::Selectable::Transition::ColorTint;
        button->navigation = ui::Selectable::NavigationMode::None;
        RectTransform* icon = RectTransform::Create(kPlayIconName, overlay);
        icon->anchorMin = icon->anchorMax = icon->pivot = {0.5f, 0.5f};
        icon->anchoredPosition = {0, 0};
        icon->sizeDelta = playIconSize;
        icon->gameObject().AddComponent<ui::CanvasRenderer>();
        // The glyph is the starting icon; ApplyPlayIconSprite, called below, replaces it when a
        // sprite is set.
        auto* glyph = icon->gameObject().AddComponent<AssemblyGuidePlayGlyph>();
        glyph->color = engine::Color::black;
        glyph->raycastTarget = false;
        playOverlayRoot = &overlay->gameObject();
        if (!playButton) playButton = button;
    } else if (!playButton) {
        playButton = playOverlayRoot->GetComponent<ui::Button>();
    }
    ApplyPlayIconSprite();
    ApplyVideoSurfaceFit();
    uiReady_ = true;
}

void AssemblyGuideVideoPlayer::ApplyPlayIconSprite() {
    if (!playOverlayRoot) return;
    GameObject* icon = nullptr;
    // Only direct children are searched. An overlay without a child of this name keeps whatever
    // look it has.
    for (int i = 0; i < playOverlayRoot->transform().childCount(); ++i) {
        GameObject& child = playOverlayRoot->transform().GetChild(i)->gameObject();
        if (child.name() == kPlayIconName) {
            icon = &child;
            break;
        }
    }
    if (!icon) return;
    if (!icon->GetComponent<ui::CanvasRenderer>()) icon->AddComponent<ui::CanvasRenderer>();
    if (!playIconSprite) {
        // The icon carries either an image or a glyph. The removal is immediate so that the old
        // graphic is gone before the other kind is added.
        if (auto* image = icon->GetComponent<ui::Image>()) engine::DestroyImmediate(image);
        auto* glyph = icon->GetComponent<AssemblyGuidePlayGlyph>();
        if (!glyph) glyph = icon->AddComponent<AssemblyGuidePlayGlyph>();
        glyph->color = engine::Color::black;
        glyph->raycastTarget = false;
        return;
    }
    if (auto* glyph = icon->GetComponent<AssemblyGuidePlayGlyph>()) engine::DestroyImmediate(glyph);
    auto* image = icon->GetComponent<ui::Image>();
    if (!image) image = icon->AddComponent<ui::Image>();
    image->sprite = playIconSprite;
    image->color = engine::Color::white;
    image->preserveAspect = true;
    image->raycastTarget = false;
}

void AssemblyGuideVideoPlayer::ApplyVideoSurfaceFit() {
    ui::RawImage* surface = videoImage.Get();
    if (!surface) return;
    RectTransform* rect = surface->rectTransform();
    RectTransform* parent = rect ? rect->parentRect() : nullptr;
    if (!rect) return;
    auto stretch = [&] {
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 0.5f};
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    };
    // Without coverParent, or without a parent rect to measure, the surface fills its parent and
    // the picture's proportions are not considered.
    if (!coverParent || !parent) return stretch();
    float mediaW = 0, mediaH = 0;
    // The media size comes from the clip if it knows one, then from the player, which may report a
    // size for other sources, and last from the configured texture size.
    if (sourceMode == VideoSourceMode::VideoClip && videoClip && videoClip->width() != 0 && videoClip->height() != 0) {
        mediaW = static_cast<float>(videoClip->width());
        mediaH = static_cast<float>(videoClip->height());
    } else if (videoPlayer_ && videoPlayer_->width() != 0 && videoPlayer_->height() != 0) {
        mediaW = static_cast<float>(videoPlayer_->width());
        mediaH = static_cast<float>(videoPlayer_->height());
    } else {
        mediaW = static_cast<float>(renderTextureWidth);
        mediaH = static_cast<float>(renderTextureHeight);
    }
    const engine::Rect parentRect = parent->rect();
    // Catches a parent that has no size yet and keeps the divisions below away from zero.
    if (parentRect.width <= 0 || parentRect.height <= 0 || mediaW <= 0 || mediaH <= 0) return stretch();
    // The larger ratio covers the parent completely: a 1920 x 1080 video in a 400 x 400 parent has
    // ratios 0.208 and 0.370, so it becomes about 711 x 400 and sticks out by about 156 on the
    // left and right. The smaller ratio would leave gaps above and below.
    const float scale = std::max(parentRect.width / mediaW, parentRect.height / mediaH);
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {mediaW * scale, mediaH * scale};
}

bool AssemblyGuideVideoPlayer::IsSurfaceVisible() const { return videoImage && videoImage->color.a >= 1; }

// Hiding works through alpha alone, so the object stays active and keeps its texture and layout
// while it waits for a frame.
void AssemblyGuideVideoPlayer::SetSurfaceVisible(bool visible) {
    if (!videoImage) return;
    engine::Color c = videoImage->color;
    c.a = visible ? 1.0f : 0.0f;
    videoImage->color = c;
}

// ---- configuration and flow ----

void AssemblyGuideVideoPlayer::Configure(VideoSourceMode source, std::shared_ptr<const media::VideoClip> clip,
                                         const std::string& url, const std::string& projectRelativePath,
                                         bool shouldLoop, bool shouldMute, std::shared_ptr<ui::Sprite> iconSprite,
                                         float audioVolume, bool shouldStopWhenHidden, bool shouldCoverParent) {
    // Compared before the fields are overwritten. Only a changed source clears sourceApplied_,
    // which makes the next Play or preview stop the player and load again; a change of loop, mute
    // or volume leaves a running video alone.
    const bool unchanged = source == sourceMode && clip == videoClip && url == videoUrl &&
                           projectRelativePath == projectRelativeFilePath;
    sourceMode = source;
    videoClip = std::move(clip);
    videoUrl = url;
    projectRelativeFilePath =
        engine::text::Trim(projectRelativePath).empty() ? DefaultSampleProjectRelativePath : projectRelativePath;
    playIconSprite = std::move(iconSprite);
    loop = shouldLoop;
    muted = shouldMute;
    // Out-of-range volumes are pulled to the nearest end, so 1.5 becomes 1.
    volume = std::clamp(audioVolume, 0.0f, 1.0f);
    stopWhenHidden = shouldStopWhenHidden;
    coverParent = shouldCoverParent;
    if (!unchanged) sourceApplied_ = false;
    EnsurePlayerComponents();
    ApplyPlaybackOptions();
    ApplyPlayIconSprite();
    ApplyVideoSurfaceFit();
}

// The flags (true, false, true) play without an overlay, and (true, true, false) give a preview
// with the overlay on top. With showVideo false the other two have no effect and everything is
// hidden.
void AssemblyGuideVideoPlayer::ApplyFlowState(bool showVideo, bool showPressPlayOverlay, bool shouldPlay) {
    if (!uiReady_) {
        if (RectTransform* own = RectTransform::Of(gameObject())) EnsureUi(own);
    }
    // Read before Play or PrepareForPreview can change it: a preview shows the surface only if the
    // player was already prepared when this call began.
    const bool prepared = videoPlayer_ && videoPlayer_->isPrepared();
    SetSurfaceVisible(showVideo && !shouldPlay && prepared);
    if (placeholderImage) placeholderImage->gameObject().SetActive(showVideo && !shouldPlay);
    if (playOverlayRoot) playOverlayRoot->SetActive(showVideo && showPressPlayOverlay);
    if (showVideo && shouldPlay) {
        Play();
    } else if (showVideo) {
        if (prepareOnPreview) {
            PrepareForPreview();
        } else {
            PausePlayback();
        }
    } else {
        SetSurfaceVisible(false);
        // Stopping gives up the position, while pausing keeps it for a later Play.
        if (stopWhenHidden) {
            StopPlayback();
        } else {
            PausePlayback();
        }
    }
}

std::string AssemblyGuideVideoPlayer::ResolveProjectRelativeUrl(const std::string& path) {
    std::string p = engine::text::Trim(path).empty() ? std::string(DefaultSampleProjectRelativePath) : path;
    std::replace(p.begin(), p.end(), '\\', '/');
    std::filesystem::path file(p);
    if (file.is_relative()) {
        const std::filesystem::path dataPath(engine::Application::DataPath());
        // Relative paths start at the folder that contains the data folder: with "/app/Data" as
        // data path, "media/a.mp4" becomes "/app/media/a.mp4".
        file = engine::FullPath(dataPath.parent_path() / file);
        std::error_code error;
        // A missing file gives an empty address, which ApplySourceIfNeeded reports as unusable.
        // The error_code overload keeps a failed lookup from throwing. Absolute paths skip this
        // check.
        if (!std::filesystem::is_regular_file(file, error)) return {};
    }
    return media::FileUriFromPath(file.string());
}

bool AssemblyGuideVideoPlayer::ApplySourceIfNeeded() {
    VideoPlayer* player = videoPlayer_.Get();
    if (!player) return false;
    if (!sourceApplied_) {
        // Stopping happens only for a source that is not applied yet, so calling Play on a paused
        // video resumes it instead of starting over.
        player->Stop();
        playbackCompleted_ = false;
        switch (sourceMode) {
            case VideoSourceMode::ProjectRelativeFile:
                player->source = media::VideoSource::Url;
                player->url = ResolveProjectRelativeUrl(projectRelativeFilePath);
                player->clip = nullptr;
                break;
            case VideoSourceMode::Url:
                player->source = media::VideoSource::Url;
                player->url = videoUrl;
                player->clip = nullptr;
                break;
            case VideoSourceMode::VideoClip:
                player->source = media::VideoSource::VideoClip;
                player->clip = videoClip;
                break;
        }
        sourceApplied_ = true;
    }
    // Checked on each call, including those that skipped the switch, so callers get false for as
    // long as the applied source is empty.
    if (sourceMode == VideoSourceMode::VideoClip) return player->clip != nullptr;
    return !engine::text::Trim(player->url).empty();
}

void AssemblyGuideVideoPlayer::Play() {
    EnsurePlayerComponents();
    // Returns before the overlay and placeholder are touched, so a press without a usable source
    // leaves the screen as it was.
    if (!ApplySourceIfNeeded()) return;
    VideoPlayer* player = videoPlayer_.Get();
    if (playOverlayRoot) playOverlayRoot->SetActive(false);
    ApplyPlaybackOptions();
    if (playbackCompleted_) {
        player->Stop();  // so it starts from the beginning
        playbackCompleted_ = false;
    }
    if (placeholderImage) placeholderImage->gameObject().SetActive(false);
    // The wait begins before the player starts, so that a frame delivered right away is already
    // counted.
    BeginWaitingForFirstFrame();
    player->Play();
    // A resumed video already has a frame, so the surface appears at once and the routine just
    // started is cancelled.
    if (player->isPrepared() && player->frame() >= 0) ShowVideoSurface(false);
}

void AssemblyGuideVideoPlayer::PrepareForPreview() {
    EnsurePlayerComponents();
    if (!ApplySourceIfNeeded()) return;
    ApplyPlaybackOptions();
    // Once preparation is complete, the prepareCompleted handler steps to the first frame.
    if (!videoPlayer_->isPrepared()) videoPlayer_->Prepare();
}

// ---- first frame ----

void AssemblyGuideVideoPlayer::BeginWaitingForFirstFrame() {
    waitingForFirstFrame_ = true;
    firstFrameReady_ = false;
    SetSurfaceVisible(false);
    if (videoPlayer_) videoPlayer_->sendFrameReadyEvents = true;
    // An earlier wait is stopped first, so that two routines cannot both reveal the surface.
    if (displayFrameRoutine_) StopCoroutine(displayFrameRoutine_);
    displayFrameRoutine_ = {};
    // No routine is started on an inactive or disabled component; then only the direct check at
    // the end of Play can show the surface.
    if (isActiveAndEnabled()) displayFrameRoutine_ = StartCoroutine(RevealWhenFirstFrameArrives());
}

engine::Routine AssemblyGuideVideoPlayer::RevealWhenFirstFrameArrives() {
    const double deadline = engine::Time::Realtime() + kFirstFrameDeadlineSeconds;
    while (waitingForFirstFrame_ && videoPlayer_ && engine::Time::Realtime() < deadline) {
        VideoPlayer* player = videoPlayer_.Get();
        // Either sign is enough: the frameReady event, or a player that already reports a frame
        // index of 0 or more.
        if (firstFrameReady_ || ((player->isPrepared() || player->isPlaying()) && player->frame() >= 0)) {
            // One more frame passes before the reveal. The waiting flag is not tested again
            // afterwards, so cancelling at this point depends on EndWaiting stopping the routine.
            co_await engine::NextFrame{};
            ShowVideoSurface(true);
            co_return;
        }
        co_await engine::NextFrame{};
    }
    // The deadline passed or the player is gone: the surface is shown anyway rather than left
    // hidden.
    if (waitingForFirstFrame_) ShowVideoSurface(true);
}

void AssemblyGuideVideoPlayer::ShowVideoSurface(bool fromRoutine) {
    waitingForFirstFrame_ = false;
    firstFrameReady_ = false;
    if (videoPlayer_) videoPlayer_->sendFrameReadyEvents = false;
    // The player may have learned the video's size only now, so the fit is repeated and the
    // canvases are updated while the surface is still transparent.
    ApplyVideoSurfaceFit();
    ui::Canvas::ForceUpdateCanvases();
    SetSurfaceVisible(true);
    if (placeholderImage) placeholderImage->gameObject().SetActive(false);
    // Called from the routine, which is about to end by itself, so only its handle is forgotten.
    // Any other caller has to stop a routine that is still waiting.
    if (fromRoutine) {
        displayFrameRoutine_ = {};
    } else if (displayFrameRoutine_) {
        StopCoroutine(displayFrameRoutine_);
        displayFrameRoutine_ = {};
    }
}

// Cancels a wait without revealing anything, unlike ShowVideoSurface.
void AssemblyGuideVideoPlayer::EndWaiting() {
    waitingForFirstFrame_ = false;
    firstFrameReady_ = false;
    if (videoPlayer_) videoPlayer_->sendFrameReadyEvents = false;
    if (displayFrameRoutine_) StopCoroutine(displayFrameRoutine_);
    displayFrameRoutine_ = {};
}

// ---- stop, pause, release ----

void AssemblyGuideVideoPlayer::StopPlayback() {
    // Comes before the stop, so that a pending routine cannot show the surface again afterwards.
    EndWaiting();
    if (videoPlayer_) videoPlayer_->Stop();
    SetSurfaceVisible(false);
    // The player has just been stopped, so the next Play needs no extra rewind.
    playbackCompleted_ = false;
}

void AssemblyGuideVideoPlayer::PausePlayback() {
    if (videoPlayer_ && videoPlayer_->isPlaying()) videoPlayer_->Pause();
}

void AssemblyGuideVideoPlayer::OnDisable() {
    if (stopWhenHidden) {
        StopPlayback();
    } else {
        PausePlayback();
    }
}

void AssemblyGuideVideoPlayer::ReleasePlaybackResources(bool releaseRenderTexture) {
    StopPlayback();
    if (VideoPlayer* player = videoPlayer_.Get()) {
        player->clip = nullptr;
        player->url.clear();
        // When the texture is kept, the player stays connected to it for the next video; when it
        // is released, EnsureRenderTexture makes a new one on the next use.
        if (releaseRenderTexture) player->targetTexture = nullptr;
    }
    // The clip and the address are forgotten, so those two source modes need Configure before they
    // can play again. The file path stays, and clearing sourceApplied_ makes a file source load
    // afresh.
    videoClip = nullptr;
    videoUrl.clear();
    sourceApplied_ = false;
    SetSurfaceVisible(false);
    if (releaseRenderTexture) {
        if (videoImage) videoImage->texture = nullptr;
        runtimeRenderTexture_.reset();
    }
}

void AssemblyGuideVideoPlayer::RemovePlayerHandlers() { playerListeners_.Clear(); }

void AssemblyGuideVideoPlayer::OnDestroy() {
    // Subscriptions end first, so no player callback runs into the teardown that follows.
    RemovePlayerHandlers();
    ReleaseRenderTexture();
}

}  // namespace virel::views
