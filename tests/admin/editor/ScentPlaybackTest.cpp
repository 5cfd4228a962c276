/*
 * Tests the playback manager against a test device: the editor loop that sends the block under the
 * media time, the previews, the questions asked on connection and the send rate field. Most tests
 * connect first, build the manager with CreateManager, place a block through the shared record and
 * then count the frames the device received while time runs. Media time and engine time are
 * separate: the clock holds a fixed position, while Run moves the loop's ticks.
 */
#include <gtest/gtest.h>

#include <memory>

#include "admin/editor/ScentPlaybackManager.h"
#include "link/protocol/KytMessage.h"
#include "platform/engine/Time.h"
#include "platform/ui/controls/InputField.h"
#include "session/status/DeviceStatus.h"
#include "tests/spatial/SpatialTestSupport.h"

namespace virel::admin {
namespace {

using Kyt::Data::FormulaData;
using Kyt::Data::SavedFormula;

// A media position the test sets.
class FixedClock final : public IMediaClock {
public:
    // The value stays put while Run advances the engine, so each tick of the loop sees the same
    // media position.
    float GetTimeStamp() const override { return time; }
    float time = 0;
};

// The index in this list is the channel number, 0 to 15. "Tar" is left out and serves below as an
// ingredient on no channel.
constexpr const char* kChannels[] = {"Rose", "Mint", "Lavender", "Citrus", "Pine", "Vanilla", "Ocean", "Smoke",
                                     "Coffee", "Rain", "Cedar", "Jasmine", "Apple", "Leather", "Grass", "Amber"};

class ScentPlaybackTest : public Kyt::Components::testing::SpatialTest {
protected:
    // The manager on its own object, woken once its settings are in place.
    ScentPlaybackManager* CreateManager(bool withStatus = true) {
        // Without this object the manager asks the device for no names.
        if (withStatus) engine::GameObject::Create("DeviceStatus")->AddComponent<session::DeviceStatus>();
        auto* object = engine::GameObject::Create("ScentPlaybackManager");
        object->SetActive(false);
        auto* manager = object->AddComponent<ScentPlaybackManager>();
        for (const char* channel : kChannels) manager->coreOdorAssets.push_back(Asset(channel));
        // The manager reads the fixture's own member, so writing clock.time moves the media for a
        // manager already running.
        manager->mediaClock = &clock;
        auto* timelineObject = engine::GameObject::Create("Timeline");
        timeline = timelineObject->AddComponent<ScentTimeline>();
        timeline->contentRoot = &timelineObject->transform();
        timeline->tempScentData = manager->tempScentData;
        manager->scentTimeline = timeline;
        object->SetActive(true);
        Step();
        timeline->Initialize(20);
        return manager;
    }
    // Frames of one request type the device received, with their payload.
    std::vector<Kyt::Bytes> Requests(int type) const {
        // The second byte of a frame is its type; the size check keeps shorter frames from being
        // read past their end. Order of arrival is kept, which the channel order check relies on.
        std::vector<Kyt::Bytes> found;
        for (const auto& bytes : device->ReceivedFrames())
            if (bytes.size() >= 2 && bytes[1] == type) found.push_back(bytes);
        return found;
    }
    FixedClock clock;
    ScentTimeline* timeline = nullptr;
};

TEST_F(ScentPlaybackTest, TheEditorLoopPlaysTheBlockUnderTheMediaTimeOnWholeSeconds) {
    ConnectReady();
    auto* manager = CreateManager();
    auto& record = *manager->tempScentData;
    record = ScentData{"Forest", SavedFormula("Forest", {FormulaData("Rose", 200)}, false, 0.95f, 3), 1, 4, 3};
    ASSERT_TRUE(timeline->AddScentBlock());

    // The block starts at 3 and lasts 4, so it covers seconds 3 to 6. 2.5 rounds to the even 2 and
    // misses, 2.6 rounds to 3 and plays, 6.5 rounds to 6 and still plays, and 6.6 rounds to 7,
    // past the end.
    const std::pair<float, bool> cases[] = {{2.5f, false}, {2.6f, true}, {3.0f, true}, {6.5f, true}, {6.6f, false}};
    for (const auto& [media, plays] : cases) {
        device->ClearRecords();
        clock.time = media;
        manager->StartSmellPlayback();
        // Shorter than the 0.95 s interval, so only the tick at the start falls inside and a
        // playing block sends exactly one frame.
        Run(0.3);
        manager->StopSmellPlayback();
        Run(0.3);
        EXPECT_EQ(OdorFrames().size(), plays ? 1u : 0u) << media;
    }
}

TEST_F(ScentPlaybackTest, OneLoopRunsWhateverThePlaysAndStoppingEndsItAndThePreviews) {
    ConnectReady();
    auto* manager = CreateManager();
    *manager->tempScentData = ScentData{"Forest", SavedFormula("Forest", {FormulaData("Rose", 200)}, false, 0.95f, 3), 1, 6, 0};
    ASSERT_TRUE(timeline->AddScentBlock());
    clock.time = 2;
    device->ClearRecords();
    // Play, seek (the media pauses, the loop goes on), Play.
    manager->StartSmellPlayback();
    Run(0.5);
    manager->StartSmellPlayback();
    Run(2.4);  // ticks at 0, 0.5, 1.45 and 2.4 s; two loops would add 0.95 and 1.9
    EXPECT_EQ(OdorFrames().size(), 4u) << "one frame per 0.95 s after the second Play";

    // A preview of 30 s would still be running when the stop comes. The 3 s run after it spans
    // three intervals of 0.95 s, so a loop or preview left alive would show up as frames.
    manager->PlayScentPreview(SavedFormula("Mix", {FormulaData("Mint", 90)}, false, 0.95f, 3), 30);
    Run(0.2);
    manager->StopSmellPlayback();
    device->ClearRecords();
    Run(3);
    EXPECT_TRUE(OdorFrames().empty());
    EXPECT_FALSE(manager->IsSmellPlaybackRunning());
}

TEST_F(ScentPlaybackTest, PreviewsSendTheFormulaByChannelOdorAndSkipWhatIsOnNoChannel) {
    ConnectReady();
    auto* manager = CreateManager();
    device->ClearRecords();
    manager->PlayScentPreview(
        SavedFormula("Mix", {FormulaData("Mint", 0), FormulaData("Cedar", 120), FormulaData("Tar", 80), FormulaData("Rose", 300)},
                     false, 0.95f, 3),
        manager->GetPreviewDuration());
    // Covers the moments 0.95 and 1.9 s, where a repeat would fall. Mint at 0 and the unknown Tar
    // are left out, and Rose at 300 is cut to 255.
    Run(2);
    ASSERT_EQ(OdorFrames().size(), 1u) << "a preview as long as the interval sends once";
    EXPECT_EQ(OdorFrames()[0], (Kyt::Components::testing::OdorFrame{{"Cedar", 120}, {"Rose", 255}}));
    EXPECT_EQ(log->CountContaining("the cassette holds no \"Tar\""), 1u);

    device->ClearRecords();
    manager->PlayOdorPreview(SavedFormula("Mix", {FormulaData("Lavender", 0), FormulaData("Mint", 60)}, false, 1, 3), 0.95f, 1);
    Run(2);
    EXPECT_EQ(Packets(), (std::vector<Kyt::Components::testing::Packet>{{"Mint", 60}}));
}

TEST_F(ScentPlaybackTest, AConnectionAsksEveryChannelsScentNameInOrderAndThePackNameOnce) {
    ConnectReady();
    // Started while connected, the manager asks at once.
    CreateManager();
    ASSERT_TRUE(RunUntil([&] { return Requests(28).size() >= 16; }));
    // Gives a repeated question time to arrive, so the exact counts below rule out duplicates as
    // well as gaps.
    Run(1);
    const auto names = Requests(28);
    ASSERT_EQ(names.size(), 16u);
    for (size_t channel = 0; channel < names.size(); ++channel) EXPECT_EQ(names[channel].back(), channel);
    EXPECT_EQ(Requests(34).size(), 1u);

    // Without the status model nothing is asked.
    device->ClearRecords();
    // Destroyed at once, so the model is already gone when the event is raised on the next line.
    engine::DestroyImmediate(session::DeviceStatus::instance());
    link->OnBLEConnected.Raise();
    Run(1);
    EXPECT_TRUE(Requests(28).empty());
}

TEST_F(ScentPlaybackTest, AScentNameReplyBeforeAnyPackNameMakesTheChannelsOdor) {
    auto* manager = CreateManager(false);
    manager->OnScentNameReceived("Petrichor", 3);
    // Channels run from 0 to 15, so 16 is one past the end and the reply is dropped without
    // growing the array.
    manager->OnScentNameReceived("Nowhere", 16);
    const auto& asset = manager->coreOdorAssets[3];
    EXPECT_EQ(asset->odorName, "Petrichor");
    EXPECT_EQ(asset->cartridgeName, "NotSet");
    ASSERT_EQ(asset->formulasData.size(), 1u);
    EXPECT_EQ(asset->formulasData[0], FormulaData("Petrichor", 255));
    EXPECT_EQ(manager->coreOdorAssets.size(), 16u) << "the array keeps its length";
    // Replies that come after the pack name carry it; channel 3 was named earlier and got
    // "NotSet".
    manager->OnCartridgeNameReceived("Forest Pack");
    manager->OnScentNameReceived("Moss", 4);
    EXPECT_EQ(manager->coreOdorAssets[4]->cartridgeName, "Forest Pack");
}

TEST_F(ScentPlaybackTest, TheSendRateFieldIsBoundedAndASingleDigitCountsAtTheEndOfTheEdit) {
    auto* field = engine::GameObject::Create("SendRateInput")->AddComponent<ui::InputField>();
    auto* object = engine::GameObject::Create("ScentPlaybackManager");
    object->SetActive(false);
    auto* manager = object->AddComponent<ScentPlaybackManager>();
    // Set while the object is inactive, so the field is known when the manager wakes and can
    // receive the default interval as text.
    manager->SendRateInput = field;
    object->SetActive(true);
    Step();
    EXPECT_EQ(field->text(), "0.95");
    // The rows depend on their order, because the interval carries over: "abc" and "1" both expect
    // the 1.5 left by the third row. Values outside 0.25 to 2.0 are replaced in the field too. A
    // lone "1" is in range but could still become "1.5", so it waits for the end of the edit.
    const struct {
        const char* typed;
        const char* shown;
        float interval;
    } cases[] = {{"5", "2.0", 2.0f}, {"0.1", "0.25", 0.25f}, {"1.5", "1.5", 1.5f}, {"abc", "abc", 1.5f}, {"1", "1", 1.5f}};
    for (const auto& c : cases) {
        field->SetText(c.typed);
        EXPECT_EQ(field->text(), c.shown) << c.typed;
        EXPECT_FLOAT_EQ(manager->BurstUpdateInterval, c.interval) << c.typed;
    }
    field->onEndEdit.Raise("1");
    EXPECT_FLOAT_EQ(manager->BurstUpdateInterval, 1.0f);
}

}  // namespace
}  // namespace virel::admin
