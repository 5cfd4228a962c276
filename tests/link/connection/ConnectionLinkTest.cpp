// The link on the simulated device: session ids, odor play behind the readiness gate, the device's
// ready, battery and error-status signals, and manual disconnect with its clean-up.
#include "link/odor/OdorantManager.h"
#include "link/protocol/MessageTypes.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace Kyt::testing {
namespace {

using virel::engine::LogType;

// Byte 1 is the type, 0x14, and bytes 2 and 3 are the payload length, low byte first: 7. The
// payload carries 0xFF for the intensity of 255 and the letters of "Rose" as 52 6F 73 65.
const Bytes kRoseFrame = {0xE3, 0x14, 0x07, 0x00, 0x04, 0xFF, 0x52, 0x6F, 0x73, 0x65, 0x0A};

// The session ID is 0 until the first link. A disconnect does not set it back, so the second link
// gets 2, which lets callers tell a late result of an old link from a current one.
TEST_F(ConnectionTest, FirstLinkIsSessionOneAndEachNewLinkAdvancesIt) {
    EXPECT_EQ(link->ConnectionSessionId(), 0u);
    ConnectReady();
    EXPECT_EQ(link->ConnectionSessionId(), 1u);
    EXPECT_TRUE(link->IsBleConnected());
    EXPECT_EQ(link->ActiveTransportMode(), API::KytConnectionTransportMode::NativeBle);
    EXPECT_EQ(link->connectionType, "BLE");
    EXPECT_EQ(link->activeDeviceName, device->AdvertisedName());

    link->Disconnect();
    EXPECT_EQ(link->ActiveTransportMode(), API::KytConnectionTransportMode::None);
    Step(5);
    ConnectReady();
    EXPECT_EQ(link->ConnectionSessionId(), 2u);
}

TEST_F(ConnectionTest, PlayOdorWhileNotConnectedIsRefused) {
    auto rose = Rose();
    EXPECT_FALSE(link->PlayOdor(rose.get(), 255));
    EXPECT_TRUE(log->Contains("[Kyt][Connection] PlayOdor attempted while not connected."));
    // The link is still down here, yet the message is about the null asset: that check comes
    // before the connection check.
    EXPECT_FALSE(link->PlayOdor(nullptr, 255));
    EXPECT_TRUE(log->Contains("[Kyt][Connection] PlayOdor called with null OdorAsset."));
}

// Readiness has two parts, the device's own report (global) and a local hold set by each accepted
// play. The gate is open only when both are true, and listeners hear only about changes of the
// combined value.
TEST_F(ConnectionTest, PlayOdorSendsOneFrameAndHoldsTheGateUntilTheDeviceIsReadyAgain) {
    ConnectReady();
    auto rose = Rose();
    ASSERT_TRUE(link->PlayOdor(rose.get(), 255));
    EXPECT_FALSE(link->CanAcceptNextOdorCommand());
    EXPECT_EQ(events, std::vector<std::string>{"ready:false"});
    EXPECT_TRUE(OdorantManager::instance()->_commands.empty());
    EXPECT_FALSE(link->PlayOdor(rose.get(), 255)) << "a second command waits for the device";
    // The device has not reported anything yet, so global is still true; the local hold alone
    // refuses the second command.
    EXPECT_TRUE(log->Contains("PlayOdor attempted when device is not yet ready to play an odor. globalReady=True, "
                              "localReady=False, effectiveReady=False"));

    ASSERT_TRUE(RunUntil([&] { return !device->ReceivedFrames().empty(); }, 0.1));
    EXPECT_EQ(device->ReceivedFrames(), std::vector<Bytes>{kRoseFrame});
    ASSERT_EQ(device->PlayedOdors().size(), 1u);
    EXPECT_EQ(device->PlayedOdors()[0].odor, "Rose");

    // The device reports busy (ready 0) and then ready (1) after its burst.
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }, 3));
    EXPECT_EQ(events, (std::vector<std::string>{"ready:false", "ready:true"}));
    // The busy report lifts the local hold and turns global false, so the combined value stays
    // false and no event is raised. The later 1 makes both true and gives the single "ready:true".
    EXPECT_TRUE(log->Contains("Ready notify value=0 effectiveReady False->False, globalReady=False, localReady=True"));
    EXPECT_TRUE(log->Contains("Ready notify value=1 effectiveReady False->True, globalReady=True, localReady=True"));
}

TEST_F(ConnectionTest, ReadyNotificationsOutsideZeroAndOneChangeNothing) {
    ConnectReady();
    link->OnDeviceReadyStateNotify(Hex({2}));
    // An empty payload is dropped without a message, so the list of warnings holds just the one
    // for the value 2.
    link->OnDeviceReadyStateNotify({});
    EXPECT_TRUE(link->CanAcceptNextOdorCommand());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(log->Messages(LogType::Warning),
              std::vector<std::string>{"[Kyt][Connection] Ignoring unknown ready notify value=2."});
}

TEST_F(ConnectionTest, PlayOdorWithAFullCommandListSendsItsOwnCommandInItsOwnFrame) {
    ConnectReady();
    auto mint = std::make_shared<OdorAsset>("Mint");
    mint->odorName = "Mint";
    OdorantManager* manager = OdorantManager::instance();
    // This fills the pending list to its limit, leaving no room for the command that PlayOdor
    // adds.
    for (int i = 0; i < OdorantManager::_maxCommandsPerPacket; ++i)
        manager->AddCommand(OdorantCommand(*mint, API::OdorantAlgorithm::ADD, 10));
    auto rose = Rose();
    ASSERT_TRUE(link->PlayOdor(rose.get(), 255));
    ASSERT_TRUE(RunUntil([&] { return device->ReceivedFrames().size() >= 2; }, 0.2));
    const auto frames = device->ReceivedFrames();
    EXPECT_EQ(frames[0][1], 0x14);
    // "Mint" has four letters like "Rose", so each command takes 7 bytes and nine of them make a
    // payload of 63. The full list goes out first, and Rose follows alone in a frame identical to
    // a normal single play.
    EXPECT_EQ(frames[0][2], 9 * 7) << "the nine waiting commands in one frame";
    EXPECT_EQ(frames[1], kRoseFrame);
    EXPECT_TRUE(manager->_commands.empty());
}

// A component ahead of the link on its object runs its OnDisable, when the object is deactivated,
// while the link is still linked but no longer active.
class PlayOnDisable final : public virel::engine::Component {
    VIREL_COMPONENT("Tests.PlayOnDisable")
public:
    ConnectionManager* target = nullptr;
    std::shared_ptr<OdorAsset> odor = Rose();
    // Stays empty until OnDisable has run with a target, so the test can tell a refused play from
    // a callback that never happened.
    std::optional<bool> result;
    bool readyLocalAfter = false;

protected:
    void OnDisable() override {
        // Before the test sets a target there is no link to play on, so a disable at that stage
        // does nothing.
        if (!target) return;
        result = target->PlayOdor(odor.get(), 255);
        // Read inside the callback, while the link is still in the state the play left it in.
        // After the link's own disable the flag would no longer prove anything about PlayOdor.
        readyLocalAfter = target->bIsDeviceReadyLocal;
    }
};

class ConnectionWithComponentAheadTest : public ConnectionTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which would otherwise create the link. The test then
        // calls CreateLink itself and adds its own component to the object ahead of the link.
        createLink = false;
        ConnectionTest::SetUp();
    }
};

// The send is skipped because the object is inactive, so PlayOdor has to return false and leave
// the local readiness true. If the hold stayed set, no device report would follow to lift it,
// since no command ever reached the device.
TEST_F(ConnectionWithComponentAheadTest, PlayOdorOnAnInactiveLinkReportsFailureAndKeepsReadiness) {
    PlayOnDisable* player = nullptr;
    CreateLink([&](virel::engine::GameObject& object) { player = object.AddComponent<PlayOnDisable>(); });
    ConnectReady();
    player->target = link;
    link->gameObject().SetActive(false);
    ASSERT_TRUE(player->result.has_value());
    EXPECT_FALSE(*player->result);
    EXPECT_TRUE(player->readyLocalAfter);
    EXPECT_TRUE(log->Contains("SendData ODORANT_COMMANDS skipped because ConnectionManager is shutting down or "
                              "inactive. lifecycle=False, playing=True, active=False"));
    Step(10);
    EXPECT_TRUE(device->PlayedOdors().empty());
}

TEST_F(ConnectionTest, BatteryFromTheBatteryServiceAndFromProtocolReplies) {
    ConnectReady();
    const std::string battery(ConnectionManager::Battery_Level_Characteristic);
    // As an unsigned byte, -1 is 255, which reads as 100 percent. The protocol reply further down
    // carries 0x80, or 128, which reads as 50. The raw byte is thus a scale and not a percentage.
    const std::vector<std::int8_t> full = {-1};
    link->OnDataReceived(battery, full);
    EXPECT_EQ(link->LastBatteryPercent(), 100);
    // The same value again updates nothing for listeners. Together with the repeated protocol
    // reply, four reports give only two battery events.
    link->OnDataReceived(battery, full);

    // Type 0x0D with a length of 1, low byte first, and the level as its one payload byte.
    const Frame reply(Hex({0x00, 0x0D, 0x01, 0x00, 0x80}));
    MessageQueueManager::HandleResponse(reply);
    Step();
    MessageQueueManager::HandleResponse(Frame(Hex({0x00, 0x0D, 0x01, 0x00, 0x80})));
    Step();
    EXPECT_EQ(link->LastBatteryPercent(), 50);
    EXPECT_EQ(events, (std::vector<std::string>{"battery:100", "battery:50"}));
    EXPECT_TRUE(log->Contains("[Kyt][Connection] Battery percent 50% via protocol."));

    // The simulated device's own battery-service notification.
    device->SetBattery(42);
    ASSERT_TRUE(RunUntil([&] { return link->LastBatteryPercent() == 42; }, 1));
    // Clearing removes the value altogether instead of setting it to 0, so callers should ask
    // HasBatteryPercent first.
    link->ClearBatteryPercentCache();
    EXPECT_FALSE(link->HasBatteryPercent());
}

TEST_F(ConnectionTest, ErrorStatusMarksAndClearsSleep) {
    ConnectReady();
    std::vector<Bytes> raised;
    link->OnErrorUpdateResponse.Add([&](const Bytes& data) { raised.push_back(data); });
    const std::string error(ConnectionManager::Qim_Sub_ErrorCharacteristic);
    // Taken as a base because the test counts the increase. Each status moves the version by one,
    // the empty one included, so three statuses give version + 3.
    const int version = link->ErrorStatusVersion();

    // The status 5, 2 marks sleep, and 5 alone clears it. An empty status replaces the stored
    // bytes and is still passed to listeners, but decides nothing about sleep.
    link->OnDataReceived(error, std::vector<std::int8_t>{5, 2});
    EXPECT_TRUE(link->IsDeviceSleeping());
    link->OnDataReceived(error, std::vector<std::int8_t>{});
    EXPECT_TRUE(link->IsDeviceSleeping()) << "an empty status leaves sleep as it was";
    EXPECT_TRUE(link->LatestErrorStatusBytes().empty());
    link->OnDataReceived(error, std::vector<std::int8_t>{5});
    EXPECT_FALSE(link->IsDeviceSleeping());
    EXPECT_EQ(link->ErrorStatusVersion(), version + 3);
    EXPECT_EQ(raised, (std::vector<Bytes>{Hex({5, 2}), Bytes{}, Hex({5})}));

    device->Sleep();
    ASSERT_TRUE(RunUntil([&] { return link->IsDeviceSleeping(); }, 1));
    // The disconnect keeps the sleep state as part of its record and sets the status version back
    // to 0, so the version must not be compared across links.
    link->Disconnect();
    EXPECT_TRUE(link->LastDisconnectWasDeviceSleep());
    EXPECT_EQ(link->ErrorStatusVersion(), 0);
}

TEST_F(ConnectionTest, DisconnectWhileLinkedTellsTheDeviceFirst) {
    ConnectReady();
    link->Disconnect();
    // The link counts as down and the event is raised as soon as Disconnect returns, while the
    // device is still connected. The radio link closes only after the farewell frame, so the
    // device side has to be waited for.
    EXPECT_FALSE(link->isConnected);
    EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
    EXPECT_EQ(link->LastDisconnectReason(), "ManualDisconnect");
    EXPECT_TRUE(link->LastDisconnectSuppressesAutoReconnect());
    EXPECT_TRUE(log->Contains("[Kyt][Connection] Disconnect requested. reason=ManualDisconnect"));
    ASSERT_TRUE(RunUntil([&] { return !device->IsConnected(); }, 1));
    // The one frame the device gets is type 0x10 with a length of 1 and a payload byte of 0.
    EXPECT_EQ(device->ReceivedFrames(), std::vector<Bytes>{Hex({0x00, 0x10, 0x01, 0x00, 0x00})});
    EXPECT_FALSE(link->kytBLEDevice);
    EXPECT_FALSE(MessageQueueManager::IsPaused());
}

TEST_F(ConnectionTest, DisconnectWhileIdleOnlyRecordsTheReason) {
    // With no link there is nothing to announce, but the reason is stored all the same and
    // automatic reconnecting is suppressed.
    link->Disconnect();
    EXPECT_TRUE(log->Contains("[Kyt][Connection] Disconnect requested while not connected. reason=ManualDisconnect"));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(link->LastDisconnectReason(), "ManualDisconnect");
    EXPECT_TRUE(link->LastDisconnectSuppressesAutoReconnect());
}

TEST_F(ConnectionTest, ACallersReasonIsTheOneReported) {
    ConnectReady();
    // A blank reason is ignored, so peeking still returns the caller's fallback. A real reason is
    // trimmed and survives any number of peeks until Disconnect uses it up; after that the
    // fallback is back.
    link->QueueDisconnectReason("  ");
    EXPECT_EQ(link->PeekDisconnectReason("none"), "none");
    link->QueueDisconnectReason(" ProtocolInitializationFailed ");
    EXPECT_EQ(link->PeekDisconnectReason("none"), "ProtocolInitializationFailed");
    link->Disconnect();
    EXPECT_EQ(link->LastDisconnectReason(), "ProtocolInitializationFailed");
    EXPECT_TRUE(link->LastDisconnectSuppressesAutoReconnect());
    EXPECT_EQ(link->PeekDisconnectReason("none"), "none");
}

TEST_F(ConnectionTest, ADroppedLinkIsReportedAsAGattDisconnect) {
    ConnectReady();
    // The drop comes from the device, so nobody asked for it: no queued reason applies, and
    // reconnecting stays allowed.
    device->DropLink();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }, 1));
    EXPECT_EQ(link->LastDisconnectReason(), "AndroidGattDisconnected");
    EXPECT_FALSE(link->LastDisconnectSuppressesAutoReconnect());
    EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
}

TEST_F(ConnectionTest, OdorDefinitionUploadStartsOverAfterADisconnectMidUpload) {
    auto first = std::make_shared<OdorAsset>("First");
    first->odorName = "First";
    first->formulasData = {{"Rose", 10}, {"Mint", 20}};
    // This asset has neither an odor name nor formula data. It sits between the two others to show
    // that the upload passes over it without sending a line or stopping.
    auto empty = std::make_shared<OdorAsset>("Empty");
    auto second = std::make_shared<OdorAsset>("Second");
    second->odorName = "Second";
    second->formulasData = {{"Lime", 5}};
    link->OdorAssetsToUpload = {first, empty, second};
    // The formula text holds only the name and amount pairs. The uploaded line puts the odor name
    // in front: "First,Rose,10,Mint,20".
    EXPECT_EQ(ConnectionManager::GetFormulaDataAsCSVFromOdorAsset(*first), "Rose,10,Mint,20");

    // Keeps only frames of type 208 and cuts off the four header bytes, so what remains is the
    // text line.
    auto csvLines = [&] {
        std::vector<std::string> lines;
        for (const auto& frame : device->ReceivedFrames())
            if (frame.size() > 4 && frame[1] == 208) lines.emplace_back(frame.begin() + 4, frame.end());
        return lines;
    };
    ConnectReady();
    // A silent device never answers the first line, which holds the upload there and lets the
    // disconnect fall in the middle of it.
    device->SetSilent(true);
    link->DeivceManagedMultiUploadCsv();
    ASSERT_TRUE(RunUntil([&] { return csvLines().size() == 1; }, 0.5));
    EXPECT_EQ(csvLines()[0], "First,Rose,10,Mint,20");
    Run(0.5);
    EXPECT_EQ(csvLines().size(), 1u) << "the next line waits for the device's answer";

    link->Disconnect();
    device->SetSilent(false);
    Step(5);
    ConnectReady();
    link->DeivceManagedMultiUploadCsv();
    ASSERT_TRUE(RunUntil([&] { return csvLines().size() == 2; }, 2));
    EXPECT_EQ(csvLines(), (std::vector<std::string>{"First,Rose,10,Mint,20", "Second,Lime,5"}));
}

TEST_F(ConnectionTest, ModelReportsAreTakenOnlyForTheCurrentSessionAndDevice) {
    ConnectReady();
    std::vector<std::string> models;
    link->ConnectedDeviceModelChanged.Add([&](const std::string& m) { models.push_back(m); });
    const std::string id = device->Id();
    // A report must carry both the current session and the current device ID. Session 7 and the
    // foreign ID are refused, so a late read from an earlier link cannot label the present one.
    EXPECT_FALSE(link->TrySetConnectedDeviceModel("Virel Core", 7, id));
    EXPECT_FALSE(link->TrySetConnectedDeviceModel("Virel Core", 1, "AA:BB"));
    // The length is passed explicitly because a string built from a plain literal would end at the
    // first zero byte. Spaces and zero bytes alone count as blank, and a blank model is refused.
    EXPECT_FALSE(link->TrySetConnectedDeviceModel(std::string(" \0 ", 3), 1, id));
    EXPECT_TRUE(link->TrySetConnectedDeviceModelReadPending(true, 1, id));
    // The 13 characters are one space, the ten of "virel core" and two zero bytes; both ends are
    // trimmed. Accepting the model also ends the pending read.
    EXPECT_TRUE(link->TrySetConnectedDeviceModel(std::string(" virel core\0\0", 13), 1, id));
    // Reporting the same model again is accepted but raises no second change event.
    EXPECT_TRUE(link->TrySetConnectedDeviceModel("virel core", 1, id));
    EXPECT_FALSE(link->IsConnectedDeviceModelReadPending());
    EXPECT_EQ(link->ActiveScentChannelCount(), 10);
    EXPECT_TRUE(log->Contains("[Kyt BLE] Device model 'virel core' identified for connection session 1."));
    link->Disconnect();
    // The disconnect clears the model, which listeners see as an empty string, and the channel
    // count goes from this model's 10 back to 16.
    EXPECT_EQ(models, (std::vector<std::string>{"virel core", ""}));
    EXPECT_EQ(link->ActiveScentChannelCount(), 16);
}

}  // namespace
}  // namespace Kyt::testing
