// The scent lab's card list on the simulated device: one card per channel in the designed rows,
// names from the device, paced name requests and the channel settings it pushes or reads back.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Time.h"
#include "platform/ui/scene/SceneDescription.h"
#include "session/supervisor/VirelOnboardingFlows.h"
#include "tests/views/ScentViewsFixture.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views::testing {
namespace {

using Card = ScentLabScentCardController;

class HoldingOnboarding final : public session::VirelOnboardingFlow {
public:
    bool SuppressGlobalAppLoading() const override { return true; }
    bool SuppressSharedPostConnectDeviceSettings() const override { return false; }
};

class ScentLabCardListTest : public ScentViewsTest {
protected:
    static std::vector<engine::GameObject*> Rows() {
        std::vector<engine::GameObject*> rows;
        engine::GameObject* container = engine::GameObject::Find("Container Available Scents to Sa");
        if (!container) return rows;
        for (int i = 0; i < container->transform().childCount(); ++i)
            rows.push_back(&container->transform().GetChild(i)->gameObject());
        return rows;
    }
    // Active cards in each row.
    static std::vector<int> CardsPerRow() {
        std::vector<int> counts;
        for (engine::GameObject* row : Rows()) {
            int n = 0;
            for (int i = 0; i < row->transform().childCount(); ++i)
                if (row->transform().GetChild(i)->gameObject().activeSelf()) ++n;
            counts.push_back(row->activeSelf() ? n : -1);  // -1: the row is hidden
        }
        return counts;
    }
    void SetModel(const std::string& model) {
        ASSERT_TRUE(link->TrySetConnectedDeviceModel(model, link->ConnectionSessionId(), link->GetActiveDeviceId()));
        Step(2);  // the cards destroyed by a rebuild go at the end of the frame
    }
    // Channels of the scent-name requests the device received, with their receive times.
    std::vector<std::pair<int, double>> NameRequests() const {
        std::vector<std::pair<int, double>> requests;
        for (const auto& record : device->Records())
            if (record.direction == sim::Direction::Received && record.bytes.size() > 4 && record.bytes[1] == 28)
                requests.emplace_back(record.bytes[4], record.time);
        return requests;
    }
};

TEST_F(ScentLabCardListTest, OneCardPerChannelInRowsOfFourFollowingTheModel) {
    OpenLabOn(sim::DefaultDeviceDescription());
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"Rose", "Mint", "Lavender", "Ocean", "Pine", "Citrus", "Vanilla",
                                                     "Smoke", "Coffee", "Rain", "Cedar", "Floral", "Sweet", "Leather",
                                                     "Grass", "Amber"}));
    EXPECT_EQ(CardsPerRow(), (std::vector<int>{4, 4, 4, 4}));
    ASSERT_NE(CardNamed("Rose")->ScentImage(), nullptr);
    EXPECT_EQ(CardNamed("Rose")->ScentImage()->name, "Rose");  // the catalogue's picture
    EXPECT_EQ(CardNamed("Rose")->OdorAsset()->odorName, "Rose");
    EXPECT_EQ(CardNamed("Amber")->ChannelIndex(), 15);

    SetModel("Virel Core");
    EXPECT_EQ(List()->TargetSlotCount(), 10);
    EXPECT_EQ(CardsPerRow(), (std::vector<int>{4, 4, 2, -1}));
    EXPECT_EQ(Cards().size(), 10u);
    EXPECT_EQ(CardNames().back(), "Rain");

    // The template was kept aside, so a rebuild for 16 channels still finds it.
    SetModel("Virel One");
    EXPECT_EQ(CardsPerRow(), (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(Cards().size(), 16u);
    EXPECT_FALSE(log->Contains("No card template"));
}

TEST_F(ScentLabCardListTest, TooFewRowsBuildWhatFitsAndSayHowMany) {
    engine::GameObject* canvas = ui::SceneDescription::Instantiate(std::string_view("scenes/ScentHome"));
    engine::GameObject* list =
        ui::SceneDescription::Instantiate(std::string_view("prefabs/ScentLab/ScentLabCardList"), &canvas->transform());
    engine::GameObject* container = FindDescendantNamed(*list, "Container Available Scents to Sa");
    engine::DestroyImmediate(&container->transform().GetChild(3)->gameObject());
    AttachScentLabCardList(*list);
    Step();
    EXPECT_EQ(Cards().size(), 12u);
    EXPECT_TRUE(log->Contains("[ScentLabCardListController] Built 12/16 cards. Check row containers on Scent Lab Card List."));
    // Without a device every card is named after its channel.
    EXPECT_EQ(CardNames().front(), "Scent 1");
    EXPECT_EQ(CardNames().back(), "Scent 12");
}

TEST_F(ScentLabCardListTest, DeviceNamesArePacedRequestedAndHeldBackWhileNotAllowed) {
    auto description = sim::DefaultDeviceDescription();
    description.cartridge->channels[0].name = "Sea Salt";
    description.cartridge->channels[1].name = "Fig Leaf";
    description.cartridge->channels[5].name = "";
    OpenLabOn(description);
    const auto names = CardNames();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[0], "Sea Salt");
    EXPECT_EQ(names[1], "Fig Leaf");
    EXPECT_EQ(names[5], "Scent 6");
    EXPECT_EQ(CardNamed("Sea Salt")->OdorAsset(), nullptr);  // not in the catalogue: cannot play

    // Channel 5 has no name, so the list asked for every name after loading; let that pass end.
    Run(1.5);
    device->ClearRecords();
    List()->RefreshNow();
    // The pacing is the list's: when each request joined the link's queue (the device may get them
    // closer together while the queue catches up after other requests).
    std::map<int, double> queuedAt;
    const auto noteQueued = [&] {
        const auto note = [&](const Kyt::Frame& frame) {
            if (frame.size() > 4 && frame[1] == 28) queuedAt.emplace(frame[4], engine::Time::Now());
        };
        if (Kyt::MessageQueueManager::lastMessage.awaiting) note(Kyt::MessageQueueManager::lastMessage.data);
        if (const auto& queue = Kyt::MessageQueueManager::messageQueue())
            for (const auto& entry : *queue) note(entry.frame);
    };
    ASSERT_TRUE(RunUntil([&] {
        noteQueued();
        return NameRequests().size() >= 16;
    }, 5));
    Run(0.5);
    auto requests = NameRequests();
    ASSERT_EQ(requests.size(), 16u);
    ASSERT_EQ(queuedAt.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(requests[k].first, k);
        if (k > 0) {
            EXPECT_GE(queuedAt[k] - queuedAt[k - 1], 0.04 - 1e-6) << k;
        }
    }
    EXPECT_EQ(CardNames()[5], "Scent 6");  // a blank reply keeps the fallback

    // An onboarding flow holding back app loading stops the requests.
    session::VirelOnboardingFlows::InstallMobileFlow(std::make_shared<HoldingOnboarding>());
    device->ClearRecords();
    List()->RefreshNow();
    Run(1);
    EXPECT_TRUE(NameRequests().empty());
    session::VirelOnboardingFlows::InstallMobileFlow(nullptr);

    // A cartridge swap asks again.
    device->SetErrorCodes({1});
    Run(1);
    device->ClearRecords();
    device->SetErrorCodes({});
    ASSERT_TRUE(RunUntil([&] { return NameRequests().size() >= 16; }, 10));
}

TEST_F(ScentLabCardListTest, NameRepliesBeyondTheSlotCountAreIgnored) {
    OpenLabOn(sim::DefaultDeviceDescription());
    SetModel("Virel Core");
    ASSERT_EQ(Cards().size(), 10u);
    const auto before = CardNames();
    link->SendData(28, 12);  // the device answers for channel 12 ("Sweet")
    Run(0.5);
    EXPECT_EQ(CardNames(), before);
}

TEST_F(ScentLabCardListTest, ARefreshWritesAnOffScentsMutingOnLegacyFirmwareAndOnlyReadsVolumesFromChannelVolume) {
    OpenLabOn(Described("3.3.0"));
    ASSERT_FALSE(device->Memory().channels[0].muted);
    Card::SetScentEnabled("Rose", false);
    device->ClearRecords();
    List()->RefreshNow();
    ASSERT_TRUE(RunUntil([&] { return device->Memory().channels[0].muted; }, 3));
    EXPECT_FALSE(device->Memory().channels[1].muted);
    EXPECT_GE(CountOf(64), 1);
}

TEST_F(ScentLabCardListTest, OnChannelVolumeFirmwareARefreshOnlyReadsTheVolumesBack) {
    OpenLabOn(sim::DefaultDeviceDescription());
    Card::SetScentEnabled("Rose", false);
    device->ClearRecords();
    List()->RefreshNow();
    Run(2);
    EXPECT_EQ(CountOf(64), 0);  // no volume or muting writes
    EXPECT_GE(CountOf(65), 16);
    EXPECT_EQ(device->Memory().channels[0].volume, 255);
}

// A link that replaces the old one is heard at once, not from the next frame, and only once.
TEST_F(ScentLabCardListTest, AReplacingLinkIsHeardAtOnceUntilTheListIsDisabled) {
    OpenLabOn(sim::DefaultDeviceDescription());
    ScentLabCardListController* list = List();
    ASSERT_NE(list, nullptr);
    engine::DestroyImmediate(&link->gameObject());
    Step();  // a frame without any link
    CreateLink();
    const auto listeners = [&] {
        return std::vector<size_t>{link->OnBLEConnected.Count(), link->OnDeviceReadyStateChanged.Count(),
                                   link->ConnectedDeviceModelChanged.Count()};
    };
    const std::vector<size_t> heard = listeners();
    list->SetEnabled(false);
    const std::vector<size_t> unheard = listeners();
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(unheard[i] + 1, heard[i]) << "event " << i;
    list->SetEnabled(true);
    EXPECT_EQ(listeners(), heard);
}

// A replacing app manager or preferences service is heard by the list and its cards at once.
TEST_F(ScentLabCardListTest, AReplacingAppManagerAndPreferencesServiceAreHeardAtOnce) {
    OpenLabOn(sim::DefaultDeviceDescription());
    ScentLabCardListController* list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(Cards().empty());
    Card* card = Cards().front();

    engine::DestroyImmediate(&manager->gameObject());
    engine::DestroyImmediate(&preferences->gameObject());
    manager = engine::GameObject::Create("App Manager")->AddComponent<session::VirelAppManager>();
    preferences = session::VirelPreferencesService::EnsureInstance();
    const size_t refreshListeners = manager->CartridgeRefreshEvent.Count();
    const size_t settingsListeners = preferences->DeviceSettingsChanged.Count();
    list->SetEnabled(false);
    card->SetEnabled(false);
    EXPECT_EQ(manager->CartridgeRefreshEvent.Count() + 1, refreshListeners);
    EXPECT_EQ(preferences->DeviceSettingsChanged.Count() + 1, settingsListeners);
}

}  // namespace
}  // namespace virel::views::testing
