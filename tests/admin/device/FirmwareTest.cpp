// The older firmware update: the manifest request against a loopback server, the version check and
// the device status codes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "admin/device/FirmwareVersion.h"
#include "admin/shell/Binding.h"
#include "platform/storage/SecureCredentialStore.h"
#include "tests/admin/device/DeviceScreensTestSupport.h"

namespace virel::admin::testing {
namespace {

TEST(FirmwareVersionTest, AuthorizationIsBasicOverTheLatin1Bytes) {
    // The encoded text is "ws:pw", the two values joined by a colon.
    EXPECT_EQ(FirmwareVersion::authenticate("ws", "pw"), "Basic d3M6cHc=");
    // The two UTF-8 bytes C3 A9 become the single Latin-1 byte E9. "caf", E9, ":" and "x" are then
    // six bytes, which encode to eight characters without padding; the UTF-8 form would be seven
    // bytes and give another header.
    EXPECT_EQ(FirmwareVersion::authenticate("caf\xC3\xA9", "x"), "Basic Y2Fm6Tp4");
}

TEST(FirmwareVersionTest, VersionsCompareAsDottedNumbersElseAsText) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // A missing part counts as zero, so 1.2 equals 1.2.0, and parts compare as numbers, so 10
    // differs from 9. A version with a part that is not a number is compared as a whole string:
    // "1.2-beta" equals only itself, and "ERROR" does not match "1.0".
    for (const Case& c : {Case{"1.2", "1.2.0", true}, Case{"1.2.0", "1.2.1", false}, Case{"3.5.0", "3.5.0", true},
                          Case{"1.10", "1.9", false}, Case{"1.2-beta", "1.2-beta", true}, Case{"1.2-beta", "1.2", false},
                          Case{"", "", true}, Case{"ERROR", "1.0", false}})
        EXPECT_EQ(FirmwareVersion::SameVersion(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// Answers any GET with one fixed body from a thread of its own and keeps what the latest request
// carried. The handler runs on the server's side while the test steps frames, so it writes under
// the mutex that Requests() also takes.
class LoopbackManifest {
public:
    explicit LoopbackManifest(std::string body) {
        // One request per connection, so no idle kept-alive connection can delay the join in the
        // destructor.
        server_.set_keep_alive_max_count(1);
        // The pattern matches every path, so a request to a wrong address is recorded and shows up
        // in the comparison instead of getting a 404. The body is captured by copy because the
        // handler outlives the constructor's parameter.
        server_.Get(".*", [this, body](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            path_ = req.path;
            // The path does not include the query, so the "raw" parameter has to be recorded
            // separately.
            hasRaw_ = req.has_param("raw");
            authorization_ = req.get_header_value("AUTHORIZATION");
            ++requests_;
            res.set_content(body, "application/json");
        });
        // Binding comes before the thread starts, so the port picked by the system is known when
        // the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the listening loop, but for ten seconds at most, so a server that does not
        // come up cannot hang the test here.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    ~LoopbackManifest() {
        // Stopping makes listen_after_bind return, which lets the join finish. The join cannot be
        // left out: destroying a thread that is still joinable ends the program.
        server_.stop();
        thread_.join();
    }
    int Port() const { return port_; }
    int Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string path_, authorization_;
    bool hasRaw_ = false;

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    int port_ = 0;
    int requests_ = 0;
};

// Adds the three pop-ups and the version checker to the device screens. The pop-ups start hidden,
// so finding one active later means that the tested code opened it.
class FirmwareFlowTest : public DeviceScreensTest {
protected:
    void SetUp() override {
        DeviceScreensTest::SetUp();
        // An empty in-memory store for each test; the test without credentials depends on nothing
        // being left over from another one.
        storage::SecureCredentials::Use(std::make_shared<storage::MemorySecureCredentialStore>());
        BuildOverlay();
        BuildStack();
        CreateStatusModel();
        GameObject* wifi = UiObject("Wifi Pop-up", intro);
        auto* fields = wifi->AddComponent<WifiInfoPopUp>();
        fields->ssidText = UiObject("Ssid", wifi)->AddComponent<ui::InputField>();
        fields->pwText = UiObject("Password", wifi)->AddComponent<ui::InputField>();
        wifi->SetActive(false);
        introAnimation->popUpWifiInfo = wifi;
        GameObject* error = UiObject("Firmware Error Pop-up", intro);
        errorText = LabelIn("Main_Text", error);
        GameObject* button = UiObject("Default_Button", error);
        button->AddComponent<ui::Image>();
        errorButton = button->AddComponent<ui::Button>();
        error->SetActive(false);
        introAnimation->popUpFirmwareError = error;
        GameObject* done = UiObject("Firmware Pop-up", intro);
        // Created under the name "Main_Text" because the test of the sent update looks the label
        // up by that name.
        LabelIn("Main_Text", done);
        done->SetActive(false);
        introAnimation->popUpFirmware = done;
        checker = intro->AddComponent<FirmwareVersion>();
        Launch();
        // Shown without its start-up flow.
        intro->SetActive(true);
        Step();
    }

    // Frames until the condition holds, for at most 10 s of real time (the answer comes over a socket).
    bool StepUntil(const std::function<bool()>& condition) {
        // The limit uses the real clock because virtual frames pass far faster than a socket
        // answers; a limit in virtual time could run out before the reply is there.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Step();
            // Gives the server thread a chance to run between frames.
            std::this_thread::yield();
        }
        return true;
    }

    FirmwareVersion* checker = nullptr;
    ui::Label* errorText = nullptr;
    ui::Button* errorButton = nullptr;
};

TEST_F(FirmwareFlowTest, ManifestRequestCarriesTheWorkspacesBasicAuthorizationAndANewerVersionAsksForWifi) {
    LoopbackManifest server(R"({"Version":"2.0.0","URL":"https://images.example/x.bin"})");
    storage::SecureCredentials::Set(FirmwareVersion::WorkspaceCredential, "ws");
    storage::SecureCredentials::Set(FirmwareVersion::PasswordCredential, "pw");
    checker->baseAddress = "http://127.0.0.1:" + std::to_string(server.Port());
    // 1.2 against the manifest's 2.0.0 is a different version, which leads to the Wi-Fi pop-up.
    status->firmwareVersion = "1.2";
    checker->CheckVersion();
    // The pop-up depends on the manifest's answer, so once it is open the request has been handled
    // and its recorded parts can be compared.
    ASSERT_TRUE(StepUntil([&] { return introAnimation->popUpWifiInfo->activeSelf(); }));
    // The workspace name is part of the path. "InternalTesting" stands where a build with
    // internalApp off has "updates", as the next test shows.
    EXPECT_EQ(server.path_, "/2.0/repositories/ws/InternalTesting/src/master/OTAupdate.json");
    EXPECT_TRUE(server.hasRaw_);
    EXPECT_EQ(server.authorization_, "Basic d3M6cHc=");
    // Neither the encoded credentials nor the image address from the manifest may reach the log.
    EXPECT_FALSE(log->Contains("d3M6cHc="));
    EXPECT_FALSE(log->Contains("images.example"));
    EXPECT_EQ(introAnimation->expectedFirmwareVersion, "2.0.0");
}

TEST_F(FirmwareFlowTest, WithoutCredentialsOrOverPlainHttpToAnotherHostNothingIsAsked) {
    LoopbackManifest server(R"({"Version":"2.0.0"})");
    checker->baseAddress = "http://127.0.0.1:" + std::to_string(server.Port());
    checker->CheckVersion();
    Run(1);
    EXPECT_TRUE(log->Contains("Firmware manifest credentials are not set."));
    // The server is up and the address points to it, so a request would have been counted.
    EXPECT_EQ(server.Requests(), 0);

    storage::SecureCredentials::Set(FirmwareVersion::WorkspaceCredential, "ws");
    storage::SecureCredentials::Set(FirmwareVersion::PasswordCredential, "pw");
    checker->baseAddress = "http://updates.example";
    // Plain HTTP is accepted for the loopback address, as the test above shows, but for another
    // host the URL comes back empty.
    EXPECT_EQ(checker->ManifestUrl("ws"), "");
    // The trailing slash must not be doubled when the path is appended.
    checker->baseAddress = "https://code-hosting.example/";
    status->internalApp = false;
    EXPECT_EQ(checker->ManifestUrl("ws"),
              "https://code-hosting.example/2.0/repositories/ws/updates/src/master/OTAupdate.json?raw");
}

TEST_F(FirmwareFlowTest, AnUpToDateDeviceShowsItsStatusThreeAndAHalfSecondsAfterTheAnswer) {
    status->firmwareVersion = "1.2.0";
    const double start = engine::Time::Now();
    // Hands the answer over directly, so the delay is measured without any time spent on a
    // request.
    introAnimation->HandleFirmwareCheck("1.2");
    // Stops just short of 3.5 seconds: the status screen must not be there yet while the loading
    // message still is.
    Run(3.45);
    EXPECT_NE(stack->activeScreen->name(), "Screen_Device_Status");
    EXPECT_EQ(Message(), "Loading Device Settings...");
    ASSERT_TRUE(RunUntil([&] { return stack->activeScreen->name() == "Screen_Device_Status"; }, 1));
    EXPECT_NEAR(engine::Time::Now() - start, 3.5, 0.02);
}

TEST_F(FirmwareFlowTest, DeviceStatusCodesShowTheirTextAndAttachOnlyTheLatestAction) {
    struct Case {
        int code;
        const char* text;
    };
    for (const Case& c : {Case{1, "Error code: 1, Wifi connection error, please enter your WIFI info and pw again."},
                          Case{2, "Error code: 2, The JSON file could not be loaded, please try again."},
                          Case{3, "Error code: 3, The firmware is already up to date."},
                          Case{4, "Error code: 4, Something went wrong while updating, please try again."}}) {
        // The codes follow each other without the pop-up being closed, so each one has to replace
        // the text and the action that the previous one left.
        introAnimation->HandleBleFirmwareError(c.code);
        EXPECT_EQ(errorText->text, c.text);
        EXPECT_TRUE(introAnimation->popUpFirmwareError->activeSelf());
        EXPECT_NE(introAnimation->firmwareErrorAction, 0u);
    }
    // Code 3 while not connected only closes the pop-up; another code keeps the text and has no action.
    introAnimation->HandleBleFirmwareError(3);
    // Codes 1, 2 and 4 were handled earlier on the same button. The press may run only the action
    // of the latest code 3, so the pop-up closes and the demo screen stays.
    errorButton->onClick.Raise();
    Run(1.2);
    EXPECT_FALSE(introAnimation->popUpFirmwareError->activeSelf());
    EXPECT_EQ(stack->activeScreen.Get(), demo);
    introAnimation->HandleBleFirmwareError(7);
    EXPECT_EQ(errorText->text, "Error code: 3, The firmware is already up to date.");
    // 0 means that no action is attached, so the one from code 3 has been removed as well.
    EXPECT_EQ(introAnimation->firmwareErrorAction, 0u);

    // 99: no error pop-up, the BLE check 2 s later.
    Run(1.2);
    // Hidden by hand, so that the check after code 99 tells whether that code opened the pop-up
    // and not an earlier one.
    introAnimation->popUpFirmwareError->SetActive(false);
    introAnimation->HandleBleFirmwareError(99);
    EXPECT_FALSE(introAnimation->popUpFirmwareError->activeSelf());
    // A success has no text of its own to show.
    EXPECT_EQ(errorText->text, "Error code: 3, The firmware is already up to date.");
    EXPECT_EQ(Message(), "Firmware Update Success!");
    // The second message follows one second after the success; the 0.05 takes the clock just past
    // it.
    Run(1.05);
    EXPECT_EQ(Message(), "Reconnecting to Qim.");
    ASSERT_TRUE(RunUntil([&] { return Message() == "Checking for BLE..."; }, 2));
}

TEST_F(FirmwareFlowTest, TheCirclesEndSaysTheUpdateWasSentNotThatItWorked) {
    AddDevice("Virel VD", "AA:01");
    ConnectReady();
    introAnimation->UpdateFirmwareSequence();
    Run(1.6);
    ASSERT_TRUE(status->isFirmwareUpdating);
    // The request needs a moment to cross the link after the updating flag is set. Type 21 must
    // then have arrived exactly once.
    Run(0.2);
    const auto types = device->ReceivedTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 21), 1);
    // Covers the circle's 60 seconds. The test delivers no success code, so the pop-up that
    // follows may only say that the update was sent.
    Run(60);
    ASSERT_TRUE(introAnimation->popUpFirmware->activeSelf());
    EXPECT_EQ(FindNamedComponent<ui::Label>(*introAnimation->popUpFirmware.Get(), "Main_Text")->text,
              IntroAnimation::UpdateSentText);
    // This is the intro's own flag, separate from the one on the status model checked above.
    EXPECT_FALSE(introAnimation->isFirmwareUpdating);
}

}  // namespace
}  // namespace virel::admin::testing
