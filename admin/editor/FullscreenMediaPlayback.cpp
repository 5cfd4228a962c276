/*
 * Plays a scene's video or audio full screen and releases its scents in time with it. A setup
 * method stores the clip and scene and calls Play, which starts ScentLoop; the loop reads the
 * player's clock, moves the slider, finds the current cue and sends its formula until the media
 * stops. CurrentMediaType decides which of the two players is used. The loop must be stopped
 * through StopRoutines, which also resets its running flag. The play button at the end mirrors and
 * toggles this state.
 */
#include "admin/editor/FullscreenMediaPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "admin/editor/FormulaCommands.h"
#include "admin/editor/TimelineSlider.h"
#include "admin/shell/AppManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/tween/Tween.h"

namespace virel::admin {

using Kyt::Data::MediaType;

// Both ends of a cue count as inside it, and the last match in list order wins. With cues at 0 to
// 5 and 5 to 8 seconds, a time of 5 picks the second. Between cues the result is empty.
std::optional<size_t> CueAt(const std::vector<Kyt::Data::TimedOdor>& cues, float t) {
    std::optional<size_t> chosen;
    for (size_t i = 0; i < cues.size(); ++i)
        if (cues[i].timeStamp <= t && t <= cues[i].timeStamp + cues[i].duration) chosen = i;
    return chosen;
}

// The sign and the fraction are dropped: 75.9 and -75.9 both give "01:15". Minutes do not roll
// over into hours, so 3600 gives "60:00", and a value that is not finite gives "00:00".
std::string SpanReadout(double seconds) {
    const long whole = std::isfinite(seconds) ? static_cast<long>(std::floor(std::abs(seconds))) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
    return text;
}

void FullscreenMediaPlayback::Awake() {
    if (!rectTransform) rectTransform = gameObject().GetComponent<ui::RectTransform>();
}

void FullscreenMediaPlayback::OnEnable() {
    // NavigateOnVideoEnd slides the panel off to y = -1920, so it has to be put back before it is
    // shown again.
    if (rectTransform) rectTransform->anchoredPosition.y = 0;
    clicks_.Clear();
    clicks_.Add(closeButton, *this, [this] { CloseModal(); });
    clicks_.Add(backgroundButton, *this, [this] { TriggerControls(); });
    TriggerControls();
    if (videoPlayer) {
        endListener_ = videoPlayer->loopPointReached.Add(*this, [this](media::VideoPlayer&) { NavigateOnVideoEnd(); });
        videoPlayer->Stop();
    }
    if (audioPlayer) {
        audioPlayer->Stop();
        audioPlayer->SetTime(0);
    }
    // Runs when the slider's value changes with notification, which means a seek. Playback moves
    // the slider without notifying, otherwise each progress update would seek the player.
    if (timelineSlider)
        seekListener_ = timelineSlider->onValueChanged.Add(*this, [this](float value) {
            if (controlsCanvasGroup) {
                // A fade still running would go on changing the alpha, so it is stopped before the
                // controls are held fully visible during a seek.
                ui::Tweens::Kill(*controlsCanvasGroup);
                controlsCanvasGroup->alpha = 1;
            }
            if (CurrentMediaType == MediaType::Video && videoPlayer) videoPlayer->SetTime(value);
            if (CurrentMediaType == MediaType::Audio && audioPlayer) audioPlayer->SetTime(value);
            UpdateTimestamp(value, ClipLength());
        });
    if (controlsCanvasGroup) {
        // Any fade is stopped first, so the panel opens with its controls hidden.
        ui::Tweens::Kill(*controlsCanvasGroup);
        controlsCanvasGroup->alpha = 0;
    }
}

void FullscreenMediaPlayback::OnDisable() {
    clicks_.Clear();
    // The ids stored in OnEnable are needed here; without the removal, each new enable would add
    // another listener.
    if (videoPlayer) videoPlayer->loopPointReached.Remove(endListener_);
    if (timelineSlider) timelineSlider->onValueChanged.Remove(seekListener_);
    StopRoutines();
    // Overwrites the render texture with default pixels, so the last frame of this clip is not
    // what the next one opens on.
    if (videoPlayer && videoPlayer->targetTexture)
        videoPlayer->targetTexture->SetPixels32(std::vector<engine::Color32>(
            static_cast<size_t>(videoPlayer->targetTexture->width()) * videoPlayer->targetTexture->height()));
}

void FullscreenMediaPlayback::StopRoutines() {
    StopAllCoroutines();
    // Stopping a coroutine from outside skips the lines at its end that clear this flag, so it is
    // cleared here.
    loopRunning_ = false;
}

// Gives 0 when the player or its clip is missing, so the slider and the readouts still get a
// usable number.
double FullscreenMediaPlayback::ClipLength() const {
    if (CurrentMediaType == MediaType::Video) return videoPlayer && videoPlayer->clip ? videoPlayer->clip->length() : 0;
    return audioPlayer && audioPlayer->clip ? audioPlayer->clip->length() : 0;
}

// Stops the previous loop, swaps the clip and the scene, resets the slider and then plays. The
// order matters: ClipLength reads the type and clip set earlier in this method, and Play copies
// currentOMD into the new loop.
void FullscreenMediaPlayback::SetupPlayingVideo(std::shared_ptr<const media::VideoClip> clip, const Kyt::Data::OMD& scene) {
    StopRoutines();
    CurrentMediaType = MediaType::Video;
    if (videoImage) videoImage->SetEnabled(true);
    if (audioImage) audioImage->gameObject().SetActive(false);
    if (videoImage) videoImage->gameObject().SetActive(true);
    currentOMD = scene;
    if (videoPlayer) {
        videoPlayer->Stop();
        videoPlayer->source = media::VideoSource::VideoClip;
        videoPlayer->clip = std::move(clip);
        videoPlayer->Prepare();
    }
    if (timelineSlider) {
        timelineSlider->minValue = 0;
        timelineSlider->maxValue = static_cast<float>(ClipLength());
        // Set without notifying, so the reset does not run the seek handler.
        timelineSlider->SetValueWithoutNotify(0);
    }
    UpdateTimestamp(0, ClipLength());
    if (controlsCanvasGroup) controlsCanvasGroup->alpha = 0;
    Play();
    if (playButton) playButton->ShowPauseUI();
}

// Follows the same order as the video setup, but there is nothing to prepare: Play starts the
// audio player directly.
void FullscreenMediaPlayback::SetupPlayingAudio(std::shared_ptr<const audio::AudioClip> clip, const Kyt::Data::OMD& scene) {
    StopRoutines();
    CurrentMediaType = MediaType::Audio;
    if (audioImage) audioImage->gameObject().SetActive(true);
    if (videoImage) videoImage->gameObject().SetActive(false);
    currentOMD = scene;
    if (audioPlayer) {
        audioPlayer->Stop();
        audioPlayer->clip = std::move(clip);
    }
    if (timelineSlider) {
        timelineSlider->minValue = 0;
        timelineSlider->maxValue = static_cast<float>(ClipLength());
        timelineSlider->SetValueWithoutNotify(0);
    }
    UpdateTimestamp(0, ClipLength());
    if (controlsCanvasGroup) controlsCanvasGroup->alpha = 0;
    Play();
    if (playButton) playButton->ShowPauseUI();
}

void FullscreenMediaPlayback::Play() {
    // Comes before the active check, so two loops never send scents side by side, and a call on an
    // inactive panel still ends the old loop.
    StopRoutines();
    if (!isActiveAndEnabled()) return;
    if (CurrentMediaType == MediaType::Audio) {
        if (audioPlayer) audioPlayer->Play();
    } else if (videoPlayer) {
        // A video is only prepared here; ScentLoop starts it once it is ready.
        videoPlayer->Prepare();
    }
    // The loop takes the scene by value, so replacing currentOMD later does not alter the cues of
    // a running loop.
    loop_ = StartCoroutine(ScentLoop(currentOMD));
    ShowControls();
    FadeControls(0, 2);
}

// Ending the loop is what stops the scents; the player keeps its position for the next Play.
void FullscreenMediaPlayback::Pause() {
    if (CurrentMediaType == MediaType::Video && videoPlayer) videoPlayer->Pause();
    if (CurrentMediaType == MediaType::Audio && audioPlayer) audioPlayer->Pause();
    StopRoutines();
}

bool FullscreenMediaPlayback::isMediaPlaying() const {
    if (CurrentMediaType == MediaType::Audio) return audioPlayer && audioPlayer->IsPlaying();
    return videoPlayer && videoPlayer->isPlaying();
}

// For a video, first waits for preparation or gives up after prepareTimeoutSeconds. Then it
// repeats for as long as the media plays, so a cue's formula is sent again on each pass that falls
// inside the cue.
engine::Routine FullscreenMediaPlayback::ScentLoop(Kyt::Data::OMD scene) {
    loopRunning_ = true;
    // Cleared at each start, so a formula with missing ingredients is warned about once per
    // playback and not on every pass.
    warnedFormulas_.clear();
    if (CurrentMediaType == MediaType::Video && videoPlayer) {
        // Unscaled time keeps the timeout running even if the engine's time scale is changed or
        // set to 0.
        const double giveUpAt = engine::Time::UnscaledNow() + prepareTimeoutSeconds;
        while (!videoPlayer->isPrepared()) {
            if (engine::Time::UnscaledNow() >= giveUpAt) {
                engine::Debug::Log("Video could not be prepared: " + engine::LogSafe(scene.MediaFileName));
                loopRunning_ = false;
                co_return;
            }
            co_await engine::NextFrame{};
        }
        videoPlayer->Play();
    }
    while (isMediaPlaying()) {
        const float t = CurrentMediaType == MediaType::Video ? static_cast<float>(videoPlayer->time())
                                                             : static_cast<float>(audioPlayer->Time());
        const auto cue = CueAt(scene.TimedOdors, t);
        if (timelineSlider) timelineSlider->SetValueWithoutNotify(t);
        UpdateTimestamp(t, ClipLength());
        // The cue's intensity gates the send; the formula's bytes go out as they are.
        if (cue && scene.TimedOdors[*cue].intensity != 0) PlayScent(scene.TimedOdors[*cue].formula);
        // Sets how often the formula is sent again, and also how often the slider and the time
        // readouts move.
        co_await engine::WaitForSeconds{BurstUpdateInterval};
    }
    loopRunning_ = false;
}

void FullscreenMediaPlayback::PlayScent(const Kyt::Data::SavedFormula& formula) {
    const auto built = BuildFormulaCommands(formula, CurrentCassetteChannels());
    // The insert reports true the first time a name is added, which limits the warning to one per
    // name. Ingredients that were found are still sent below.
    if (!built.missing.empty() && warnedFormulas_.insert(formula.name).second)
        engine::Debug::LogWarning("[FullscreenMediaPlayback] " + MissingIngredientsWarning(formula.name, built.missing));
    SendOdorantCommands(built.commands);
}

void FullscreenMediaPlayback::UpdateTimestamp(float t, double length) {
    // Both readouts use the same whole second, so they change together: at second 30 of a 90.5
    // second clip they show "00:30" and "01:00".
    const int r = WholeSecond(t);
    if (currentTimeField) currentTimeField->text = SpanReadout(std::max(0, r));
    if (timeLeftField) timeLeftField->text = SpanReadout(length - r);
}

void FullscreenMediaPlayback::FadeControls(float alpha, float seconds, float delay) {
    if (!controlsCanvasGroup) return;
    ui::Tweens::Fade(*controlsCanvasGroup, alpha, seconds).SetDelay(delay);
}

void FullscreenMediaPlayback::ShowControls() {
    if (!controlsCanvasGroup) return;
    // Works as a toggle: fully visible controls fade out, and anything less fades in, over one
    // second.
    FadeControls(controlsCanvasGroup->alpha >= 1 ? 0.f : 1.f, 1);
}

void FullscreenMediaPlayback::HideControls() { FadeControls(0, 2); }

void FullscreenMediaPlayback::TriggerControls() {
    if (!controlsCanvasGroup) return;
    const float alpha = controlsCanvasGroup->alpha;
    // From hidden, the controls fade in over 0.5 seconds, and a second fade, delayed by 2.5
    // seconds, takes them out again over 2.
    if (alpha == 0) {
        ui::Tweens::Kill(*controlsCanvasGroup);
        FadeControls(1, 0.5f);
        FadeControls(0, 2, 2.5f);
        return;
    }
    // Partly or fully visible controls are faded out at once. An alpha between 0 and 0.1, such as
    // 0.05, matches neither branch, so a tap at the very edge of a fade is ignored.
    if (alpha >= 0.1f) {
        ui::Tweens::Kill(*controlsCanvasGroup);
        FadeControls(0, 0.5f);
    }
}

void FullscreenMediaPlayback::CloseModal() { gameObject().SetActive(false); }

void FullscreenMediaPlayback::NavigateOnVideoEnd() {
    AppManager* app = AppManager::Instance();
    // The panels are switched only when the player was opened from Home; from another screen the
    // view underneath stays as it is.
    if (app->appStateMachine.screenState == ScreenState::Home) {
        if (engine::GameObject* home = app->GetPanelByName("Home")) home->SetActive(false);
        if (engine::GameObject* scenes = app->GetPanelByName("My Scenes (New)")) scenes->SetActive(true);
    }
    // With nothing to slide, the panel is hidden at once.
    if (!rectTransform) {
        gameObject().SetActive(false);
        return;
    }
    // The slide takes a quarter of a second, and the panel may be gone by its end, so the callback
    // tests this reference before using it.
    engine::Ref<FullscreenMediaPlayback> self(this);
    ui::Tweens::Move(*rectTransform, {rectTransform->anchoredPosition.x, -1920}, 0.25f).OnComplete([self] {
        if (self) self->gameObject().SetActive(false);
    });
}

void FullScreenMediaPlayButton::Start() {
    if (!button) button = gameObject().GetComponent<ui::Button>();
    if (button)
        button->onClick.Add(*this, [this] {
            if (!fullScreenPlaybackManager) return;
            // Asks the player itself and not the icon, so the button still acts correctly after
            // the media has ended on its own.
            if (fullScreenPlaybackManager->isMediaPlaying()) {
                fullScreenPlaybackManager->Pause();
                ShowPlayUI();
            } else {
                fullScreenPlaybackManager->Play();
                ShowPauseUI();
            }
        });
}

// The flag is set even without an image, so the state stays right when there is no icon to change.
void FullScreenMediaPlayButton::ShowPlayUI() {
    showsPause_ = false;
    if (buttonImage) buttonImage->sprite = playIcon;
}

void FullScreenMediaPlayButton::ShowPauseUI() {
    showsPause_ = true;
    if (buttonImage) buttonImage->sprite = pauseIcon;
}

}  // namespace virel::admin
