#pragma once
// A guide video inside a rectangle of the canvas UI: the engine's video player renders into a
// texture that a raw-image surface shows, under a placeholder and a press-play overlay. The
// surface stays invisible until the first frame is really there (at most 4 s of real time), the
// video is fitted to the rectangle, and hiding stops or pauses it.
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"
#include "views/widgets/ViewSubscriptions.h"

namespace virel::ui {
class Button;
class Image;
class RawImage;
class RectTransform;
class Sprite;
class Texture2D;
}  // namespace virel::ui
namespace virel::media {
class VideoClip;
class VideoPlayer;
}  // namespace virel::media
namespace virel::audio {
class AudioSource;
}

namespace virel::views {

class AssemblyGuideVideoPlayer final : public engine::Component {
    VIREL_COMPONENT("AssemblyGuideVideoPlayer")
    VIREL_CLONEABLE(AssemblyGuideVideoPlayer)
public:
    enum class VideoSourceMode { VideoClip = 0, Url = 1, ProjectRelativeFile = 2 };
    // Relative to the parent of the app's data folder (Application::DataPath).
    static constexpr const char* DefaultSampleProjectRelativePath = "assets/video/AssemblyGuideSample.json";
    static constexpr const char* RenderTextureName = "AssemblyGuideVideoRenderTexture";

    AssemblyGuideVideoPlayer() = default;

    VideoSourceMode sourceMode = VideoSourceMode::ProjectRelativeFile;
    std::shared_ptr<const media::VideoClip> videoClip;
    std::string videoUrl;
    std::string projectRelativeFilePath = DefaultSampleProjectRelativePath;
    bool loop = false;
    bool muted = false;
    float volume = 1;
    bool stopWhenHidden = true;
    bool coverParent = false;
    std::shared_ptr<ui::Sprite> playIconSprite;
    bool prepareOnPreview = true;
    engine::Color placeholderColor{248 / 255.0f, 249 / 255.0f, 252 / 255.0f, 1};
    engine::Color pressPlayTint{0.85f, 0.85f, 0.85f, 0.5f};
    engine::Vector2 playIconSize{218, 218};
    int renderTextureWidth = 1280, renderTextureHeight = 720;

    // Objects a scene may give; missing ones are built by EnsureUi.
    engine::Ref<ui::RawImage> videoImage;
    engine::Ref<ui::Image> placeholderImage;
    engine::Ref<engine::GameObject> playOverlayRoot;
    engine::Ref<ui::Button> playButton;

    void EnsureUi(ui::RectTransform* host);
    void Configure(VideoSourceMode source, std::shared_ptr<const media::VideoClip> clip, const std::string& url,
                   const std::string& projectRelativePath, bool shouldLoop, bool shouldMute,
                   std::shared_ptr<ui::Sprite> iconSprite, float audioVolume, bool shouldStopWhenHidden,
                   bool shouldCoverParent);
    void ApplyFlowState(bool showVideo, bool showPressPlayOverlay, bool shouldPlay);
    void Play();
    void ReleasePlaybackResources(bool releaseRenderTexture);

    ui::Button* PlayButton() const { return playButton.Get(); }
    engine::GameObject* PlayOverlayRoot() const { return playOverlayRoot.Get(); }
    ui::RawImage* VideoImage() const { return videoImage.Get(); }
    media::VideoPlayer* Player() const { return videoPlayer_.Get(); }
    audio::AudioSource* Audio() const { return audioSource_.Get(); }
    const std::shared_ptr<ui::Texture2D>& RenderTexture() const { return runtimeRenderTexture_; }
    bool IsSurfaceVisible() const;
    bool IsWaitingForFirstFrame() const { return waitingForFirstFrame_; }
    bool IsPlaybackCompleted() const { return playbackCompleted_; }
    // The file URL of a project-relative path: empty when the file does not exist.
    static std::string ResolveProjectRelativeUrl(const std::string& path);

protected:
    AssemblyGuideVideoPlayer(const AssemblyGuideVideoPlayer& other);
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void EnsurePlayerComponents();
    void EnsureRenderTexture();
    void ApplyPlaybackOptions();
    bool ApplySourceIfNeeded();
    void PrepareForPreview();
    void BeginWaitingForFirstFrame();
    engine::Routine RevealWhenFirstFrameArrives();
    void ShowVideoSurface(bool fromRoutine);
    void EndWaiting();
    void StopPlayback();
    void PausePlayback();
    void SetSurfaceVisible(bool visible);
    void ApplyVideoSurfaceFit();
    void ApplyPlayIconSprite();
    void RemovePlayerHandlers();
    void ReleaseRenderTexture();

    engine::Ref<media::VideoPlayer> videoPlayer_;
    engine::Ref<audio::AudioSource> audioSource_;
    std::shared_ptr<ui::Texture2D> runtimeRenderTexture_;
    engine::Coroutine displayFrameRoutine_;
    ViewSubscriptions playerListeners_;
    bool sourceApplied_ = false;
    bool uiReady_ = false;
    bool playbackCompleted_ = false;
    bool waitingForFirstFrame_ = false;
    bool firstFrameReady_ = false;
};

}  // namespace virel::views
