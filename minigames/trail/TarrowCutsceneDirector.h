#pragma once
// Plays a trail cutscene on its stage: beats with a background, a character (still or animated), a
// speaker and a caption that types itself out, a sound and an optional scent cue. Every wait is a
// routine on scaled game time; Continue and Skip are bound to the stage's buttons, and clicks, the
// advance keys and touches also continue when allowed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "minigames/trail/TarrowCutsceneData.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::minigames::trail {

class TarrowCutsceneDirector final : public engine::Component {
    VIREL_COMPONENT("Trail.CutsceneDirector")
public:
    using CompletionCallback = std::function<void()>;
    using ScentCueCallback =
        std::function<void(const std::string& scentProfileId, float intensity, const std::string& label, bool forceFull)>;

    static constexpr std::string_view ControlsToken = "{controls}";

    // Stage.
    engine::Ref<engine::GameObject> stageRoot;  // null: this object
    engine::Ref<ui::CanvasGroup> stageCanvasGroup;  // null: found on the stage root, else added
    engine::Ref<ui::Image> backgroundImage;
    engine::Ref<ui::Image> characterImage;
    engine::Ref<ui::RectTransform> characterRectTransform;
    engine::Ref<engine::GameObject> captionPanel;
    engine::Ref<ui::Label> speakerText;
    engine::Ref<ui::Label> captionText;
    engine::Ref<ui::Button> continueButton;
    engine::Ref<ui::Button> skipButton;
    // Audio.
    engine::Ref<audio::AudioSource> audioSource;  // null: found on this object, else added
    ClipPtr defaultTypingSoundEffect;
    float defaultTypingSoundEffectVolume = 0.35f;
    // Timing.
    float fadeSeconds = 0.18f;
    bool allowKeyboardAndPointerAdvance = true;
    bool showContinueButtonOnWait = true;
    bool useCaptionTypewriter = true;
    float defaultCaptionTypeSeconds = 1;
    float typingSoundMinIntervalSeconds = 0.035f;

    // Stops whatever plays (without its completion), then plays the cutscene; one without beats
    // completes at once.
    void Play(std::shared_ptr<const TarrowCutsceneData> cutscene, CompletionCallback onComplete,
              ScentCueCallback onScentCue);
    // Ends any cutscene without calling its completion and hides the stage.
    void StopAndHide();
    // Completes a typing caption, else ends the waiting beat.
    void Continue();
    void Skip();
    bool IsPlaying() const { return playing_; }

    // The trimmed caption with the platform's controls instruction in place of the token.
    static std::string ResolveCaption(std::string_view caption);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void ResolveReferences();
    void BindButtons();
    void HideStage();
    void ApplyBeat(const TarrowCutsceneBeatData& beat);
    void ShowContinueButton(const TarrowCutsceneBeatData& beat, bool usable);
    // False when nothing played (no player or clip, or only whitespace revealed).
    bool PlayTypingSound(const TarrowCutsceneBeatData& beat, const std::string& caption, int from, int to);
    bool SkipActive() const;
    bool AdvanceInputThisFrame() const;
    void StopAnimation();

    engine::Routine Playback(std::shared_ptr<const TarrowCutsceneData> cutscene);
    engine::Routine Fade(float from, float to);
    engine::Routine TypeCaption(const TarrowCutsceneBeatData& beat);
    engine::Routine WaitForBeat(const TarrowCutsceneBeatData& beat);
    engine::Routine Animate(const TarrowCutsceneAnimationData* animation);

    engine::Coroutine playback_;
    engine::Coroutine animation_;
    bool playing_ = false;
    bool skippable_ = true;
    // Keeps the cutscene's beats alive while the routines read them.
    std::shared_ptr<const TarrowCutsceneData> current_;
    CompletionCallback onComplete_;
    ScentCueCallback onScentCue_;
    bool continueRequested_ = false;
    bool skipRequested_ = false;
    bool captionTypingComplete_ = true;
    bool captionTypingRequestedToComplete_ = false;
    int64_t suppressAdvanceInputFrame_ = -1;
    engine::ListenerId continueListener_ = 0;
    engine::ListenerId skipListener_ = 0;
    engine::Ref<ui::Button> boundContinue_;
    engine::Ref<ui::Button> boundSkip_;
};

}  // namespace virel::minigames::trail
