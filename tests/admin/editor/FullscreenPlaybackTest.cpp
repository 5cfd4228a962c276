/*
 * Checks the full-screen player's cue lookup and span readout as plain functions, then the player
 * itself against a simulated device. The fixture wires a player to audio, video, slider and labels
 * on an inactive panel and activates it last. Tests start an audio scene through PlayAudio, let
 * time run and read the frames the device recorded. The expected frame counts rest on the loop's
 * 0.95 s interval and on the 0.3 s that PlayAudio has already run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "admin/editor/FullscreenMediaPlayback.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "platform/audio/AudioClip.h"
#include "tests/spatial/SpatialTestSupport.h"

namespace virel::admin {
namespace {

using engine::GameObject;
using Kyt::Components::testing::Packet;
using Kyt::Data::FormulaData;
using Kyt::Data::OMD;
using Kyt::Data::SavedFormula;
using Kyt::Data::TimedOdor;

// TimedOdor takes duration before start, the reverse of this helper's order; both are floats, so
// the compiler would not notice a mix-up.
TimedOdor Cue(float start, float duration, std::vector<FormulaData> components, float intensity = 1) {
    return TimedOdor("Cue", SavedFormula("Cue", std::move(components), false, 0.95f, 3), intensity, duration, start);
}

TEST(FullscreenCues, TheLastCueCoveringTheTimeWithBothEndsIncludedPlays) {
    // At 3.0 the cues 0 to 3 and 3 to 6 both cover the time and the later entry wins; 6.1 falls in
    // the gap before 10.
    const std::vector<TimedOdor> cues = {Cue(0, 3, {}), Cue(3, 3, {}), Cue(10, 2, {})};
    const std::pair<float, std::optional<size_t>> cases[] = {
        {2.9f, 0}, {3.0f, 1}, {6.0f, 1}, {6.1f, std::nullopt}, {10.0f, 2}, {12.0f, 2}, {12.1f, std::nullopt}};
    for (const auto& [t, cue] : cases) EXPECT_EQ(CueAt(cues, t), cue) << t;
    EXPECT_EQ(CueAt({}, 1), std::nullopt);
}

TEST(FullscreenCues, SpansReadAsWholeMinutesAndSeconds) {
    EXPECT_EQ(SpanReadout(65.4), "01:05");
    EXPECT_EQ(SpanReadout(2), "00:02");
    EXPECT_EQ(SpanReadout(-62.5), "01:02") << "a distance";
    EXPECT_EQ(SpanReadout(0), "00:00");
}

class FullscreenPlaybackTest : public Kyt::Components::testing::SpatialTest {
protected:
    void SetUp() override {
        SpatialTest::SetUp();
        auto* panel = GameObject::Create("fullscreenScentPreview");
        panel->SetActive(false);
        player = panel->AddComponent<FullscreenMediaPlayback>();
        player->audioPlayer = panel->AddComponent<audio::AudioSource>();
        player->audioPlayer->playOnAwake = false;
        player->videoPlayer = panel->AddComponent<media::VideoPlayer>();
        player->videoPlayer->playOnAwake = false;
        player->timelineSlider = GameObject::Create("Slider", &panel->transform())->AddComponent<ui::Slider>();
        player->currentTimeField = GameObject::Create("Now", &panel->transform())->AddComponent<ui::TextLabel>();
        player->timeLeftField = GameObject::Create("Left", &panel->transform())->AddComponent<ui::TextLabel>();
        ScentPlaybackManager::Instance()->coreOdorAssets = {Asset("Rose"), Asset("Mint"), Asset("Cedar")};
        panel->SetActive(true);
        Step();
    }
    // An audio scene of that length: its clock is the audio source's, on game time.
    void PlayAudio(std::vector<TimedOdor> cues, double length = 20) {
        OMD scene;
        scene.OMDSceneName = "Scene";
        scene.MediaType = Kyt::Data::MediaType::Audio;
        scene.TimedOdors = std::move(cues);
        player->SetupPlayingAudio(audio::AudioClip::Create("Track", length), scene);
        // The first tick's frame lands before a test looks.
        Run(0.3);
    }
    // What the device receives over the next seconds (the loop ticks at 0, 0.95, 1.9 ... s after
    // the start, and its frames land within a few frames).
    std::vector<Packet> PacketsOver(double seconds) {
        device->ClearRecords();
        Run(seconds);
        return Packets();
    }
    FullscreenMediaPlayback* player = nullptr;
};

TEST_F(FullscreenPlaybackTest, EveryIntervalTheCoveringCuesIngredientsGoOutUnscaledOnTheirOwnChannels) {
    ConnectReady();
    PlayAudio({Cue(0, 3, {FormulaData("Cedar", 200), FormulaData("Rose", 40)}, 0.3f), Cue(3, 3, {FormulaData("Mint", 90)})});
    device->ClearRecords();
    // With the 0.3 s from PlayAudio this stops near 2.2 s, short of the tick at 2.85.
    Run(1.9);  // ticks at 0.95 and 1.9 s
    ASSERT_EQ(OdorFrames().size(), 2u);
    EXPECT_EQ(OdorFrames()[0], (Kyt::Components::testing::OdorFrame{{"Cedar", 200}, {"Rose", 40}}))
        << "by name, whatever the cue's intensity";
    device->ClearRecords();
    Run(1.9);  // ticks at 2.85 and 3.8 s
    ASSERT_EQ(OdorFrames().size(), 2u);
    EXPECT_EQ(OdorFrames()[1], (Kyt::Components::testing::OdorFrame{{"Mint", 90}}));
    EXPECT_EQ(player->currentTimeField->text, "00:04");
    // About 15.9 of the 20 s are left and the label shows 16, so the readout rounds to the nearest
    // second instead of cutting.
    EXPECT_EQ(player->timeLeftField->text, "00:16");
}

TEST_F(FullscreenPlaybackTest, AChosenCueOfIntensityZeroSendsNothingAndPausingEndsTheLoop) {
    ConnectReady();
    PlayAudio({Cue(0, 10, {FormulaData("Rose", 100)}), Cue(2, 2, {FormulaData("Mint", 120)}, 0)});
    // A seek moves the audio clock but not the loop's rhythm. The next tick is 0.65 s away, at
    // 2.75 s of audio, and the one after it comes 1.6 s from now, beyond the 1.5 s window.
    player->audioPlayer->SetTime(2.1);
    EXPECT_TRUE(PacketsOver(1.5).empty()) << "the later, silent cue wins at 2.75 s";
    player->audioPlayer->SetTime(5);
    // The loop is now 1.8 s old, so one tick comes after 0.1 s, where only the Rose cue applies;
    // the next, after 1.05 s, misses the window.
    EXPECT_EQ(PacketsOver(1.0), (std::vector<Packet>{{"Rose", 100}}));
    player->Pause();
    EXPECT_FALSE(player->isMediaPlaying());
    EXPECT_FALSE(player->IsScentLoopRunning());
    device->ClearRecords();
    Run(2);
    EXPECT_TRUE(OdorFrames().empty());
}

TEST_F(FullscreenPlaybackTest, SetupShowsTheClipsLengthAndTheLoopEndsWithTheAudio) {
    ConnectReady();
    PlayAudio({Cue(0, 100, {FormulaData("a", 100)})}, 65.4);
    EXPECT_EQ(player->currentTimeField->text, "00:00");
    EXPECT_EQ(player->timeLeftField->text, "01:05");
    EXPECT_FLOAT_EQ(player->timelineSlider->maxValue, 65.4f);
    // The cue is longer than the clip, so what stops the loop is the audio running out 0.4 s from
    // here, not a lack of cues.
    player->audioPlayer->SetTime(65);
    Run(1.5);
    EXPECT_FALSE(player->IsScentLoopRunning());
}

TEST_F(FullscreenPlaybackTest, IngredientsTheCassetteLacksAreSkippedAndLoggedOncePerPlay) {
    ConnectReady();
    // Capture begins before play so that the first tick counts: the ticks at 0, 0.95 and 1.9 s all
    // meet Moss, yet one line is logged.
    engine::ScopedLogCapture log;
    PlayAudio({Cue(0, 10, {FormulaData("Moss", 10), FormulaData("Mint", 20), FormulaData("Rose", 300)})});
    Run(2.5);
    ASSERT_FALSE(OdorFrames().empty());
    // Rose's 300 goes out as 255, the cap on an amount.
    EXPECT_EQ(OdorFrames().back(), (Kyt::Components::testing::OdorFrame{{"Mint", 20}, {"Rose", 255}}));
    EXPECT_EQ(log->CountContaining("the cassette holds no \"Moss\""), 1u);
}

}  // namespace
}  // namespace virel::admin
