// The phone's cassette scene on the simulated device over the real link: the status card, the
// drawer opened by a tap and its gauge panel, beside the session supervisor, which sends its own
// serial and pack-name requests on a swap. So the requests are checked as counts by type, summed
// over who sends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "session/overlay/AppLoadingBlocker.h"
#include "tests/views/ScentViewsFixture.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "views/cassette/CassetteScenes.h"
#include "views/cassette/CassetteStatusCardController.h"
#include "views/cassette/ScentGaugeStatusItem.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views::testing {
namespace {

using Card = CassetteStatusCardController;
using Panel = CassetteGaugePanelController;
using Counts = std::map<int, int>;

// The cassette requests: burst count, scent name, fill date, serial, pack name, first-use date.
constexpr int kCassetteTypes[] = {23, 28, 30, 32, 34, 56};

Counts Sum(std::initializer_list<Counts> parts) {
    Counts total;
    for (int type : kCassetteTypes) total[type] = 0;
    for (const Counts& part : parts)
        for (auto [type, n] : part) total[type] += n;
    return total;
}

// The supervisor on an insertion: the serial; its pack-name request is dropped because the serial's
// reply brought the cassette's learned identity back and so ended its loading.
const Counts kSupervisor{{32, 1}};
// The card after a swap: the identity and dates, then count and name per channel.
const Counts kCard{{32, 1}, {34, 1}, {56, 1}, {30, 1}, {23, 16}, {28, 16}};
// The panel's full refresh, with and without the names of an uncached layout.
const Counts kPanelWithNames{{32, 1}, {34, 1}, {30, 1}, {56, 1}, {23, 16}, {28, 16}};
const Counts kPanelCachedLayout{{32, 1}, {34, 1}, {30, 1}, {56, 1}, {23, 16}};

class CassetteScenesOnDeviceTest : public ScentViewsTest {
protected:
    void SetUp() override {
        ScentViewsTest::SetUp();
        RegisterCassetteScenes();
    }

    // The scene shown first, then the device connected, its data loaded and the card settled.
    void OpenSceneOnDevice() {
        StartSession(sim::DefaultDeviceDescription());
        Load("CassetteDetails");
        ConnectReady();
        ASSERT_TRUE(RunUntilLoaded());
        Run(2);
    }

    static Card* StatusCard() { return engine::FindObjectOfType<Card>(); }
    static Panel* GaugePanel() { return engine::FindObjectOfType<Panel>(); }
    // Searched from the scene's top, as it is inactive while closed.
    static engine::GameObject* Drawer() {
        return FindDescendantNamed(StatusCard()->transform().root()->gameObject(), "Mobile Drawer Modal Cassette Det");
    }
    static bool Held() {
        session::AppLoadingBlocker* blocker = session::AppLoadingBlocker::TryEnsureInstance();
        return blocker && blocker->IsHeld(Panel::LoadingBlockerToken);
    }

    // A tap on the shown detail button opens the drawer; its first refresh is let end.
    void OpenDrawer() {
        const ui::Button* shown = nullptr;
        for (const auto& button : StatusCard()->DetailButtons())
            if (button && button->gameObject().activeInHierarchy()) shown = button.Get();
        ASSERT_NE(shown, nullptr);
        Tap(shown->gameObject());
        ASSERT_TRUE(Drawer()->activeSelf());
        ASSERT_TRUE(RunUntil([] { return !GaugePanel()->IsRefreshInFlight(); }, 10));
    }
    void CloseDrawer() {
        engine::GameObject* exit = FindDescendantNamed(*Drawer(), "btn - Button Exit Modal");
        ASSERT_NE(exit, nullptr);
        Tap(*exit);
        ASSERT_FALSE(Drawer()->activeSelf());
    }

    Counts Sent() const {
        Counts counts;
        for (int type : kCassetteTypes) counts[type] = CountOf(type);
        return counts;
    }
    static std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (const auto& row : GaugePanel()->Items())
            names.push_back(row && row->scentNameText ? row->scentNameText->text : "<unbound>");
        return names;
    }
    static std::vector<bool> DetailButtonsShown() {
        std::vector<bool> shown;
        for (const auto& button : StatusCard()->DetailButtons()) shown.push_back(button && button->gameObject().activeSelf());
        return shown;
    }
};

TEST_F(CassetteScenesOnDeviceTest, ASwapWithTheDrawerOpenAsksTheNamesAgain) {
    OpenSceneOnDevice();
    OpenDrawer();
    Run(1);
    device->ClearRecords();

    device->SetErrorCodes({1});
    Run(1);
    device->SetErrorCodes({});
    ASSERT_TRUE(RunUntil([] { return GaugePanel()->IsRefreshInFlight(); }, 2));
    ASSERT_TRUE(RunUntil([] { return !GaugePanel()->IsRefreshInFlight(); }, 10));
    Run(2);  // the card's requests too
    // The supervisor blanked the pack name, so the panel cannot know the layout is cached.
    EXPECT_EQ(Sent(), Sum({kSupervisor, kCard, kPanelWithNames}));
    EXPECT_FALSE(Held());
    EXPECT_EQ(RowNames().front(), "Rose");
}

TEST_F(CassetteScenesOnDeviceTest, ADrawerOpenedAfterASwapAndThePackNameReplyUsesTheCachedLayout) {
    OpenSceneOnDevice();
    OpenDrawer();
    CloseDrawer();
    device->SetErrorCodes({1});
    Run(1);
    device->SetErrorCodes({});
    ASSERT_TRUE(RunUntil([this] { return status->scentPackName == "Starter Pack"; }, 5));
    Run(3);  // the card's requests end
    device->ClearRecords();

    OpenDrawer();
    Run(1);
    EXPECT_EQ(Sent(), Sum({kPanelCachedLayout}));
    EXPECT_FALSE(Held());
}

TEST_F(CassetteScenesOnDeviceTest, ARemovedCassetteClearsTheRowsAsksNothingAndTheCardSaysSo) {
    OpenSceneOnDevice();
    OpenDrawer();
    Run(1);
    const std::vector<bool> buttonsAtStart = DetailButtonsShown();
    ASSERT_NE(std::count(buttonsAtStart.begin(), buttonsAtStart.end(), true), 0);
    ASSERT_NE(RowNames().front(), "...");
    device->ClearRecords();

    device->SetErrorCodes({1});
    Run(2);
    EXPECT_EQ(Sent(), Sum({}));
    EXPECT_EQ(RowNames(), std::vector<std::string>(16, "..."));
    EXPECT_FALSE(Held());
    EXPECT_EQ(StatusCard()->ShownStatus(), Card::CassetteStatus::Red);
    EXPECT_EQ(StatusCard()->redBodyText->text, "Cassette not detected");
    EXPECT_EQ(DetailButtonsShown(), std::vector<bool>(buttonsAtStart.size(), false));

    // Taken out again while the refresh after its return runs: the overlay goes with it.
    device->SetErrorCodes({});
    ASSERT_TRUE(RunUntil([] { return Held(); }, 2));
    device->SetErrorCodes({1});
    ASSERT_TRUE(RunUntil([] { return !Held(); }, 2));
    EXPECT_FALSE(GaugePanel()->IsRefreshInFlight());
    EXPECT_EQ(RowNames(), std::vector<std::string>(16, "..."));

    // Back for good: the rows fill again and the buttons shown at first show again.
    device->SetErrorCodes({});
    ASSERT_TRUE(RunUntil([] { return GaugePanel()->IsRefreshInFlight(); }, 2));
    ASSERT_TRUE(RunUntil([] { return !GaugePanel()->IsRefreshInFlight(); }, 10));
    Run(2);
    EXPECT_EQ(RowNames().front(), "Rose");
    EXPECT_NE(StatusCard()->redBodyText->text, "Cassette not detected");
    EXPECT_EQ(DetailButtonsShown(), buttonsAtStart);
}

}  // namespace
}  // namespace virel::views::testing
