// Start-up and device pick on the simulated radio through the real link, on the virtual clock.
#include <gtest/gtest.h>

#include "admin/shell/AppManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/storage/SecureCredentialStore.h"
#include "session/legacy/LocalStorage.h"
#include "tests/admin/device/DeviceScreensTestSupport.h"

namespace virel::admin::testing {
namespace {

using session::LocalStorage;

// Prepares all screens but does not show the intro, so each test can first set up the radio, the
// stored device, the link or Bluetooth and then start the flow with ShowIntro().
class StartUpTest : public DeviceScreensTest {
protected:
    void SetUp() override {
        DeviceScreensTest::SetUp();
        BuildOverlay();
        BuildStack();
        CreateStatusModel();
        Launch();
    }
    // The stack shows the intro; its flow begins.
    void ShowIntro() { stack->LoadScreen("Screen_Intro", ""); }
};

TEST_F(StartUpTest, AConnectedLinkShowsOnlyTheWelcome) {
    AddDevice("Virel VD", "AA:01");
    ConnectReady();
    ShowIntro();
    Run(1.1);
    EXPECT_EQ(Message(), "WELCOME!");
    EXPECT_TRUE(logo->messageTF->gameObject().activeSelf());
    // Longer than the welcome, the BLE check and the scan together, so a flow that went on despite
    // the link would have changed the message by now.
    Run(10);
    EXPECT_EQ(Message(), "WELCOME!");
    EXPECT_EQ(stack->activeScreen.Get(), intro);
}

TEST_F(StartUpTest, SeveralDevicesWithTheStoredOneShowTheLastDevicePopUpThenConnectToIt) {
    AddDevice("Virel AA", "AA:01");
    radio->AddDevice(Described("Virel BB", "BB:02"));
    // The stored name belongs to the device added second, so connecting to it cannot be the result
    // of simply taking the first one. It has to be stored before the intro starts.
    LocalStorage::SaveLastQim("Virel BB");
    ShowIntro();
    // Welcome 1 s, BLE check 3 s, then the 3 s scan window and 1.5 s of "Multiple devices found...".
    ASSERT_TRUE(RunUntil([&] { return Message() == "Multiple devices found..."; }, 10));
    ASSERT_TRUE(RunUntil([&] { return introAnimation->popUpLastQim->activeSelf(); }, 2));
    EXPECT_EQ(introAnimation->popUpLastQim->GetComponent<PopUpLastQim>()->messageTF->text,
              "Multiple QimS were found. Auto connecting to last known device: Virel BB");
    // The pop-up stays for nearly three seconds before the connection closes it, which leaves time
    // to read it.
    Run(2.9);
    EXPECT_TRUE(introAnimation->popUpLastQim->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }, 5));
    EXPECT_FALSE(introAnimation->popUpLastQim->activeSelf());
    EXPECT_EQ(link->GetActiveDeviceId(), "BB:02");
}

TEST_F(StartUpTest, NoDeviceGoesOfflineFiveSecondsAfterTheScanStarts) {
    auto* app = GameObject::Create("App")->AddComponent<AppManager>();
    GameObject* noConnection = UiObject("No Connection", nullptr);
    noConnection->SetActive(false);
    // The offline notice belongs to the AppManager, so this test needs one; it starts hidden so
    // that its appearance can be checked.
    app->noConnectionUI = noConnection;
    ShowIntro();
    ASSERT_TRUE(RunUntil([&] { return Message() == "Scanning Qim device..."; }, 10));
    // Taken when the scan message appears, so the welcome and the BLE check before it are not part
    // of the five seconds.
    const double scanStart = engine::Time::Now();
    ASSERT_TRUE(RunUntil([&] { return stack->activeScreen.Get() == demo; }, 10));
    EXPECT_NEAR(engine::Time::Now() - scanStart, 5.0, 0.05);
    EXPECT_TRUE(noConnection->activeSelf());
}

TEST_F(StartUpTest, BluetoothOffShowsTheBlePopUp) {
    android::AndroidSystem::SetBluetooth(true, false);
    ShowIntro();
    ASSERT_TRUE(RunUntil([&] { return Message() == "BLE is off:("; }, 10));
    // The pop-up follows the message after a short delay, and the overlay is hidden by then.
    Run(1.2);
    EXPECT_TRUE(introAnimation->popUpTurnOnBle->activeSelf());
    EXPECT_FALSE(logo->gameObject().activeSelf());
}

TEST_F(StartUpTest, SeveralDevicesWithoutTheStoredOneListEveryNameTrimmed) {
    // Advertised with spaces around its name, to check that the button's name is trimmed while a
    // press still finds the device and connects to AA:01.
    radio->AddDevice(Described(" Virel AA ", "AA:01"));
    radio->AddDevice(Described("Virel BB", "BB:02"));
    ShowIntro();
    // No last device has been stored here, so the flow ends in a choice instead of connecting by
    // itself.
    ASSERT_TRUE(RunUntil([&] { return Message() == "Pick your device."; }, 15));
    auto* choice = introAnimation->popUpMultipleQims->GetComponent<PopUpMultipleQims>();
    ASSERT_EQ(choice->buttonHolder->transform().childCount(), 2);
    auto* first = choice->buttonHolder->transform().GetChild(0)->gameObject().GetComponent<PopUpQimButton>();
    EXPECT_EQ(first->deviceName, "Virel AA");
    first->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }, 5));
    EXPECT_EQ(link->GetActiveDeviceId(), "AA:01");
}

TEST(LocalStorageTest, APasswordFromAnEarlierBuildMovesToSecureStorage) {
    // This test has no fixture, so it installs empty stores itself before anything is read.
    storage::Prefs::Use(std::make_shared<storage::MemoryKeyValueStore>());
    storage::SecureCredentials::Use(std::make_shared<storage::MemorySecureCredentialStore>());
    storage::Prefs::SetString("ssid", "Home");
    storage::Prefs::SetString("wifiPw", "hunter22");
    // Reading is what moves the password: the call returns it, writes it to the secure store and
    // removes the plain key.
    const auto info = LocalStorage::GetWifi();
    EXPECT_EQ(info.ssid, "Home");
    EXPECT_EQ(info.pw, "hunter22");
    EXPECT_FALSE(storage::Prefs::HasKey("wifiPw"));
    EXPECT_EQ(storage::SecureCredentials::Get(LocalStorage::PasswordCredential), "hunter22");
    // The plain key is gone, so this second read can only be answered from the secure store.
    EXPECT_EQ(LocalStorage::GetWifi().pw, "hunter22");

    // Saving keeps the network's name in the preferences but sends the password to the secure
    // store alone, where it replaces the one moved above.
    LocalStorage::SaveWifi("Office", "s3cret");
    EXPECT_EQ(storage::Prefs::GetString("ssid"), "Office");
    EXPECT_FALSE(storage::Prefs::HasKey("wifiPw"));
    EXPECT_EQ(LocalStorage::GetWifi().pw, "s3cret");
    // With no device stored the name comes back empty.
    EXPECT_EQ(LocalStorage::GetLastQim(), "");
}

}  // namespace
}  // namespace virel::admin::testing
