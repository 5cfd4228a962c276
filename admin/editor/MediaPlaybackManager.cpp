/*
 * Runs one video or audio clip through the player that CurrentMediaType selects, and supplies that
 * player's position as the clock for scent playback. A video passes from SetVideoClip into the
 * LoadVideo coroutine, which waits until the player is prepared, while audio is set up within one
 * call. Both paths reach SwitchModeTo, which stops the players, shows the matching screen and
 * rebuilds the timeline from the clip's duration. TogglePlayback then starts or stops player and
 * scents together. The last two methods lend the media screen to a full-screen parent and return
 * it from values saved on entry.
 */
#include "admin/editor/MediaPlaybackManager.h"

#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/MediaScreenHolder.h"
#include "admin/editor/MediaThumbnails.h"
#include "admin/editor/TimelineSlider.h"
#include "admin/shell/UIManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/ui/graphics/Image.h"

namespace virel::admin {

using engine::Debug;
using Kyt::Data::MediaType;

// A missing player, or a type other than video and audio, reads as 0 s.
float MediaPlaybackManager::GetTimeStamp() const {
    if (CurrentMediaType == MediaType::Video) return videoPlayer ? static_cast<float>(videoPlayer->time()) : 0;
    if (CurrentMediaType == MediaType::Audio) return audioSource ? static_cast<float>(audioSource->Time()) : 0;
    return 0;
}

bool MediaPlaybackManager::isMediaPlaying() const {
    if (CurrentMediaType == MediaType::Video) return videoPlayer && videoPlayer->isPlaying();
    if (CurrentMediaType == MediaType::Audio) return audioSource && audioSource->IsPlaying();
    return false;
}

// The player's own state decides the direction, so no separate flag can drift from it. The pause
// branches return early, and StartSmellPlayback is reached only after a player has been told to
// play. With no player for the current type, the scents are left alone.
void MediaPlaybackManager::TogglePlayback() {
    ScentPlaybackManager* scents = ScentPlaybackManager::Instance();
    if (CurrentMediaType == MediaType::Audio && audioSource) {
        if (audioSource->IsPlaying()) {
            audioSource->Pause();
            scents->StopSmellPlayback();
            return;
        }
        audioSource->Play();
    } else if (CurrentMediaType == MediaType::Video && videoPlayer) {
        if (videoPlayer->isPlaying()) {
            videoPlayer->Pause();
            scents->StopSmellPlayback();
            return;
        }
        videoPlayer->Play();
    } else {
        return;
    }
    scents->StartSmellPlayback();
}

// Pauses the player alone; scent playback is not told, unlike in TogglePlayback.
void MediaPlaybackManager::PauseMediaPlayer() {
    if (CurrentMediaType == MediaType::Video && videoPlayer) videoPlayer->Pause();
    if (CurrentMediaType == MediaType::Audio && audioSource) audioSource->Pause();
}

// Sets the player directly, in seconds, without moving the slider. The two Seek methods below do
// the reverse: they address the slider and leave the player to whatever it triggers.
void MediaPlaybackManager::ChangeTimestamp(float t) {
    if (CurrentMediaType == MediaType::Video && videoPlayer) videoPlayer->SetTime(t);
    if (CurrentMediaType == MediaType::Audio && audioSource) audioSource->SetTime(t);
}

void MediaPlaybackManager::SeekToTimestampWithoutNotification(float t) {
    if (timelineSlider) timelineSlider->AdjustTimeSlider(t);
}

void MediaPlaybackManager::SeekToTimestampWithNotification(float t) {
    Debug::Log("TIME STAMP : " + engine::text::ToInvariantString(t));
    if (timelineSlider) timelineSlider->AdjustTimeSliderWithNotification(t);
}

// Also the handler for a video reaching its end, registered in Start.
void MediaPlaybackManager::StopVideoPlayback() {
    if (timelineSlider) timelineSlider->StopPlaying();
    ScentPlaybackManager::Instance()->StopSmellPlayback();
}

// A clip asset knows its length at any time, but a file played by URL has one only while prepared.
// After that the remembered length answers: a 42 s file still counts as 42 s when the user
// switches to audio and back, though the player was stopped in between.
double MediaPlaybackManager::GetMediaClipDuration() const {
    if (CurrentMediaType == MediaType::Video) {
        if (!videoPlayer) return 0;
        if (videoPlayer->source == media::VideoSource::VideoClip) return videoPlayer->clip ? videoPlayer->clip->length() : 0;
        return videoPlayer->isPrepared() ? videoPlayer->length() : preparedVideoLength_;
    }
    if (CurrentMediaType == MediaType::Audio) return audioSource && audioSource->clip ? audioSource->clip->length() : 0;
    return 0;
}

bool MediaPlaybackManager::IsMediaLoaded() const {
    if (CurrentMediaType == MediaType::Video)
        return videoPlayer && (videoPlayer->clip || videoPlayer->url.find("file://") != std::string::npos);
    if (CurrentMediaType == MediaType::Audio) return audioSource && audioSource->clip;
    return false;
}

// Empties both players whatever the current type is, and leaves CurrentMediaType unchanged.
void MediaPlaybackManager::ClearSceneMedia() {
    if (audioSource) {
        audioSource->Stop();
        audioSource->clip = nullptr;
    }
    if (videoPlayer) {
        videoPlayer->Stop();
        videoPlayer->clip = nullptr;
        videoPlayer->url.clear();
    }
    // Otherwise GetMediaClipDuration could go on reporting the length of the file just removed.
    preparedVideoLength_ = 0;
    if (mediaScreenHolder) mediaScreenHolder->ShowEmptyScreen();
    if (mediaThumbnailGenerator) mediaThumbnailGenerator->DestroyThumbnails();
}

// Overwrites the last frame with default pixels, one per texel: 1920 by 1080 needs 2,073,600. The
// cast comes before the product so that it is computed in size_t, not int.
void MediaPlaybackManager::ClearRenderTexture() {
    if (videoPlayer && videoPlayer->targetTexture)
        videoPlayer->targetTexture->SetPixels32(std::vector<engine::Color32>(
            static_cast<size_t>(videoPlayer->targetTexture->width()) * videoPlayer->targetTexture->height()));
}

void MediaPlaybackManager::MuteDirectTracks(bool mute) {
    if (!videoPlayer) return;
    for (int track : {0, 1}) videoPlayer->EnableAudioTrack(track, !mute);
}

// Needs the type and clip to be in place already, because the scent timeline is laid out from
// GetMediaClipDuration.
void MediaPlaybackManager::ReinitializeEditor() {
    if (timelineSlider) timelineSlider->Initialize();
    if (timelineDotGenerator) timelineDotGenerator->Initialize();
    if (mediaThumbnailGenerator) mediaThumbnailGenerator->Initialize();
    if (auto* timeline = ScentPlaybackManager::Instance()->scentTimeline) timeline->Initialize(GetMediaClipDuration());
}

void MediaPlaybackManager::SwitchModeTo(MediaType type) {
    // Set first, since the duration read by ReinitializeEditor depends on it.
    CurrentMediaType = type;
    UIManager* ui = UIManager::Instance();
    ui->SetTimelineSaveButtonActive(true);
    ui->NotifyTimelineHasPendingChanges(true);
    if (videoPlayer) {
        // Must come before Stop, after which the player may no longer be prepared and the length
        // of a file would be lost.
        if (videoPlayer->isPrepared()) preparedVideoLength_ = videoPlayer->length();
        videoPlayer->Stop();
    }
    if (audioSource) audioSource->Stop();
    if (type == MediaType::Video) {
        if (mediaScreenHolder) mediaScreenHolder->ShowVideoScreen();
    } else if (type == MediaType::Audio) {
        if (mediaScreenHolder) mediaScreenHolder->ShowAudioScreen();
        // Stands ready at 0 s.
        if (audioSource && audioSource->clip) {
            audioSource->Play();
            audioSource->Pause();
        }
    }
    ReinitializeEditor();
}

// Any type other than video becomes video. No question is asked here, although the switch clears
// the timeline; SelectTimelineMediaButton asks before it calls SwitchModeTo.
void MediaPlaybackManager::ToggleMediaTypeMode() {
    SwitchModeTo(CurrentMediaType == MediaType::Video ? MediaType::Audio : MediaType::Video);
}

// Takes the clip asset if there is one, otherwise the file path as a URL. It returns before the
// video is usable; the callback tells when loading has succeeded.
void MediaPlaybackManager::SetVideoClip(const KytMedia& media, std::shared_ptr<ui::Sprite> thumbnail,
                                        std::function<void()> callback) {
    currentMediaThumbnail = std::move(thumbnail);
    if (!videoPlayer) return;
    videoPlayer->Stop();
    if (media.videoClip) {
        videoPlayer->source = media::VideoSource::VideoClip;
        videoPlayer->clip = media.videoClip;
    } else {
        videoPlayer->source = media::VideoSource::Url;
        // Dropped so that the previous asset is not taken for the loaded video.
        videoPlayer->clip = nullptr;
        videoPlayer->url = "file://" + media.FilePath;
    }
    UIManager::Instance()->SetLoadingPopUpActive(true);
    // Picking another video while one is loading cancels the first run, so two runs never drive
    // the player at once. The cancelled run does not reach its callback.
    if (load_) StopCoroutine(load_);
    load_ = StartCoroutine(LoadVideo(media.videoClip ? media.videoClip->name() : media.FilePath, std::move(callback)));
}

// The parameters are taken by value because the coroutine outlives the call that started it.
// clipName serves only the timeout message, and a timeout ends the run without the callback.
engine::Routine MediaPlaybackManager::LoadVideo(std::string clipName, std::function<void()> callback) {
    loadingVideo_ = true;
    co_await engine::WaitForSeconds{1};
    videoPlayer->Prepare();
    // Unscaled time keeps the limit independent of the game's time scale. It counts from Prepare,
    // not from the user's choice: with the default 10 and Prepare at 101 s, the load gives up at
    // 111 s.
    const double giveUpAt = engine::Time::UnscaledNow() + prepareTimeoutSeconds;
    while (videoPlayer && !videoPlayer->isPrepared()) {
        if (engine::Time::UnscaledNow() >= giveUpAt) {
            // The editor stays as it was; the user may pick another clip.
            UIManager::Instance()->SetLoadingPopUpActive(false);
            Debug::Log("Video could not be prepared: " + engine::LogSafe(clipName));
            loadingVideo_ = false;
            co_return;
        }
        co_await engine::NextFrame{};
    }
    preparedVideoLength_ = videoPlayer->length();
    // Waits for preparation so that the timeline gets a real duration. It also stops the player,
    // so Play has to follow it.
    SwitchModeTo(MediaType::Video);
    // Keeps the half second of playback below silent; the sound returns at the end of the run.
    MuteDirectTracks(true);
    videoPlayer->Play();
    co_await engine::WaitForSeconds{0.5};
    videoPlayer->Pause();
    // Playback has moved on by about half a second, so the slider and its time readouts are put
    // back to 0.
    if (timelineSlider) {
        timelineSlider->UpdateTimestamp(0);
        timelineSlider->Update227TimeStamp(0);
        timelineSlider->AdjustTimeSlider(0);
    }
    UIManager* ui = UIManager::Instance();
    ui->SetLoadingPopUpActive(false);
    ui->UpdateTimelineState(TimelineState::AddedMedia);
    if (timelineSlider) timelineSlider->AdjustTimeSliderWithNotification(0);
    // Runs before loadingVideo_ is cleared, so IsLoadingVideo still returns true inside the
    // callback.
    if (callback) callback();
    MuteDirectTracks(false);
    loadingVideo_ = false;
}

void MediaPlaybackManager::SetAudioClip(const KytMedia& media, std::shared_ptr<ui::Sprite> thumbnail) {
    currentMediaThumbnail = std::move(thumbnail);
    if (!audioSource) return;
    // Assigned before SwitchModeTo, which reads its length and makes it stand ready.
    audioSource->clip = media.audioClip;
    if (mediaScreenHolder) mediaScreenHolder->ShowThumbnail(currentMediaThumbnail);
    audioSource->Play();
    audioSource->Pause();
    SwitchModeTo(MediaType::Audio);
    UIManager::Instance()->UpdateTimelineState(TimelineState::AddedMedia);
}

void MediaPlaybackManager::Start() {
    ClearSceneMedia();
    ScentPlaybackManager::Instance()->mediaClock = this;
    if (videoPlayer) {
        videoPlayer->skipOnDrop = true;
        videoPlayer->loopPointReached.Add(*this, [this](media::VideoPlayer&) {
            Debug::Log("End Point Reached");
            StopVideoPlayback();
        });
    }
}

void MediaPlaybackManager::Update() {
    if (!bPlay) return;
    // Cleared before the call, so a request raised during the toggle is kept for the next frame.
    bPlay = false;
    TogglePlayback();
}

}  // namespace virel::admin

namespace virel::admin {

namespace {

ui::RectMask* ScreenMask(MediaScreenHolder& holder) { return holder.gameObject().GetComponent<ui::RectMask>(); }

}  // namespace

void MediaPlaybackManager::FullScreenVideoPlayer() {
    engine::GameObject* parent = engine::GameObject::FindWithTag(kFullScreenParentTag);
    // The flag also guards the saved layout: a second entry would overwrite it with full-screen
    // values.
    if (!parent || !mediaScreenHolder || mediaScreenHolder->bUsingForFullScreen) return;
    MediaScreenHolder& holder = *mediaScreenHolder;
    ui::RectTransform* video = holder.videoPlayerScreen ? holder.videoPlayerScreen->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    if (video) {
        PreFullScreenRect = video->sizeDelta;
        PreFullScreenPosition = video->anchoredPosition;
    }
    if (ui::RectTransform* rect = holder.rectTransform.Get())
        preFullScreenHolder_ = {rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition, rect->sizeDelta};
    // The index counts among the siblings of the present parent, so it is read before SetParent.
    ScreenHolderOriginalSiblingIndex = holder.transform().GetSiblingIndex();
    holder.bUsingForFullScreen = true;
    if (ui::RectMask* mask = ScreenMask(holder)) mask->SetEnabled(false);
    if (holder.emptyScreen) holder.emptyScreen->SetActive(false);
    holder.transform().SetParent(&parent->transform());
    // The clip fills the tagged parent's width (or height), centred, keeping its aspect.
    auto* area = parent->GetComponent<ui::RectTransform>();
    if (holder.rectTransform && area) {
        // With the anchors meeting in one point, sizeDelta is the size itself and not an offset
        // from the parent's.
        holder.rectTransform->anchorMin = holder.rectTransform->anchorMax = holder.rectTransform->pivot = {0.5f, 0.5f};
        holder.rectTransform->anchoredPosition = {0, 0};
        holder.rectTransform->sizeDelta = {area->rect().width, area->rect().height};
    }
    if (video && videoPlayer && area) {
        // In a 1280 by 800 area, a 1920 by 1080 clip becomes 1280 by 720 and a 1080 by 1920 clip
        // 450 by 800. The holderWidth of the result is not used here.
        const ScreenFit fit = FitVideoScreen(videoPlayer->width(), videoPlayer->height(), area->rect().width, area->rect().height);
        video->sizeDelta = {fit.width, fit.height};
        video->anchoredPosition = {0, 0};
    }
    // Follows SetParent, because the controls move themselves to the end of the sibling list as it
    // stands now.
    holder.ShowFullScreenMediaControls();
    if (holder.videoPlayerScreen) holder.videoPlayerScreen->SetEnabled(true);
}

void MediaPlaybackManager::ExitFullScreenVideoPlayer() {
    if (!mediaScreenHolder || !mediaScreenHolder->bUsingForFullScreen) return;
    MediaScreenHolder& holder = *mediaScreenHolder;
    holder.HideFullScreenMediaControls();
    // The former parent is not saved; the slider's parent stands for it. The index is set after
    // the move, as it refers to the new siblings.
    if (timelineSlider)
        if (engine::Transform* layout = timelineSlider->transform().parent()) {
            holder.transform().SetParent(layout);
            holder.transform().SetSiblingIndex(ScreenHolderOriginalSiblingIndex);
        }
    if (holder.rectTransform) {
        ui::RectTransform& rect = *holder.rectTransform;
        rect.anchorMin = preFullScreenHolder_.anchorMin;
        rect.anchorMax = preFullScreenHolder_.anchorMax;
        rect.pivot = preFullScreenHolder_.pivot;
        rect.anchoredPosition = preFullScreenHolder_.anchoredPosition;
        rect.sizeDelta = preFullScreenHolder_.sizeDelta;
    }
    // Has to be cleared before ShowVideoScreen below, which returns at once while it is set.
    holder.bUsingForFullScreen = false;
    if (ui::RectMask* mask = ScreenMask(holder)) mask->SetEnabled(true);
    // Back in the editor the screen shows its clip again, as it did before.
    if (ui::RectTransform* video =
            holder.videoPlayerScreen ? holder.videoPlayerScreen->gameObject().GetComponent<ui::RectTransform>() : nullptr) {
        // For a loaded video, ShowVideoScreen then computes the size afresh, while the position
        // restored here stays.
        video->sizeDelta = PreFullScreenRect;
        video->anchoredPosition = PreFullScreenPosition;
    }
    if (IsMediaLoaded() && CurrentMediaType == MediaType::Video) {
        holder.ShowVideoScreen();
    } else {
        holder.ShowEmptyScreen();
    }
}

}  // namespace virel::admin
