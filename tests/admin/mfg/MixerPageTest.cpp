// The Mixer manufacturing page and the pie mixer on the simulated device.
#include <gtest/gtest.h>

#include "admin/mfg/PieMixer.h"
#include "tests/admin/mfg/MfgTestSupport.h"

namespace virel::admin::testing {
namespace {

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
        // The full shares the load wrote are still going out.
        Run(1);
        device->ClearRecords();
    }
    MixerRow* RowAt(int i) const { return Named("Mixer_Row_" + std::to_string(i))->GetComponent<MixerRow>(); }
    Slice* SliceAt(int i) const { return Named("Slice_" + std::to_string(i))->GetComponent<Slice>(); }
    float HandleX(int i) const { return RowAt(i)->mixerHandle->rt->anchoredPosition.x; }

    PieMixer* pie = nullptr;
};

TEST_F(MixerPageTest, LoadNamesTheRowsAndSetsEveryShareFull) {
    EXPECT_EQ(RowAt(2)->scentNameTF->text, "Lavender");
    EXPECT_EQ(RowAt(2)->scentValueIF->text(), "100.00");
    EXPECT_FLOAT_EQ(HandleX(2), 400);
    EXPECT_FLOAT_EQ(SliceAt(2)->FillScale(), 1);
    EXPECT_EQ((*status->tubeData)[2].sMaxT, 200);
    EXPECT_EQ(pie->slices.size(), 16u);
}

TEST_F(MixerPageTest, TypedSharesWriteTheirSMaxT) {
    struct Case {
        const char* text;
        int sMaxT;
        float share;
    };
    for (const Case c : {Case{"50", 100, 0.5f}, Case{"0.25", 0, 0.0025f}, Case{"150", 200, 1}, Case{"-5", 0, 0}}) {
        device->ClearRecords();
        RowAt(3)->scentValueIF->SetText(c.text);
        Run(0.2);
        const auto sent = FramesOf({27});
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
    EXPECT_FLOAT_EQ(HandleX(3), 0);
}

TEST_F(MixerPageTest, TapsSetTheShareByStep) {
    Slice* s = SliceAt(5);
    s->SetScale(75);
    EXPECT_NEAR(s->currentPercent, 0.1f, 1e-5);
    EXPECT_NEAR(s->FillScale(), 0.235f, 1e-5);
    EXPECT_EQ(RowAt(5)->scentValueIF->text(), "10.00");
    s->SetScale(340);
    EXPECT_NEAR(s->currentPercent, 1.0f, 1e-5);
    s->SetScale(60);
    EXPECT_NEAR(s->currentPercent, 0.0f, 1e-5);
    EXPECT_EQ(RowAt(5)->scentValueIF->text(), "0.00");
    // Beyond the outer edge nothing changes.
    s->SetScale(75);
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
    pie->InitScale();
    pie->Scale(1);
    EXPECT_NEAR(SliceAt(0)->currentPercent, 0.4f, 1e-5);
    EXPECT_NEAR(SliceAt(1)->currentPercent, 1.0f, 1e-5);
    pie->Scale(-1);
    EXPECT_NEAR(SliceAt(0)->currentPercent, 0.1f, 1e-5);
    EXPECT_NEAR(SliceAt(1)->currentPercent, 0.25f, 1e-5);

    // Nothing captured: nothing happens.
    pie->ToggleSelectMultiple();
    EXPECT_TRUE(pie->activeSlices.empty());
    pie->ToggleSelectMultiple();
    pie->InitScale();
    pie->Scale(1);
    EXPECT_NEAR(SliceAt(0)->currentPercent, 0.1f, 1e-5);
}

TEST_F(MixerPageTest, TheTestMixSendsOneFrameOfNinePacketsPerInterval) {
    pie->PlayMixer();
    // Frames as long as the request queue's pump tick, so the device sees the loop's own pace.
    engine::Engine::RunFor(1.0, 0.02);
    const auto frames = FramesOf({20});
    // One loop: about twenty frames a second, never two in one interval.
    ASSERT_GE(frames.size(), 15u);
    EXPECT_LE(frames.size(), 21u);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i].time - frames[i - 1].time, 0.05 - 1e-6) << i;
    const Kyt::Bytes& payload = frames.back().payload;
    int packets = 0;
    for (std::size_t at = 0; at < payload.size();) {
        // Algorithm, intensity, name, 0x0A.
        EXPECT_EQ(payload[at + 1], 255);
        ++packets;
        while (at < payload.size() && payload[at] != 0x0A) ++at;
        ++at;
    }
    EXPECT_EQ(packets, 9);

    pie->StopMixer();
    Run(0.2);
    device->ClearRecords();
    Run(0.5);
    EXPECT_TRUE(FramesOf({20}).empty());
}

}  // namespace
}  // namespace virel::admin::testing
