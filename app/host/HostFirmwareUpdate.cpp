#include "app/host/HostFirmwareUpdate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "firmware/dfu/MCUBootDFU.h"
#include "firmware/release/QimUploadManager.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "session/status/DeviceStatus.h"

namespace virel::app {
namespace {

using engine::Debug;
using engine::LogSafe;
using firmware::MCUBootDFU;
using firmware::MCUBootDfuStage;
using Bytes = std::vector<std::uint8_t>;

constexpr double kSessionWaitSeconds = 60;
constexpr double kReturnWaitSeconds = 75;
constexpr const char* kPrefix = "[FirmwareUpdate] ";

// The version in the MCUboot header (offset 20: major, minor, revision little-endian).
std::string HeaderVersion(const Bytes& image) {
    if (image.size() < 24) return "unknown";
    return std::to_string(image[20]) + "." + std::to_string(image[21]) + "." +
           std::to_string(image[22] | (image[23] << 8));
}

const char* StageName(MCUBootDfuStage stage) {
    switch (stage) {
        case MCUBootDfuStage::Preparing: return "Preparing";
        case MCUBootDfuStage::Verifying: return "Verifying";
        case MCUBootDfuStage::Transferring: return "Transferring";
        case MCUBootDfuStage::Finalizing: return "Finalizing";
        case MCUBootDfuStage::Restarting: return "Restarting";
    }
    return "Unknown";
}

// The device session of the current link, loaded.
bool SessionLoaded(std::uint32_t notSession = 0) {
    auto* link = Kyt::ConnectionManager::instance();
    auto* status = session::DeviceStatus::instance();
    return link && link->isConnected && status && status->initDataLoaded &&
           status->IsBoundToCurrentConnectionSession() && link->ConnectionSessionId() != notSession;
}

std::string DeviceName() {
    auto* status = session::DeviceStatus::instance();
    if (status && !status->deviceName.empty()) return LogSafe(status->deviceName);
    auto* link = Kyt::ConnectionManager::instance();
    return link ? LogSafe(link->GetDeviceName()) : std::string("the device");
}

std::string DeviceFirmware() {
    auto* status = session::DeviceStatus::instance();
    return status ? LogSafe(status->firmwareVersion) : std::string();
}

class HostFirmwareUpdate final : public engine::Component {
    VIREL_COMPONENT("Virel.HostFirmwareUpdate")
public:
    HostFirmwareUpdate(std::string path, Bytes image) : path_(std::move(path)), image_(std::move(image)) {}

protected:
    void Start() override { StartCoroutine(Drive()); }

private:
    engine::Routine Drive() {
        const double sessionDeadline = engine::Time::Realtime() + kSessionWaitSeconds;
        auto loaded = [] { return SessionLoaded(); };
        while (!loaded() && engine::Time::Realtime() < sessionDeadline) co_await engine::NextFrame{};
        if (!loaded()) {
            Debug::LogError(std::string(kPrefix) + "Install failed: no device session loaded within 60 s.", this);
            co_return;
        }
        MCUBootDFU* dfu = MCUBootDFU::Instance();
        if (!dfu) {
            auto* object = engine::GameObject::Create("MCUBootDFU (Mobile Runtime)");
            engine::DontDestroyOnLoad(object);
            dfu = object->AddComponent<MCUBootDFU>();
        }
        const std::string version = HeaderVersion(image_);
        const std::string device = DeviceName();
        Debug::Log(std::string(kPrefix) + "Installing " + LogSafe(path_) + " (" + std::to_string(image_.size()) +
                       " bytes, image version " + version + ") on " + device + " (firmware " + DeviceFirmware() + ").",
                   this);

        bool finished = false, succeeded = false, restarted = false;
        std::string failure;
        int nextTenth = 1;
        const engine::ListenerId stage = MCUBootDFU::OnDfuStageChanged.Add(*this, [this](MCUBootDfuStage s) {
            Debug::Log(std::string(kPrefix) + "Stage " + StageName(s) + ".", this);
        });
        const engine::ListenerId progress = MCUBootDFU::OnDfuProgress.Add(*this, [this, &nextTenth](float p) {
            while (nextTenth <= 10 && p >= nextTenth / 10.0f - 1e-6f) {
                Debug::Log(std::string(kPrefix) + "Progress " + std::to_string(nextTenth * 10) + " %.", this);
                ++nextTenth;
            }
        });
        const engine::ListenerId restart = MCUBootDFU::OnDfuRestartRequested.Add(*this, [&restarted] { restarted = true; });
        const engine::ListenerId failed =
            MCUBootDFU::OnDfuFailed.Add(*this, [&failure](const std::string& reason) { failure = reason; });
        const engine::ListenerId done = MCUBootDFU::OnDfuFinished.Add(*this, [&](bool ok) {
            finished = true;
            succeeded = ok;
        });
        const std::uint32_t session = Kyt::ConnectionManager::instance()->ConnectionSessionId();
        dfu->StartCoroutine(dfu->PerformDFU(image_));
        auto over = [&finished] { return finished; };
        engine::WaitUntil untilOver{over};
        co_await untilOver;
        MCUBootDFU::OnDfuStageChanged.Remove(stage);
        MCUBootDFU::OnDfuProgress.Remove(progress);
        MCUBootDFU::OnDfuRestartRequested.Remove(restart);
        MCUBootDFU::OnDfuFailed.Remove(failed);
        MCUBootDFU::OnDfuFinished.Remove(done);
        if (!succeeded) {
            Debug::LogError(std::string(kPrefix) + "Install failed: " + LogSafe(failure), this);
            co_return;
        }
        Debug::Log(std::string(kPrefix) + "Install finished.", this);
        if (!restarted) co_return;

        // The shared auto-reconnect brings the device back; its session reads the version again.
        const double returnDeadline = engine::Time::Realtime() + kReturnWaitSeconds;
        auto back = [session] { return SessionLoaded(session); };
        while (!back() && engine::Time::Realtime() < returnDeadline) co_await engine::NextFrame{};
        if (!back()) {
            Debug::LogWarning(std::string(kPrefix) + device + " is not back after 75 s; expected " + version +
                                  ": not verified.",
                              this);
            co_return;
        }
        const std::string firmware = session::DeviceStatus::instance()->firmwareVersion;
        const bool verified = firmware::QimUploadManager::AreFirmwareVersionsEquivalent(firmware, version);
        const std::string line = std::string(kPrefix) + DeviceName() + " is back with firmware " + LogSafe(firmware) +
                                 "; expected " + version + ": " + (verified ? "verified." : "not verified.");
        if (verified)
            Debug::Log(line, this);
        else
            Debug::LogWarning(line, this);
    }

    const std::string path_;
    const Bytes image_;
};

}  // namespace

bool CreateHostFirmwareUpdate(const std::string& imagePath) {
    const auto text = engine::ReadFile(imagePath);
    if (!text) {
        Debug::LogError(std::string(kPrefix) + "Cannot read the firmware image " + LogSafe(imagePath) + ".");
        return false;
    }
    auto* object = engine::GameObject::Create("Host Firmware Update");
    engine::DontDestroyOnLoad(object);
    object->AddComponent<HostFirmwareUpdate>(imagePath, Bytes(text->begin(), text->end()));
    return true;
}

}  // namespace virel::app
