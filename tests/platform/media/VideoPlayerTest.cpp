// The synthetic video player on the virtual clock: descriptors, sources, timing, frames, audio.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Time.h"
#include "platform/media/FileUri.h"
#include "platform/media/VideoClip.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/graphics/Sprite.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::media {
namespace {

using engine::Engine;
using engine::GameObject;

// The length follows from frames and rate, so Clip(10, 50) lasts 5 s. The size is 64 x 36 and the
// name Guide, which the audio test finds again in the name of the sound.
std::shared_ptr<const VideoClip> Clip(double fps, long frames, int tracks = 1, std::string poster = {}) {
    return std::make_shared<const VideoClip>("Guide", 64, 36, fps, frames, tracks, std::move(poster));
}

class VideoPlayerTest : public virel::testing::EngineTest {
protected:
    // Each player writes into the same events list, in the order in which things are raised. A
    // test with several players has to clear the list between them or it reads the events of the
    // one before.
    VideoPlayer* Player(std::shared_ptr<const VideoClip> clip) {
        auto* go = GameObject::Create("Video");
        auto* player = go->AddComponent<VideoPlayer>();
        // Nothing starts by itself, so the frame counts in the tests begin at their own Prepare or
        // Play.
        player->playOnAwake = false;
        // Frame events come only with this on; the first playback test turns it off and sees the
        // list stop growing.
        player->sendFrameReadyEvents = true;
        // May be null for a player that takes its video from a URL.
        player->clip = std::move(clip);
        player->prepareCompleted.Add([this](VideoPlayer&) { events.push_back("prepared"); });
        player->frameReady.Add([this](VideoPlayer&, long frame) { events.push_back("frame " + std::to_string(frame)); });
        player->errorReceived.Add([this](VideoPlayer&, const std::string& m) { events.push_back("error " + m); });
        player->loopPointReached.Add([this](VideoPlayer&) { events.push_back("end"); });
        return player;
    }

    std::vector<std::string> events;
};

TEST(VideoClipTest, DescriptorsGiveSizeRateFramesTracksAndLength) {
    // The expected length is 90 frames / 30 per second = 3 s, and the spaces around the poster are
    // trimmed off.
    const auto clip = VideoClip::FromDescriptor(
        R"({"width": 640, "height": 360, "frameRate": 30, "frameCount": 90, "audioTrackCount": 1, "poster": " p "})",
        "Guide");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Guide");
    EXPECT_EQ(clip->width(), 640);
    EXPECT_EQ(clip->height(), 360);
    EXPECT_EQ(clip->frameCount(), 90);
    EXPECT_EQ(clip->audioTrackCount(), 1);
    EXPECT_EQ(clip->poster(), "p");
    EXPECT_DOUBLE_EQ(clip->length(), 3);

    // The JSON objects below each differ from the accepted one in a single field: missing, zero,
    // negative, a fraction or the wrong type. Thus each rule is tested alone, and a refusal is a
    // null pointer, not a partly filled clip.
    for (const char* text : {
             "", "[]", "\x00\x00\x00\x18" "ftypmp42",
             R"({"height": 360, "frameRate": 30, "frameCount": 90, "audioTrackCount": 1})",
             R"({"width": 0, "height": 360, "frameRate": 30, "frameCount": 90, "audioTrackCount": 1})",
             R"({"width": 640, "height": 360, "frameRate": 0, "frameCount": 90, "audioTrackCount": 1})",
             R"({"width": 640, "height": 360, "frameRate": 30, "frameCount": 0, "audioTrackCount": 1})",
             R"({"width": 640, "height": 360, "frameRate": 30, "frameCount": 90, "audioTrackCount": -1})",
             R"({"width": 640.5, "height": 360, "frameRate": 30, "frameCount": 90, "audioTrackCount": 1})",
             R"({"width": 640, "height": 360, "frameRate": 30, "frameCount": 90, "audioTrackCount": 1, "poster": 3})",
         }) {
        EXPECT_EQ(VideoClip::FromDescriptor(text, "x"), nullptr) << text;
    }
}

TEST(VideoClipTest, TheShippedSampleIsAHalfHdClipWithOneAudioTrack) {
    const auto sample = VideoClip::Load("AssemblyGuideSample");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->width(), 640);
    EXPECT_EQ(sample->height(), 360);
    EXPECT_DOUBLE_EQ(sample->frameRate(), 30);
    EXPECT_EQ(sample->audioTrackCount(), 1);
    EXPECT_EQ(VideoClip::Load("NoSuchClip"), nullptr);
}

TEST(FileUriTest, PathsRoundTripAndOtherAddressesAreNoFileUris) {
    // The space and the percent sign both need escaping. An unescaped % would be taken for the
    // start of an escape on the way back, and the path would not survive the round trip.
    const std::string path = "/tmp/guide clips/100%.mp4";
    const std::string uri = FileUriFromPath(path);
    EXPECT_EQ(uri, "file:///tmp/guide%20clips/100%25.mp4");
    EXPECT_EQ(PathFromFileUri(uri), path);
    // The scheme is matched without regard to case, and localhost means the same as no host at
    // all.
    EXPECT_EQ(PathFromFileUri("FILE://localhost/a/b"), "/a/b");
    // In turn: another scheme, a foreign host, an escape cut short, an escape that is not hex, an
    // escaped zero byte, no path, and no scheme.
    for (const char* other : {"http://example.org/a.mp4", "file://server/a", "file:///a%2", "file:///a%zz",
                              "file:///a%00b", "file:", "/plain/path"}) {
        EXPECT_EQ(PathFromFileUri(other), std::nullopt) << other;
    }
}

TEST_F(VideoPlayerTest, PrepareCompletesTwoFramesLaterAndStepShowsThePaintedFirstFrame) {
    VideoPlayer* player = Player(Clip(30, 10));
    // The texture is as wide as the clip but only 8 high, so a frame is painted to the size of the
    // target, not to that of the clip.
    player->targetTexture = std::make_shared<ui::Texture2D>(64, 8);
    player->Prepare();
    Engine::Step();
    EXPECT_FALSE(player->isPrepared());
    Engine::Step();
    ASSERT_TRUE(player->isPrepared());
    // -1 means that no frame has been shown yet. Preparing does not show one, so the first
    // StepForward leads to frame 0, not to frame 1.
    EXPECT_EQ(player->frame(), -1);
    EXPECT_EQ(player->width(), 64);
    player->StepForward();
    EXPECT_EQ(player->frame(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "frame 0"}));
    // Frame 0 of 10: the strip at the left edge, colour bars elsewhere.
    EXPECT_EQ(player->targetTexture->GetPixel32(0, 4), (engine::Color32{255, 255, 255, 255}));
    EXPECT_EQ(player->targetTexture->GetPixel32(5, 4), (engine::Color32{191, 191, 191, 255}));
    EXPECT_EQ(player->targetTexture->GetPixel32(63, 4), (engine::Color32{0, 0, 191, 255}));
    player->StepForward();
    player->StepForward();
    EXPECT_EQ(player->frame(), 2);
    // The strip moves with the frame number, so by frame 2 it has left column 0.
    EXPECT_NE(player->targetTexture->GetPixel32(0, 4), (engine::Color32{255, 255, 255, 255}));
    player->sendFrameReadyEvents = false;
    player->StepForward();
    // The last step raised no event, so the list still ends with the one from the step before.
    EXPECT_EQ(events.back(), "frame 2");
}

// A clip with a poster shows the picture as it stands on every frame: no strip runs over it.
TEST_F(VideoPlayerTest, APosterFrameIsPaintedWithoutTheTestCardStrip) {
    const std::string poster = "video/MobileAssemblyGuideVideos/posters/distance.png";
    const auto picture = ui::Texture2D::Load(poster);
    ASSERT_NE(picture, nullptr);
    VideoPlayer* player = Player(Clip(30, 10, 1, poster));
    player->targetTexture = std::make_shared<ui::Texture2D>(64, 8);
    player->Prepare();
    Engine::RunFrames(2);
    ASSERT_TRUE(player->isPrepared());
    // Column 0 is where the strip would stand in frame 0, so a strip painted over the poster would
    // show up here.
    const auto first = [&] { return player->targetTexture->GetPixel32(0, 4); };
    player->StepForward();
    const auto atFrameZero = first();
    // Samples at the centre of target pixel (0, 4), which is (0 + 0.5) / 64 across and (4 + 0.5) /
    // 8 up, so the check holds whatever size the picture has.
    EXPECT_EQ(atFrameZero, engine::Color32::FromColor(picture->GetPixelBilinear(0.5f / 64, 4.5f / 8)));
    player->StepForward();
    EXPECT_EQ(first(), atFrameZero) << "the left column is the same picture on the next frame";
}

TEST_F(VideoPlayerTest, PrepareWaitsTheSetFramesOrNeverAndAPreparedPlayerReportsAtOnceKeepingItsPlace) {
    VideoPlayer* player = Player(Clip(10, 50));
    player->prepareFrames = 4;
    player->Prepare();
    Engine::RunFrames(3, 0.1);
    EXPECT_FALSE(player->isPrepared());
    Engine::Step(0.1);
    ASSERT_TRUE(player->isPrepared());
    // 2.35 s at 10 frames a second is 23.5, which rounds down to frame 23, while the time itself
    // is kept unrounded.
    player->SetTime(2.35);
    EXPECT_EQ(player->frame(), 23);
    EXPECT_DOUBLE_EQ(player->time(), 2.35);
    events.clear();
    // No step is run after this call, so the event must be raised inside it. A handler therefore
    // has to be attached before Prepare, even on a player that is ready.
    player->Prepare();
    EXPECT_EQ(events, (std::vector<std::string>{"prepared"})) << "reported at once";
    EXPECT_DOUBLE_EQ(player->time(), 2.35);

    VideoPlayer* stuck = Player(Clip(10, 50));
    // A negative count keeps the preparation from ever completing. Even after 600 frames of 0.1 s,
    // a full minute, there is no error and isPlaying stays false, so waiting code needs a timeout
    // of its own.
    stuck->prepareFrames = -1;
    events.clear();
    stuck->Play();
    Engine::RunFrames(600, 0.1);
    EXPECT_FALSE(stuck->isPrepared());
    EXPECT_FALSE(stuck->isPlaying());
    EXPECT_TRUE(events.empty());
}

TEST_F(VideoPlayerTest, SettingTheTimeWhilePlayingGoesOnFromThereWithinTheClip) {
    VideoPlayer* player = Player(Clip(10, 50));  // 5 s
    player->Play();
    // Two frames to prepare and one that shows frame 0.
    Engine::RunFrames(3, 0.1);
    ASSERT_TRUE(player->isPlaying());
    player->SetTime(3.0);
    EXPECT_EQ(player->frame(), 30);
    Engine::RunFrames(5, 0.1);
    // Five steps of 0.1 s from 3.0. The comparison allows a little slack because 0.1 has no exact
    // binary form and the sum may be off in the last digits.
    EXPECT_NEAR(player->time(), 3.5, 1e-9);
    EXPECT_EQ(player->frame(), 35);
    // Too late a time is cut to the length, 5.0 s, but the frame to the last index, 49, as 5.0 x
    // 10 = 50 would be one past the end.
    player->SetTime(99);
    EXPECT_DOUBLE_EQ(player->time(), 5.0);
    EXPECT_EQ(player->frame(), 49);
    player->SetTime(-1);
    EXPECT_EQ(player->frame(), 0);

    VideoPlayer* unprepared = Player(Clip(10, 50));
    unprepared->SetTime(2);
    EXPECT_EQ(unprepared->time(), 0) << "nothing to seek in before prepare";
}

TEST_F(VideoPlayerTest, PlaybackFollowsUnscaledTimeRaisesTheEndAndStopsOrLoops) {
    VideoPlayer* player = Player(Clip(10, 5));  // half a second
    engine::Time::SetScale(0);                  // video runs on unscaled time
    player->Play();
    Engine::RunFrames(3, 0.1);  // two to prepare, one for the first frame
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
    // Four steps of 0.1 s reach 0.4 s and frame 4, the last of five. The clip still plays, because
    // the end comes at 0.5 s, when that frame has had its full time.
    Engine::RunFrames(4, 0.1);
    EXPECT_EQ(player->frame(), 4);
    EXPECT_TRUE(player->isPlaying());
    Engine::Step(0.1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frame(), 4);  // holds the last frame
    EXPECT_EQ(events.back(), "end");

    events.clear();
    player->isLooping = true;
    // Stop also undoes the preparation: the Play that follows raises prepared again and needs its
    // two frames once more.
    player->Stop();
    EXPECT_EQ(player->frame(), -1);
    player->Play();
    // Three steps bring frame 0 as before, and five more reach 0.5 s, where the clip wraps. The
    // end is raised in a loop too, before the event for the new frame 0.
    Engine::RunFrames(3 + 5, 0.1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "frame 0", "frame 1", "frame 2", "frame 3", "frame 4",
                                                 "end", "frame 0"}));
}

TEST_F(VideoPlayerTest, LateFramesSkipWithSkipOnDropAndComeOneByOneWithout) {
    VideoPlayer* player = Player(Clip(30, 300));
    player->Play();
    Engine::RunFrames(3);
    // Half a second at 30 frames a second is 15 frames, and they are skipped in one jump from 0 to
    // 15.
    Engine::Step(0.5);
    EXPECT_EQ(player->frame(), 15);
    // Now the same delay brings just one frame, so no frame is missed but the picture falls behind
    // the clock.
    player->skipOnDrop = false;
    Engine::Step(0.5);
    EXPECT_EQ(player->frame(), 16);
    player->Pause();
    Engine::Step(0.5);
    EXPECT_EQ(player->frame(), 16);
    player->Play();  // resumes where it was
    // skipOnDrop is still off, so one step brings one frame; 17 shows that playing goes on from 16
    // and does not start over.
    Engine::Step(1.0 / 30);
    EXPECT_EQ(player->frame(), 17);
}

TEST_F(VideoPlayerTest, FileUrlsPlayDescriptorsByContentAndRefuseEverythingElse) {
    virel::testing::TempFolder folder;
    const auto packed = folder / "packed.mp4";
    const auto real = folder / "real.mp4";
    // A descriptor under a video file's name: the content decides, not the extension.
    ASSERT_TRUE(engine::WriteFile(
        packed, R"({"width": 320, "height": 180, "frameRate": 30, "frameCount": 30, "audioTrackCount": 0})"));
    // The length is given because the bytes start with a zero, at which a plain C string would
    // end: 4 + 8 + 4 = 16. The literal is split after \x18 because f is a hex digit and would be
    // read as part of the escape.
    ASSERT_TRUE(engine::WriteFile(real, std::string("\x00\x00\x00\x18" "ftypmp42\x00\x00\x00\x00", 16)));
    struct Case {
        std::string url;
        std::string error;  // empty: plays
    };
    // The leading "error " is put there by the fixture's handler; the message of the player
    // follows it.
    const std::vector<Case> cases = {
        {FileUriFromPath(packed.string()), ""},
        {FileUriFromPath(real.string()),
         "error Cannot decode '" + real.string() + "': this build plays only synthetic clips."},
        {FileUriFromPath((folder / "gone.mp4").string()), "error File not found: '" + (folder / "gone.mp4").string() + "'"},
        {"https://example.org/guide.mp4",
         "error Cannot decode 'https://example.org/guide.mp4': this build plays only synthetic clips."},
    };
    for (const Case& c : cases) {
        events.clear();
        VideoPlayer* player = Player(nullptr);
        player->source = VideoSource::Url;
        player->url = c.url;
        player->Play();
        // Enough for a good file to prepare and show frame 0, and for a bad one to report its
        // error.
        Engine::RunFrames(3);
        if (c.error.empty()) {
            EXPECT_EQ(player->frame(), 0) << c.url;
            EXPECT_EQ(player->width(), 320);
            EXPECT_EQ(player->audioTrackCount(), 0);
        } else {
            // Exactly one event: a failed source raises no prepared and does not repeat its error
            // in later frames.
            EXPECT_EQ(events, std::vector<std::string>{c.error}) << c.url;
            EXPECT_FALSE(player->isPrepared());
            EXPECT_FALSE(player->isPlaying());
        }
        // The player stays in the scene after its case, so it is stopped to keep its frames out of
        // the next case's events.
        player->Stop();
    }
}

TEST_F(VideoPlayerTest, TestHooksFailAPrepareOrWithholdEveryFrame) {
    VideoPlayer* player = Player(Clip(30, 30));
    // Set on the class, not on a player, so it strikes whichever preparation comes next.
    VideoPlayer::FailNextPrepare("broken");
    player->Prepare();
    Engine::RunFrames(2);
    EXPECT_EQ(events, std::vector<std::string>{"error broken"});
    player->Prepare();  // the hook fires once
    Engine::RunFrames(2);
    EXPECT_TRUE(player->isPrepared());

    events.clear();
    VideoPlayer::SetNeverDeliverFrames(true);
    player->Play();
    Engine::RunFor(2);
    // isPlaying alone does not prove that a picture has arrived; only frame() tells. The clip
    // lasts 30 / 30 = 1 s, yet after two seconds not even its end has been raised.
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), -1);
    EXPECT_TRUE(events.empty());
}

TEST_F(VideoPlayerTest, TrackZeroSoundsOnItsAudioSourceOnlyWhenRoutedEnabledAndPresent) {
    struct Case {
        const char* what;
        int tracks;
        VideoAudioOutputMode mode;
        bool trackEnabled;
        bool routed;
        bool sounds;
    };
    // Each row after the first changes one condition of the row that sounds, so a failure names
    // the condition at fault.
    const Case cases[] = {
        {"routed", 1, VideoAudioOutputMode::AudioSource, true, true, true},
        {"clip without audio", 0, VideoAudioOutputMode::AudioSource, true, true, false},
        {"no audio output", 1, VideoAudioOutputMode::None, true, true, false},
        {"track 0 off", 1, VideoAudioOutputMode::AudioSource, false, true, false},
        {"no target", 1, VideoAudioOutputMode::AudioSource, true, false, false},
    };
    for (const Case& c : cases) {
        VideoPlayer* player = Player(Clip(30, 60, c.tracks));
        auto* speaker = player->gameObject().AddComponent<audio::AudioSource>();
        // A muted source still lists its sound, with the muted flag set, so the test can tell
        // silence by mute from no sound at all.
        speaker->mute = true;
        player->audioOutputMode = c.mode;
        player->EnableAudioTrack(0, c.trackEnabled);
        if (c.routed) player->SetTargetAudioSource(0, speaker);
        player->Play();
        Engine::RunFrames(3);
        ASSERT_EQ(speaker->Sounds().size(), c.sounds ? 1u : 0u) << c.what;
        if (c.sounds) {
            // The sound is named after the clip and the track number.
            EXPECT_EQ(speaker->Sounds()[0].clip, "Guide#0");
            EXPECT_TRUE(speaker->Sounds()[0].muted);
        }
    }
}

TEST_F(VideoPlayerTest, DataPathIsTheFirstExistingAssetRoot) {
    // Without a root set by the test, the path agrees with the asset lookup's own search.
    EXPECT_EQ(engine::Application::DataPath(), engine::Assets::FirstExistingRoot()->string());
    virel::testing::TempFolder folder;
    std::filesystem::create_directories(folder / "assets");
    engine::Assets::SetRoot(folder / "assets");
    EXPECT_EQ(engine::Application::DataPath(), (folder / "assets").string());
    engine::Assets::SetRoot(folder / "missing");
    // A root that does not exist is passed over instead of being handed out as the data path.
    EXPECT_NE(engine::Application::DataPath(), (folder / "missing").string());
}

}  // namespace
}  // namespace virel::media
