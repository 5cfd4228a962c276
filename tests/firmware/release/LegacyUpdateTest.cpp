// The older update screen's paths on the simulated device through the real link, with the release
// served by a loopback host: the one-button update and its progress screen, the file-picker
// button, a missing uploader, and the CSV uploads.
#include <filesystem>

#include "firmware/release/QimUploadManager.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/crypto/Sha256.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/files/NativeFilePicker.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/text/Label.h"
#include "session/status/DeviceStatus.h"
#include "tests/firmware/dfu/InstallTestSupport.h"
#include "tests/firmware/release/ReleaseTestSupport.h"
#include "tests/support/TempFolder.h"

namespace virel::firmware::testing {
namespace {

using files::NativeFilePicker;

// Steps QimUploadManager frame by frame and judges it by the screen, the log and what the
// simulated device received. The fixture adds the manager, its widgets and a DeviceStatus to
// InstallTest's link and uploader. A test then sets the installed version, publishes a release,
// calls the button's method and waits for the log line that marks the end. The sleep timeout, the
// bIsDoingOTA flag, the data path and the release host are static state, so tests give them known
// values first and check that the manager puts back what it changed.
class LegacyUpdateTest : public InstallTest {
protected:
    // The data path points to a temporary folder, so the release cache and the CSV files of a test
    // stay inside it. The release host is set before the manager is asked for anything.
    void SetUp() override {
        InstallTest::SetUp();
        engine::Application::SetPersistentDataPath(data.path().string());
        QimUploadManager::SetReleaseApiHost(host.Origin());
        auto* statusObject = engine::GameObject::Create("DeviceStatus");
        status = statusObject->AddComponent<session::DeviceStatus>();
        manager = QimUploadManager::Instance();
        // The older screen's widgets.
        screen = engine::GameObject::Create("OTA Progress Screen");
        // Hidden at the start, so a later activeSelf() can be true only because the manager showed
        // the screen.
        screen->SetActive(false);
        manager->OTAProgressScreen = screen;
        manager->ProgressBar = engine::GameObject::Create("Bar")->AddComponent<ui::Slider>();
        manager->TMPProgressText = engine::GameObject::Create("Text")->AddComponent<ui::RichTextLabel>();
    }

    // Size and digest come from the same image, so the integrity checks pass. The tag is built
    // from the asset name: VIREL_Firmware_3.6.0.bin gives vVIREL_Firmware_3.6.0.bin, and both read
    // as 3.6.0. A tag that named another version would get the release refused.
    void Publish(const std::string& assetName, const Bytes& image) {
        host.Answer("/assets/" + assetName, {200, std::string(image.begin(), image.end())});
        host.Answer(kReleasePath, {200, ReleaseJson("v" + assetName, {Asset(assetName, host.Url("/assets/" + assetName),
                                                                            static_cast<int>(image.size()),
                                                                            "sha256:" + crypto::Sha256Hex(image))})});
    }

    // Frames (of the link tests' size) until the condition holds, at most maxSeconds of app time and
    // 60 s of real time.
    bool RunUntilReal(const std::function<bool()>& done, double maxSeconds = 300) {
        const double end = Now() + maxSeconds;
        // The poll also stops once app time passes the end, so done() is asked again afterwards
        // and a time-out returns false. The condition can therefore run more than once in a frame
        // and must tolerate that.
        return virel::testing::PollUntil([&] { return done() || Now() > end; }, std::chrono::seconds(60),
                                         [] { Step(); }) &&
               done();
    }
    // Looks through the whole captured log, so a test with more than one run must clear the log in
    // between.
    bool Ended() { return log->Contains("Firmware Update Completed or OTA ended."); }

    virel::testing::TempFolder data;
    ReleaseHost host;
    // Tests write firmwareVersion here to play the installed version that the release is compared
    // with.
    session::DeviceStatus* status = nullptr;
    QimUploadManager* manager = nullptr;
    engine::GameObject* screen = nullptr;
};

TEST_F(LegacyUpdateTest, AReleaseThatIsNotNewerShowsUpToDateForThreeSecondsAndInstallsNothing) {
    ConnectDevice();
    status->firmwareVersion = "3.4.0";
    // The asset name carries the same 3.4.0 as the device, so the run ends at the comparison,
    // before any download.
    Publish("VIREL_Firmware_3.4.0.bin", Image(4096, 4).Build());
    manager->DebugFirmwareUpload();
    // The answer comes over a real socket, so this wait is bounded by real time as well as by app
    // time.
    ASSERT_TRUE(RunUntilReal([&] { return manager->TMPProgressText->text == "Firmware is already up to date"; }, 10));
    const double shownAt = Now();
    EXPECT_TRUE(screen->activeSelf());
    // No request is left: app time alone closes the screen.
    ASSERT_TRUE(RunUntil([&] { return !screen->activeSelf(); }, 10));
    // The time is taken at the first frame that shows the text, so the tolerance only has to
    // absorb frame steps.
    EXPECT_NEAR(Now() - shownAt, 3.0, 0.05);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(manager->ProgressBar->value(), 0);
    EXPECT_TRUE(host.RequestsTo("/assets/VIREL_Firmware_3.4.0.bin").empty());
    // Neither the asset's address nor the device saw a request: the comparison alone ended the
    // update.
    EXPECT_TRUE(device->ReceivedSmpRequests().empty());
}

TEST_F(LegacyUpdateTest, ThePickedFileIsOnlyRecordedAndTheReleaseIsInstalledWithTheScreenAwake) {
    ConnectDevice();
    status->firmwareVersion = "3.4.0";
    const Bytes release = Image(8000, 6).Build();
    Publish("VIREL_Firmware_3.6.0.bin", release);
    const std::string picked = (data / "local.bin").string();
    // These bytes differ from the published image, so the comparison near the end can tell which
    // of the two was used.
    ASSERT_TRUE(engine::WriteFile(picked, std::string_view("not the release")));
    // Queued before the click, because the simulated picker takes its answer from this queue.
    NativeFilePicker::QueuePickAnswers({NativeFilePicker::PickAnswer::Picked(picked)});
    // An arbitrary value that must be back at the end, which shows that the manager remembers the
    // earlier setting.
    engine::Screen::SetSleepTimeout(30);

    manager->OnOTAUpdateBtnClicked();
    // No frame has been stepped since the click, so the permission answer and the picker call both
    // happen inside it.
    EXPECT_TRUE(log->Contains("Permission result: Granted"));
    ASSERT_EQ(NativeFilePicker::PickCalls().size(), 1u);
    EXPECT_EQ(NativeFilePicker::PickCalls()[0].allowedFileTypes,
              (std::vector<std::string>{"application/*", "application/x-binary", "application/octet-stream"}));
    // One sample with the flag up is enough for sawOta, while alwaysAwake needs every sample to
    // agree. alwaysAwake would also stay true if the screen never appeared; sawOta rules that out,
    // as it is set only while the screen is shown.
    bool sawOta = false, alwaysAwake = true;
    ASSERT_TRUE(RunUntilReal([&] {
        if (screen->activeSelf()) {
            sawOta = sawOta || Kyt::MessageQueueManager::bIsDoingOTA;
            alwaysAwake = alwaysAwake && engine::Screen::SleepTimeout() == -1;
        }
        return Ended();
    }));
    EXPECT_EQ(manager->FirmwareBinPath, picked);
    EXPECT_TRUE(log->Contains("Picked firmware file: " + picked));
    EXPECT_TRUE(sawOta);
    EXPECT_TRUE(alwaysAwake);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_TRUE(Saw("finished:true"));
    EXPECT_GT(Uploads(), 0);
    // The device received the release's image, not the picked file's bytes.
    EXPECT_EQ(manager->firmwareBinFromURL, release);
    // The flag, the sleep timeout and the screen must all be back after a successful install too,
    // not only after a failure.
    EXPECT_FALSE(Kyt::MessageQueueManager::bIsDoingOTA);
    EXPECT_EQ(engine::Screen::SleepTimeout(), 30);
    EXPECT_FALSE(screen->activeSelf());
}

TEST_F(LegacyUpdateTest, EveryEndRestoresTheQueueAndTheScreenSleep) {
    ConnectDevice();
    status->firmwareVersion = "3.4.0";
    engine::Screen::SetSleepTimeout(45);
    // The arrange step runs right before the update starts, and line is the one error the whole
    // run may log.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string line;
    };
    // The order matters: the second case destroys the uploader for good, so it has to come last.
    // The data folder is still empty in the first case, so no cached record can stand in for the
    // failed lookup.
    const Case cases[] = {
        {"download failed", [&] { host.Answer(kReleasePath, {500, ""}); },
         "Firmware download failed: Failed to fetch latest release info: HTTP 500"},
        {"no uploader",
         [&] {
             Publish("VIREL_Firmware_3.6.0.bin", Image(4096, 6).Build());
             engine::DestroyImmediate(&dfu->gameObject());
         },
         "[QimUploadManager] MCUBootDFU is unavailable; firmware update cannot start."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the end line of the first case would satisfy Ended() at once in the second,
        // and the first error would still be in the list.
        log->Clear();
        c.arrange();
        manager->DebugLatestGitHubFirmwareUpload();
        // Checked before any frame is stepped: the screen, the queue flag and the sleep setting
        // change inside the call, ahead of any answer from the host.
        EXPECT_TRUE(screen->activeSelf());
        EXPECT_TRUE(Kyt::MessageQueueManager::bIsDoingOTA);
        EXPECT_EQ(engine::Screen::SleepTimeout(), -1);
        ASSERT_TRUE(RunUntilReal([&] { return Ended(); }, 10));
        // The full list is compared, so an extra error fails the case as well as a wrong one.
        EXPECT_EQ(log->Messages(engine::LogType::Error), std::vector<std::string>{c.line});
        EXPECT_FALSE(screen->activeSelf());
        EXPECT_FALSE(Kyt::MessageQueueManager::bIsDoingOTA);
        EXPECT_EQ(engine::Screen::SleepTimeout(), 45);
    }
    EXPECT_TRUE(device->ReceivedSmpRequests().empty());
}

// The refusal happens inside the call, so no frame is needed. Nothing may have been acquired by
// then: the wake lock is free and the screen hidden, as no later end would release them.
TEST_F(LegacyUpdateTest, WithoutALinkNothingStarts) {
    engine::DestroyImmediate(&link->gameObject());
    manager->DebugFirmwareUpload();
    EXPECT_TRUE(log->Contains("[QimUploadManager] ConnectionManager is unavailable; firmware update cannot start."));
    EXPECT_FALSE(manager->firmwareWakeLock.held());
    EXPECT_FALSE(screen->activeSelf());
}

TEST_F(LegacyUpdateTest, CsvFilesGoOneAtATimeAndEmptyOnesAreSkipped) {
    ConnectDevice();
    const std::vector<std::string> contents = {"a,1\nb,2\n", "", "c,3\n"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(engine::WriteFile(QimUploadManager::CsvFilePath(i), std::string_view(contents[i])));
    // Takes the frames whose second byte is 208 and drops their first four bytes. The size test
    // comes first, so short frames are never indexed. A frame with no payload would still add an
    // empty string, so an empty file that was sent would show up.
    auto csvFrames = [&] {
        std::vector<std::string> out;
        for (const auto& frame : device->ReceivedFrames())
            if (frame.size() >= 4 && frame[1] == 208) out.emplace_back(frame.begin() + 4, frame.end());
        return out;
    };
    std::vector<size_t> sentAtAcknowledgement;
    // Notes how many CSV frames the device had at each acknowledgement. A first entry of 1 means
    // the next file waited; if both had gone out together it would be 2.
    Kyt::KytMessage::OnCSVCanUpload.Add([&] { sentAtAcknowledgement.push_back(csvFrames().size()); });

    manager->CSVMultiUploadStart();
    ASSERT_TRUE(RunUntil([&] { return csvFrames().size() == 2; }, 5));
    // Gives a surplus frame time to arrive before the exact comparison.
    Run(0.5);
    EXPECT_EQ(csvFrames(), (std::vector<std::string>{"a,1\nb,2\n", "c,3\n"}));
    // The third file went only after the device acknowledged the first.
    ASSERT_FALSE(sentAtAcknowledgement.empty());
    EXPECT_EQ(sentAtAcknowledgement.front(), 1u);
    // The flag must be up again after the last file, so that another upload can begin.
    EXPECT_TRUE(manager->bcanUploadCSV);

    // A missing file counts as empty, with a warning.
    std::filesystem::remove(QimUploadManager::CsvFilePath(-1));
    manager->CSVUpload();
    EXPECT_TRUE(log->Contains("[QimUploadManager] CSV file not found: " + QimUploadManager::CsvFilePath(-1)));
}

// Index -1 adds no number to the name, while 0 and above append it, so 2 gives MyNewScent2.csv. On
// Windows the data path plays no part.
TEST(CsvPathTest, FixedDesktopPathsOnWindowsAndTheDataFolderElsewhere) {
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    EXPECT_EQ(QimUploadManager::CsvFilePath(-1), "C:\\MyNewScent.csv");
    EXPECT_EQ(QimUploadManager::CsvFilePath(2), "C:\\MyNewScent2.csv");
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Application::SetPersistentDataPath("/data/virel");
    EXPECT_EQ(QimUploadManager::CsvFilePath(0), "/data/virel/MyNewScent0.csv");
}

}  // namespace
}  // namespace virel::firmware::testing
