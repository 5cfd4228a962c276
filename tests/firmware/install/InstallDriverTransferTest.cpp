// The driver's view of a transfer: the owner hears its own run only, never another caller's
// refused request, and nothing once it stopped listening.
#include <string>
#include <vector>

#include "firmware/install/FirmwareInstallDriver.h"
#include "tests/firmware/dfu/InstallTestSupport.h"

namespace virel::firmware::testing {
namespace {

// Two records are compared: dfuEvents holds what the uploader raises for any caller, and heard
// holds what the driver passes on to its owner.
class InstallDriverTransferTest : public InstallTest {
protected:
    // Call this after ConnectDevice, since it dereferences the uploader created there.
    void Listen() {
        FirmwareTransferEvents events;
        events.onFailed = [this](const std::string& error) { heard.push_back("failed:" + error); };
        events.onFinished = [this](bool ok) { heard.push_back(ok ? "finished:true" : "finished:false"); };
        events.onRestartRequested = [this] { heard.push_back("restart-requested"); };
        driver.Listen(*dfu, std::move(events));
        driver.BeginTransfer();
    }

    FirmwareInstallDriver driver;
    std::vector<std::string> heard;
};

TEST_F(InstallDriverTransferTest, AnotherCallersRefusedRequestNeverReachesTheOwner) {
    ConnectDevice();
    Listen();
    const Bytes file = Image(20000).Build();
    // Started by hand because Install would run frames until the end, and the second request has
    // to come while this transfer is still going.
    dfu->StartCoroutine(dfu->PerformDFU(file));
    Run(1);
    ASSERT_TRUE(dfu->IsDfuInProgress());
    dfu->StartCoroutine(dfu->PerformDFU(file));
    // No frame runs between the second start and this check, so the refusal is raised at once,
    // within StartCoroutine.
    ASSERT_EQ(Outcome(), (std::vector<std::string>{"failed:DfuAlreadyInProgress", "finished:false"}));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(driver.finishedReceived());

    // Waits on the progress flag, since the refused request has already raised a finish event.
    ASSERT_TRUE(RunUntil([&] { return !dfu->IsDfuInProgress(); }, 120));
    EXPECT_EQ(heard, (std::vector<std::string>{"restart-requested", "finished:true"}));
    EXPECT_TRUE(driver.finishedReceived());
    EXPECT_TRUE(driver.succeeded());
    EXPECT_TRUE(driver.restartRequested());

    // A new transfer of ours forgets the last one's end.
    driver.BeginTransfer();
    EXPECT_FALSE(driver.finishedReceived());
    EXPECT_FALSE(driver.restartRequested());
}

TEST_F(InstallDriverTransferTest, AFailedTransferIsHeardAsItsErrorThenOneUnsuccessfulFinish) {
    ConnectDevice();
    device->RefuseUploads(6);
    Listen();
    // Install returns true for a failed transfer as well, as it only waits for the finish.
    ASSERT_TRUE(Install(Image(100000).Build()));
    EXPECT_EQ(heard, (std::vector<std::string>{"failed:SMP returned error rc=6", "finished:false"}));
    EXPECT_TRUE(driver.finishedReceived());
    EXPECT_FALSE(driver.succeeded());
    EXPECT_FALSE(driver.restartRequested());
}

TEST_F(InstallDriverTransferTest, AfterStopListeningNothingOfATransferIsHeard) {
    ConnectDevice();
    Listen();
    driver.StopListening();
    EXPECT_FALSE(driver.listening());
    ASSERT_TRUE(Install(Image(20000).Build()));
    // Shows that the uploader did raise its events, without which the empty record below would
    // prove nothing.
    EXPECT_TRUE(Saw("finished:true"));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(driver.finishedReceived());
}

}  // namespace
}  // namespace virel::firmware::testing
