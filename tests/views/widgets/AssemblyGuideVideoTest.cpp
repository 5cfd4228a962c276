// The guide video on the synthetic player: preview, reveal on the first frame or the deadline,
// the end of a clip, released textures, undecodable sources, audio routing and the play glyph.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/media/FileUri.h"
#include "platform/media/VideoClip.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "tests/platform/ui/UiTest.h"
#include "tests/support/TempFolder.h"
#include "views/widgets/AssemblyGuidePlayGlyph.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::views {
namespace {

using engine::Engine;
using Mode = AssemblyGuideVideoPlayer::VideoSourceMode;

// Drives the guide video widget with clips that carry only metadata: 64x36 at 10 frames a second,
// so 30 frames last 3 seconds. A test builds a widget on its own host, configures a source,
// changes its state through Play, ApplyFlowState or ReleasePlaybackResources, and steps the
// engine. Results are read from the surface, placeholder and overlay and from the player's frame
// counter. Preparing and delivering a first frame take engine steps, so a check right after a call
// and one a few frames later look at different stages.
std::shared_ptr<const media::VideoClip> Clip(long frames, int tracks = 1) {
    return std::make_shared<const media::VideoClip>("Guide", 64, 36, 10, frames, tracks, "");
}

class AssemblyGuideVideoTest : public ui::testing::UiTest {
protected:
    // Each call adds a new 320x180 host, so one test can hold several widgets. The defaults here
    // are muted, volume 1 and no cover fit; a test that needs other values passes a null clip and
    // calls Configure again.
    AssemblyGuideVideoPlayer* Video(std::shared_ptr<const media::VideoClip> clip, bool loop = false) {
        ui::RectTransform* host = Node("Assembly Guide Video Host");
        SetTopLeft(host, 0, 0, 320, 180);
        auto* video = host->gameObject().AddComponent<AssemblyGuideVideoPlayer>();
        video->Configure(Mode::VideoClip, std::move(clip), "", "", loop, true, nullptr, 1, true, false);
        return video;
    }
    // The placeholder is a sibling of the video image, hence the step up to the parent. activeSelf
    // reads its own switch, whatever the host's state.
    bool PlaceholderShown(AssemblyGuideVideoPlayer* video) {
        return video->VideoImage()->transform().parent()->Find("Assembly Guide Video Placeholder")->gameObject().activeSelf();
    }
};

TEST_F(AssemblyGuideVideoTest, BuildsItsLayersAboveEachOtherWithTheGlyphAsPlayIcon) {
    AssemblyGuideVideoPlayer* video = Video(Clip(30));
    engine::Transform& host = video->transform();
    // The child order is the stacking order: the placeholder covers the surface, and the play
    // overlay lies over both.
    ASSERT_EQ(host.childCount(), 3);
    EXPECT_EQ(host.GetChild(0)->gameObject().name(), "Assembly Guide Video Surface");
    EXPECT_EQ(host.GetChild(1)->gameObject().name(), "Assembly Guide Video Placeholder");
    EXPECT_EQ(host.GetChild(2)->gameObject().name(), "Assembly Guide Play Overlay");
    ASSERT_NE(video->PlayButton(), nullptr);
    EXPECT_EQ(video->PlayButton()->navigation, ui::Selectable::NavigationMode::None);
    EXPECT_EQ(video->RenderTexture()->name, "AssemblyGuideVideoRenderTexture");
    // The texture has a fixed size; it does not follow the clip's 64x36.
    EXPECT_EQ(video->RenderTexture()->width(), 1280);
    EXPECT_EQ(video->VideoImage()->texture, video->RenderTexture());

    auto* glyph = video->PlayOverlayRoot()->transform().Find("Icon customvirel_play_circle")->gameObject()
                      .GetComponent<AssemblyGuidePlayGlyph>();
    ASSERT_NE(glyph, nullptr);
    ui::VertexHelper mesh;
    glyph->OnPopulateMesh(mesh);
    // Three indices make a triangle: 128 for the ring and one for the play symbol, 387 indices in
    // all.
    EXPECT_EQ(mesh.currentIndexCount() / 3, 128 + 1);
    // The triangle's tip lies right of the centre at 0.72 x 0.55 of the radius (109).
    EXPECT_NEAR(mesh.vertices().back().position.x, 0.72f * 0.55f * 109, 1e-3);
    // Without ring segments just the play triangle is left. A count of 3, not 390, also shows that
    // the glyph clears the helper before it fills it again.
    glyph->ringSegments = 0;
    glyph->OnPopulateMesh(mesh);
    EXPECT_EQ(mesh.currentIndexCount(), 3);
}

TEST_F(AssemblyGuideVideoTest, APreviewPreparesStepsToFrameZeroAndShowsOnALaterCall) {
    AssemblyGuideVideoPlayer* video = Video(Clip(30));
    // The first flag shows the widget and starts preparing; with the second one false the play
    // overlay stays away.
    video->ApplyFlowState(true, false, false);
    EXPECT_FALSE(video->IsSurfaceVisible());
    EXPECT_TRUE(PlaceholderShown(video));
    EXPECT_FALSE(video->PlayOverlayRoot()->activeSelf());
    Engine::RunFrames(2);
    ASSERT_TRUE(video->Player()->isPrepared());
    // The preview has stepped to frame 0 and rests there. That alone does not reveal the picture:
    // the surface stays hidden until the next ApplyFlowState call, so the flow has to call it
    // again.
    EXPECT_EQ(video->Player()->frame(), 0);
    EXPECT_FALSE(video->Player()->isPlaying());
    EXPECT_FALSE(video->IsSurfaceVisible());
    video->ApplyFlowState(true, true, false);
    EXPECT_TRUE(video->IsSurfaceVisible());
    EXPECT_TRUE(video->PlayOverlayRoot()->activeSelf());

    video->ApplyFlowState(false, false, false);  // hidden: stops
    EXPECT_FALSE(video->IsSurfaceVisible());
    // Hiding drops the prepared state too, so a later preview has to prepare from the beginning.
    EXPECT_FALSE(video->Player()->isPrepared());
}

TEST_F(AssemblyGuideVideoTest, PlayRevealsOnTheFirstFrameOrAtTheFourSecondDeadline) {
    AssemblyGuideVideoPlayer* video = Video(Clip(300));
    video->Play();
    EXPECT_TRUE(video->IsWaitingForFirstFrame());
    // Play takes the placeholder away at once, before there is a picture, whereas the preview
    // above keeps it up while it prepares.
    EXPECT_FALSE(PlaceholderShown(video));
    Engine::RunFrames(3);  // prepared, then the first frame
    EXPECT_EQ(video->Player()->frame(), 0);
    EXPECT_FALSE(video->IsSurfaceVisible());  // one frame more
    Engine::Step();
    EXPECT_TRUE(video->IsSurfaceVisible());
    EXPECT_FALSE(video->IsWaitingForFirstFrame());
    // Once the picture is revealed the player no longer reports each frame.
    EXPECT_FALSE(video->Player()->sendFrameReadyEvents);

    // The switch is static and holds for every player. The first widget is already revealed, so
    // just the second one is judged under it.
    media::VideoPlayer::SetNeverDeliverFrames(true);
    AssemblyGuideVideoPlayer* stuck = Video(Clip(300));
    const double start = engine::Time::Realtime();
    stuck->Play();
    // 78 steps of 0.05 s reach 3.9 s, still short of the deadline; the 0.15 s below carry the
    // clock to about 4.05 s. Frame -1 means no frame ever came, so the later reveal can come from
    // the deadline alone.
    Engine::RunFor(3.9, 0.05);
    EXPECT_LT(engine::Time::Realtime() - start, 4);
    EXPECT_FALSE(stuck->IsSurfaceVisible());
    EXPECT_EQ(stuck->Player()->frame(), -1);
    Engine::RunFor(0.15, 0.05);
    EXPECT_TRUE(stuck->IsSurfaceVisible());
}

TEST_F(AssemblyGuideVideoTest, TheEndOfAClipShowsTheOverlayAndTheNextPlayStartsOver) {
    AssemblyGuideVideoPlayer* video = Video(Clip(5));  // half a second
    video->Play();
    Engine::RunFor(1, 0.05);
    EXPECT_TRUE(video->IsPlaybackCompleted());
    EXPECT_TRUE(video->PlayOverlayRoot()->activeSelf());
    // Frames count from 0, so a clip of five ends on frame 4 and keeps it as the still picture
    // behind the overlay.
    EXPECT_EQ(video->Player()->frame(), 4);
    video->Play();
    EXPECT_FALSE(video->PlayOverlayRoot()->activeSelf());
    // Playing a completed clip drops the old position at once: -1 until the first frame arrives
    // again, then 0, rather than going on from 4.
    EXPECT_EQ(video->Player()->frame(), -1);
    Engine::RunFrames(3, 0.05);
    EXPECT_EQ(video->Player()->frame(), 0);

    AssemblyGuideVideoPlayer* looping = Video(Clip(5), /*loop=*/true);
    looping->Play();
    // One second is about two passes of the half-second clip, so the end was reached at least once
    // without counting as completed.
    Engine::RunFor(1, 0.05);
    EXPECT_FALSE(looping->IsPlaybackCompleted());
    EXPECT_TRUE(looping->Player()->isPlaying());
}

TEST_F(AssemblyGuideVideoTest, AReleasedTextureIsMadeAnewOnTheNextPlay) {
    AssemblyGuideVideoPlayer* video = Video(Clip(30));
    video->Play();
    Engine::RunFrames(4);
    // A weak pointer, so that the test itself does not keep the texture alive. It expires only
    // when the widget, its image and its player have all let go.
    const std::weak_ptr<ui::Texture2D> first = video->RenderTexture();
    video->ReleasePlaybackResources(true);
    EXPECT_EQ(video->VideoImage()->texture, nullptr);
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(video->IsSurfaceVisible());
    video->Configure(Mode::VideoClip, Clip(30), "", "", false, true, nullptr, 1, true, false);
    video->Play();
    ASSERT_NE(video->RenderTexture(), nullptr);
    EXPECT_EQ(video->RenderTexture()->width(), 1280);
    EXPECT_EQ(video->RenderTexture()->height(), 720);
    // Widget, image and player must share the one new texture. If the player kept another target,
    // it would draw into a picture that is not on screen.
    EXPECT_EQ(video->VideoImage()->texture, video->RenderTexture());
    EXPECT_EQ(video->Player()->targetTexture, video->RenderTexture());
}

TEST_F(AssemblyGuideVideoTest, UndecodableSourcesShowThePlaceholderWhileAPackedDescriptorPlays) {
    virel::testing::TempFolder project;
    std::filesystem::create_directories(project / "assets");
    // Relative paths start at the folder above the assets root, which is why the files are written
    // into the project folder and not into assets.
    engine::Assets::SetRoot(project / "assets");
    ASSERT_TRUE(engine::WriteFile(project / "guide.mp4",
                                  R"({"width": 64, "height": 36, "frameRate": 10, "frameCount": 50, "audioTrackCount": 1})"));
    // The explicit length 12 is needed because the text begins with zero bytes and would otherwise
    // end up empty. The literal is split because the f that follows is a hex digit and would be
    // read as part of the escape.
    ASSERT_TRUE(engine::WriteFile(project / "real.mp4", std::string("\0\0\0\x18" "ftypisom", 12)));
    struct Case {
        Mode mode;
        const char* source;
        const char* warning;  // null: plays
    };
    const Case cases[] = {
        {Mode::ProjectRelativeFile, "guide.mp4", nullptr},
        {Mode::ProjectRelativeFile, "real.mp4", "[AssemblyGuideVideoPlayer] Video playback error: Cannot decode '"},
        {Mode::Url, "http://example.org/guide.mp4",
         "[AssemblyGuideVideoPlayer] Video playback error: Cannot decode 'http://example.org/guide.mp4'"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the counts below start at zero and cover this source
        // alone.
        engine::ScopedLogCapture log;
        AssemblyGuideVideoPlayer* video = Video(nullptr);
        // The source goes into both text arguments; the mode decides which one is used.
        video->Configure(c.mode, nullptr, c.source, c.source, false, true, nullptr, 1, true, false);
        video->Play();
        Engine::RunFrames(4);
        if (!c.warning) {
            EXPECT_EQ(video->Player()->frame(), 0) << c.source;
            EXPECT_TRUE(video->IsSurfaceVisible());
            EXPECT_EQ(log->CountContaining("Video playback error"), 0u);
        } else {
            EXPECT_EQ(log->CountContaining(c.warning), 1u) << c.source;
            EXPECT_TRUE(PlaceholderShown(video)) << c.source;
            EXPECT_FALSE(video->Player()->isPlaying());
        }
        // Stops this widget before the next case adds another.
        video->ApplyFlowState(false, false, false);
    }
    // A relative path that names no file is not playable: nothing starts.
    EXPECT_EQ(AssemblyGuideVideoPlayer::ResolveProjectRelativeUrl("missing.mp4"), "");
    // Backslashes and the parent step are resolved in the text of the path: no folder named sub is
    // created here, yet the result is the file in the project folder.
    EXPECT_EQ(AssemblyGuideVideoPlayer::ResolveProjectRelativeUrl("sub\\..\\guide.mp4"),
              media::FileUriFromPath((project / "guide.mp4").string()));
}

TEST_F(AssemblyGuideVideoTest, SoundIsRoutedOnlyForUnmutedClipsWithAudio) {
    struct Case {
        Mode mode;
        int tracks;
        bool muted;
        bool routed;
    };
    const Case cases[] = {
        {Mode::VideoClip, 1, false, true},
        {Mode::VideoClip, 0, false, false},  // a clip without audio
        {Mode::VideoClip, 1, true, false},
        {Mode::Url, 0, false, true},  // a URL's tracks are unknown: track 0 is routed
    };
    for (const Case& c : cases) {
        AssemblyGuideVideoPlayer* video = Video(nullptr);
        // Nothing is played in this loop: Configure alone decides the routing, so the address need
        // not exist. The clip is passed in URL mode as well, and its zero tracks must not matter
        // there.
        video->Configure(c.mode, Clip(30, c.tracks), "file:///nowhere.json", "", false, c.muted, nullptr, 0.4f, true,
                         false);
        media::VideoPlayer* player = video->Player();
        EXPECT_EQ(player->audioOutputMode == media::VideoAudioOutputMode::AudioSource, c.routed) << c.tracks;
        // Source and track count are compared as a pair; for an unrouted case it is enough that
        // one of them differs.
        EXPECT_EQ(player->GetTargetAudioSource(0) == video->Audio() && player->controlledAudioTrackCount == 1,
                  c.routed);
        // Mute and volume reach the audio source even when no track is routed to it.
        EXPECT_EQ(video->Audio()->mute, c.muted);
        EXPECT_FLOAT_EQ(video->Audio()->Volume(), 0.4f);
    }
    AssemblyGuideVideoPlayer* video = Video(nullptr);
    video->Configure(Mode::VideoClip, Clip(30, 1), "", "", false, false, nullptr, 1, true, false);
    video->Play();
    Engine::RunFrames(3);
    ASSERT_EQ(video->Audio()->Sounds().size(), 1u);
    // The sound is named after the clip and its track index, here track 0 of Guide.
    EXPECT_EQ(video->Audio()->Sounds()[0].clip, "Guide#0");
}

TEST_F(AssemblyGuideVideoTest, CoverFitFillsTheParentKeepingTheAspect) {
    AssemblyGuideVideoPlayer* video = Video(nullptr);
    video->Configure(Mode::VideoClip, Clip(30), "", "", true, true, nullptr, 1, true, true);
    ui::RectTransform* surface = video->VideoImage()->rectTransform();
    EXPECT_FLOAT_EQ(surface->sizeDelta.x, 320);  // 64x36 into 320x180: x5
    EXPECT_FLOAT_EQ(surface->sizeDelta.y, 180);
    video->Configure(Mode::VideoClip, std::make_shared<const media::VideoClip>("Tall", 36, 64, 10, 30, 0, ""), "",
                     "", true, true, nullptr, 1, true, true);
    // Cover takes the larger of the two scales: 320/36 is about 8.9 and 180/64 about 2.8, so the
    // surface becomes 320 x 568.9 and overhangs the parent in height.
    EXPECT_NEAR(surface->sizeDelta.x, 320, 1e-3);
    EXPECT_NEAR(surface->sizeDelta.y, 320 * 64 / 36.0f, 1e-2);
}

}  // namespace
}  // namespace virel::views
