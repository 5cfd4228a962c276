#pragma once
// The desktop scene on the simulated device over the real link: the session's components, the
// analytics recorder on a fresh data folder and "MainDesktop" loaded additively on a 1920x1080
// display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "desktop/setup/MainDesktopScene.h"
#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenCapture.h"
#include "tests/app/GoldenFrame.h"
#include "tests/views/ScentViewsFixture.h"

namespace virel::desktop::testing {

using Flow = DesktopSetupFlowController;
using State = Flow::DesktopSetupState;

class DesktopSetupTest : public views::testing::ScentViewsTest {
protected:
    void SetUp() override {
        ScentViewsTest::SetUp();
        engine::Screen::SetDisplaySize(1920, 1080);
        engine::Screen::SetSize(1920, 1080);
        engine::Screen::SetFullScreen(true);
        RegisterMainDesktopScene();
    }

    // The scene with the default device in range; the flow waits on Base.
    void OpenScene() {
        StartSession(sim::DefaultDeviceDescription());
        LoadDesktop();
    }
    void LoadDesktop() {
        Load("MainDesktop");
        flow = Flow::Instance();
        ASSERT_NE(flow, nullptr);
    }

    // Connect pressed and the list filled with what is in range.
    void OpenList(int devices = 1) {
        flow->HandleConnectClicked();
        ASSERT_EQ(flow->currentPageState, State::Connecting);
        ASSERT_TRUE(RunUntil([&] { return static_cast<int>(flow->discoveredBleDevices.size()) >= devices; }, 5));
    }
    // The first row picked, connected and on Personalize.
    void PairFirstRow() {
        OpenList();
        flow->HandleDetectedDeviceSelected(0);
        ASSERT_TRUE(RunUntil([&] { return flow->currentPageState == State::Personalize; }, 10));
    }

    const DesktopSetupFirmwarePages::References& Firmware() const { return flow->FirmwarePages().Refs(); }
    // The assembly guide's run-time widgets.
    const DesktopAssemblyGuide::References& Guide() const { return flow->AssemblyGuide().Refs(); }

    // The screen after `settle` seconds against its golden frame; with VIREL_WRITE_DESKTOP_GOLDENS
    // set the capture first replaces the golden, after a deliberate layout change.
    void ExpectScreenMatchesGolden(const std::string& golden, double settle) {
        Run(settle);
        const std::filesystem::path path = dataDir_ / (golden + ".png");
        engine::ScreenCapture::CaptureScreenshot(path);
        Step();
        ASSERT_TRUE(std::filesystem::exists(path));
        if (std::getenv("VIREL_WRITE_DESKTOP_GOLDENS"))
            std::filesystem::copy_file(path, app::testing::GoldenPath(golden),
                                       std::filesystem::copy_options::overwrite_existing);
        app::testing::ExpectMatchesGolden(path.string(), golden, 1920, 1080);
    }

    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const auto& row : flow->DetectedDeviceList().Rows())
            if (row && row->DeviceNameText()) names.push_back(row->DeviceNameText()->text);
        return names;
    }
    std::string Placeholder() const {
        ui::Label* label = flow->DeviceNamePlaceholderLabel();
        return label ? label->text : "<none>";
    }
    std::vector<Kyt::Bytes> NameWrites() const {
        std::vector<Kyt::Bytes> writes;
        for (const Kyt::Bytes& frame : device->ReceivedFrames())
            if (frame.size() >= 4 && frame[1] == 40) writes.push_back(Kyt::Bytes(frame.begin() + 4, frame.end()));
        return writes;
    }

    // Another device in range, by name and id.
    void AddDevice(std::string name, std::string id) {
        auto description = sim::DefaultDeviceDescription();
        description.name = std::move(name);
        description.id = std::move(id);
        radio->AddDevice(std::move(description));
    }

    // Two devices in range, the default one paired; then the list of the add-device run offers the other.
    void PairThenOfferTheOther() {
        StartSession(sim::DefaultDeviceDescription());
        AddDevice("Virel-0002", "C8:4B:10:00:00:02");
        LoadDesktop();
        OpenList(2);
        int paired = 0;
        while (paired < 2 && flow->discoveredBleDevices[paired]->deviceName != "Virel-7F3A") ++paired;
        flow->HandleDetectedDeviceSelected(paired);
        ASSERT_TRUE(RunUntil([&] { return flow->currentPageState == State::Personalize; }, 10));
        flow->StartAddDeviceFromHomeFlow();
        ASSERT_TRUE(RunUntil([&] { return !flow->discoveredBleDevices.empty(); }, 5));
        Run(1);
        ASSERT_EQ(RowNames(), (std::vector<std::string>{"Virel-0002"}));
        log->Clear();
    }

    Flow* flow = nullptr;
};

}  // namespace virel::desktop::testing
