/*
 * Tests the scene editor's media side: readouts and layout arithmetic as plain functions, then the
 * loaded editor on a simulated device. The fixture builds playback, scent timeline, slider, play
 * button and media screen under one object and wires them together before activating it. The scent
 * manager, the timeline and the slider share one scent record, which carries the playhead time and
 * the cue about to be added. Tests usually load a video first, since its length sizes the
 * timeline, then add blocks, play or seek, and compare the recorded device frames with the 0.95 s
 * tick of the scent loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "admin/data/SavedDataManager.h"
#include "admin/editor/MediaPlaybackManager.h"
#include "admin/editor/EditSceneButton.h"
#include "admin/editor/MediaScreenHolder.h"
#include "admin/editor/MediaThumbnails.h"
#include "admin/editor/ScentCreatorTools.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/TimelineManager.h"
#include "admin/editor/TimelineSlider.h"
#include "admin/shell/UIManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Application.h"
#include "platform/engine/Handheld.h"
#include "platform/engine/Log.h"
#include "platform/engine/PackedFiles.h"
#include "platform/engine/WallClock.h"
#include "session/status/DeviceStatus.h"
#include "tests/spatial/SpatialTestSupport.h"
#include "tests/support/TempFolder.h"

namespace virel::admin {
namespace {

using engine::GameObject;
using Kyt::Components::testing::Packet;
using Kyt::Data::FormulaData;
using Kyt::Data::MediaType;
using Kyt::Data::SavedFormula;

TEST(EditorReadouts, TheFirstShowsElapsedJiffiesAndTheSecondWholeMinutesAndSeconds) {
    // The second field counts 120ths of a second: 3.75 gives 0.75 x 120 = 90 and 4.4 gives 48.
    // 3.9999 would round to 120 of them, so it carries into the next second, and negative times
    // show as zero.
    const std::pair<float, const char*> jiffies[] = {
        {3.75f, "03:90"}, {4.4f, "04:48"}, {0, "00:00"}, {12.5f, "12:60"}, {3.9999f, "04:00"}, {-2, "00:00"}};
    for (const auto& [t, text] : jiffies) EXPECT_EQ(JiffyReadout(t), text) << t;
    // Seconds are rounded to the nearest whole one, and an exact half goes to the even neighbour:
    // 2.5 shows 2 while 3.5 shows 4.
    const std::pair<float, const char*> clock[] = {{4.4f, "00:04"}, {65.4f, "01:05"}, {2.5f, "00:02"}, {3.5f, "00:04"}};
    for (const auto& [t, text] : clock) EXPECT_EQ(MinutesSecondsReadout(t), text) << t;
}

TEST(EditorSecondMarks, BlankMarksPadTheClipAndEveryBthMarkAndTheLastCarryLabels) {
    // Seven blanks, twenty marks and seven blanks make 34. The first real mark, index 7, is
    // labelled 0; the others that carry a label show their position counted from one, so index 14
    // is 8, index 21 is 15 and the last, index 26, is 20.
    const auto marks = SecondMarks(20, 7);
    ASSERT_EQ(marks.size(), 34u);
    std::vector<std::pair<size_t, int>> labels;
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i].label) labels.emplace_back(i, *marks[i].label);
    EXPECT_EQ(labels, (std::vector<std::pair<size_t, int>>{{7, 0}, {14, 8}, {21, 15}, {26, 20}}));
    for (size_t i : {0u, 6u, 27u, 33u}) EXPECT_FALSE(marks[i].picture || marks[i].label) << i;
    EXPECT_TRUE(marks[8].picture);
    EXPECT_TRUE(marks[25].picture);
}

TEST(EditorSecondMarks, ThePlayheadsMarkStaysMidViewFromTheClipsStartToItsEnd) {
    // Seconds 20, blanks 7, a 1080-wide view: the scroll view shows n x (content - view) onwards.
    const float spacing = SecondMarkSpacing(1080, 7);
    // Spacing has to be the view width over twice the blanks, 1080 / 14 or about 77.14. At n = 0
    // the playhead's mark then sits at 7 x 77.14 = 540, and for larger n the scroll offset cancels
    // exactly what the mark gains.
    const float content = spacing * static_cast<float>(SecondMarks(20, 7).size());
    for (float n : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const float markOfPlayhead = spacing * (7 + n * 20);
        EXPECT_NEAR(markOfPlayhead - n * (content - 1080), 540, 0.01f) << n;
    }
    // A view that has no width yet would give a spacing of zero, so the fixed dot spacing is used
    // instead.
    EXPECT_FLOAT_EQ(SecondMarkSpacing(0, 7), TimelineDotGenerator::kDotSpacing);
}

TEST(EditorMediaScreen, AVideoKeepsItsAspectInTheHolder) {
    // The width limits a wide clip: 1080 x 1080 / 1920 = 607.5, which is under 700.
    const ScreenFit wide = FitVideoScreen(1920, 1080, 1080, 700);
    EXPECT_EQ(wide.holderWidth, 1080);
    EXPECT_FLOAT_EQ(wide.width, 1080);
    EXPECT_FLOAT_EQ(wide.height, 607.5f);
    // The height limits a tall clip: 960 x 1080 / 1920 = 540, and the holder narrows to that width
    // as well.
    const ScreenFit tall = FitVideoScreen(1080, 1920, 1080, 960);
    EXPECT_EQ(tall.holderWidth, 540);
    EXPECT_FLOAT_EQ(tall.width, 540);
    EXPECT_FLOAT_EQ(tall.height, 960);
}

// The editor's media, scent side and timeline on the simulated device over the real link.
class MediaPlaybackTest : public Kyt::Components::testing::SpatialTest {
protected:
    void SetUp() override {
        SpatialTest::SetUp();
        engine::Application::SetPersistentDataPath(folder_.path().string());
        GameObject::Create("DeviceStatus")->AddComponent<session::DeviceStatus>();
        auto* managers = GameObject::Create("Editor");
        // Everything below hangs under this object while it is inactive, so the components wake
        // together with their references already set when it is activated at the end.
        managers->SetActive(false);
        scents = managers->AddComponent<ScentPlaybackManager>();
        for (const char* channel : {"Rose", "Mint", "Lavender"}) scents->coreOdorAssets.push_back(Asset(channel));
        auto* timelineObject = GameObject::Create("Timeline", &managers->transform());
        timeline = timelineObject->AddComponent<ScentTimeline>();
        timeline->contentRoot = &GameObject::Create("Content", &timelineObject->transform())->transform();
        // This hands over the pointer and not a copy. The slider gets the same one below, so a
        // time written by one of them is seen by the others.
        timeline->tempScentData = scents->tempScentData;
        scents->scentTimeline = timeline;
        auto* templates = GameObject::Create("Templates", &managers->transform());
        // The template's parent stays inactive even after the editor is activated, so the template
        // itself never acts as a block on the timeline.
        templates->SetActive(false);
        timeline->blockTemplate = GameObject::Create("ScentBlock", &templates->transform())->AddComponent<ScentBlock>();

        auto* player = GameObject::Create("Player", &managers->transform());
        video = player->AddComponent<media::VideoPlayer>();
        video->playOnAwake = false;
        audio = player->AddComponent<audio::AudioSource>();
        audio->playOnAwake = false;
        media = managers->AddComponent<MediaPlaybackManager>();
        media->videoPlayer = video;
        media->audioSource = audio;

        auto* sliderObject = GameObject::Create("Time Slider", &managers->transform());
        slider = sliderObject->AddComponent<TimelineSlider>();
        slider->slider = sliderObject->AddComponent<ui::Slider>();
        slider->timeStampField = GameObject::Create("Jiffies", &sliderObject->transform())->AddComponent<ui::TextLabel>();
        slider->timeStampField227 = GameObject::Create("Clock", &sliderObject->transform())->AddComponent<ui::TextLabel>();
        slider->tempScentData = scents->tempScentData;
        auto* buttonObject = GameObject::Create("Play", &managers->transform());
        buttonObject->AddComponent<ui::Button>();
        button = buttonObject->AddComponent<MediaPlaybackButton>();
        slider->mediaPlaybackButton = button;
        media->timelineSlider = slider;

        auto* holderObject = GameObject::Create("Screen", &managers->transform());
        holder = holderObject->AddComponent<MediaScreenHolder>();
        holder->rectTransform = holderObject->AddComponent<ui::RectTransform>();
        holder->rectTransform->sizeDelta = {1080, 700};
        holder->videoPlayerScreen = GameObject::Create("Video", &holderObject->transform())->AddComponent<ui::RawImage>();
        holder->audioPlayerScreen = GameObject::Create("Audio", &holderObject->transform())->AddComponent<ui::Image>();
        holder->emptyScreen = GameObject::Create("Empty", &holderObject->transform());
        media->mediaScreenHolder = holder;

        ui = UIManager::Instance();
        ui->loadingPopUp = GameObject::Create("Loading");
        ui->loadingPopUp->SetActive(false);
        managers->SetActive(true);
        Step();
    }

    // The clip's length is given as a frame count at 30 frames a second, so a 3 s entry has 90
    // frames; tests that check a frame number depend on that rate.
    static KytMedia Entry(std::string name, double seconds, int w = 1920, int h = 1080) {
        KytMedia entry;
        entry.mediaTitle = name;
        entry.FilePath = "MediaLibraryAssets/Videos/" + name + ".mp4";
        entry.videoClip = std::make_shared<const media::VideoClip>(name, w, h, 30, static_cast<long>(seconds * 30), 1, "");
        return entry;
    }
    // Loading takes several frames, so this starts it and lets time run until the manager reports
    // it is done, for at most 5 s. Done also covers giving up, so a test that needs the clip
    // should check the state too.
    void LoadVideo(const KytMedia& entry) {
        media->SetVideoClip(entry, nullptr);
        ASSERT_TRUE(RunUntil([&] { return !media->IsLoadingVideo(); }, 5));
    }
    // Fills the shared record and asks the timeline to turn it into a block, which is the route
    // the editor uses. The intensity here is the amount of the Rose ingredient; the cue's own
    // intensity stays 1.
    void AddBlock(float start, float duration, int intensity = 200) {
        auto& record = *scents->tempScentData;
        record = ScentData{"Forest", SavedFormula("Forest", {FormulaData("Rose", intensity)}, false, 0.95f, 3), 1,
                           duration, start};
        ASSERT_TRUE(timeline->AddScentBlock());
    }

    virel::testing::TempFolder folder_{"virel-editor-media"};
    ScentPlaybackManager* scents = nullptr;
    ScentTimeline* timeline = nullptr;
    media::VideoPlayer* video = nullptr;
    audio::AudioSource* audio = nullptr;
    MediaPlaybackManager* media = nullptr;
    TimelineSlider* slider = nullptr;
    MediaPlaybackButton* button = nullptr;
    MediaScreenHolder* holder = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(MediaPlaybackTest, LoadingAVideoPreparesItSizesTheEditorAndStandsAtZero) {
    engine::ScopedLogCapture log;
    media->SetVideoClip(Entry("Forest_Stream", 10.9), nullptr);
    EXPECT_TRUE(ui->loadingPopUp->activeSelf());
    // This asks for the same clip again while the first load is still under way; the pop-up must
    // still close and the editor end up in the loaded state.
    LoadVideo(Entry("Forest_Stream", 10.9));
    EXPECT_FALSE(ui->loadingPopUp->activeSelf());
    EXPECT_EQ(ui->CurrentTimelineState(), TimelineState::AddedMedia);
    // The editor works in whole seconds: 10.9 s is cut to 10 for both the slider's range and the
    // timeline, not rounded up to 11.
    EXPECT_EQ(slider->slider->maxValue, 10);
    EXPECT_EQ(timeline->mediaClipDurationInSeconds, 10);
    EXPECT_NEAR(timeline->contentWidth, 3208.9f, 0.01f);
    EXPECT_FALSE(media->isMediaPlaying());
    EXPECT_FLOAT_EQ(media->GetTimeStamp(), 0);
    EXPECT_TRUE(video->IsAudioTrackEnabled(0)) << "unmuted once loaded";
    EXPECT_TRUE(holder->videoPlayerScreen->gameObject().activeSelf());
    EXPECT_FALSE(holder->emptyScreen->activeSelf());
    // The holder is 1080 by 700, so a 1920 by 1080 clip fills its width and stands 607.5 high.
    EXPECT_FLOAT_EQ(holder->videoPlayerScreen->gameObject().GetComponent<ui::RectTransform>()->sizeDelta.y, 607.5f);
    EXPECT_TRUE(log->Contains("Wider than High"));
}

TEST_F(MediaPlaybackTest, AVideoThatNeverPreparesGivesUpAfterTheTimeOutAndLeavesTheEditorClear) {
    engine::ScopedLogCapture log;
    // A negative frame count makes the simulated player never report that it is prepared, which
    // leaves the time-out as the way out of loading.
    video->prepareFrames = -1;
    media->SetVideoClip(Entry("Stuck", 8), nullptr);
    // At 10.5 s the pop-up must still be up and at 11.5 s it must be gone, so the time-out has to
    // fall between those two points.
    Run(1 + 9.5);
    EXPECT_TRUE(ui->loadingPopUp->activeSelf());
    Run(1);
    EXPECT_FALSE(ui->loadingPopUp->activeSelf());
    EXPECT_FALSE(media->IsLoadingVideo());
    EXPECT_EQ(ui->CurrentTimelineState(), TimelineState::Clear);
    EXPECT_TRUE(log->Contains("Video could not be prepared: Stuck"));
}

TEST_F(MediaPlaybackTest, PlayingFiresTheBlockUnderTheMediaClockAndPausingStopsTheLoop) {
    ConnectReady();
    LoadVideo(Entry("Forest_Stream", 10.9));
    AddBlock(3, 4, 200);
    // The seek comes before play and sets where the ticks fall: with a start at 2.0 the first tick
    // is ahead of the block, so the test also sees that nothing is sent too early.
    media->SeekToTimestampWithNotification(2.0f);
    EXPECT_EQ(slider->timeStampField->text, "02:00");
    device->ClearRecords();
    button->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    EXPECT_TRUE(media->isMediaPlaying());
    EXPECT_TRUE(button->ShowsPause());
    // Ticks near 2.0, 2.95, 3.9, 4.85, 5.8 and 6.75 of media time: the block spans whole seconds 3 to 6.
    Run(5.2);
    // Of the six ticks in 5.2 s, four land inside the block and send one frame each; the ones
    // before and after it send none.
    EXPECT_EQ(OdorFrames().size(), 4u);
    ASSERT_FALSE(Packets().empty());
    EXPECT_EQ(Packets().front(), (Packet{"Rose", 200}));
    EXPECT_NEAR(slider->tempScentData->Timestamp, 7.2f, 0.05f) << "the playhead follows the media";
    // Playback is at about 7.2 s here, past the block's end at 7, and the slider still holds that
    // block as the last one met.
    EXPECT_EQ(slider->lastScentBlock.Get(), timeline->scentBlocks.front());

    button->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    EXPECT_FALSE(media->isMediaPlaying());
    EXPECT_FALSE(scents->IsSmellPlaybackRunning());
    device->ClearRecords();
    // Second 4 lies inside the block, so a loop that had survived the pause would send frames
    // during the next 2 s.
    media->SeekToTimestampWithoutNotification(4);
    Run(2);
    EXPECT_TRUE(OdorFrames().empty());
}

TEST_F(MediaPlaybackTest, BlocksTintTheStripMoveThePlayheadAndOpenTheToolsWhenTapped) {
    auto* background = timeline->gameObject().AddComponent<ui::Image>();
    timeline->contentBackgroundImage = background;
    auto* toolsObject = GameObject::Create("Tools");
    toolsObject->AddComponent<ui::RectTransform>();
    auto* tools = toolsObject->AddComponent<ScentCreatorTools>();
    scents->scentCreatorTools = tools;
    const engine::Color empty = timeline->emptyBackgroundColor, filled = timeline->filledBackgroundColor;
    LoadVideo(Entry("Forest_Stream", 10.9));
    EXPECT_EQ(background->color, empty);

    EXPECT_GE(engine::Handheld::HapticPrepares(), 1) << "a new strip readies the haptics";
    // The tap count belongs to the device and not to this test, so it is read first and compared
    // as a difference.
    const int taps = engine::Handheld::HapticTaps();
    AddBlock(6.4f, 3);
    EXPECT_EQ(engine::Handheld::HapticTaps(), taps + 1);
    EXPECT_EQ(ui->CurrentTimelineState(), TimelineState::AddedScents);
    EXPECT_EQ(background->color, filled);
    EXPECT_FLOAT_EQ(slider->slider->value(), 6) << "the playhead moves to the block's whole second";
    EXPECT_EQ(slider->timeStampField227->text, "00:06");
    AddBlock(1, 3);

    // A tap seeks to the cue's own time and slides the tools up.
    ScentBlock* later = timeline->GetScentBlocks()[0];
    // The playhead goes to zero first; it would otherwise not be clear that the tap below is what
    // moved it to 6.4.
    slider->AdjustTimeSlider(0);
    ui::PointerEventData tap;
    later->OnPointerClick(tap);
    // A tap goes to the exact 6.4 s of the cue, unlike adding the block, which put the playhead on
    // the whole second 6.
    EXPECT_FLOAT_EQ(scents->tempScentData->Timestamp, 6.4f);
    EXPECT_NEAR(media->GetTimeStamp(), 6.4f, 1e-4);
    EXPECT_TRUE(tools->isModalShowing);

    timeline->RemoveScentBlock(later);
    EXPECT_EQ(ui->CurrentTimelineState(), TimelineState::AddedScents) << "one block is left";
    EXPECT_EQ(background->color, filled);
    // Removing the last block undoes what the first one brought: the state falls back to loaded
    // media, the strip takes its empty colour again and the tools close.
    timeline->RemoveScentBlock(timeline->GetScentBlocks()[0]);
    EXPECT_EQ(ui->CurrentTimelineState(), TimelineState::AddedMedia);
    EXPECT_EQ(background->color, empty);
    EXPECT_FALSE(tools->isModalShowing);
}

TEST_F(MediaPlaybackTest, ThePlayheadMovesBothStripsScrollBars) {
    auto* thumbs = GameObject::Create("Thumbnail bar")->AddComponent<ui::Scrollbar>();
    auto* blocks = GameObject::Create("Scent bar")->AddComponent<ui::Scrollbar>();
    slider->mediaThumbnailScrollbar = thumbs;
    slider->scentScrollbar = blocks;
    std::vector<float> moved;
    // The listener shows that the bar announces its new value. Setting the value silently would
    // pass the two checks on it, but a scroll view that listens to the bar would not move.
    blocks->onValueChanged.Add(*blocks, [&](float v) { moved.push_back(v); });
    LoadVideo(Entry("Forest_Stream", 10.9));
    slider->AdjustTimeSlider(2.5f);
    // The position is the time over the slider's whole-second range, 2.5 / 10, and not over the
    // clip's 10.9 s.
    EXPECT_FLOAT_EQ(thumbs->value(), 0.25f);
    EXPECT_FLOAT_EQ(blocks->value(), 0.25f);
    ASSERT_FALSE(moved.empty()) << "the bars tell their scroll views";
    EXPECT_FLOAT_EQ(moved.back(), 0.25f);

    media->TogglePlayback();
    Run(1.0);
    EXPECT_NEAR(thumbs->value(), media->GetTimeStamp() / 10, 0.01) << "and follow the media while it plays";
}

TEST_F(MediaPlaybackTest, PlaySeekPlayRunsOneLoop) {
    ConnectReady();
    LoadVideo(Entry("Forest_Stream", 10.9));
    // The block covers the whole timeline, so each tick of a running loop sends a frame and the
    // frame count equals the tick count.
    AddBlock(0, 10);
    media->TogglePlayback();
    Run(0.5);
    media->SeekToTimestampWithoutNotification(1);
    EXPECT_FALSE(media->isMediaPlaying()) << "a seek pauses";
    EXPECT_FLOAT_EQ(slider->tempScentData->Timestamp, 1);
    device->ClearRecords();
    media->TogglePlayback();
    Run(2.0);
    // A fresh loop ticks at 0, 0.95 and 1.9 s, which makes three. A loop left over from before the
    // seek would add its own frames and push the count higher.
    EXPECT_EQ(OdorFrames().size(), 3u) << "one frame per 0.95 s";
}

TEST_F(MediaPlaybackTest, ASeekShowsBothReadoutsPausesAndMovesTheVideo) {
    LoadVideo(Entry("Forest_Stream", 10.9));
    media->TogglePlayback();
    Run(0.3);
    slider->AdjustTimeSlider(4.4f);
    EXPECT_FALSE(media->isMediaPlaying());
    EXPECT_EQ(slider->timeStampField->text, "04:48");
    EXPECT_EQ(slider->timeStampField227->text, "00:04");
    EXPECT_FLOAT_EQ(scents->tempScentData->Timestamp, 4.4f);
    EXPECT_NEAR(media->GetTimeStamp(), 4.4f, 1e-4);
    // 4.4 s at 30 frames a second is frame 132.
    EXPECT_EQ(video->frame(), 132);
}

TEST_F(MediaPlaybackTest, TheEndOfTheVideoStopsTheScentLoopAndShowsPlay) {
    engine::ScopedLogCapture log;
    ConnectReady();
    LoadVideo(Entry("Short", 3));
    button->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    // Half a second more than the clip's 3 s, so the end is reached without a pause or a seek; the
    // loop and the button have to react to the player's own end.
    Run(3.5);
    EXPECT_TRUE(log->Contains("End Point Reached"));
    EXPECT_FALSE(scents->IsSmellPlaybackRunning());
    EXPECT_FALSE(button->ShowsPause());
}

TEST_F(MediaPlaybackTest, SwitchingToAudioDropsEveryBlockAndStandsTheTrackAtZero) {
    LoadVideo(Entry("Forest_Stream", 10.9));
    AddBlock(2, 3);
    AddBlock(6, 2);
    // The audio source needs its clip before the switch, because the switch sizes the timeline
    // from the clip's length, here 30 s.
    audio->clip = audio::AudioClip::Create("Rain_On_Leaves", 30);
    media->ToggleMediaTypeMode();
    EXPECT_EQ(media->CurrentMediaType, MediaType::Audio);
    EXPECT_EQ(timeline->GetNumberofScentBlocks(), 0);
    EXPECT_EQ(timeline->mediaClipDurationInSeconds, 30);
    EXPECT_TRUE(holder->audioPlayerScreen->gameObject().activeSelf());
    EXPECT_FALSE(holder->videoPlayerScreen->gameObject().activeSelf());
    EXPECT_FALSE(media->isMediaPlaying());
    EXPECT_DOUBLE_EQ(media->GetMediaClipDuration(), 30);
    media->TogglePlayback();
    Run(1);
    // One second of play reads about 1, which shows that the track did start from zero after the
    // switch.
    EXPECT_NEAR(media->GetTimeStamp(), 1, 0.05);
}

TEST_F(MediaPlaybackTest, TheMediaButtonSwitchesVideoAndAudioBothWays) {
    LoadVideo(Entry("Forest_Stream", 10.9));
    audio->clip = audio::AudioClip::Create("Rain_On_Leaves", 30);
    auto* select = GameObject::Create("Select");
    auto* press = select->AddComponent<ui::Button>();
    select->AddComponent<SelectTimelineMediaButton>();
    // Gives the newly added component a frame to start before its button is pressed.
    Step();
    press->onClick.Raise();
    EXPECT_EQ(media->CurrentMediaType, MediaType::Audio);
    press->onClick.Raise();
    EXPECT_EQ(media->CurrentMediaType, MediaType::Video);
    EXPECT_TRUE(holder->videoPlayerScreen->gameObject().activeSelf());
}

TEST_F(MediaPlaybackTest, TheFullScreenViewMovesTheScreenUnderTheGlobalParentAndTheCloseButtonPutsItBack) {
    LoadVideo(Entry("Forest_Stream", 10.9));
    auto* screenRect = holder->videoPlayerScreen->gameObject().GetComponent<ui::RectTransform>();
    const engine::Vector2 editorSize = screenRect->sizeDelta;
    // Parent and place among the siblings are noted before opening, since closing has to restore
    // both: the right parent with another index would still change the order of the layout.
    const int place = holder->transform().GetSiblingIndex();
    engine::Transform* layout = holder->transform().parent();
    media->FullScreenVideoPlayer();
    EXPECT_FALSE(holder->bUsingForFullScreen) << "no global parent: the view does not open";
    EXPECT_EQ(holder->transform().parent(), layout);

    // Found by its tag, not its name.
    auto* parent = GameObject::Create("Overlay");
    parent->SetTag(MediaPlaybackManager::kFullScreenParentTag);
    parent->AddComponent<ui::RectTransform>()->sizeDelta = {1080, 2340};
    holder->BlackBackground = GameObject::Create("Black", &parent->transform());
    holder->FullScreenPreviewControls = GameObject::Create("Controls", &parent->transform());
    auto* close = GameObject::Create("Close", &holder->FullScreenPreviewControls->transform());
    auto* closeButton = close->AddComponent<ui::Button>();
    close->AddComponent<FullscreenMediaCloseButton>();
    // The controls start hidden, as in the editor, so the checks below show that opening the view
    // is what reveals them.
    holder->HideFullScreenMediaControls();
    Step();

    media->FullScreenVideoPlayer();
    EXPECT_TRUE(holder->bUsingForFullScreen);
    EXPECT_EQ(holder->transform().parent(), &parent->transform());
    EXPECT_TRUE(holder->FullScreenPreviewControls->activeSelf());
    EXPECT_TRUE(holder->BlackBackground->activeSelf());
    // The overlay is 1080 by 2340, so width is the limit here too and the clip comes out at 1080
    // by 607.5.
    EXPECT_FLOAT_EQ(screenRect->sizeDelta.x, 1080);
    EXPECT_FLOAT_EQ(screenRect->sizeDelta.y, 607.5f);

    // The close button becomes active together with the controls, so it gets a frame before it is
    // pressed.
    Step();
    closeButton->onClick.Raise();
    EXPECT_FALSE(holder->bUsingForFullScreen);
    EXPECT_EQ(holder->transform().parent(), layout);
    EXPECT_EQ(holder->transform().GetSiblingIndex(), place);
    EXPECT_FALSE(holder->FullScreenPreviewControls->activeSelf());
    EXPECT_FALSE(holder->BlackBackground->activeSelf());
    EXPECT_EQ(screenRect->sizeDelta, editorSize);
    EXPECT_TRUE(holder->videoPlayerScreen->gameObject().activeSelf()) << "the loaded clip shows again";
    EXPECT_FALSE(holder->emptyScreen->activeSelf());
}

TEST_F(MediaPlaybackTest, AMediaCardsAddLoadsItsClipOnceAPressEvenAfterItWasHiddenAndShownAgain) {
    GameObject::Create("Library")->AddComponent<MediaManager>();
    auto* card = GameObject::Create("Card");
    card->SetActive(false);
    // The card is given nothing but its media type, so it has to find this label and the two
    // buttons among its own children. The title's space stands for the underscore in the clip's
    // name, Forest_Stream.
    GameObject::Create("mediaTitle", &card->transform())->AddComponent<ui::TextLabel>()->text = "Forest Stream";
    auto* add = GameObject::Create("addToSceneButton", &card->transform())->AddComponent<ui::Button>();
    auto* preview = GameObject::Create("previewButton", &card->transform())->AddComponent<ui::Button>();
    card->AddComponent<MediaLibraryPreview>()->mediaType = MediaType::Video;
    card->SetActive(true);
    // Hiding and showing enables the card a second time. If that added the click listeners again,
    // one press would load the clip twice.
    card->SetActive(false);
    card->SetActive(true);
    engine::ScopedLogCapture log;
    add->onClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return !media->IsLoadingVideo(); }, 5));
    EXPECT_EQ(ui->CurrentTimelineState(), TimelineState::AddedMedia);
    EXPECT_EQ(video->clip ? video->clip->name() : "", "Forest_Stream");
    // Loading a wide clip writes this line, so its count is the number of loads.
    EXPECT_EQ(log->CountContaining("Wider than High"), 1u) << "one load for one press";

    // The preview hands the packed file to the system's movie player, once a press.
    preview->onClick.Raise();
    const auto folder = engine::PackedFiles::FolderPath();
    ASSERT_TRUE(folder.has_value());
    const std::string address = "file://" + (*folder / "MediaLibraryAssets/Videos/Forest_Stream.mp4").string();
    EXPECT_EQ(engine::Handheld::PlayedMovies(), std::vector<std::string>{address});
    EXPECT_TRUE(log->Contains(address));
}

TEST_F(MediaPlaybackTest, TheThumbnailStripHasOneThumbnailPerWholeSecondOfTheCurrentType) {
    auto* strip = GameObject::Create("Strip");
    auto* thumbnails = strip->AddComponent<MediaThumbnailGenerator>();
    auto* content = GameObject::Create("Thumbnails", &strip->transform())->AddComponent<ui::RectTransform>();
    // Thumbnails go under the content object while the template hangs beside it on the strip, so
    // the template is not counted even though the searches below include inactive objects.
    thumbnails->contentParent = thumbnails->contentWidthTransform = content;
    auto* templ = GameObject::Create("Thumbnail", &strip->transform());
    templ->AddComponent<ui::RectTransform>();
    auto* look = templ->AddComponent<MediaThumbnail>();
    look->videoThumbnail = GameObject::Create("Video", &templ->transform());
    look->audioThumbnail = GameObject::Create("Audio", &templ->transform());
    templ->SetActive(false);
    thumbnails->thumbnailTemplate = look;
    media->mediaThumbnailGenerator = thumbnails;

    LoadVideo(Entry("Forest_Stream", 12.7));
    auto made = content->gameObject().GetComponentsInChildren<MediaThumbnail>(true);
    ASSERT_EQ(made.size(), 12u);
    // 12.7 s gives twelve whole seconds at 157 each, 1884 in all; the last thumbnail starts at 11
    // x 157 = 1727.
    EXPECT_FLOAT_EQ(content->sizeDelta.x, 1884);
    EXPECT_FLOAT_EQ(made.back()->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition.x, 157 * 11);
    EXPECT_TRUE(made[0]->videoThumbnail->activeSelf());
    EXPECT_FALSE(made[0]->audioThumbnail->activeSelf());

    audio->clip = audio::AudioClip::Create("Rain_On_Leaves", 4.5);
    media->SwitchModeTo(MediaType::Audio);
    // No frame runs between the switch and this search, so the old thumbnails must leave the
    // content during the switch itself. The list is fetched again because the earlier pointers
    // belong to the replaced strip.
    made = content->gameObject().GetComponentsInChildren<MediaThumbnail>(true);
    ASSERT_EQ(made.size(), 4u) << "a new strip replaces the old one";
    EXPECT_FALSE(made[0]->videoThumbnail->activeSelf());
    EXPECT_TRUE(made[0]->audioThumbnail->activeSelf());
    media->ClearSceneMedia();
    EXPECT_TRUE(content->gameObject().GetComponentsInChildren<MediaThumbnail>(true).empty());
}

TEST_F(MediaPlaybackTest, ScenesSaveTheirMediaAndOverwritesKeepTheirIdentity) {
    auto* data = SavedDataManager::Instance();
    // Saving stamps the scene with the current day, so the clock is fixed to make the date below
    // predictable.
    engine::WallClock::SetFixedUtc(engine::DateTime(2025, 4, 2, engine::DateTimeKind::Utc));
    audio->clip = audio::AudioClip::Create("Rain_On_Leaves", 30);
    media->SwitchModeTo(MediaType::Audio);
    AddBlock(2, 3);
    auto scene = TimelineManager::Instance()->BuildScene("Rainy", Kyt::Data::CategoryType::Sleep);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->MediaFileName, "Rain_On_Leaves");
    EXPECT_EQ(scene->MediaFileExtension, ".extension");
    EXPECT_EQ(scene->MediaDirectory, "Audio directory");
    ASSERT_EQ(scene->TimedOdors.size(), 1u);
    EXPECT_EQ(scene->TimedOdors[0].timeStamp, 2);

    Kyt::Data::OMD old = *scene;
    // These values differ from what a newly built scene would hold, so the checks after saving can
    // tell what was kept from what was written anew.
    old.IsPublished = true;
    old.username = "Ada";
    old.DateCreated = "04/01/2025";
    data->MyScenes = {old};
    auto* manager = TimelineManager::Instance();
    manager->isEditingScene = true;
    manager->indexToEdit = 0;
    AddBlock(8, 2);
    // Overwriting keeps the name, category, published flag and user of the stored scene, while the
    // cues come from the timeline, now two, and the date becomes the day of saving, month first.
    manager->SaveExistingScene();
    // The clock is set through static calls, so a fixed day would carry over into the tests that
    // follow.
    engine::WallClock::UseSystemClock();
    const auto& saved = data->MyScenes[0];
    EXPECT_EQ(saved.OMDSceneName, "Rainy");
    EXPECT_EQ(saved.CategoryType, Kyt::Data::CategoryType::Sleep);
    EXPECT_TRUE(saved.IsPublished);
    EXPECT_EQ(saved.username, "Ada");
    EXPECT_EQ(saved.DateCreated, "04/02/2025");
    EXPECT_EQ(saved.TimedOdors.size(), 2u);
    EXPECT_FALSE(manager->isEditingScene);
}

TEST_F(MediaPlaybackTest, EditingAVideoSceneLoadsItsCuesOnceTheVideoIsPreparedKeepingTheFirstOfOverlaps) {
    auto* library = GameObject::Create("Library")->AddComponent<MediaManager>();
    ASSERT_NE(library->GetMediaByName("Forest_Stream"), nullptr);
    Kyt::Data::OMD scene;
    scene.OMDSceneName = "Sunday Reset";
    scene.MediaFileName = "Forest_Stream";
    const SavedFormula formula("Cedar Night", {FormulaData("Rose", 200)}, false, 1, 3);
    // The last two numbers are duration and start: A covers 0 to 3, B 2 to 4 and C 5 to 6. B runs
    // into A, which was placed first, so B is dropped and A and C stay.
    scene.TimedOdors = {{"A", formula, 1, 3, 0}, {"B", formula, 1, 2, 2}, {"C", formula, 1, 1, 5}};
    // An empty scene comes first, so the edited one has index 1 and a default of 0 could not pass
    // for the right answer.
    SavedDataManager::Instance()->MyScenes = {Kyt::Data::OMD{}, scene};
    auto* card = GameObject::Create("Card");
    card->SetActive(false);
    card->AddComponent<ScenePreview>()->SceneOmd = scene;
    auto* edit = GameObject::Create("Edit", &card->transform());
    edit->AddComponent<ui::Button>();
    auto* button = edit->AddComponent<EditSceneButton>();
    card->SetActive(true);
    LoadVideo(Entry("Earlier", 10));
    // The timeline already holds a block of another scene; it has to survive until the new video
    // is ready and then make way for the loaded cues.
    AddBlock(1, 1);

    engine::ScopedLogCapture log;
    edit->GetComponent<ui::Button>()->onClick.Raise();
    Run(0.5);
    EXPECT_EQ(timeline->GetNumberofScentBlocks(), 1) << "nothing loaded before the video is prepared";
    EXPECT_FALSE(TimelineManager::Instance()->isEditingScene);
    ASSERT_TRUE(RunUntil([&] { return !media->IsLoadingVideo(); }, 5));
    ASSERT_EQ(timeline->GetNumberofScentBlocks(), 2);
    EXPECT_EQ(timeline->scentBlocks[0]->timedOdor.odorName, "A");
    EXPECT_EQ(timeline->scentBlocks[1]->timedOdor.odorName, "C");
    EXPECT_TRUE(TimelineManager::Instance()->isEditingScene);
    EXPECT_EQ(TimelineManager::Instance()->indexToEdit, 1);
    EXPECT_EQ(ui->CurrentTimelineState(), TimelineState::AddedScents);
    EXPECT_TRUE(log->Contains("CURRENT SCENE 1"));
    // The test never sets this reference: the button sits under the card and finds the card's
    // preview by itself.
    EXPECT_EQ(button->mySceneData.Get(), card->GetComponent<ScenePreview>());
}

}  // namespace
}  // namespace virel::admin
