// Installs on the simulated device over the real link, on the virtual clock: the whole run, the
// reasons a run fails, and the link's faults the run must live through.
#include <gtest/gtest.h>

#include "firmware/Singleton.h"
#include "firmware/release/QimUploadManager.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/rect/RectTransform.h"
#include "tests/firmware/dfu/InstallTestSupport.h"

namespace virel::firmware::testing {
namespace {

// Runs whole firmware installs against a simulated device and checks the events the app sees, the
// requests the device received and what its image slots hold afterwards. A successful run reads
// the image list, checks the image, uploads it in chunks, marks slot 1 for test and asks for a
// reset. The tests connect first, set up a fault on the device, run Install and then compare the
// outcome. Install returning true means that the run came to an end, not that it succeeded: the
// failing runs assert it too.
constexpr size_t k300KB = 300000;

// The firmware version the device answers to request 4.
std::string AskFirmwareVersion(Kyt::ConnectionManager& link, sim::SimulatedDevice& device) {
    // Old replies are dropped, so the first one recorded after this belongs to the request below.
    device.ClearRecords();
    link.SendData(4);
    const bool answered = engine::Engine::RunUntil([&] { return !device.SentReplies().empty(); }, 2, 1.0 / 60);
    if (!answered) return "no reply";
    const Bytes reply = device.SentReplies().front();
    // The length is checked first, so short replies are not indexed past their end. Byte 1 must be
    // 5, and the version text starts at byte 4.
    return reply.size() > 4 && reply[1] == 5 ? std::string(reply.begin() + 4, reply.end()) : "not a version reply";
}

TEST_F(InstallTest, AFullInstallMarksResetsAndTheDeviceComesBackOnTheNewVersion) {
    ConnectDevice();
    auto* manager = Singleton<QimUploadManager>::Instance();
    // Bar and text are handed over before the run, so that the manager has something to write its
    // progress to.
    manager->ProgressBar = ui::RectTransform::Create("Bar")->gameObject().AddComponent<ui::Slider>();
    manager->TMPProgressText = ui::RectTransform::Create("Status")->gameObject().AddComponent<ui::Label>();
    const auto image = Image(k300KB);
    const Bytes file = image.Build();
    std::optional<sim::SmpImage> slot1AtRestart;
    // Copies slot 1 at the moment the restart is requested. After the reboot the image is in slot
    // 0, and the test mark could no longer be checked.
    MCUBootDFU::OnDfuRestartRequested.Add([&] { slot1AtRestart = device->Slot1(); });

    ASSERT_TRUE(Install(file));
    const std::vector<std::string> order{"stage:Preparing",  "stage:Verifying",  "stage:Transferring", "progress",
                                         "stage:Finalizing", "stage:Restarting", "restart-requested",  "progress",
                                         "finished:true"};
    // Consecutive progress reports appear here as a single entry, while the progress vector holds
    // each value.
    EXPECT_EQ(dfuEvents, order);
    // Progress 0, then one rise per accepted chunk up to the whole image, then 1 after the reset.
    ASSERT_EQ(progress.size(), 1u + 1423u + 1u);
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The value before the last belongs to the final chunk, so the transfer alone already reaches
    // 1.
    EXPECT_EQ(progress[progress.size() - 2], 1.0f);
    EXPECT_EQ(manager->ProgressBar->value(), 1.0f);
    EXPECT_EQ(manager->TMPProgressText->text, "Firmware Update Complete");

    ASSERT_TRUE(slot1AtRestart);
    EXPECT_EQ(slot1AtRestart->bytes, file);
    // The test mark was set before the restart was requested; without it the device would not boot
    // the new image.
    EXPECT_TRUE(slot1AtRestart->pending);
    EXPECT_EQ(TestMarks(), 1);
    EXPECT_EQ(Resets(), 1);
    // A run's requests count their sequence from 0; the first matches the plain image-state read.
    const auto requests = Requests();
    EXPECT_EQ(requests[0].seq, 0);
    EXPECT_EQ(requests[1].seq, 1);
    // Request 0 is the image list, so request 1 is the first upload packet, the one that states
    // the total length.
    EXPECT_EQ(requests[1].body["len"], k300KB);
    EXPECT_EQ(requests[1].body["data"].get_binary().size(), 162u);
    EXPECT_EQ(requests[2].body["data"].get_binary().size(), 211u);
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Upload metrics complete: firmwareBytes=300000, chunks="));
    EXPECT_TRUE(log->Contains("timeouts=0."));

    // The device restarts into the new image and answers its version.
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }, 2));
    Reconnect();
    EXPECT_EQ(AskFirmwareVersion(*link, *device), image.Version());
    EXPECT_EQ(device->Slot0().hash, image.Hash256());

    // The same image again: nothing to upload.
    dfuEvents.clear();
    // Clears what the first run left, so the upload count below covers the second run alone.
    device->ClearRecords();
    ASSERT_TRUE(Install(file));
    // The run stops after Verifying, without a transfer or a restart, and still counts as a
    // success.
    EXPECT_EQ(dfuEvents, (std::vector<std::string>{"stage:Preparing", "stage:Verifying", "finished:true"}));
    EXPECT_EQ(Uploads(), 0);
    EXPECT_TRUE(log->Contains("[PerformDFU] The uploaded firmware is identical to the existing firmware. No update needed."));
}

TEST_F(InstallTest, RunsEndWithTheirReasons) {
    struct Case {
        const char* name;
        int battery;
        Bytes data;
        std::vector<std::string> stages;
        std::string reason;
    };
    auto badMagic = Image(4096);
    // Set before Build, so the image is built around the wrong magic. The body below is changed
    // after Build and therefore no longer matches its checksum.
    badMagic.magic = 0x3DB8F396;
    Bytes changedBody = Image(4096).Build();
    changedBody[500] ^= 0x40;
    const Bytes withTlv = Image(4096).Build();
    // The last 40 bytes are the TLV area: a 4-byte area header, a 4-byte entry header and the
    // 32-byte SHA-256.
    const Bytes withoutTlv(withTlv.begin(), withTlv.end() - 40);
    // The stages show where each check sits: the length and the battery are refused during
    // Preparing, the image contents only during Verifying. The battery case uses a valid image, so
    // the charge is its only reason to fail.
    const Case cases[] = {
        {"15 bytes", 80, Bytes(15, 1), {"stage:Preparing"}, "InvalidFirmwarePayload"},
        {"bad magic", 80, badMagic.Build(), {"stage:Preparing", "stage:Verifying"},
         "InvalidFirmwareImage:Invalid MCUboot image magic."},
        {"body changed after its checksum", 80, changedBody, {"stage:Preparing", "stage:Verifying"},
         "InvalidFirmwareImage:MCUboot image SHA-256 TLV does not match the image."},
        {"no TLV area", 80, withoutTlv, {"stage:Preparing", "stage:Verifying"},
         "InvalidFirmwareImage:MCUboot image has no TLV area."},
        {"battery 9 %", 9, Image(4096).Build(), {"stage:Preparing"}, "BatteryTooLow:9"},
    };
    // One connection serves all the cases, so a failed run must also leave the uploader ready for
    // the next.
    ConnectDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetBattery(c.battery);
        // Gives the new battery level time to reach the app before the run checks it.
        Run(0.2);
        dfuEvents.clear();
        ASSERT_TRUE(Install(c.data));
        std::vector<std::string> expected = c.stages;
        expected.push_back("failed:" + c.reason);
        expected.push_back("finished:false");
        EXPECT_EQ(dfuEvents, expected);
        EXPECT_EQ(Uploads(), 0);
    }
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Firmware update preflight rejected. batteryPercent=9, reason=BatteryTooLow:9"));
}

TEST_F(InstallTest, AtMtu185EveryPacketFitsTheLink) {
    auto description = sim::DefaultDeviceDescription();
    description.mtu = 185;
    ConnectDevice(description);
    ASSERT_TRUE(Install(Image(20000).Build()));
    EXPECT_EQ(Outcome(), std::vector<std::string>{"finished:true"});
    // Budget 174: the first packet and the later ones fill it exactly (from offset 256 on, where
    // "off" takes its 3-byte form, as the sizing assumed).
    const auto writes = device->ReceivedSmpRequests();
    // Guards the indexing of writes[1] and writes[3] below.
    ASSERT_GT(writes.size(), 4u);
    EXPECT_EQ(writes[1].size(), 174u);
    // With an image of 20000 bytes offsets take at most 3 bytes, so the overhead is 23 and the
    // chunk 174 - 23 = 151. The first packet holds 108 bytes, so writes[2] starts at 108, where
    // the offset is a byte shorter, and writes[3] at 259.
    EXPECT_EQ(writes[3].size(), 174u);
    for (const Bytes& r : writes) EXPECT_LE(r.size(), 174u);
    EXPECT_FALSE(log->Contains("BLE rejected an oversized SMP packet"));
}

TEST_F(InstallTest, BelowTheTrustedPayloadEveryFirstPacketIsAbandonedAsOversized) {
    auto description = sim::DefaultDeviceDescription();
    // The payload is then 100, too small to be used for sizing, so the first packet keeps its 162
    // image bytes and comes to 230.
    description.mtu = 103;
    ConnectDevice(description);
    ASSERT_TRUE(Install(Image(k300KB).Build()));
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed:Empty or invalid SMP response.", "finished:false"}));
    EXPECT_TRUE(log->Contains(
        "[MCUBootDFU] BLE rejected an oversized SMP packet (230 bytes; negotiated maximum 100 bytes). Retrying with a fitted chunk size."));
    // The link refuses the packet before it is sent, so there is no reply to wait for.
    EXPECT_EQ(log->CountContaining("[MCUBootDFU] Timed out waiting for SMP response!"), 0u);
    EXPECT_EQ(Uploads(), 0) << "the link refuses every one of them";
}

TEST_F(InstallTest, AFrugalImageListStillGetsTheTestRequest) {
    auto description = sim::DefaultDeviceDescription();
    description.smp.frugalImageList = true;
    ConnectDevice(description);
    ASSERT_TRUE(Install(Image(8000).Build()));
    EXPECT_EQ(Outcome(), std::vector<std::string>{"finished:true"});
    // Slot 1 is found unconfirmed after the upload, which would normally be reverted. Because it
    // holds the image just sent, it is marked for test instead.
    EXPECT_EQ(TestMarks(), 1);
    EXPECT_TRUE(log->Contains("[RevertPendingSlot1IfNeeded] Found unconfirmed image in slot=1. Reverting..."));
    EXPECT_TRUE(log->Contains("[RevertPendingSlot1IfNeeded] Slot 1 holds the image just uploaded; marking it for "
                              "test, so the restart boots it."));
}

// The test mark's reply is lost: the device may have marked slot 1 all the same.
class LostTestReplyTest : public InstallTest {
protected:
    // Runs an install whose test mark gets no answer and checks that the device stays on its old
    // firmware. The description says which replies are dropped; cleared is the log line for the
    // way out that was taken.
    void ExpectSlot1Cleared(const char* description, const std::string& cleared) {
        ConnectDevice(sim::ParseDeviceDescription(description));
        ASSERT_TRUE(Install(Image(8000).Build()));
        EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed:FirmwareFinalizationFailed:Empty or invalid SMP response.",
                                                       "finished:false"}));
        EXPECT_TRUE(log->Contains(cleared));
        // Without a reset the device goes on running slot 0.
        EXPECT_EQ(Resets(), 0);
        EXPECT_FALSE(device->Slot1()) << "nothing is left for the next restart to boot";
        EXPECT_EQ(device->Slot0().version, "3.4.0");
    }
};

TEST_F(LostTestReplyTest, Slot1IsErasedAndTheLogSaysSo) {
    ExpectSlot1Cleared(R"({"smp": {"dropReplies": ["imageTest"]}})",
                       "[MCUBootDFU] Slot 1 erased after the failed finalization: the next restart keeps the current "
                       "firmware.");
}

TEST_F(LostTestReplyTest, WithoutAnEraseReplySlot0IsConfirmed) {
    // The device does carry out the erase, and only the reply is lost. The uploader cannot tell,
    // so it confirms slot 0 as well.
    ExpectSlot1Cleared(R"({"smp": {"dropReplies": ["imageTest", "erase"]}})",
                       "[MCUBootDFU] Slot 1 could not be erased; slot 0 confirmed instead: the next restart keeps the "
                       "current firmware.");
    // Marking for test and confirming use the same image-state write, so the two are counted
    // together.
    EXPECT_EQ(Count(2, 1, 0), 2) << "the test mark, then the confirmation";
}

TEST_F(InstallTest, ASlot1HashThatIsNotTheImagesFailsBeforeMarking) {
    ConnectDevice();
    // The upload itself goes through; only the hash reported for slot 1 is wrong.
    device->ReportWrongSlot1Hash(true);
    ASSERT_TRUE(Install(Image(8000).Build()));
    EXPECT_EQ(Outcome(), (std::vector<std::string>{
                             "failed:FirmwareFinalizationFailed:Uploaded slot-1 image hash does not match the firmware image.",
                             "finished:false"}));
    // The hash is compared before the test mark, so an image that does not match is never set to
    // boot.
    EXPECT_EQ(TestMarks(), 0);
    EXPECT_EQ(Resets(), 0);
}

TEST_F(InstallTest, ADroppedReplyCostsOneTimeOutAndASmallerChunk) {
    ConnectDevice();
    device->DropSmpReply(3);  // the image list, the first packet, then this one
    ASSERT_TRUE(Install(Image(100000).Build()));
    EXPECT_EQ(Outcome(), std::vector<std::string>{"finished:true"});
    EXPECT_EQ(log->CountContaining("[MCUBootDFU] Timed out waiting for SMP response!"), 1u);
    // The lost reply belongs to the first packet of full chunk size, 211, so the first reduction
    // starts there.
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Reducing DFU chunk size from 211 to 180. reason=No SMP response for packet length"));
    EXPECT_TRUE(log->Contains("timeouts=1."));
}

TEST_F(InstallTest, AReplyLaterThanItsDeadlineDoesNotAnswerTheNextRequest) {
    ConnectDevice();
    // The third reply comes 12 s late, and the wait for it ends after 10 s.
    device->DelaySmpReply(3, 12);
    // Long enough that the upload is still going when the late reply comes, 2 s after the time-out.
    ASSERT_TRUE(Install(Image(20000).Build()));
    EXPECT_EQ(Outcome(), std::vector<std::string>{"finished:true"});
    EXPECT_EQ(log->CountContaining("[MCUBootDFU] Timed out waiting for SMP response!"), 1u);
    // Sequences count from 0, so the third request has sequence 2. Matching replies by sequence
    // keeps the late one from being taken as the answer to a newer request.
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Dropping an SMP reply of sequence 2 while sequence"));
    EXPECT_EQ(TestMarks(), 1);
    EXPECT_EQ(Resets(), 1);
}

TEST_F(InstallTest, RefusedUploadsFailWithTheRepliesErrorOnceTheChunkCannotShrink) {
    ConnectDevice();
    device->RefuseUploads(6);
    ASSERT_TRUE(Install(Image(100000).Build()));
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed:SMP returned error rc=6", "finished:false"}));
    // 211, then 180, 172, ..., 4, 1: every size tried once.
    EXPECT_EQ(log->CountContaining("[MCUBootDFU] Reducing DFU chunk size from"), static_cast<size_t>(Uploads() - 1));
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Reducing DFU chunk size from 4 to 1. reason=SMP returned error rc=6"));
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Image Upload failed: SMP returned error rc=6"));
    // The first packet never shrinks.
    for (const auto& r : Requests()) {
        // Command 1 is the image upload. Since none is accepted, each attempt is a first packet
        // again, and that one has a size of its own.
        if (r.command == 1) {
            EXPECT_EQ(r.body["data"].get_binary().size(), 162u);
        }
    }
}

TEST_F(InstallTest, AnImageTooLargeForTheSlotFailsWithoutRetries) {
    // The device refuses an image above its slot at offset 0: no smaller chunk can change that.
    ConnectDevice(sim::ParseDeviceDescription(R"({"smp": {"slotSize": 4096}})"));
    ASSERT_TRUE(Install(Image(8000).Build()));
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed:SMP returned error rc=3", "finished:false"}));
    // The refusal ends the run after a single packet, where other errors would lead through the
    // smaller sizes.
    EXPECT_EQ(Uploads(), 1);
    EXPECT_FALSE(log->Contains("Reducing DFU chunk size"));
    // An image above every slot is not sent at all.
    dfuEvents.clear();
    // One byte more than the largest slot, the smallest size that must be refused.
    Bytes huge(MCUBootDFU::MaxImageBytes + 1, 0);
    const Bytes header = Image(4096).Build();
    // A real 32-byte header is put in front, so the image is refused for its size and not for its
    // magic.
    std::copy(header.begin(), header.begin() + 32, huge.begin());
    ASSERT_TRUE(Install(huge));
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed:InvalidFirmwareImage:Firmware image of 8388609 bytes is "
                                                   "larger than the image slot (8388608 bytes).",
                                                   "finished:false"}));
    // The records were not cleared, so the one upload counted is still that of the first run.
    EXPECT_EQ(Uploads(), 1);
}

TEST_F(InstallTest, ADeviceAnsweringInTheErrorMapFormReportsItsRc) {
    ConnectDevice(sim::ParseDeviceDescription(R"({"smp": {"errorForm": "errMap", "refuseUploads": 5}})"));
    // Hides the fixture's capture of the same name, so the checks below see only what is logged
    // from here on.
    engine::ScopedLogCapture log;
    ASSERT_TRUE(Install(Image(8000).Build()));
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed:SMP returned error rc=5", "finished:false"}));
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Image Upload failed: SMP returned error rc=5"));
    EXPECT_FALSE(log->Contains("CborTypeError"));
    // A failed run must also release the in-progress flag, or the next install would be refused.
    EXPECT_FALSE(dfu->IsDfuInProgress());
}

TEST_F(InstallTest, ALinkDroppedMidUploadFailsAtOnceAndTheNextRunResumes) {
    ConnectDevice();
    device->DropLinkAfterUploadBytes(30000);
    // The frame numbers of the disconnect and of the failure are compared below; equal numbers
    // mean that no retry waited for a time-out.
    uint64_t disconnectFrame = 0, failFrame = 0;
    link->OnBLEDisconnected.Add([&] { disconnectFrame = engine::Time::FrameCount(); });
    MCUBootDFU::OnDfuFailed.Add([&](const std::string&) { failFrame = engine::Time::FrameCount(); });
    const Bytes file = Image(k300KB).Build();
    ASSERT_TRUE(Install(file));
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed:Empty or invalid SMP response.", "finished:false"}));
    EXPECT_EQ(failFrame, disconnectFrame) << "attempts without a link wait for nothing";
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Image Upload failed: Empty or invalid SMP response."));

    Run(1);
    Reconnect();
    // Leaves only the second run's requests, so that indices 0 to 2 are its image list and its
    // first two packets.
    device->ClearRecords();
    dfuEvents.clear();
    ASSERT_TRUE(Install(file));
    EXPECT_EQ(Outcome(), std::vector<std::string>{"finished:true"});
    const auto requests = Requests();
    ASSERT_GT(requests.size(), 3u);
    // The device answered the first packet with the offset it had reached.
    EXPECT_EQ(requests[1].body["off"], 0);
    // The second run also opens at offset 0, then jumps to where the device says it stopped.
    EXPECT_GE(requests[2].body["off"].get<int>(), 30000);
    // A full upload takes 1423 packets. With 30000 bytes already there, about 270000 / 211 = 1280
    // remain, plus the first packet.
    EXPECT_LT(Uploads(), 1300);
}

TEST_F(InstallTest, AResetReplyLostToTheDisconnectStillCountsAsAccepted) {
    ConnectDevice();
    // Set only when the restart is requested, so the next reply, the one to the reset, is lost and
    // no earlier one.
    MCUBootDFU::OnDfuRestartRequested.Add([&] { device->DropSmpReply(1); });
    ASSERT_TRUE(Install(Image(8000).Build()));
    EXPECT_EQ(Outcome(), std::vector<std::string>{"finished:true"});
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Reset response was interrupted by the expected BLE disconnect"));
}

TEST_F(InstallTest, ASecondRunIsRefusedWhileTheFirstGoesOn) {
    ConnectDevice();
    const Bytes file = Image(20000).Build();
    // Started directly, because Install would wait for the run to end.
    dfu->StartCoroutine(dfu->PerformDFU(file));
    Run(1);
    ASSERT_TRUE(dfu->IsDfuInProgress());
    dfu->StartCoroutine(dfu->PerformDFU(file));
    // Checked without a step in between: the second run is refused as soon as it starts.
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed:DfuAlreadyInProgress", "finished:false"}));
    ASSERT_TRUE(RunUntil([&] { return !dfu->IsDfuInProgress(); }, 120));
    // The refusal must not disturb the first run, which finishes later and successfully with one
    // reset.
    EXPECT_EQ(Outcome(), (std::vector<std::string>{"failed:DfuAlreadyInProgress", "finished:false", "finished:true"}));
    EXPECT_EQ(Resets(), 1);
}

TEST_F(InstallTest, ToolRoutinesReadConfirmAndErase) {
    ConnectDevice();
    dfu->SubscribeForFirmwareUpdate();
    Run(0.5);
    // The SMP characteristic must be subscribed to, since the replies arrive as its notifications.
    EXPECT_TRUE(device->Subscriptions().contains(std::string(sim::gatt::kSmpCharacteristic)));
    auto read = dfu->TestSMPCommands();
    dfu->StartCoroutine(std::move(read));
    Run(0.5);
    EXPECT_TRUE(log->Contains("[ReadImageList] rc=0 error="));
    EXPECT_TRUE(log->Contains("[ReadImageList] images:\n{\"slot\":0,\"version\":\"3.4.0\",\"hash\":\""));
    // No slot holds this hash, so the device answers with an error.
    dfu->StartCoroutine(dfu->ConfirmNewImage(Bytes(32, 9)));
    Run(0.5);
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Image confirm failed: SMP returned error rc=5"));
    dfu->StartCoroutine(dfu->ConfirmNewImage(device->Slot0().hash));
    Run(0.5);
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Image confirmed successfully."));
    dfu->StartCoroutine(dfu->EraseSlot(1));
    Run(0.5);
    EXPECT_TRUE(log->Contains("Slot 1 erased successfully."));
    // Slot 0 holds the running image, and the device refuses to erase it.
    dfu->StartCoroutine(dfu->EraseSlot(0));
    Run(0.5);
    EXPECT_TRUE(log->Contains("Erase slot 0 failed: SMP returned error rc=3"));
}

}  // namespace
}  // namespace virel::firmware::testing
