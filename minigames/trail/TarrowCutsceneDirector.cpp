/*
 * Plays a cutscene beat by beat on a stage of images, texts and buttons. Play starts the Playback
 * routine, which fades in, runs ApplyBeat, TypeCaption and WaitForBeat for each beat, fades out
 * and then calls the completion callback. Buttons and raw input do not drive the routine directly:
 * they set request flags that it checks each frame. One frame number is shared by all input paths,
 * so a single press is not counted twice. Play, StopAndHide and the end of playback all go through
 * HideStage, which puts the flags and the stage back to rest.
 */
#include "minigames/trail/TarrowCutsceneDirector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace virel::minigames::trail {

namespace text = engine::text;
using engine::NextFrame;
using engine::Time;

namespace {

constexpr const char* kPhoneControls =
    "Drag the scene until the nose sits over a path. Tap Sniff Here to sniff, then tap the path or arrow to "
    "follow it.";
constexpr const char* kDesktopControls =
    "Move the nose over a path. Right click to sniff, then left click to follow a sampled path.";

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

int64_t FrameNow() { return static_cast<int64_t>(Time::FrameCount()); }

// The code points [from, to) of a UTF-8 string.
std::string_view CodePointRange(std::string_view s, int from, int to) {
    // Both ends start at the string's end, so a range reaching past the last character is cut off
    // there and one starting past it is empty.
    size_t begin = s.size(), end = s.size();
    int seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and do not start a character. In "aéb"
        // the range [1, 2) begins at byte 1, skips byte 2 and ends at byte 3, giving both bytes of
        // "é".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (seen == from) begin = i;
        if (seen == to) {
            end = i;
            break;
        }
        ++seen;
    }
    return begin < end ? s.substr(begin, end - begin) : std::string_view{};
}

}  // namespace

// Trims the caption and puts in the controls text for the current platform. ApplyBeat and
// TypeCaption both use it, so the text stays the same when typing begins.
std::string TarrowCutsceneDirector::ResolveCaption(std::string_view caption) {
    if (text::IsBlank(caption)) return {};
    return text::Replace(text::Trim(caption), ControlsToken,
                         engine::Application::IsMobilePlatform() ? kPhoneControls : kDesktopControls);
}

void TarrowCutsceneDirector::Awake() {
    ResolveReferences();
    BindButtons();
    HideStage();
}

void TarrowCutsceneDirector::OnDisable() {
    // Disabling stops the routines where they are; the stage keeps its look.
    StopAllCoroutines();
    // The stopped routines do not reach their own clean-up, so the handles and flags are reset
    // here. Typing has to count as complete, or the next Continue would be taken as a request to
    // finish a caption.
    playback_ = {};
    animation_ = {};
    playing_ = false;
    captionTypingComplete_ = true;
    captionTypingRequestedToComplete_ = false;
}

// Fills in only what is unset, so references assigned beforehand are kept and repeated calls add
// no second component. The audio settings are applied to an assigned source as well.
void TarrowCutsceneDirector::ResolveReferences() {
    if (!stageRoot) stageRoot = &gameObject();
    if (!stageCanvasGroup) {
        auto* group = stageRoot->GetComponent<ui::CanvasGroup>();
        stageCanvasGroup = group ? group : stageRoot->AddComponent<ui::CanvasGroup>();
    }
    if (!audioSource) {
        auto* source = gameObject().GetComponent<audio::AudioSource>();
        audioSource = source ? source : gameObject().AddComponent<audio::AudioSource>();
    }
    if (audioSource) {
        audioSource->playOnAwake = false;
        audioSource->loop = false;
        audioSource->SetSpatialBlend(0);
    }
}

// Runs on waking and again on each Play, since the buttons may have been exchanged. The old
// listeners are removed from the buttons they were added to, not from the current ones; otherwise
// a click could run its handler twice.
void TarrowCutsceneDirector::BindButtons() {
    if (auto* old = boundContinue_.Get()) old->onClick.Remove(continueListener_);
    if (auto* old = boundSkip_.Get()) old->onClick.Remove(skipListener_);
    boundContinue_ = continueButton;
    boundSkip_ = skipButton;
    continueListener_ = continueButton ? continueButton->onClick.Add(*this, [this] { Continue(); }) : 0;
    skipListener_ = skipButton ? skipButton->onClick.Add(*this, [this] { Skip(); }) : 0;
}

void TarrowCutsceneDirector::Play(std::shared_ptr<const TarrowCutsceneData> cutscene, CompletionCallback onComplete,
                                  ScentCueCallback onScentCue) {
    // Ends a running cutscene and drops its callbacks without calling them, so this must come
    // before the new ones are stored.
    StopAndHide();
    ResolveReferences();
    BindButtons();
    onComplete_ = std::move(onComplete);
    onScentCue_ = std::move(onScentCue);
    if (cutscene && cutscene->HasBeats() && isActiveAndEnabled()) {
        current_ = cutscene;
        skippable_ = cutscene->skippable;
        playing_ = true;
        playback_ = StartCoroutine(Playback(std::move(cutscene)));
        return;
    }
    // With no cutscene, no beats or a disabled component there is nothing to play, yet the
    // completion callback is still called, at once, so a caller waiting for it can go on.
    HideStage();
    onScentCue_ = nullptr;
    // The member is emptied before the call, so a callback that starts another cutscene does not
    // have its new callback cleared afterwards.
    if (auto done = std::exchange(onComplete_, nullptr)) done();
}

void TarrowCutsceneDirector::StopAndHide() {
    if (playback_) StopCoroutine(playback_);
    StopAnimation();
    playback_ = {};
    playing_ = false;
    HideStage();
    onComplete_ = nullptr;
    onScentCue_ = nullptr;
}

// While a caption is being typed this asks for the whole caption; once it is complete it asks for
// the next beat. Getting past a beat in mid-typing therefore takes two calls.
void TarrowCutsceneDirector::Continue() {
    if (!captionTypingComplete_)
        captionTypingRequestedToComplete_ = true;
    else
        continueRequested_ = true;
    // The pointer press behind a button click may also be visible to AdvanceInputThisFrame in this
    // frame, and must not count a second time.
    suppressAdvanceInputFrame_ = FrameNow();
}

// The skip request takes effect only when the cutscene is skippable. Otherwise only the continue
// request counts, and it lets a beat that waits for input pass.
void TarrowCutsceneDirector::Skip() {
    continueRequested_ = true;
    skipRequested_ = true;
}

void TarrowCutsceneDirector::StopAnimation() {
    if (animation_) StopCoroutine(animation_);
    animation_ = {};
}

// Hides through alpha and input blocking and leaves stageRoot active, because that is this
// component's own object by default. The suppressed frame becomes -1, which matches no real frame
// count.
void TarrowCutsceneDirector::HideStage() {
    suppressAdvanceInputFrame_ = -1;
    continueRequested_ = skipRequested_ = false;
    captionTypingComplete_ = true;
    captionTypingRequestedToComplete_ = false;
    if (continueButton) continueButton->gameObject().SetActive(false);
    if (captionText) {
        captionText->text.clear();
        captionText->maxVisibleCharacters = -1;
    }
    if (captionPanel) captionPanel->SetActive(false);
    if (characterImage) {
        characterImage->sprite = nullptr;
        characterImage->SetEnabled(false);
    }
    if (stageCanvasGroup) {
        stageCanvasGroup->alpha = 0;
        stageCanvasGroup->blocksRaycasts = false;
        stageCanvasGroup->interactable = false;
    }
}

bool TarrowCutsceneDirector::SkipActive() const { return skippable_ && skipRequested_; }

bool TarrowCutsceneDirector::AdvanceInputThisFrame() const {
    using input::Input;
    using input::KeyCode;
    if (!allowKeyboardAndPointerAdvance || FrameNow() == suppressAdvanceInputFrame_) return false;
    return Input::GetMouseButtonDown(0) || Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return) ||
           Input::GetKeyDown(KeyCode::KeypadEnter) || Input::TouchCount() > 0;
}

// The cutscene is taken by value so that the routine shares ownership: the beats, and the
// animations ApplyBeat finds in them, must outlive every suspension.
engine::Routine TarrowCutsceneDirector::Playback(std::shared_ptr<const TarrowCutsceneData> cutscene) {
    if (stageRoot) stageRoot->SetActive(true);
    if (stageCanvasGroup) {
        stageCanvasGroup->alpha = 0;
        stageCanvasGroup->blocksRaycasts = true;
        stageCanvasGroup->interactable = true;
    }
    co_await Fade(0, 1);
    for (const auto& beat : cutscene->beats) {
        // Leaves the loop but not the routine, so a skipped cutscene still fades out and reports
        // completion.
        if (SkipActive()) break;
        if (!beat) continue;
        ApplyBeat(*beat);
        co_await TypeCaption(*beat);
        co_await WaitForBeat(*beat);
    }
    co_await Fade(1, 0);
    // Complete: the routine ends here on its own, so it is only forgotten, not stopped.
    StopAnimation();
    playback_ = {};
    playing_ = false;
    HideStage();
    onScentCue_ = nullptr;
    current_ = nullptr;
    // Comes last because the callback may call Play, whose new state would be overwritten by any
    // clean-up after it.
    if (auto done = std::exchange(onComplete_, nullptr)) done();
}

// Without a group or a positive duration the end value is set at once and no frame passes.
// Otherwise alpha follows elapsed time: with a fade of 0.5 s and frames of 0.1 s, fading in gives
// 0.2, 0.4 and so on up to 1.
engine::Routine TarrowCutsceneDirector::Fade(float from, float to) {
    if (!stageCanvasGroup || fadeSeconds <= 0) {
        if (stageCanvasGroup) stageCanvasGroup->alpha = to;
        co_return;
    }
    double elapsed = 0;
    while (elapsed < fadeSeconds) {
        elapsed += Time::Delta();
        // The group is checked again on each pass, as it may have gone while the routine was
        // suspended.
        if (stageCanvasGroup) stageCanvasGroup->alpha = from + (to - from) * Clamp01(static_cast<float>(elapsed / fadeSeconds));
        co_await NextFrame{};
    }
    if (stageCanvasGroup) stageCanvasGroup->alpha = to;
}

// A beat that runs on time shows no button. While a caption is typed the button is visible but not
// usable, so it does not pop in when typing ends.
void TarrowCutsceneDirector::ShowContinueButton(const TarrowCutsceneBeatData& beat, bool usable) {
    if (!continueButton) return;
    const bool shown = showContinueButtonOnWait && beat.waitForInput;
    continueButton->gameObject().SetActive(shown);
    continueButton->SetInteractable(shown && usable);
}

void TarrowCutsceneDirector::ApplyBeat(const TarrowCutsceneBeatData& beat) {
    // A continue request left from the previous beat would end this one's wait at once. The skip
    // request is kept, as it applies to the whole cutscene.
    continueRequested_ = false;
    captionTypingComplete_ = true;
    StopAnimation();

    if (backgroundImage) {
        backgroundImage->sprite = beat.backgroundSprite;
        // A picture is drawn in white so that it keeps its own colours; the beat's colour is used
        // only when there is no picture.
        backgroundImage->color = beat.backgroundSprite ? engine::Color::white : beat.backgroundColor;
        backgroundImage->SetEnabled(beat.backgroundSprite || beat.backgroundColor.a > 0);
    }

    if (characterImage) {
        SpritePtr picture;
        const TarrowCutsceneAnimationData* animation = nullptr;
        if (!beat.hideCharacter) {
            // The override picture wins over the character. After it come the first frame of the
            // named animation and then the default sprite. With an override, animation stays null,
            // so no routine replaces the picture.
            if (beat.overrideCharacterSprite) {
                picture = beat.overrideCharacterSprite;
            } else if (beat.character) {
                animation = text::IsBlank(beat.animationId) ? nullptr : beat.character->TryGetAnimation(beat.animationId);
                picture = animation && animation->FrameCount() > 0 ? animation->GetFrame(0) : beat.character->defaultSprite;
            }
        }
        characterImage->sprite = picture;
        characterImage->SetEnabled(picture != nullptr);
        if (picture) {
            characterImage->color = beat.characterTint;
            characterImage->preserveAspect = true;
            if (characterRectTransform) {
                // Position is the centre and size the extent, both as fractions of the parent. The
                // defaults (0.5, 0.55) and (0.32, 0.65) give anchors from (0.34, 0.225) to (0.66,
                // 0.875). The zero offset and size delta below make the rectangle match the
                // anchors exactly.
                const engine::Vector2 half = beat.normalizedCharacterSize * 0.5f;
                characterRectTransform->anchorMin = beat.normalizedCharacterPosition - half;
                characterRectTransform->anchorMax = beat.normalizedCharacterPosition + half;
                characterRectTransform->anchoredPosition = {0, 0};
                characterRectTransform->sizeDelta = {0, 0};
                auto& scale = characterRectTransform->transform().localScale;
                // Taking the absolute value first makes the result independent of the previous
                // beat; plain negation would flip back on every second flipped beat.
                scale.x = beat.flipCharacterX ? -std::abs(scale.x) : std::abs(scale.x);
            }
            if (animation && animation->FrameCount() > 1) animation_ = StartCoroutine(Animate(animation));
        }
    }

    const bool captionShown = !beat.hideCaption && !text::IsBlank(beat.captionText);
    if (captionPanel) captionPanel->SetActive(captionShown);
    if (speakerText) {
        speakerText->text = captionShown ? beat.speakerName : std::string();
        speakerText->gameObject().SetActive(captionShown && !text::IsBlank(beat.speakerName));
    }
    if (captionText) {
        captionText->text = captionShown ? ResolveCaption(beat.captionText) : std::string();
        captionText->maxVisibleCharacters = captionShown ? -1 : 0;
    }
    ShowContinueButton(beat, true);

    if (audioSource && beat.soundEffect) audioSource->PlayOneShot(beat.soundEffect, beat.soundEffectVolume);

    if (!text::IsBlank(beat.scentProfileId) && onScentCue_) {
        const std::string label = text::IsBlank(beat.internalLabel) ? "Cutscene scent" : beat.internalLabel;
        onScentCue_(beat.scentProfileId, beat.scentIntensity, label, beat.forceFullScentIntensity);
    }
}

// Clip and volume are chosen as a pair, from the beat or from the defaults. Newly shown characters
// that are only blanks make no sound, and false tells the caller not to start the minimum
// interval.
bool TarrowCutsceneDirector::PlayTypingSound(const TarrowCutsceneBeatData& beat, const std::string& caption, int from,
                                             int to) {
    const ClipPtr& clip = beat.typingSoundEffect ? beat.typingSoundEffect : defaultTypingSoundEffect;
    const float volume = beat.typingSoundEffect ? beat.typingSoundEffectVolume : defaultTypingSoundEffectVolume;
    if (!audioSource || !clip || text::IsBlank(CodePointRange(caption, from, to))) return false;
    audioSource->PlayOneShot(clip, Clamp01(volume));
    return true;
}

engine::Routine TarrowCutsceneDirector::TypeCaption(const TarrowCutsceneBeatData& beat) {
    captionTypingComplete_ = true;
    if (!captionText) co_return;
    if (beat.hideCaption || text::IsBlank(beat.captionText)) {
        captionText->maxVisibleCharacters = 0;
        co_return;
    }
    const std::string caption = ResolveCaption(beat.captionText);
    captionText->text = caption;
    captionText->maxVisibleCharacters = 0;
    // The text was only just set, so the layout is brought up to date before its characters are
    // counted.
    ui::Canvas::ForceUpdateCanvases();
    const int count = std::max(0, captionText->RenderedCharacterCount());
    const float typeSeconds =
        beat.captionTypeSeconds > 0 ? beat.captionTypeSeconds : std::max(0.0f, defaultCaptionTypeSeconds);
    if (count > 0 && useCaptionTypewriter && typeSeconds > 0) {
        captionTypingComplete_ = false;
        ShowContinueButton(beat, false);
        int visible = 0;
        double elapsed = 0;
        double nextSoundTime = 0;
        while (visible < count) {
            // The typing flags may stay as they are here, because HideStage resets them after the
            // closing fade.
            if (SkipActive()) co_return;
            if (captionTypingRequestedToComplete_ || AdvanceInputThisFrame()) {
                // Marks the press as used, so that WaitForBeat does not take it as the advance to
                // the next beat in the same frame.
                suppressAdvanceInputFrame_ = FrameNow();
                break;
            }
            elapsed += Time::Delta();
            // The epsilon keeps sums of frame times that are exact in arithmetic (5 x 0.02 s) from
            // revealing a character a frame early.
            const double exact = std::clamp(elapsed / typeSeconds, 0.0, 1.0) * count;
            // With 20 characters in 1 s, 0.1 s gives exactly 2 characters. A sum slightly above
            // that would round up to 3 without the epsilon. The lower bound of 1 shows the first
            // character on the first pass.
            const int target = std::clamp(static_cast<int>(std::ceil(exact - 1e-6)), 1, count);
            if (target > visible) {
                if (Time::Now() >= nextSoundTime && PlayTypingSound(beat, caption, visible, target))
                    nextSoundTime = Time::Now() + typingSoundMinIntervalSeconds;
                visible = target;
                captionText->maxVisibleCharacters = visible;
            }
            co_await NextFrame{};
        }
    }
    captionText->maxVisibleCharacters = -1;
    captionTypingComplete_ = true;
    captionTypingRequestedToComplete_ = false;
    ShowContinueButton(beat, true);
}

// A beat either waits for input or holds for its duration, not both. A timed beat ignores advance
// input and can be cut short only by an active skip; a negative duration counts as zero.
engine::Routine TarrowCutsceneDirector::WaitForBeat(const TarrowCutsceneBeatData& beat) {
    const double hold = beat.waitForInput ? 0 : std::max(0.0f, beat.durationSeconds);
    double elapsed = 0;
    while (elapsed < hold) {
        if (SkipActive()) co_return;
        elapsed += Time::Delta();
        co_await NextFrame{};
    }
    if (!beat.waitForInput) co_return;
    while (true) {
        if (continueRequested_ || SkipActive()) co_return;
        if (AdvanceInputThisFrame()) {
            continueRequested_ = true;
            // If the next beat begins in this same frame, the press must not also complete its
            // caption.
            suppressAdvanceInputFrame_ = FrameNow();
            co_return;
        }
        co_await NextFrame{};
    }
}

engine::Routine TarrowCutsceneDirector::Animate(const TarrowCutsceneAnimationData* animation) {
    // The rate is at least one frame per second, which also rules out division by zero: 12 gives
    // about 0.083 s per frame, 0 gives 1 s.
    const double frameTime = 1.0 / std::max(1.0f, animation->framesPerSecond);
    int index = 0;
    while (characterImage && animation->FrameCount() > 0) {
        characterImage->sprite = animation->GetFrame(index);
        co_await engine::WaitForSeconds{frameTime};
        ++index;
        // After the last frame a looping animation starts again at 0. Any other stays on the last
        // frame, and the routine keeps running until StopAnimation ends it.
        if (index >= animation->FrameCount()) index = animation->loop ? 0 : animation->FrameCount() - 1;
    }
}

}  // namespace virel::minigames::trail
