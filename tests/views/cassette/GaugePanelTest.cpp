// The cassette gauge panel alone with the status model on the real request queue (a fake link and a
// scripted device, no session supervisor), so the panel's own requests, their order and spacing
// and its reply tracking are all that reach the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "tests/session/status/StatusTestSupport.h"
#include "views/cassette/CassetteGaugePanelController.h"

namespace virel::views {
namespace {

using session::AppLoadingBlocker;
using session::testing::ScriptedDevice;
using ui::RectTransform;
using Panel = CassetteGaugePanelController;

// The component goes onto a new object under the given parent. The name matters as much as the
// type, since a row here has two images and two labels that differ only by name.
template <class T>
T* Part(const char* name, RectTransform* parent) {
    return RectTransform::Create(name, parent)->gameObject().AddComponent<T>();
}

// Starts every test after a completed connect-time sequence. Tests then drive the panel directly
// and read what it asked from link.issued.
class GaugePanelTest : public session::testing::StatusTest {
protected:
    void SetUp() override {
        StatusTest::SetUp();
        // The blocker's visual child is created before the component is added, so the child is
        // already there when AppLoadingBlocker starts. Held() reads this instance.
        auto* blocker = RectTransform::Create("Loading Blocker");
        RectTransform::Create(std::string(AppLoadingBlocker::VisualChildName), blocker);
        blocker->gameObject().AddComponent<AppLoadingBlocker>();
        status->Init();
        // The sequence must complete first: its replies fill the channel data and the cache that
        // the panel draws from, and its requests would otherwise mix with the panel's own.
        ASSERT_TRUE(RunUntilCompleted());
        Run(0.5);
    }

    // The mobile drawer: a best-by text and one row template under the list the panel sits on.
    Panel* MobilePanel() {
        auto* drawer = RectTransform::Create("Mobile Drawer Modal Cassette Det");
        auto* info = RectTransform::Create("Container Mobile Cassette Detail", drawer);
        bestBy = Part<ui::TextLabel>("Text Mobile Body Best By", info);
        auto* list = RectTransform::Create("Content Mobile Details List of S", info);
        // The template carries no ScentGaugeStatusItem. The tests later find 16 of them under the
        // list, so the rows come from the panel and not from this helper.
        auto* row = RectTransform::Create("Mobile List Item Scent Details", list);
        Part<ui::Image>("img - Scent Graphic", row);
        Part<ui::TextLabel>("Text Body Scent", row);
        Part<ui::TextLabel>("Text Body Percen", row);
        Part<ui::Image>("Mobile Cassette Gauge Indicator", row);
        // Added last, when the best-by text and the row template are already in the tree to be
        // found.
        auto* panel = list->gameObject().AddComponent<Panel>();
        panel->ConfigureMobileRuntimeDefaults();
        return panel;
    }

    // The panel opened once after the connect-time sequence (which counts as a fetch), its records cleared.
    Panel* OpenedMobilePanel() {
        Panel* panel = MobilePanel();
        panel->OnModalOpened();
        Step();
        // Tests count requests from an empty record, so whatever the first opening sent must not
        // be left in it.
        ClearIssued();
        return panel;
    }

    void ClearIssued() {
        link.issued.clear();
        device.received.clear();
    }
    // Keeps the order of sending, so comparing the whole vector checks order, count and absence of
    // extra requests at once.
    std::vector<int> IssuedTypes() const {
        std::vector<int> types;
        for (const auto& issue : link.issued) types.push_back(issue.type);
        return types;
    }
    // Consecutive requests must be at least 0.04 s apart. The 1e-9 absorbs rounding in the
    // subtraction of frame times. With fewer than two requests the loop checks nothing, so callers
    // compare the issued types first.
    void ExpectPaced() const {
        for (size_t i = 1; i < link.issued.size(); ++i)
            EXPECT_GE(link.issued[i].time - link.issued[i - 1].time + 1e-9, 0.04) << "request " << i;
    }
    // Asks about the panel's own token, so a hold by some other user of the blocker does not
    // count. No blocker at all reads as not held.
    static bool Held() {
        AppLoadingBlocker* blocker = AppLoadingBlocker::TryEnsureInstance();
        return blocker && blocker->IsHeld(Panel::LoadingBlockerToken);
    }
    static std::vector<int> BurstRequests(int channels) {
        std::vector<int> types(static_cast<size_t>(channels), 23);
        return types;
    }
    // Larger frames for long waits; nothing in between depends on the frame length.
    static void Wait(double seconds) { engine::Engine::RunFor(seconds, 0.25); }

    // Set by MobilePanel() and null before it; the object belongs to the scene tree, not to the
    // fixture.
    ui::TextLabel* bestBy = nullptr;
    engine::ScopedLogCapture log;
};

TEST_F(GaugePanelTest, RemainingPercentRoundsHalvesToEvenAndColoursByThreshold) {
    Panel* panel = MobilePanel();
    struct Case {
        int override, bursts, percent;
    };
    // The cases with override -1 fit a maximum of 40000 bursts: 600 used leaves 98.5, which goes
    // to the even 98, and 32200 leaves 19.5, which goes to 20. With a maximum of 8, 7 used leaves
    // 12.5, giving 12, and 5 used leaves 37.5, giving 38. The result is not clamped: 42000 gives
    // -5.
    for (const Case c : {Case{-1, 0, 100}, Case{-1, 600, 98}, Case{-1, 800, 98}, Case{-1, 32200, 20},
                         Case{-1, 39999, 0}, Case{-1, 42000, -5}, Case{8, 7, 12}, Case{8, 5, 38}}) {
        panel->maxBurstCountOverride = c.override;
        EXPECT_EQ(panel->ComputeRemainingPercent(c.bursts), c.percent) << c.bursts << " of " << c.override;
    }
    panel->maxBurstCountOverride = -1;

    struct Colour {
        int warning, critical, percent;
        engine::Color expected;
    };
    // Both thresholds are inclusive: at 20/5, 5 is critical and 20 is still warning. When critical
    // is set above warning, as at 30/40, it takes effect only up to the warning threshold: 30 is
    // critical, yet 31 is healthy although it is below 40.
    for (const Colour c : {Colour{20, 5, 5, panel->criticalFillColor}, Colour{20, 5, 6, panel->warningFillColor},
                           Colour{20, 5, 20, panel->warningFillColor}, Colour{20, 5, 21, panel->healthyFillColor},
                           Colour{20, 5, -5, panel->criticalFillColor}, Colour{30, 40, 30, panel->criticalFillColor},
                           Colour{30, 40, 31, panel->healthyFillColor}}) {
        panel->warningPercentThreshold = c.warning;
        panel->criticalPercentThreshold = c.critical;
        EXPECT_EQ(panel->ColorForPercent(c.percent), c.expected) << c.percent << " at " << c.warning << "/" << c.critical;
    }
}

TEST_F(GaugePanelTest, MobileRowsFollowTheChannelsAndShowAnOverdrawnChannelAsEmptyAndCritical) {
    Panel* panel = OpenedMobilePanel();
    ASSERT_EQ(panel->Items().size(), 16u);
    // 42000 bursts compute to -5 percent. The row shows that as 0%, while the colour still comes
    // out critical on both the indicator and the text.
    status->channelData[3].burstCount = 42000;
    ASSERT_TRUE(panel->TryRefresh(true));
    ScentGaugeStatusItem* row = panel->Items()[3].Get();
    EXPECT_EQ(row->scentNameText->text, "Scent3");
    EXPECT_EQ(row->percentText->text, "0%");
    EXPECT_EQ(row->percentIndicatorImage->color, panel->criticalFillColor);
    EXPECT_EQ(row->percentText->color, panel->criticalFillColor);
    // 1031 of 40000 bursts leaves 97.42 percent.
    EXPECT_EQ(panel->Items()[4]->percentText->text, "97%");  // (4 << 8) | 7 = 1031 bursts

    // A ten-channel model: six rows hidden and left out.
    link.model = "Virel Core";
    panel->OnModalOpened();
    EXPECT_EQ(panel->Items().size(), 10u);
    // The argument true includes inactive objects. All 16 rows still exist and the surplus ones
    // are only switched off, so Items() and the children of the list can differ in number.
    const auto rows = panel->gameObject().GetComponentsInChildren<ScentGaugeStatusItem>(true);
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_TRUE(rows[9]->gameObject().activeSelf());
    EXPECT_FALSE(rows[10]->gameObject().activeSelf());
}

TEST_F(GaugePanelTest, OpeningDrawsFromTheCacheUntilItIsAgedThenAsksOnlyBurstCountsInOrder) {
    Panel* panel = OpenedMobilePanel();
    EXPECT_TRUE(link.issued.empty());
    EXPECT_FALSE(panel->IsRefreshInFlight());

    // The age runs from the connect-time sequence, and SetUp has already let 0.5 s pass. This
    // opening therefore comes at about 299.5 s and still uses the cache; the further second below
    // takes the age past the limit.
    Wait(299 - kFrame);
    panel->OnModalOpened();
    Step();
    EXPECT_TRUE(link.issued.empty());

    Wait(1);
    device.silent = true;  // replies come from the test, one by one
    panel->OnModalOpened();
    EXPECT_EQ(panel->CurrentRefreshScope(), Panel::CartridgeRefreshScope::DynamicOnly);
    // Sixteen requests spaced 0.04 s need 15 gaps, 0.6 s in all, so one second is enough to see
    // every one of them.
    Run(1);
    EXPECT_EQ(IssuedTypes(), BurstRequests(16));
    // Each request carries its channel as the tube, in rising order from 0.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(link.issued[static_cast<size_t>(k)].tube, k);
    ExpectPaced();
    EXPECT_TRUE(Held());

    // A duplicate reply and one outside the channels count nothing.
    for (int channel : {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16})
        Deliver(ScriptedDevice::Reply(24, {static_cast<std::uint8_t>(channel), 0, 0, 9}));
    // Sixteen replies have arrived but only channels 0 to 13 are covered. A plain count of replies
    // would have ended the refresh here; tracking by channel leaves 14 and 15 open.
    EXPECT_TRUE(panel->IsRefreshInFlight());
    EXPECT_TRUE(Held());
    Deliver(ScriptedDevice::Reply(24, {14, 0, 0, 9}));
    EXPECT_TRUE(panel->IsRefreshInFlight());
    Deliver(ScriptedDevice::Reply(24, {15, 0, 0, 9}));
    EXPECT_FALSE(panel->IsRefreshInFlight());
    EXPECT_FALSE(Held());
    // Nine bursts of 40000 leave 99.98 percent, shown as 100%.
    EXPECT_EQ(panel->Items()[15]->percentText->text, "100%");
}

TEST_F(GaugePanelTest, AChangedCassetteAsksEverythingInOrderAndNamesOnlyWhenThePackLayoutIsNotCached) {
    Panel* panel = OpenedMobilePanel();
    // The four cassette requests come first, then the channels one after another. A name request
    // directly follows its channel's burst count instead of forming a second pass. That makes 20
    // requests without names and 36 with them.
    auto expectedFull = [](bool names) {
        std::vector<int> types{32, 34, 30, 56};
        for (int k = 0; k < 16; ++k) {
            types.push_back(23);
            if (names) types.push_back(28);
        }
        return types;
    };

    // Another cassette of the same pack: its layout is cached.
    device.cartridgeSerial = "B2";
    // The scripted device was given the same serial beforehand, so the panel's own serial request
    // during the refresh confirms the change instead of undoing it.
    Deliver(ScriptedDevice::TextReply(33, "B2"));
    ClearIssued();
    panel->OnModalOpened();
    // The cache is still young here, so it is the changed serial and not age that widens the scope
    // to Full.
    EXPECT_EQ(panel->CurrentRefreshScope(), Panel::CartridgeRefreshScope::Full);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !panel->IsRefreshInFlight(); }, 5, kFrame));
    EXPECT_EQ(IssuedTypes(), expectedFull(false));
    ExpectPaced();

    // A pack never seen: names are asked too, and the refresh completes only with every name.
    device.packName = "PackNew";
    Deliver(ScriptedDevice::TextReply(35, "PackNew"));
    ClearIssued();
    // False asks for everything; the later tests pass true and get burst counts only.
    panel->BeginRefreshCartridgeInfo(false);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !panel->IsRefreshInFlight(); }, 5, kFrame));
    EXPECT_EQ(IssuedTypes(), expectedFull(true));
    ExpectPaced();
    EXPECT_FALSE(Held());
}

TEST_F(GaugePanelTest, ADroppedLinkOrASilentDeviceEndsTheRefreshAndReleasesTheOverlay) {
    Panel* panel = OpenedMobilePanel();
    device.silent = true;
    panel->BeginRefreshCartridgeInfo(false);
    // Long enough for the first requests to go out and the overlay to appear, while the silent
    // device keeps the refresh from ending.
    Run(0.2);
    ASSERT_TRUE(Held());
    link.connected = false;
    // A single frame is enough for the panel to notice the lost link, so the overlay does not have
    // to wait for the watchdog.
    Step();
    EXPECT_FALSE(panel->IsRefreshInFlight());
    EXPECT_FALSE(Held());
    EXPECT_TRUE(log->Contains("[CassetteGaugePanelController] Connection dropped during refresh; clearing in-flight state."));

    link.connected = true;
    panel->BeginRefreshCartridgeInfo(true);
    // The device is still silent, so only the watchdog can end this refresh. At 44.5 s it must
    // still run; 0.75 s more makes 45.25 s, just past the 45 s limit.
    Wait(44.5);
    EXPECT_TRUE(panel->IsRefreshInFlight());
    Wait(0.75);
    EXPECT_FALSE(panel->IsRefreshInFlight());
    EXPECT_FALSE(Held());
    EXPECT_TRUE(log->Contains("[CassetteGaugePanelController] Refresh watchdog timeout (45s); clearing in-flight state."));
}

TEST_F(GaugePanelTest, ARefreshThatMayNotAskYetWaitsWithoutTheOverlayAndAsksOnceItMay) {
    Panel* panel = OpenedMobilePanel();
    {
        // The phase lasts as long as this object, so the closing brace of the block is what lets
        // the panel ask.
        auto phase = session::VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase("test_phase");
        panel->BeginRefreshCartridgeInfo(true);
        Run(2);
        EXPECT_TRUE(link.issued.empty());
        EXPECT_FALSE(Held());
        // In flight does not mean that requests were sent: a waiting refresh already reports true,
        // with no request issued and no overlay held.
        EXPECT_TRUE(panel->IsRefreshInFlight());
    }
    Step();
    EXPECT_TRUE(Held());
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !panel->IsRefreshInFlight(); }, 5, kFrame));
    // Exactly one set of requests, so the frames spent waiting did not queue any more.
    EXPECT_EQ(IssuedTypes(), BurstRequests(16));

    // The status model loading a new session: nothing until its sequence completed.
    NewSession();
    size_t sequenceEnd = 0;
    // Marks how many requests had been issued when the sequence completed, which separates its
    // requests from the panel's in the shared record.
    session::DeviceStatus::OnInitComplete.Add([&](bool) { sequenceEnd = link.issued.size(); });
    status->Init();
    panel->BeginRefreshCartridgeInfo(true);
    Step();
    EXPECT_FALSE(Held());
    ASSERT_TRUE(RunUntilCompleted());
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !panel->IsRefreshInFlight(); }, 5, kFrame));
    std::vector<int> after;
    for (size_t i = sequenceEnd; i < link.issued.size(); ++i) after.push_back(link.issued[i].type);
    // All 16 must lie after the mark. One sent during the sequence would be missing from this
    // slice and fail the comparison.
    EXPECT_EQ(after, BurstRequests(16));
}

TEST_F(GaugePanelTest, TheMaximumBurstReplyReadsTheBytesAfterTheChannel) {
    Panel* panel = OpenedMobilePanel();
    panel->useDeviceReportedMaxBurst = true;
    // Each reply after the one before: a reply without a value keeps the last maximum.
    struct Case {
        Kyt::Bytes frame;
        int expected;
    };
    // The value is the last two bytes after the channel, high byte first: 4E 20 is 20000, a lone
    // FF is 255, and FF 4E 21 is 20001. No bytes or a zero value change nothing. Neither does the
    // last frame, whose length byte says 4 while only three bytes follow the header. The order of
    // the cases matters, as the last three rely on the 20001 set before them.
    for (const Case& c : {Case{ScriptedDevice::Reply(26, {3, 0x4E, 0x20}), 20000},
                          Case{ScriptedDevice::Reply(26, {3, 0xFF}), 255},
                          Case{ScriptedDevice::Reply(26, {3, 0xFF, 0x4E, 0x21}), 20001},
                          Case{ScriptedDevice::Reply(26, {3}), 20001},
                          Case{ScriptedDevice::Reply(26, {3, 0, 0}), 20001},
                          Case{Kyt::Bytes{0, 26, 4, 0, 3, 0x4E, 0x22}, 20001}}) {
        Deliver(c.frame);
        EXPECT_EQ(panel->RuntimeMaxBurstCount(), c.expected) << engine::text::ToHex(c.frame);
    }
    // The reported maximum now counts: 10000 of 20001 bursts used.
    status->channelData[0].burstCount = 10000;
    // 10000 of 20001 leaves 50.002 percent; against 40000 the row would read 75%.
    ASSERT_TRUE(panel->TryRefresh(true));
    EXPECT_EQ(panel->Items()[0]->percentText->text, "50%");
}

TEST_F(GaugePanelTest, BestByLineCarriesTheCassetteNameOnMobileAndDecodesOnlyTheBytesPresent) {
    Panel* panel = OpenedMobilePanel();
    EXPECT_TRUE(panel->IsMobileContext());
    // The month shown is three months after first use: January gives 04/2026, and March below
    // gives 06/2026.
    EXPECT_EQ(bestBy->text, "PackA \u2022 Best by: 04/2026");  // first used 2026-01-12

    // For display the leading KYT and the trailing space are dropped and the capitals become title
    // case.
    status->SetScentPackName("KYT COMMON SCENTS ");
    status->cartridgeFirstUseDate = "2026-03-10";
    ASSERT_TRUE(panel->TryRefresh(true));
    EXPECT_EQ(bestBy->text, "Common Scents \u2022 Best by: 06/2026");

    // A pack name reply whose length byte claims more than the frame holds.
    Deliver(Kyt::Bytes{0, 35, 10, 0, 'N', 'o', 'v', 'a', 0});
    // No TryRefresh comes before this check, so the reply itself redraws the line. The date part
    // stays as it was.
    EXPECT_EQ(bestBy->text, "Nova \u2022 Best by: 06/2026");

    status->SetScentPackName("");
    Deliver(ScriptedDevice::TextReply(33, "C3"));  // a new serial forgets the verified date
    ASSERT_FALSE(status->CartridgeFirstUseDateVerified());
    // With the date no longer verified the line falls back to dashes instead of showing the
    // earlier month.
    panel->TryRefresh(true);
    EXPECT_EQ(bestBy->text, "... \u2022 Best by: --");
}

}  // namespace
}  // namespace virel::views
