// The Mixer manufacturing page and the pie mixer on the simulated device.
#include <gtest/gtest.h>

#include "admin/device/Orientation.h"
#include "admin/mfg/PieMixer.h"
#include "tests/admin/mfg/MfgTestSupport.h"

namespace virel::admin::testing {
namespace {

// Exercises the mixer through its number fields, its pie slices and its test loop, and checks that
// row, handle, slice and device agree on each share. SetUp opens the menu, goes on to the Mixer
// page and waits for the overlay both times, then lets another second pass before it clears the
// record. RowAt, SliceAt and HandleX take the same channel index, so a test can change a share in
// one place and read it in another. A share runs from 0 to 1, is shown as a percentage and goes to
// the device as S-max-T, where 200 stands for the whole.
class MixerPageTest : public MfgTest {
protected:
    void SetUp() override {
        MfgTest::SetUp();
        Open();
        ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 5));
        Part<MFGButton>("Mixer")->OnClick();
        ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 10));
        pie = PieMixer::instance();
        ASSERT_NE(pie, nullptr);
        Run(1);
        // Counted before the record is cleared, so it covers the opening of the menu, the load of
        // the page and the second after it. Filling the rows from the device must not write the
        // shares back.
        writesWhileOpening = FramesOf({27}).size();
        device->ClearRecords();
    }
    MixerRow* RowAt(int i) const { return Named("Mixer_Row_" + std::to_string(i))->GetComponent<MixerRow>(); }
    Slice* SliceAt(int i) const { return Named("Slice_" + std::to_string(i))->GetComponent<Slice>(); }
    float HandleX(int i) const { return RowAt(i)->mixerHandle->rt->anchoredPosition.x; }

    PieMixer* pie = nullptr;
    size_t writesWhileOpening = 0;
};

// The simulated cassette holds S-max-T 40 on every channel: a share of 20 %.
TEST_F(MixerPageTest, LoadNamesTheRowsAndStartsThemFromTheDevicesSharesWritingNothing) {
    EXPECT_EQ(RowAt(2)->scentNameTF->text, "Lavender");
    EXPECT_EQ(RowAt(2)->scentValueIF->text(), "20.00");
    // The handle travels 400 units for a full share: 0.2 x 400 = 80.
    EXPECT_FLOAT_EQ(HandleX(2), 80);
    EXPECT_NEAR(SliceAt(2)->currentPercent, 0.2f, 1e-5);
    EXPECT_EQ((*status->tubeData)[2].sMaxT, 40);
    EXPECT_EQ(writesWhileOpening, 0u);
    EXPECT_EQ(pie->slices.size(), 16u);
}

TEST_F(MixerPageTest, TypedSharesWriteTheirSMaxT) {
    struct Case {
        const char* text;
        int sMaxT;
        float share;
    };
    // 50 % of 200 is 100. 0.25 % would be 0.5 and goes out as 0, while handle and slice keep the
    // exact share, with the handle at 400 x 0.0025 = 1. 150 and -5 are held to the ends of the
    // range, 1 and 0.
    for (const Case c : {Case{"50", 100, 0.5f}, Case{"0.25", 0, 0.0025f}, Case{"150", 200, 1}, Case{"-5", 0, 0}}) {
        device->ClearRecords();
        RowAt(3)->scentValueIF->SetText(c.text);
        Run(0.2);
        const auto sent = FramesOf({27});
        // One edit gives one write: moving the handle and the slice to the new share must not send
        // it again.
        ASSERT_EQ(sent.size(), 1u) << c.text;
        EXPECT_EQ(sent[0].payload, (Kyt::Bytes{3, static_cast<std::uint8_t>(c.sMaxT)})) << c.text;
        EXPECT_NEAR(HandleX(3), 400 * c.share, 1e-3) << c.text;
        EXPECT_NEAR(SliceAt(3)->currentPercent, c.share, 1e-5) << c.text;
    }
    // Not a number: the row stays as it was and nothing is written.
    device->ClearRecords();
    RowAt(3)->scentValueIF->SetText("abc");
    Run(0.2);
    EXPECT_TRUE(FramesOf({27}).empty());
    // The last case, -5, left the handle at 0, so 0 here means unchanged.
    EXPECT_FLOAT_EQ(HandleX(3), 0);
}

TEST_F(MixerPageTest, TapsSetTheShareByStep) {
    Slice* s = SliceAt(5);
    s->SetScale(75);
    EXPECT_NEAR(s->currentPercent, 0.1f, 1e-5);
    // The scale a slice is drawn at is not its share: 0.235 at a share of 0.1. Code that needs the
    // share has to read currentPercent.
    EXPECT_NEAR(s->FillScale(), 0.235f, 1e-5);
    EXPECT_EQ(RowAt(5)->scentValueIF->text(), "10.00");
    s->SetScale(340);
    EXPECT_NEAR(s->currentPercent, 1.0f, 1e-5);
    s->SetScale(60);
    EXPECT_NEAR(s->currentPercent, 0.0f, 1e-5);
    EXPECT_EQ(RowAt(5)->scentValueIF->text(), "0.00");
    // Beyond the outer edge nothing changes.
    s->SetScale(75);
    // The share is set to 0.1 first, so that an ignored tap can be told from one held to 1 or
    // dropped to 0.
    s->SetScale(400);
    EXPECT_NEAR(s->currentPercent, 0.1f, 1e-5);
}

TEST_F(MixerPageTest, ScalingStartsFromTheCapturedSharesAndKeepsThemInRange) {
    pie->ToggleSelectMultiple();
    EXPECT_TRUE(pie->x->activeSelf());
    pie->SetActiveSlice(*SliceAt(0));
    pie->SetActiveSlice(*SliceAt(1));
    // Already selected: kept.
    pie->SetActiveSlice(*SliceAt(1));
    EXPECT_EQ(pie->activeSlices.size(), 2u);
    SliceAt(0)->Fill(0.2f);
    SliceAt(1)->Fill(0.5f);
    // Captures the shares set just above; Scale works from these and not from what the slices show
    // at the moment.
    pie->InitScale();
    // 1 doubles the captured shares: 0.2 becomes 0.4, and 0.5 just reaches the full 1.0.
    pie->Scale(1);
    EXPECT_NEAR(SliceAt(0)->currentPercent, 0.4f, 1e-5);
    EXPECT_NEAR(SliceAt(1)->currentPercent, 1.0f, 1e-5);
    pie->Scale(-1);
    // Half of the captured 0.2. Had the second call started from the 0.4 on show, the result would
    // be 0.2.
    EXPECT_NEAR(SliceAt(0)->currentPercent, 0.1f, 1e-5);
    EXPECT_NEAR(SliceAt(1)->currentPercent, 0.25f, 1e-5);

    // Nothing captured: nothing happens.
    pie->ToggleSelectMultiple();
    // Switching multiple selection off empties the selection, so it is empty when it is switched
    // on again and InitScale finds no slice to capture.
    EXPECT_TRUE(pie->activeSlices.empty());
    pie->ToggleSelectMultiple();
    pie->InitScale();
    pie->Scale(1);
    EXPECT_NEAR(SliceAt(0)->currentPercent, 0.1f, 1e-5);
}

// Each interval the mix goes out whole: fifteen channels at the device's share (a channel at 0 sends
// nothing), nine in one frame and six in the next.
TEST_F(MixerPageTest, TheTestMixSendsEveryChannelAtItsShareEachInterval) {
    // Done before the mix starts, so that the loop has a channel at 0 to leave out.
    RowAt(3)->scentValueIF->SetText("0");
    Run(0.2);
    pie->PlayMixer();
    // Frames as long as the request queue's pump tick, so the device sees the loop's own pace.
    engine::Engine::RunFor(1.0, 0.02);
    const auto frames = FramesOf({20});
    // One loop: about twenty ticks a second of two frames each.
    ASSERT_GE(frames.size(), 30u);
    // Twenty ticks of two frames make 40, with some room for where the second begins and ends. A
    // second loop running alongside would give about twice that.
    EXPECT_LE(frames.size(), 42u);
    const auto commandsOf = [](const Kyt::Bytes& payload) {
        std::vector<std::pair<std::string, int>> commands;
        // Needs at least one byte of name after algorithm and intensity. With "Lavender" at the
        // start, the name takes bytes 2 to 9, 0x0A is byte 10 and the next command begins at 11.
        for (std::size_t at = 0; at + 2 < payload.size();) {
            // Algorithm, intensity, name, 0x0A.
            std::size_t end = at + 2;
            while (end < payload.size() && payload[end] != 0x0A) ++end;
            commands.emplace_back(std::string(payload.begin() + static_cast<long>(at) + 2, payload.begin() + static_cast<long>(end)),
                                  payload[at + 1]);
            at = end + 1;
        }
        return commands;
    };
    // The last whole tick: the frame of nine, then the rest.
    std::size_t first = frames.size() - 1;
    while (first > 0 && commandsOf(frames[first].payload).size() != 9) --first;
    // Index 0 counts as not found. The frame after the one of nine must exist too, as it carries
    // the other six channels.
    ASSERT_GT(first, 0u);
    ASSERT_LT(first + 1, frames.size());
    auto tick = commandsOf(frames[first].payload);
    const auto rest = commandsOf(frames[first + 1].payload);
    tick.insert(tick.end(), rest.begin(), rest.end());
    // Ticks are 0.05 s apart, so two frames closer than that belong to the same one.
    EXPECT_LT(frames[first + 1].time - frames[first].time, 0.05 - 1e-6) << "the same tick";
    std::vector<std::pair<std::string, int>> expected;
    for (int i = 0; i < 16; ++i)
        if (i != 3) expected.emplace_back((*status->tubeData)[static_cast<std::size_t>(i)].name, 51);  // round(0.2 x 255)
    // The comparison covers the order as well: channels go out in rising order across both frames,
    // without channel 3.
    EXPECT_EQ(tick, expected);

    pie->StopMixer();
    // Lets frames that were already queued reach the device before the record is cleared, so that
    // the half second after it shows the loop itself has ended.
    Run(0.2);
    device->ClearRecords();
    Run(0.5);
    EXPECT_TRUE(FramesOf({20}).empty());
}

// Where a rectangle lies on the screen.
struct Box {
    float left, right, bottom, top;
};
Box BoxOf(GameObject* go) {
    engine::Vector3 c[4];
    go->GetComponent<ui::RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 are opposite ones, lower left and upper right, which is enough for a
    // rectangle that is not rotated. Heights grow upwards, so top is the larger number.
    return {c[0].x, c[2].x, c[0].y, c[2].y};
}

TEST_F(MixerPageTest, TurningTheScreenMovesThePieBesideTheRowsAndBack) {
    auto* rect = screen->GetComponent<ui::RectTransform>();
    rect->sizeDelta = {375, 812};
    auto* orientation = screen->AddComponent<Orientation>();
    GameObject* page = PageObject("Mixer");
    orientation->mixer = page;
    orientation->mfgMenu = &menu->gameObject();
    Run(0.1);
    ASSERT_TRUE(orientation->isPortrait);
    // Measured anew on each call, because a box taken before a turn would be out of date after it.
    // Inside this test the name pie means this function and hides the fixture's PieMixer.
    const auto pie = [&] { return BoxOf(FindNamed(*page, "Pie")); };
    const auto rows = [&] { return BoxOf(FindNamed(*page, "Rows")); };
    const auto expectPortrait = [&] {
        EXPECT_GE(pie().bottom, rows().top);
        EXPECT_LE(pie().right, BoxOf(screen).right);
    };
    expectPortrait();

    rect->sizeDelta = {812, 375};
    // The test changes nothing but the size; Orientation has to notice the turn by itself in the
    // frames run here.
    Run(0.1);
    ASSERT_FALSE(orientation->isPortrait);
    EXPECT_LE(pie().right, rows().left);
    // Together with the next check this says that pie and rows overlap in height, so they stand
    // side by side and not merely at a diagonal.
    EXPECT_GT(pie().top, rows().bottom);
    EXPECT_GT(rows().top, pie().bottom);
    const Box shown = BoxOf(screen);
    EXPECT_GE(pie().bottom, shown.bottom);
    EXPECT_LE(BoxOf(FindNamed(*page, "Buttons")).right, shown.right);
    // The other pages turn with it and still fit the shorter screen.
    for (const char* name : {"General/SetDefaultsButton", "Frequency/Rows/Frequency_Row_15", "MaxT/SubmitButton",
                             "Scents/Rows/Scents_Row_7", "Scents/Rows/Scents_Row_15"}) {
        // The part before the first slash is the page, the rest is the path inside it:
        // "Scents/Rows/Scents_Row_7" gives "Scents" and "Rows/Scents_Row_7".
        const std::string path(name);
        GameObject* pageObject = PageObject(path.substr(0, path.find('/')));
        engine::Transform* part = pageObject->transform().Find(path.substr(path.find('/') + 1));
        ASSERT_NE(part, nullptr) << name;
        const Box box = BoxOf(&part->gameObject());
        EXPECT_GE(box.bottom, shown.bottom) << name;
        EXPECT_LE(box.right, shown.right) << name;
    }

    rect->sizeDelta = {375, 812};
    Run(0.1);
    ASSERT_TRUE(orientation->isPortrait);
    expectPortrait();
}

// The main menu's own mixer screen.
class MixerScreenTest : public MfgTest {};

TEST_F(MixerScreenTest, TheMixerScreenShowsTheMixerPageAndTheMenuTakesItBack) {
    GameObject* page = PageObject("Mixer");
    GameObject* mixerScreen = UiObject("Screen_Mixer", nullptr);
    auto* mixerView = mixerScreen->AddComponent<MyScreen_Mixer>();
    // As the screen stack does: one screen on show, then its Init.
    screen->SetActive(false);
    mixerView->Init();
    // The page object itself is moved and not copied. Its new parent is on show, so it is visible
    // although the manufacturing screen is inactive.
    EXPECT_EQ(page->transform().parent(), &mixerScreen->transform());
    EXPECT_TRUE(page->activeInHierarchy());
    ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 10));
    // Searched from the page, because it no longer lies under the manufacturing screen, where
    // Named looks.
    auto* row = FindNamed(*page, "Mixer_Row_2")->GetComponent<MixerRow>();
    EXPECT_EQ(row->scentNameTF->text, "Lavender");
    Run(1);
    device->ClearRecords();
    row->scentValueIF->SetText("50");
    Run(0.5);
    const auto writes = FramesOf({27});
    ASSERT_EQ(writes.size(), 1u);
    // 50 % is written as 100 for channel 2, once, just as under the manufacturing menu.
    EXPECT_EQ(writes[0].payload, (Kyt::Bytes{2, 100}));

    mixerScreen->SetActive(false);
    screen->SetActive(true);
    Open();
    ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 5));
    Part<MFGButton>("Mixer")->OnClick();
    // The press of the button has already moved the page back under the menu, before its load has
    // ended.
    EXPECT_EQ(page->transform().parent(), &menu->transform());
    EXPECT_TRUE(page->activeInHierarchy());
    ASSERT_TRUE(RunUntil([&] { return !OverlayShown(); }, 10));
}

}  // namespace
}  // namespace virel::admin::testing
