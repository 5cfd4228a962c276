/*
 * Checks the sounds of the trail game by reading back what the audio sources recorded. The fixture
 * attaches the sources to a game object first, since the sniff and room loop tests play through
 * them. Settings are read at the time of each sniff, so a test can change them between two calls.
 * The last test needs no engine fixture and parses sound bytes directly.
 */
#include <gtest/gtest.h>

#include "minigames/trail/TarrowRecords.h"
#include "minigames/trail/TrailAudio.h"
#include "tests/support/EngineTest.h"

namespace virel::minigames::trail {
namespace {

class TrailAudioTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        owner = engine::GameObject::Create("Trail");
        sounds.EnsureAudioSources(*owner);
    }
    engine::GameObject* owner = nullptr;
    TrailAudio sounds;
};

TEST_F(TrailAudioTest, PlaceholderSamples) {
    const auto& clip = sounds.GetGeneratedSniffPlaceholderClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Tarrow Sniff Placeholder");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    // 0.35 s at 44100 samples a second is 15435, so the last valid index is 15434. The probes
    // below include the start, the middle and that last sample.
    ASSERT_EQ(clip->samples(), 15435);
    EXPECT_FLOAT_EQ(clip->data()[0], 0);
    EXPECT_NEAR(clip->data()[100], 0.1754, 1e-4);
    EXPECT_NEAR(clip->data()[1000], 0.1765, 1e-4);
    EXPECT_NEAR(clip->data()[7717], -0.0573, 1e-4);
    EXPECT_NEAR(clip->data()[15434], 0.00001, 1e-4);
    // The same pointer must come back, so repeated sniffs share one clip instead of generating the
    // samples again.
    EXPECT_EQ(sounds.GetGeneratedSniffPlaceholderClip().get(), clip.get()) << "built once";
}

TEST_F(TrailAudioTest, SniffVolumeIsClampedAndCanBeOff) {
    sounds.settings.sniffSoundEffectVolume = 1.4f;
    sounds.PlaySniffSound();
    ASSERT_EQ(sounds.sfxAudioSource->Sounds().size(), 1u);
    EXPECT_EQ(sounds.sfxAudioSource->Sounds()[0].clip, "Tarrow Sniff Placeholder");
    EXPECT_FLOAT_EQ(sounds.sfxAudioSource->Sounds()[0].volume, 1);
    // Switching the effect off must add no entry, so the count stays at the one from the first
    // sniff.
    sounds.settings.playSniffSoundEffect = false;
    sounds.PlaySniffSound();
    EXPECT_EQ(sounds.sfxAudioSource->Sounds().size(), 1u);
}

TEST_F(TrailAudioTest, SharedLoopIsNotRestarted) {
    auto loop = audio::AudioClip::Load("trail/castle-wind");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->frequency(), 22050);
    EXPECT_GT(loop->samples(), 0);
    TarrowRoomData a, b, quiet;
    // Two different rooms share one clip. The clip decides whether the loop carries on, not the
    // room.
    a.roomAudioLoop = b.roomAudioLoop = loop;
    sounds.PlayRoomLoop(&a);
    engine::Engine::RunFor(0.5, 0.1);
    sounds.PlayRoomLoop(&b);
    EXPECT_EQ(sounds.roomAudioSource->Sounds().size(), 1u);
    // About half a second has been played. A restart for the second room would put the time back
    // near 0, even if the count of sounds were overlooked.
    EXPECT_GT(sounds.roomAudioSource->Time(), 0.4);
    // A room without a loop stops the sound and also drops the clip, so the source keeps no stale
    // loop.
    sounds.PlayRoomLoop(&quiet);
    EXPECT_FALSE(sounds.roomAudioSource->IsPlaying());
    EXPECT_EQ(sounds.roomAudioSource->clip, nullptr);
}

TEST(AudioClipTest, WavAndBrokenBytes) {
    EXPECT_EQ(audio::AudioClip::FromWav("x", {'R', 'I', 'F', 'F'}), nullptr);
    // A 16-bit stereo file of two frames.
    std::vector<unsigned char> wav = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                      1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0,
                                      'd', 'a', 't', 'a', 8, 0, 0, 0, 0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0, 0};
    auto clip = audio::AudioClip::FromWav("pair", wav);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    // Counts frames, not single values: two stereo frames hold four values, with the channels of a
    // frame side by side. Length follows from frames, so it is 2/44100 s and not 4/44100 s.
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_FLOAT_EQ(clip->data()[0], 0.5f);
    EXPECT_FLOAT_EQ(clip->data()[1], -0.5f);
    EXPECT_NEAR(clip->length(), 2.0 / 44100, 1e-9);
}

}  // namespace
}  // namespace virel::minigames::trail
