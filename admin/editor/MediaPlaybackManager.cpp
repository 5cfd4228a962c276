#include "admin/editor/MediaPlaybackManager.h"

#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/MediaScreenHolder.h"
#include "admin/editor/TimelineSlider.h"
#include "admin/shell/UIManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace virel::admin {

using engine::Debug;
using Kyt::Data::MediaType;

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

void MediaPlaybackManager::PauseMediaPlayer() {
    if (CurrentMediaType == MediaType::Video && videoPlayer) videoPlayer->Pause();
    if (CurrentMediaType == MediaType::Audio && audioSource) audioSource->Pause();
}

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

void MediaPlaybackManager::StopVideoPlayback() {
    if (timelineSlider) timelineSlider->StopPlaying();
    ScentPlaybackManager::Instance()->StopSmellPlayback();
}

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
    preparedVideoLength_ = 0;
    if (mediaScreenHolder) mediaScreenHolder->ShowEmptyScreen();
}

void MediaPlaybackManager::ClearRenderTexture() {
    if (videoPlayer && videoPlayer->targetTexture)
        videoPlayer->targetTexture->SetPixels32(std::vector<engine::Color32>(
            static_cast<size_t>(videoPlayer->targetTexture->width()) * videoPlayer->targetTexture->height()));
}

void MediaPlaybackManager::MuteDirectTracks(bool mute) {
    if (!videoPlayer) return;
    for (int track : {0, 1}) videoPlayer->EnableAudioTrack(track, !mute);
}

void MediaPlaybackManager::ReinitializeEditor() {
    if (timelineSlider) timelineSlider->Initialize();
    if (timelineDotGenerator) timelineDotGenerator->Initialize();
    if (auto* timeline = ScentPlaybackManager::Instance()->scentTimeline) timeline->Initialize(GetMediaClipDuration());
}

void MediaPlaybackManager::SwitchModeTo(MediaType type) {
    CurrentMediaType = type;
    UIManager* ui = UIManager::Instance();
    ui->SetTimelineSaveButtonActive(true);
    ui->NotifyTimelineHasPendingChanges(true);
    if (videoPlayer) {
        if (videoPlayer->isPrepared()) preparedVideoLength_ = videoPlayer->length();
        videoPlayer->Stop();
    }
    if (audioSource) audioSource->Stop();
    if (type == MediaType::Video) {
        if (mediaScreenHolder) mediaScreenHolder->ShowVideoScreen();
    } else if (type == MediaType::Audio) {
        if (mediaScreenHolder) mediaScreenHolder->ShowAudioScreen();
        // Stands ready at 0 s.
        if (audioSource) {
            audioSource->Play();
            audioSource->Pause();
        }
    }
    ReinitializeEditor();
}

void MediaPlaybackManager::ToggleMediaTypeMode() {
    SwitchModeTo(CurrentMediaType == MediaType::Video ? MediaType::Audio : MediaType::Video);
}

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
        videoPlayer->clip = nullptr;
        videoPlayer->url = "file://" + media.FilePath;
    }
    UIManager::Instance()->SetLoadingPopUpActive(true);
    if (load_) StopCoroutine(load_);
    load_ = StartCoroutine(LoadVideo(media.videoClip ? media.videoClip->name() : media.FilePath, std::move(callback)));
}

engine::Routine MediaPlaybackManager::LoadVideo(std::string clipName, std::function<void()> callback) {
    loadingVideo_ = true;
    co_await engine::WaitForSeconds{1};
    videoPlayer->Prepare();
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
    SwitchModeTo(MediaType::Video);
    MuteDirectTracks(true);
    videoPlayer->Play();
    co_await engine::WaitForSeconds{0.5};
    videoPlayer->Pause();
    if (timelineSlider) {
        timelineSlider->UpdateTimestamp(0);
        timelineSlider->Update227TimeStamp(0);
        timelineSlider->AdjustTimeSlider(0);
    }
    UIManager* ui = UIManager::Instance();
    ui->SetLoadingPopUpActive(false);
    ui->UpdateTimelineState(TimelineState::AddedMedia);
    if (timelineSlider) timelineSlider->AdjustTimeSliderWithNotification(0);
    if (callback) callback();
    MuteDirectTracks(false);
    loadingVideo_ = false;
}

void MediaPlaybackManager::SetAudioClip(const KytMedia& media, std::shared_ptr<ui::Sprite> thumbnail) {
    currentMediaThumbnail = std::move(thumbnail);
    if (!audioSource) return;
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
    bPlay = false;
    TogglePlayback();
}

}  // namespace virel::admin
