#pragma once
// The manufacturing screen as the app builds it, over the busy overlay and the status model, on
// the simulated device through the real link.
#include <string>
#include <vector>

#include "admin/mfg/MfgMenu.h"
#include "admin/scene/AdminMfgScreens.h"
#include "admin/shell/Binding.h"
#include "sim/Gatt.h"
#include "tests/admin/device/DeviceScreensTestSupport.h"

namespace virel::admin::testing {

class MfgTest : public DeviceScreensTest {
protected:
    void SetUp() override {
        DeviceScreensTest::SetUp();
        InstallManufacturingPages();
        auto description = Described("Virel VD", "AA:01");
        description.timing.replyDelay = replyDelay;
        device = radio->AddDevice(description);
        BuildOverlay();
        overlayBg = UiObject("Background", &logo->gameObject());
        logo->bg = overlayBg;
        CreateStatusModel();
        ConnectReady();
        status->Init();
        ASSERT_TRUE(RunUntil([&] { return status->initDataLoaded; }, 30));
        Run(1);
        screen = UiObject("Screen_MFG", nullptr);
        screen->SetActive(false);
        screen->AddComponent<MyScreen_MFG>()->internalApp = true;
        BuildManufacturingPages(*screen);
        screen->SetActive(true);
        menu = MFG_Menu::instance();
        device->ClearRecords();
    }

    void Open() { ManufacturingPages::InitMenu(); }

    // The overlay is gone once its fade-out ends.
    bool OverlayShown() const { return logo->gameObject().activeSelf(); }

    GameObject* Named(std::string_view name) const { return FindNamed(*screen, name); }
    // The page object (its menu button bears the same name).
    GameObject* PageObject(const std::string& name) const {
        for (const auto& page : menu->mfgScreens)
            if (page && page->GetName() == name) return page.Get();
        return nullptr;
    }
    template <class T>
    T* Part(std::string_view name) const {
        return FindNamedComponent<T>(*screen, name);
    }

    // The frames the device received: type and payload (after the four header bytes), with times.
    struct Received {
        double time;
        int type;
        Kyt::Bytes payload;
    };
    std::vector<Received> Frames() const {
        std::vector<Received> out;
        for (const auto& r : device->Records())
            if (r.direction == sim::Direction::Received && r.characteristic == sim::gatt::kWrite && r.bytes.size() > 1)
                out.push_back({r.time, r.bytes[1], Kyt::Bytes(r.bytes.begin() + std::min<std::size_t>(4, r.bytes.size()), r.bytes.end())});
        return out;
    }
    std::vector<Received> FramesOf(std::initializer_list<int> types) const {
        std::vector<Received> out;
        for (auto& f : Frames())
            for (int t : types)
                if (f.type == t) out.push_back(f);
        return out;
    }
    static std::string Text(const Kyt::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    double replyDelay = 0.03;
    GameObject* overlayBg = nullptr;
    GameObject* screen = nullptr;
    MFG_Menu* menu = nullptr;
};

}  // namespace virel::admin::testing
