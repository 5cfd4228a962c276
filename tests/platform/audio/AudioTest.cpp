// Clips loaded by name and sources followed on the virtual game clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::audio {
namespace {

using engine::Engine;
using engine::GameObject;

// Makes speakers that stay silent until a test plays them, and moves the engine's clock by hand
// instead of waiting for real time.
class AudioTest : public virel::testing::EngineTest {
protected:
    AudioSource* Source(std::shared_ptr<const AudioClip> clip, bool loop = false) {
        auto* go = GameObject::Create("Speaker");
        // Kept inactive while it is set up. Play on awake is on by default, so adding the source
        // to an active object could start it before the flag is cleared and the clip is set.
        go->SetActive(false);
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = std::move(clip);
        source->loop = loop;
        go->SetActive(true);
        return source;
    }
};

TEST_F(AudioTest, ClipsLoadByNameFromTheirDescriptor) {
    virel::testing::TempFolder root;
    const auto assets = root / "assets";
    std::filesystem::create_directories(assets / "audio");
    ASSERT_TRUE(engine::WriteFile(assets / "audio" / "Chime.json", R"({"length": 1.25})"));
    ASSERT_TRUE(engine::WriteFile(assets / "audio" / "NoLength.json", R"({"channels": 2})"));
    ASSERT_TRUE(engine::WriteFile(assets / "audio" / "Negative.json", R"({"length": -1})"));
    ASSERT_TRUE(engine::WriteFile(assets / "audio" / "Broken.json", "{"));
    // Clip names are looked up under this root, in its audio folder, with ".json" added.
    engine::Assets::SetRoot(assets);

    // Spaces around the name are trimmed, and the clip reports the trimmed name.
    const auto chime = AudioClip::Load(" Chime ");
    ASSERT_NE(chime, nullptr);
    EXPECT_EQ(chime->name(), "Chime");
    EXPECT_DOUBLE_EQ(chime->length(), 1.25);
    // Each of these gives null: blank names, a file that isn't there, a descriptor without a
    // usable length, and broken JSON. The last one would lead to the real Chime file if paths were
    // followed, so it shows that a name can't step out of the folder.
    for (const char* name : {"", "  ", "Missing", "NoLength", "Negative", "Broken", "../audio/Chime"}) {
        EXPECT_EQ(AudioClip::Load(name), nullptr) << name;
    }
    // A clip made in code is treated differently from a loaded one: a negative length becomes 0
    // instead of giving no clip.
    EXPECT_DOUBLE_EQ(AudioClip::Create("Made", -3)->length(), 0);
}

TEST_F(AudioTest, APlayedClipRunsOnTheGameClockAndEndsAtItsLength) {
    AudioSource* source = Source(AudioClip::Create("Chime", 1.0));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Engine::RunFor(0.5);
    EXPECT_NEAR(source->Time(), 0.5, 1e-6);
    engine::Time::SetScale(0);  // the game clock holds, and the sound with it
    // These 2 seconds still pass for the engine although the scaled game clock stands still.
    Engine::RunFor(2);
    EXPECT_NEAR(source->Time(), 0.5, 1e-6);
    engine::Time::SetScale(1);
    // 0.5 + 0.6 passes the 1.0 s length, so the clip ends by itself and its position returns to 0.
    Engine::RunFor(0.6);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_DOUBLE_EQ(source->Time(), 0);
}

TEST_F(AudioTest, ALoopingClipWrapsAround) {
    AudioSource* source = Source(AudioClip::Create("Hum", 1.0), /*loop=*/true);
    source->Play();
    Engine::RunFor(2.25);
    EXPECT_TRUE(source->IsPlaying());
    // 2.25 s into a 1 s loop is two full rounds and a quarter.
    EXPECT_NEAR(source->Time(), 0.25, 1e-6);
}

TEST_F(AudioTest, PauseKeepsThePositionStopRewindsAndPlayWhilePlayingStartsOver) {
    AudioSource* source = Source(AudioClip::Create("Guide", 10.0));
    source->Play();
    Engine::RunFor(1);
    source->Pause();
    // Time goes by while paused and must not move the position.
    Engine::RunFor(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 1, 1e-6);
    source->Play();  // resumes
    Engine::RunFor(1);
    EXPECT_NEAR(source->Time(), 2, 1e-6);
    source->Play();  // starts over
    EXPECT_DOUBLE_EQ(source->Time(), 0);
    Engine::RunFor(1);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_DOUBLE_EQ(source->Time(), 0);
    // Works on a stopped source too, and the position set here is where the next Play() begins.
    source->SetTime(42);  // clamped to the length
    EXPECT_DOUBLE_EQ(source->Time(), 10);
    source->SetTime(4);
    source->Play();
    // One record for each Play(): the first start, the resume from 1, the restart from 0 and the
    // start from 4. Pausing, stopping and seeking add none.
    ASSERT_EQ(source->Sounds().size(), 4u);
    EXPECT_NEAR(source->Sounds()[1].from, 1, 1e-6);
    EXPECT_DOUBLE_EQ(source->Sounds()[3].from, 4);
}

TEST_F(AudioTest, TheRecordHoldsWhatWouldSoundAndOneShotsLeaveThePlaybackAlone) {
    AudioSource* source = Source(AudioClip::Create("Music", 30.0), /*loop=*/true);
    // Volume and spatial blend are clamped when set: 1.7 becomes 1, and -2 further down becomes 0.
    source->SetVolume(1.7f);
    EXPECT_FLOAT_EQ(source->Volume(), 1);
    source->SetVolume(0.5f);
    source->SetSpatialBlend(-2);
    EXPECT_FLOAT_EQ(source->SpatialBlend(), 0);
    source->SetSpatialBlend(0.75f);
    source->mute = true;
    Engine::RunFor(1);
    const double startedAt = engine::Time::Now();
    source->Play();
    // Unmuted only after the start. The music's record must still say muted, because it holds the
    // state at the moment it began.
    source->mute = false;
    source->PlayOneShot(AudioClip::Create("Ding", 0.2), 0.5f);
    // A scale of 10 on a volume of 0.5 would give 5; the record is capped at 1.
    source->PlayOneShot(AudioClip::Create("Loud", 0.2), 10);

    ASSERT_EQ(source->Sounds().size(), 3u);
    const AudioSound& music = source->Sounds()[0];
    EXPECT_EQ(music.clip, "Music");
    EXPECT_FLOAT_EQ(music.volume, 0.5f);
    EXPECT_FLOAT_EQ(music.spatialBlend, 0.75f);
    EXPECT_TRUE(music.muted);
    EXPECT_TRUE(music.loop);
    EXPECT_FALSE(music.oneShot);
    EXPECT_DOUBLE_EQ(music.startedAt, startedAt);
    const AudioSound& ding = source->Sounds()[1];
    EXPECT_EQ(ding.clip, "Ding");
    // The one-shot's own scale times the source's volume: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(ding.volume, 0.25f);
    EXPECT_TRUE(ding.oneShot);
    EXPECT_FALSE(ding.loop);
    EXPECT_FALSE(ding.muted);
    EXPECT_FLOAT_EQ(source->Sounds()[2].volume, 1);  // never above full
    // One-shots neither replace the source's clip nor stop its loop.
    EXPECT_EQ(source->clip->name(), "Music");
    EXPECT_TRUE(source->IsPlaying());
    source->ClearSounds();
    EXPECT_TRUE(source->Sounds().empty());
}

TEST_F(AudioTest, PlayOnAwakeStartsOnEnableDisablingStopsAndADisabledSourceRefusesToPlay) {
    auto* go = GameObject::Create("Speaker");
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    // Set while the object is inactive, so the clip is already there when activation starts it.
    source->clip = AudioClip::Create("Intro", 5.0);
    go->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(source->Sounds().size(), 1u);

    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    engine::ScopedLogCapture log;
    source->Play();
    // Refused like Play(), with the same message, which makes the count of 2 below. Neither call
    // adds a record.
    source->PlayOneShot(source->clip);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Sounds().size(), 1u);
    EXPECT_EQ(log->CountContaining("Cannot play a disabled audio source"), 2u);

    source->SetEnabled(true);  // plays on enable again
    // Removed only after enabling, so the start on enable still had a clip. The single warning
    // checked below comes from the Play() that follows.
    source->clip = nullptr;
    source->Stop();
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log->CountContaining("Play called without a clip"), 1u);
}

}  // namespace
}  // namespace virel::audio
