#pragma once
// Full-screen playback of a saved scene: its video or audio with a seek bar, the current time
// and the time left, fading controls, and a scent loop that every send interval plays the cue
// covering the media time. Works without the editor's managers.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "admin/shell/Binding.h"
#include "link/media/OMD.h"
#include "link/odor/OdorAsset.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/text/Label.h"

namespace virel::audio {
class AudioClip;
}

namespace virel::admin {

class FullScreenMediaPlayButton;

// The cue playing at t: the last in list order with timeStamp <= t <= timeStamp + duration.
std::optional<size_t> CueAt(const std::vector<Kyt::Data::TimedOdor>& cues, float t);
// A non-negative span as whole minutes and seconds, "mm:ss", the fraction dropped.
std::string SpanReadout(double seconds);

class FullscreenMediaPlayback final : public engine::Component {
    VIREL_COMPONENT("Kyt.FullscreenMediaPlayback")
public:
    engine::Ref<media::VideoPlayer> videoPlayer;
    engine::Ref<audio::AudioSource> audioPlayer;
    engine::Ref<ui::RawImage> videoImage;
    engine::Ref<ui::Image> audioImage;
    engine::Ref<ui::CanvasGroup> controlsCanvasGroup;
    engine::Ref<ui::Button> backgroundButton, closeButton;
    engine::Ref<FullScreenMediaPlayButton> playButton;
    engine::Ref<ui::Slider> timelineSlider;
    engine::Ref<ui::Label> currentTimeField, timeLeftField;
    Kyt::Data::MediaType CurrentMediaType = Kyt::Data::MediaType::Audio;
    float BurstUpdateInterval = 0.95f;
    // How long a video may take to prepare before its scent loop gives up.
    float prepareTimeoutSeconds = 10;
    Kyt::Data::OMD currentOMD;
    engine::Ref<ui::RectTransform> rectTransform;

    void SetupPlayingVideo(std::shared_ptr<const media::VideoClip> clip, const Kyt::Data::OMD& scene);
    void SetupPlayingAudio(std::shared_ptr<const audio::AudioClip> clip, const Kyt::Data::OMD& scene);
    void Play();
    void Pause();
    bool isMediaPlaying() const;
    // Each ingredient on the cassette's channel of its name, unscaled.
    void PlayScent(const Kyt::Data::SavedFormula& formula);
    void UpdateTimestamp(float t, double length);
    void ShowControls();
    void HideControls();
    void TriggerControls();
    void CloseModal();
    void NavigateOnVideoEnd();
    bool IsScentLoopRunning() const { return loopRunning_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ScentLoop(Kyt::Data::OMD scene);
    double ClipLength() const;
    void StopRoutines();
    void FadeControls(float alpha, float seconds, float delay = 0);

    engine::Coroutine loop_;
    bool loopRunning_ = false;
    // The formulas whose missing ingredients were logged in this play.
    std::set<std::string> warnedFormulas_;
    ClickBindings clicks_;
    engine::ListenerId endListener_ = 0, seekListener_ = 0;
};

class FullScreenMediaPlayButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.FullScreenMediaPlayButton")
public:
    engine::Ref<FullscreenMediaPlayback> fullScreenPlaybackManager;
    std::shared_ptr<ui::Sprite> playIcon, pauseIcon;
    engine::Ref<ui::Image> buttonImage;
    engine::Ref<ui::Button> button;
    void ShowPlayUI();
    void ShowPauseUI();
    bool ShowsPause() const { return showsPause_; }

protected:
    void Start() override;

private:
    bool showsPause_ = false;
};

}  // namespace virel::admin
