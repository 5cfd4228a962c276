// The cutscene player at 50 frames a second on the virtual clock: the caption typewriter, clicks
// that complete a caption or end a beat, skipping and the scent cues.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/trail/TarrowCutsceneDirector.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::minigames::trail {
namespace {

using input::InputInjection;

constexpr double kFrame = 1.0 / 50;

// One scent cue as the director reported it. The fields follow the order of the callback's
// arguments, because Play builds the record from a plain brace list.
struct Cue {
    std::string profile;
    float intensity;
    std::string label;
    bool forceFull;
};

// Puts a director on a stage node with a caption label under it, then drives both by stepping the
// engine. Frame counts are exact because a test decides when a step happens. Completions and
// recorded cues add up over several Play calls within one test.
class CutsceneDirectorTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::RectTransform* stage = Node("Cutscene Stage");
        stage->Stretch();
        ui::RectTransform* caption = Node("Caption Text", stage);
        SetTopLeft(caption, 0, 600, 400, 200);
        captionLabel = caption->gameObject().AddComponent<ui::RichTextLabel>();
        captionLabel->fontSize = 14;
        director = stage->gameObject().AddComponent<TarrowCutsceneDirector>();
        director->captionText = captionLabel;
        // Without a fade the first beat is applied inside Play itself, so tests can read the
        // caption and the cues before stepping a frame. The skip test needs a fade and sets its
        // own length.
        director->fadeSeconds = 0;
        engine::Engine::Step(kFrame);  // frame deltas are 1/50 s from here on
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Step(kFrame);
    }
    // Press and release are both injected before the single frame, so one call is one press and
    // leaves no button held for the frames that follow.
    static void Click() {
        InputInjection::MouseDown(0);
        InputInjection::MouseUp(0);
        Frames(1);  // the press
    }
    ui::RectTransform* RectTransformOfStage() const { return ui::RectTransform::Of(director->gameObject()); }
    // Characters the caption shows.
    int Shown() const {
        // A negative limit means that nothing is hidden, so the rendered count stands in for it.
        // Without this an uncapped caption would read as a negative number of characters.
        return captionLabel->maxVisibleCharacters < 0 ? captionLabel->RenderedCharacterCount()
                                                      : captionLabel->maxVisibleCharacters;
    }

    static std::shared_ptr<TarrowCutsceneBeatData> Beat(std::string caption) {
        auto beat = std::make_shared<TarrowCutsceneBeatData>();
        beat->captionText = std::move(caption);
        return beat;
    }
    static std::shared_ptr<TarrowCutsceneData> Cutscene(std::vector<std::shared_ptr<TarrowCutsceneBeatData>> beats) {
        auto cutscene = std::make_shared<TarrowCutsceneData>();
        // The shared pointers are copied, not the beats, so a beat that a test still holds is the
        // same object that gets played.
        cutscene->beats.assign(beats.begin(), beats.end());
        return cutscene;
    }
    void Play(const std::shared_ptr<TarrowCutsceneData>& cutscene) {
        director->Play(
            cutscene, [this] { ++completions; },
            [this](const std::string& p, float i, const std::string& l, bool f) { cues.push_back({p, i, l, f}); });
    }

    ui::RichTextLabel* captionLabel = nullptr;
    TarrowCutsceneDirector* director = nullptr;
    int completions = 0;
    std::vector<Cue> cues;
};

// The table covers how the typing time is picked: a positive beat time wins (1 over 5), 0 falls
// back to the director's default, and -1 with a default of 0 shows the caption whole. Each later
// case starts while the previous beat is still held, so Play must also reset the reveal.
TEST_F(CutsceneDirectorTest, TypewriterRevealsTwentyCharactersOverOneSecondOfFrames) {
    struct Case {
        const char* name;
        bool typewriter;
        float captionSeconds;
        float defaultSeconds;
        bool typed;
    } cases[] = {
        {"beat time", true, 1, 5, true},
        {"player default", true, 0, 1, true},
        {"typewriter off", false, 1, 1, false},
        {"no typing time", true, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director->useCaptionTypewriter = c.typewriter;
        director->defaultCaptionTypeSeconds = c.defaultSeconds;
        auto beat = Beat("ABCDEFGHIJKLMNOPQRST");
        beat->captionTypeSeconds = c.captionSeconds;
        Play(Cutscene({beat}));
        ASSERT_EQ(captionLabel->RenderedCharacterCount(), 20);
        if (!c.typed) {
            EXPECT_EQ(Shown(), 20);
            continue;
        }
        // Frame k of the typing shows ceil(20 k / 50) characters: one every 2 or 3 frames.
        std::vector<int> shown{Shown()};
        // Counting starts at 2 because Play has already shown the first frame of typing.
        for (int k = 2; k <= 50; ++k) {
            Frames(1);
            shown.push_back(Shown());
        }
        // Adding 4 before the integer division by 5 rounds 0.4 k up. Frame 1 gives 6/5 = 1, frame
        // 3 gives 10/5 = 2, and frames 48 to 50 all give 20.
        for (int k = 1; k <= 50; ++k) EXPECT_EQ(shown[k - 1], std::min(20, (2 * k + 4) / 5)) << "frame " << k;
        EXPECT_EQ(shown.front(), 1);
        EXPECT_EQ(shown.back(), 20);
        EXPECT_TRUE(director->IsPlaying());  // the beat waits for input
    }
}

TEST_F(CutsceneDirectorTest, AClickWhileTypingCompletesTheCaptionOnlyAndTheNextEndsTheBeat) {
    Play(Cutscene({Beat("ABCDEFGHIJKLMNOPQRST"), Beat("Second beat")}));
    Frames(5);
    // Guards the premise: if typing had already finished, the next click would end the beat
    // instead of completing the caption.
    ASSERT_LT(Shown(), 20);
    Click();
    EXPECT_EQ(Shown(), 20);
    Frames(10);  // no further press: the beat holds
    EXPECT_EQ(captionLabel->text, "ABCDEFGHIJKLMNOPQRST");
    Click();
    EXPECT_EQ(captionLabel->text, "Second beat");
    EXPECT_EQ(completions, 0);
}

TEST_F(CutsceneDirectorTest, TheContinueButtonAlsoCompletesTypingBeforeEndingTheBeat) {
    Play(Cutscene({Beat("ABCDEFGHIJKLMNOPQRST"), Beat("Second beat")}));
    Frames(2);
    director->Continue();
    // The director gets one frame to act on the request. The caption must then be whole but still
    // belong to the first beat.
    Frames(1);
    EXPECT_EQ(Shown(), 20);
    EXPECT_EQ(captionLabel->text, "ABCDEFGHIJKLMNOPQRST");
    director->Continue();
    Frames(1);
    EXPECT_EQ(captionLabel->text, "Second beat");
}

TEST_F(CutsceneDirectorTest, SkipInBeatTwoOfFiveAppliesNoLaterBeatAndCompletesOnceAfterTheFade) {
    auto* source = director->audioSource.Get();
    ASSERT_NE(source, nullptr);
    // At 50 frames a second this fade takes 9 frames. So 15 frames get past the fade in, 4 frames
    // after Skip land inside the fade out, and 8 more, 12 in all, pass its end.
    director->fadeSeconds = 0.18f;
    std::vector<std::shared_ptr<TarrowCutsceneBeatData>> beats;
    for (int i = 1; i <= 5; ++i) {
        auto beat = Beat("Beat " + std::to_string(i));
        beat->internalLabel = "beat-" + std::to_string(i);
        beat->scentProfileId = "scent-" + std::to_string(i);
        beat->soundEffect = audio::AudioClip::Create("sound-" + std::to_string(i), 0.1);
        beats.push_back(beat);
    }
    Play(Cutscene(beats));
    Frames(15);  // the fade in, then beat 1 types
    // Two requests are needed to leave beat 1: the first completes its caption, the second ends
    // it.
    director->Continue();
    Frames(1);
    director->Continue();
    Frames(3);
    ASSERT_EQ(captionLabel->text, "Beat 2");
    director->Skip();

    auto* group = director->stageCanvasGroup.Get();
    ASSERT_NE(group, nullptr);
    Frames(4);
    EXPECT_GT(group->alpha, 0);  // fading out
    EXPECT_LT(group->alpha, 1);
    EXPECT_EQ(completions, 0);
    Frames(8);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(director->IsPlaying());
    // Idling well past the end would expose a completion that fires again.
    Frames(60);
    EXPECT_EQ(completions, 1);

    // Sounds and cues both stop at the second beat, which shows that skipping does not run through
    // beats 3 to 5 on its way out.
    std::vector<std::string> sounds;
    for (const auto& s : source->Sounds()) sounds.push_back(s.clip);
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound-1", "sound-2"}));
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[1].profile, "scent-2");
    EXPECT_EQ(cues[1].label, "beat-2");
    EXPECT_EQ(group->alpha, 0);
}

TEST_F(CutsceneDirectorTest, SkipOnAnUnskippableCutsceneOnlyContinuesTheBeat) {
    auto cutscene = Cutscene({Beat("One"), Beat("Two"), Beat("Three")});
    cutscene->skippable = false;
    Play(cutscene);
    // The wait lets the typing finish. Skip acts as Continue here, so on a half-typed caption it
    // would complete the text and stay on "One".
    Frames(60);
    director->Skip();
    Frames(1);
    EXPECT_EQ(captionLabel->text, "Two");
    EXPECT_EQ(completions, 0);
}

TEST_F(CutsceneDirectorTest, CuesCarryTheBeatsScentAndABlankLabelReadsCutsceneScent) {
    auto beat = Beat("Smell this");
    beat->scentProfileId = "crown-trail";
    beat->scentIntensity = 0.4f;
    beat->forceFullScentIntensity = true;
    // A label of spaces counts as blank, so the cue carries the fallback text.
    beat->internalLabel = "  ";
    Play(Cutscene({beat}));
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].profile, "crown-trail");
    EXPECT_FLOAT_EQ(cues[0].intensity, 0.4f);
    EXPECT_EQ(cues[0].label, "Cutscene scent");
    EXPECT_TRUE(cues[0].forceFull);
}

TEST_F(CutsceneDirectorTest, TheControlsTokenBecomesThePhoneInstruction) {
    // The label gets its full text at once and typing limits what is visible, so the text can be
    // compared before a frame runs. Outer spaces are trimmed.
    Play(Cutscene({Beat("  Case start. {controls} Good luck.  ")}));
    EXPECT_EQ(captionLabel->text,
              "Case start. Drag the scene until the nose sits over a path. Tap Sniff Here to sniff, then tap the path "
              "or arrow to follow it. Good luck.");
}

TEST_F(CutsceneDirectorTest, PlayWhilePlayingDropsTheFirstCompletionAndEmptyCutscenesCompleteAtOnce) {
    int first = 0;
    // Replacing this cutscene must drop its callback, or a caller that has moved on would be told
    // of an end it no longer expects.
    director->Play(Cutscene({Beat("Old")}), [&first] { ++first; }, nullptr);
    Frames(3);
    Play(Cutscene({Beat("New")}));
    Frames(60);
    director->Continue();
    Frames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(completions, 1);

    // With no beats, or no cutscene, the completion runs inside Play, so callers must be ready for
    // it before Play returns.
    Play(Cutscene({}));
    EXPECT_EQ(completions, 2);
    Play(nullptr);
    EXPECT_EQ(completions, 3);
}

TEST_F(CutsceneDirectorTest, AnAnimatedCharacterChangesFrameAtItsRateAndWrapsOnlyWhenLooping) {
    auto texture = std::make_shared<ui::Texture2D>(4, 4);
    std::vector<SpritePtr> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(ui::Sprite::Create(texture, {0, 0, 4, 4}));
    ui::RectTransform* picture = Node("Cutscene Character", RectTransformOfStage());
    auto* image = picture->gameObject().AddComponent<ui::Image>();
    director->characterImage = image;
    director->characterRectTransform = picture;

    // The second pass starts over the first one's held beat, so Play must also rewind the
    // animation to its first picture.
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        auto character = std::make_shared<TarrowCutsceneCharacterData>();
        TarrowCutsceneAnimationData walk;
        walk.animationId = "Walk";
        walk.frames = frames;
        walk.loop = loop;
        character->animations.push_back(walk);
        auto beat = Beat("Hello");
        beat->character = character;
        // Differs from "Walk" in case and outer spaces, and must still find it.
        beat->animationId = " walk ";
        beat->flipCharacterX = true;
        Play(Cutscene({beat}));
        EXPECT_TRUE(image->enabled());
        // The anchors are a centre plus or minus half a size: left edge 0.34, top edge 0.875.
        // Mirroring is done by a negative x scale, so the anchors stay as they are.
        EXPECT_EQ(picture->anchorMin.x, 0.5f - 0.16f);
        EXPECT_EQ(picture->anchorMax.y, 0.55f + 0.325f);
        EXPECT_LT(picture->transform().localScale.x, 0);
        // 12 frames a second at 60 game frames a second: a new picture every 5 frames.
        std::vector<int> shown;
        // Samples are taken after 0, 5, 10 and 15 frames. The fourth tells the modes apart:
        // looping is back at picture 0, while a single run holds picture 2. A sprite outside the
        // list adds nothing, so the comparison fails on length.
        for (int step = 0; step < 4; ++step) {
            for (int i = 0; i < 3; ++i)
                if (image->sprite == frames[static_cast<size_t>(i)]) shown.push_back(i);
            for (int f = 0; f < 5; ++f) engine::Engine::Step(1.0 / 60);
        }
        EXPECT_EQ(shown, loop ? (std::vector<int>{0, 1, 2, 0}) : (std::vector<int>{0, 1, 2, 2}));
    }
}

TEST_F(CutsceneDirectorTest, StopAndHideEndsWithoutCompletion) {
    Play(Cutscene({Beat("Held")}));
    Frames(3);
    // Ends the cutscene for a caller that no longer wants the result: the caption is cleared and
    // the completion stays silent, even a second later.
    director->StopAndHide();
    Frames(60);
    EXPECT_FALSE(director->IsPlaying());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(captionLabel->text, "");
}

}  // namespace
}  // namespace virel::minigames::trail
