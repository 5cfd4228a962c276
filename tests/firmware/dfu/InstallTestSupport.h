#pragma once
// The uploader on the real link to a simulated device over the Android front, on the virtual clock:
// the device's personality, the uploader on its own persistent object, the uploader's events in
// the order they were raised, and the SMP requests the device received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firmware/dfu/MCUBootDFU.h"
#include "platform/cbor/Cbor.h"
#include "platform/engine/Scene.h"
#include "tests/firmware/support/McubootTestImage.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::firmware::testing {

using Bytes = MCUBootDFU::Bytes;

// One SMP request as the device read it.
struct SmpRequest {
    int op, group, command, seq;
    cbor::Value body;
};

class InstallTest : public Kyt::testing::ConnectionTest {
protected:
    InstallTest() { addDefaultDevice = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        MCUBootDFU::OnDfuStageChanged.Add([this](MCUBootDfuStage s) {
            static const char* names[] = {"Preparing", "Verifying", "Transferring", "Finalizing", "Restarting"};
            dfuEvents.push_back(std::string("stage:") + names[static_cast<int>(s)]);
        });
        // A run of progress events shows as one.
        MCUBootDFU::OnDfuProgress.Add([this](float p) {
            progress.push_back(p);
            if (dfuEvents.empty() || dfuEvents.back() != "progress") dfuEvents.push_back("progress");
        });
        MCUBootDFU::OnDfuRestartRequested.Add([this] { dfuEvents.push_back("restart-requested"); });
        MCUBootDFU::OnDfuFailed.Add([this](const std::string& r) { dfuEvents.push_back("failed:" + r); });
        MCUBootDFU::OnDfuFinished.Add([this](bool ok) {
            dfuEvents.push_back(ok ? "finished:true" : "finished:false");
            ++finishedCount;
        });
    }

    // A connected device of this personality and the uploader.
    void ConnectDevice(sim::DeviceDescription description = sim::DefaultDeviceDescription()) {
        device = radio->AddDevice(std::move(description));
        ConnectReady();
        auto* object = engine::GameObject::Create("MCUBootDFU");
        engine::DontDestroyOnLoad(object);
        dfu = object->AddComponent<MCUBootDFU>();
    }

    // Scans and connects again (after the device restarted).
    void Reconnect() {
        link->ClearDiscoveredDevices();
        auto found = Discover();
        ASSERT_TRUE(found);
        link->ConnectToDevice(found->nativeDeviceRef);
        ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }, 10));
        Run(0.2);
    }

    // Starts an install on the uploader and runs frames until it finished or maxSeconds passed.
    bool Install(const Bytes& image, double maxSeconds = 300) {
        const int before = finishedCount;
        dfu->StartCoroutine(dfu->PerformDFU(image));
        return RunUntil([&] { return finishedCount > before && !dfu->IsDfuInProgress(); }, maxSeconds);
    }

    std::vector<SmpRequest> Requests() const {
        std::vector<SmpRequest> out;
        for (const Bytes& r : device->ReceivedSmpRequests())
            out.push_back({r[0] & 7, (r[4] << 8) | r[5], r[7], r[6], cbor::Decode(std::span(r).subspan(8))});
        return out;
    }
    int Count(int op, int group, int command) const {
        int n = 0;
        for (const auto& r : Requests()) n += r.op == op && r.group == group && r.command == command;
        return n;
    }
    int Uploads() const { return Count(2, 1, 1); }
    int TestMarks() const { return Count(2, 1, 0); }
    int Resets() const { return Count(2, 0, 5); }

    bool Saw(const std::string& event) const {
        return std::find(dfuEvents.begin(), dfuEvents.end(), event) != dfuEvents.end();
    }
    // The failure and finish events, in order.
    std::vector<std::string> Outcome() const {
        std::vector<std::string> out;
        for (const auto& e : dfuEvents)
            if (e.starts_with("failed:") || e.starts_with("finished:")) out.push_back(e);
        return out;
    }

    static ::virel::testing::McubootTestImage Image(size_t bytes, uint8_t minor = 6, uint32_t seed = 1) {
        ::virel::testing::McubootTestImage image;
        image.bodyBytes = bytes - 32 - 40;  // header and the hash TLV area
        image.minor = minor;
        image.seed = seed;
        return image;
    }

    MCUBootDFU* dfu = nullptr;
    std::vector<std::string> dfuEvents;
    std::vector<float> progress;
    int finishedCount = 0;
};

}  // namespace virel::firmware::testing
