#pragma once
// The scene editor's media: one video or audio clip at a time, its transport, and the media clock
// the scent loop reads. Loading a clip re-initialises the slider, the second marks and the scent
// timeline, so a new clip or a type switch drops every block.
#include <functional>
#include <memory>
#include <string>

#include "admin/editor/ScentData.h"
#include "admin/shell/Media.h"
#include "firmware/Singleton.h"
#include "link/media/OMD.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/graphics/Sprite.h"

namespace virel::admin {

class ScentPlaybackManager;
class TimelineSlider;
class TimelineDotGenerator;
class MediaScreenHolder;
class MediaThumbnailGenerator;

class MediaPlaybackManager final : public engine::Component,
                                   public firmware::Singleton<MediaPlaybackManager>,
                                   public IMediaClock {
    VIREL_COMPONENT("Kyt.MediaPlaybackManager")
public:
    Kyt::Data::MediaType CurrentMediaType = Kyt::Data::MediaType::Video;
    engine::Ref<media::VideoPlayer> videoPlayer;
    engine::Ref<audio::AudioSource> audioSource;
    engine::Ref<TimelineSlider> timelineSlider;
    engine::Ref<TimelineDotGenerator> timelineDotGenerator;
    engine::Ref<MediaScreenHolder> mediaScreenHolder;
    engine::Ref<MediaThumbnailGenerator> mediaThumbnailGenerator;
    std::shared_ptr<ui::Sprite> currentMediaThumbnail;
    // A one-shot play/pause request, cleared when acted on.
    bool bPlay = false;
    // The video screen's place and the media screen's among its siblings before the full-screen view.
    engine::Vector2 PreFullScreenRect{}, PreFullScreenPosition{};
    int ScreenHolderOriginalSiblingIndex = 0;
    // The active object with this tag takes the media screen in the full-screen view.
    static constexpr const char* kFullScreenParentTag = "QorGlobalParent";
    // How long a video may take to prepare before the load gives up.
    float prepareTimeoutSeconds = 10;

    // The media clock: the position of the current type's player, seconds.
    float GetTimeStamp() const override;
    bool isMediaPlaying() const;
    void TogglePlayback();
    void PauseMediaPlayer();
    void ChangeTimestamp(float t);
    void SeekToTimestampWithoutNotification(float t);
    void SeekToTimestampWithNotification(float t);
    void StopVideoPlayback();
    media::VideoPlayer* GetVideoPlayer() const { return videoPlayer.Get(); }
    audio::AudioSource* GetAudioSource() const { return audioSource.Get(); }

    double GetMediaClipDuration() const;
    bool IsMediaLoaded() const;
    void ClearSceneMedia();
    void ClearRenderTexture();
    void SwitchModeTo(Kyt::Data::MediaType type);
    void ToggleMediaTypeMode();
    void SetVideoClip(const KytMedia& media, std::shared_ptr<ui::Sprite> thumbnail, std::function<void()> callback = {});
    void SetAudioClip(const KytMedia& media, std::shared_ptr<ui::Sprite> thumbnail);
    bool IsLoadingVideo() const { return loadingVideo_; }
    // The media screen moves under the "QorGlobalParent" object and back.
    void FullScreenVideoPlayer();
    void ExitFullScreenVideoPlayer();

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine LoadVideo(std::string clipName, std::function<void()> callback);
    void ReinitializeEditor();
    void MuteDirectTracks(bool mute);

    engine::Coroutine load_;
    bool loadingVideo_ = false;
    struct HolderPlace {
        engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    HolderPlace preFullScreenHolder_{};
    // A file's clip is known only while prepared; its length outlives the stops of a type switch.
    double preparedVideoLength_ = 0;
};

}  // namespace virel::admin
