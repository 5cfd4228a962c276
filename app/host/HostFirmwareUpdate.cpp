/*
 * Drives one firmware job from start to final result. Two functions at the end place the hidden
 * progress panel and add a driver component, whose start routine waits for a loaded device session
 * and then takes one of three roads: a given image, a simulated update, or the release check and
 * download. Both real roads meet in one install routine, which listens to the DFU events, waits
 * for the device to return on a new link session and compares its version with the expected one.
 * The result is kept in a file-wide job state, which the last function reads.
 */
#include "app/host/HostFirmwareUpdate.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/host/FirmwareUpdateScreen.h"
#include "firmware/debug/VirelAppDebugSettings.h"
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
using firmware::QimUploadManager;
using firmware::VirelAppDebugSettings;
using Bytes = std::vector<std::uint8_t>;
using Release = QimUploadManager::FirmwareReleaseMetadata;

// The log lines and panel texts below spell out 60 s and 75 s, so a change to either of these two
// values needs the same change there.
constexpr double kSessionWaitSeconds = 60;
constexpr double kReturnWaitSeconds = 75;
constexpr double kVersionReadSeconds = 5;

// How the run's firmware job ended; an unfinished job has not succeeded.
enum class JobState { Running, Succeeded, Failed };
// File-wide, so it describes only the job created last: both creating functions overwrite it, and
// `Finish` settles it.
JobState g_job = JobState::Running;
constexpr const char* kPrefix = "[FirmwareUpdate] ";
constexpr const char* kSurface = "host";

// The version in the MCUboot header (offset 20: major, minor, revision little-endian).
std::string HeaderVersion(const Bytes& image) {
    // The highest byte read below is 23, so at least 24 bytes are needed; a shorter image still
    // gets a text.
    if (image.size() < 24) return "unknown";
    // Bytes 1, 4, 0x2C, 0x01 from offset 20 give "1.4.300": the revision is 44 + (1 << 8) = 300.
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
    // All of this has to hold at once: a link that is up, a status model that has finished
    // loading, and data bound to this connection and not to an earlier one. `notSession` rules out
    // one known session id; the default rules out only an id of 0.
    auto* link = Kyt::ConnectionManager::instance();
    auto* status = session::DeviceStatus::instance();
    return link && link->isConnected && status && status->initDataLoaded &&
           status->IsBoundToCurrentConnectionSession() && link->ConnectionSessionId() != notSession;
}

// The session's name wins, then the link's, then a fixed phrase, so a log line has a name to print
// even while nothing is connected.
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

// The one version a release stands for: what the comparison with the device reads.
std::string ReleaseVersion(const Release& release) {
    // Formatting from the parsed parts gives the logs and the final comparison one form, whatever
    // text the release took its version from.
    return QimUploadManager::FormatVersionParts(
        QimUploadManager::ExtractVersionParts(QimUploadManager::GetReleaseVersionSource(release)));
}

// Logs a line each time the progress reaches the next step (every 100 / steps %).
class ProgressSteps {
public:
    ProgressSteps(std::string label, int steps) : label_(std::move(label)), steps_(steps) {}
    void Report(float progress, const engine::Object* context) {
        // A loop, since one report may pass several steps: with 4 steps, a first report of 0.5
        // logs 25 % and 50 % and stops before 75 %. `next_` never goes back, so a repeated or
        // falling value logs nothing. The 1e-6 absorbs float rounding that would leave a value
        // just short of its step.
        while (next_ <= steps_ && progress >= static_cast<float>(next_) / steps_ - 1e-6f) {
            Debug::Log(std::string(kPrefix) + label_ + " " + std::to_string(next_ * 100 / steps_) + " %.", context);
            ++next_;
        }
    }

private:
    std::string label_;
    int steps_;
    int next_ = 1;
};

// Runs a single job as coroutines. It sits on an object that outlives scene changes, so loading
// another scene does not end an update halfway.
class HostFirmwareUpdate final : public engine::Component {
    VIREL_COMPONENT("Virel.HostFirmwareUpdate")
public:
    // An image file to install, or none for the release road.
    HostFirmwareUpdate(std::string path, std::optional<Bytes> image) : path_(std::move(path)), image_(std::move(image)) {}

protected:
    void Start() override { StartCoroutine(Drive()); }

private:
    engine::Routine Drive() {
        const double sessionDeadline = engine::Time::Realtime() + kSessionWaitSeconds;
        auto loaded = [] { return SessionLoaded(); };
        while (!loaded() && engine::Time::Realtime() < sessionDeadline) co_await engine::NextFrame{};
        // Asked once more because the loop ends for either reason: a session that loaded on the
        // last frame still counts.
        if (!loaded()) {
            Debug::LogError(std::string(kPrefix) + "Install failed: no device session loaded within 60 s.", this);
            Finish(false, "Install failed", "Your Virel did not connect within 60 s.");
            co_return;
        }
        if (image_) {
            // The bytes are in memory already, so the panel opens at once. The version expected
            // after the restart is the one in the image's own header.
            ShowScreen(*QimUploadManager::Instance());
            engine::Routine install = Install(*image_, LogSafe(path_), HeaderVersion(*image_));
            co_await std::move(install);
        } else if (VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled()) {
            // Reached only without an image file: a given file is really installed even when the
            // debug settings ask for the simulation.
            engine::Routine simulated = SimulatedRoad();
            co_await std::move(simulated);
        } else {
            engine::Routine road = ReleaseRoad();
            co_await std::move(road);
        }
    }

    engine::Routine ReleaseRoad() {
        QimUploadManager* manager = QimUploadManager::Instance();
        std::optional<Release> release;
        // Stays none when the check ends without an answer, which is how a failed check is told
        // apart from the answer "no update".
        std::optional<bool> hasUpdate;
        std::string error;
        // Handed to both the check and the download, so the version expected at the end comes from
        // the metadata that arrived last.
        auto keep = [&release](const Release& r) { release = r; };
        engine::Routine check = manager->CheckLatestFirmwareUpdate([&hasUpdate](bool u) { hasUpdate = u; },
                                                                   [&error](const std::string& e) { error = e; },
                                                                   keep, false);
        co_await std::move(check);
        if (!hasUpdate) {
            Debug::LogError(std::string(kPrefix) + LogSafe(error), this);
            Finish(false, "Update check failed", error);
            co_return;
        }
        if (!*hasUpdate) {
            if (!release) {
                // Nothing is published (no release host, an empty local catalogue): no update was made.
                Debug::LogWarning(std::string(kPrefix) + "No firmware release is published; nothing to install.", this);
                Finish(false, "No firmware release", "No firmware release is published.");
                co_return;
            }
            LogUpToDate(*release);
            Finish(true, "Firmware up to date", "");
            co_return;
        }
        LogNewer(*release);

        // Opened only now: a failed check, no release or an up to date device has already ended
        // the job above without showing the panel.
        ShowScreen(*manager);
        std::optional<Bytes> image;
        bool upToDate = false;
        // The string is shared with the check, so it is emptied to let a failed download report
        // only its own reason.
        error.clear();
        ProgressSteps steps("Download", 4);
        engine::Routine download = manager->DownloadLatestFirmwareBytes(
            [&image](const Bytes& bytes) { image = bytes; },
            [this, manager, &steps](float p) {
                manager->UpdateDownloadProgress(p);
                steps.Report(p, this);
            },
            [&error](const std::string& e) { error = e; }, [&upToDate](bool u) { upToDate = u; }, false, false, true,
            keep);
        co_await std::move(download);
        // Tested before the image: an answer of "up to date" that brings no bytes would otherwise
        // end as a failed download.
        if (upToDate) {
            LogUpToDate(*release);
            Finish(true, "Firmware up to date", "Your Virel already runs the latest firmware.");
            co_return;
        }
        if (!image) {
            Debug::LogError(std::string(kPrefix) + LogSafe(error), this);
            Finish(false, "Download failed", error);
            co_return;
        }
        // The release's version, not the header's, is what the restart check compares against on
        // this road; the header's version only appears in the install log line.
        engine::Routine install = Install(*image, LogSafe(release->assetName), LogSafe(ReleaseVersion(*release)));
        co_await std::move(install);
    }

    // Each real step replaced by its imitation: no request, no write to the device, no reset.
    engine::Routine SimulatedRoad() {
        QimUploadManager* manager = QimUploadManager::Instance();
        VirelAppDebugSettings::LogSimulation(kSurface, "check");
        engine::Routine check = VirelAppDebugSettings::WaitForSimulatedPhase(VirelAppDebugSettings::CheckDelaySeconds());
        co_await std::move(check);
        const Release release = VirelAppDebugSettings::CreateSimulatedReleaseMetadata();
        LogNewer(release);

        ShowScreen(*manager);
        VirelAppDebugSettings::LogSimulation(kSurface, "download");
        ProgressSteps downloaded("Download", 4);
        engine::Routine download = VirelAppDebugSettings::RunProgress(
            VirelAppDebugSettings::DownloadDurationSeconds(), [this, manager, &downloaded](float p) {
                manager->UpdateDownloadProgress(p);
                downloaded.Report(p, this);
            });
        co_await std::move(download);

        VirelAppDebugSettings::LogSimulation(kSurface, "install");
        ProgressSteps installed("Progress", 10);
        engine::Routine install = VirelAppDebugSettings::RunProgress(
            VirelAppDebugSettings::InstallDurationSeconds(), [this, &installed](float p) {
                MCUBootDFU::SetProgressUI(p, "Installing firmware...");
                installed.Report(p, this);
            });
        co_await std::move(install);

        // Read once, so that the two callbacks below agree: the link is reconnected only if this
        // run also dropped it, even if the setting changes in between.
        const bool dropLink = VirelAppDebugSettings::ActuallyDisconnectDeviceDuringFirmwareRestartSimulation();
        engine::Routine restart = VirelAppDebugSettings::RunSimulatedRestartConnectionCycle(
            kSurface,
            [dropLink] {
                if (auto* link = Kyt::ConnectionManager::instance(); link && dropLink) link->Disconnect();
            },
            [this, dropLink] {
                if (dropLink) Reconnect();
            });
        co_await std::move(restart);
        VirelAppDebugSettings::LogSimulation(kSurface, "complete");
        Debug::Log(std::string(kPrefix) + "Simulated update to " + LogSafe(release.version) + " finished.", this);
        // No version is compared here, since nothing was written: a simulated run that gets this
        // far counts as a success.
        Finish(true, "Firmware Update Complete", "Simulated update to " + release.version + " finished.");
    }

    // Connects the device the link last used again.
    void Reconnect() {
        auto* link = Kyt::ConnectionManager::instance();
        // A link that is up or already connecting is left alone, so no second attempt is started
        // beside the first.
        if (!link || link->isConnected || link->IsConnectingInProgress()) return;
        // Only the first discovered device is tried; with an empty list nothing happens.
        for (const auto& device : link->GetDiscoveredDevices()) {
            link->ConnectToDevice(device->nativeDeviceRef);
            return;
        }
    }

    void ShowScreen(QimUploadManager& manager) {
        if (auto* screen = manager.OTAProgressScreen.Get()) screen->SetActive(true);
    }

    void LogNewer(const Release& release) {
        Debug::Log(std::string(kPrefix) + "Latest release " + LogSafe(ReleaseVersion(release)) + " (" +
                       LogSafe(release.assetName) + ") is newer than the device's " + DeviceFirmware() + ".",
                   this);
    }
    void LogUpToDate(const Release& release) {
        Debug::Log(std::string(kPrefix) + "Device firmware " + DeviceFirmware() + " is up to date (latest " +
                       LogSafe(ReleaseVersion(release)) + ").",
                   this);
    }

    // The job's end: the exit status, and on the panel (when it shows) the outcome and a way to close it.
    void Finish(bool succeeded, const std::string& status, const std::string& detail) {
        // Recorded before the panel is looked at, so the result holds even when there is no panel
        // or it is hidden.
        g_job = succeeded ? JobState::Succeeded : JobState::Failed;
        QimUploadManager* manager = QimUploadManager::Instance();
        if (auto* panel = manager->OTAProgressScreen.Get(); panel && panel->activeSelf())
            ShowFirmwareUpdateOutcome(*manager, succeeded, status, detail);
    }

    // Asks the device on the current link for its firmware version (at most 5 s); "" without an answer.
    engine::Routine ReadVersionOnCurrentLink(std::string* version) {
        auto* status = session::DeviceStatus::instance();
        if (!status) co_return;
        // The stored version is emptied before the request: the loop below takes the first
        // non-empty text as the answer, and the old version would end it at once.
        status->SaveLocalFirmwareVersion("");
        status->GetFirmwareVersion();
        const double deadline = engine::Time::Realtime() + kVersionReadSeconds;
        while (status->firmwareVersion.empty() && engine::Time::Realtime() < deadline) co_await engine::NextFrame{};
        *version = status->firmwareVersion;
    }

    // The outcome of an install that ended in a restart: the version the device comes back with.
    void Judge(const std::string& firmware, const std::string& version, const std::string& how) {
        // Compared as equivalent versions and not as equal strings, since the device and the
        // release or header may write the same version differently.
        const bool verified = QimUploadManager::AreFirmwareVersionsEquivalent(firmware, version);
        const std::string line = std::string(kPrefix) + how + LogSafe(firmware) + "; expected " + version + ": " +
                                 (verified ? "verified." : "not verified.");
        if (verified) {
            Debug::Log(line, this);
            Finish(true, "Firmware Update Complete", "Your Virel runs firmware " + firmware + ".");
            return;
        }
        // The install itself went through, so this is logged as a warning, yet the job still ends
        // as failed.
        Debug::LogWarning(line, this);
        Finish(false, "Restart check failed",
               "Your Virel runs firmware " + (firmware.empty() ? std::string("unknown") : firmware) + ", not " +
                   version + ".");
    }

    // The install lines: stages, progress every 10 %, the outcome and the device's return.
    engine::Routine Install(Bytes image, std::string source, std::string version) {
        MCUBootDFU* dfu = MCUBootDFU::EnsureInstance();
        // Kept from before the restart, so the later messages can name a device that is no longer
        // connected.
        const std::string device = DeviceName();
        Debug::Log(std::string(kPrefix) + "Installing " + source + " (" + std::to_string(image.size()) +
                       " bytes, image version " + HeaderVersion(image) + ") on " + device + " (firmware " +
                       DeviceFirmware() + ").",
                   this);

        // Written by the listeners below and read after the wait; they live in this routine's
        // frame, which stays alive while it is suspended.
        bool finished = false, succeeded = false, restarted = false;
        std::string failure;
        ProgressSteps steps("Progress", 10);
        // The listeners are added before the DFU routine starts, so that even its first stage is
        // heard.
        const engine::ListenerId stage = MCUBootDFU::OnDfuStageChanged.Add(*this, [this](MCUBootDfuStage s) {
            Debug::Log(std::string(kPrefix) + "Stage " + StageName(s) + ".", this);
        });
        const engine::ListenerId progress =
            MCUBootDFU::OnDfuProgress.Add(*this, [this, &steps](float p) { steps.Report(p, this); });
        const engine::ListenerId restart = MCUBootDFU::OnDfuRestartRequested.Add(*this, [&restarted] { restarted = true; });
        const engine::ListenerId failed =
            MCUBootDFU::OnDfuFailed.Add(*this, [&failure](const std::string& reason) { failure = reason; });
        const engine::ListenerId done = MCUBootDFU::OnDfuFinished.Add(*this, [&](bool ok) {
            finished = true;
            succeeded = ok;
        });
        // Remembered before the install as the mark of the old connection. If it is 7, a loaded
        // session 7 is still the old link, while a loaded session 8 means the device was connected
        // anew.
        const std::uint32_t session = Kyt::ConnectionManager::instance()->ConnectionSessionId();
        // The DFU runs as a coroutine of its own on its own component; this one waits for the
        // finished event, not for that coroutine. `image` is moved away here and must not be read
        // below.
        dfu->StartCoroutine(dfu->PerformDFU(std::move(image)));
        auto over = [&finished] { return finished; };
        engine::WaitUntil untilOver{over};
        co_await untilOver;
        // The listeners refer to locals of this routine, so they are removed before any of the
        // returns below can end it.
        MCUBootDFU::OnDfuStageChanged.Remove(stage);
        MCUBootDFU::OnDfuProgress.Remove(progress);
        MCUBootDFU::OnDfuRestartRequested.Remove(restart);
        MCUBootDFU::OnDfuFailed.Remove(failed);
        MCUBootDFU::OnDfuFinished.Remove(done);
        // A reset that was sent but not acknowledged may still have restarted the device.
        const bool unacknowledgedRestart = restarted && failure.starts_with("FirmwareRestartFailed:");
        if (!succeeded && !unacknowledgedRestart) {
            Debug::LogError(std::string(kPrefix) + "Install failed: " + LogSafe(failure), this);
            Finish(false, "Install failed", failure);
            co_return;
        }
        if (unacknowledgedRestart)
            Debug::LogWarning(std::string(kPrefix) + "The restart was not acknowledged (" + LogSafe(failure) +
                                  "); the firmware the device comes back with decides.",
                              this);
        else
            Debug::Log(std::string(kPrefix) + "Install finished.", this);
        // Success without a restart request means there is no return to wait for, so the job ends
        // here without a version check.
        if (!restarted) {
            Finish(true, "Firmware Update Complete", "Your Virel already runs this firmware.");
            co_return;
        }

        // The shared auto-reconnect brings the device back; its session reads the version again.
        MCUBootDFU::SetProgressUI(1, "Checking the firmware after the restart...");
        const double returnDeadline = engine::Time::Realtime() + kReturnWaitSeconds;
        // The old session id is excluded because the old link may still look loaded just after the
        // restart request. Without that, the wait could end at once and judge the version from
        // before the update.
        auto back = [session] { return SessionLoaded(session); };
        while (!back() && engine::Time::Realtime() < returnDeadline) co_await engine::NextFrame{};
        if (back()) {
            // The name is read again, as the returned device reports it in its new session.
            Judge(session::DeviceStatus::instance()->firmwareVersion, version, DeviceName() + " is back with firmware ");
            co_return;
        }
        auto* link = Kyt::ConnectionManager::instance();
        // The same id as before the install separates a link that stayed up from one that came
        // back but did not load in time; the latter falls through to the "not back" end.
        if (link && link->isConnected && link->ConnectionSessionId() == session) {
            // The link never dropped: the device did not restart. Its version on this link decides.
            std::string firmware;
            // The stored version was read before the install, so the device is asked again.
            // Without an answer `firmware` stays empty and is shown as "unknown" on the panel.
            engine::Routine read = ReadVersionOnCurrentLink(&firmware);
            co_await std::move(read);
            Judge(firmware, version, device + " did not restart within 75 s; the current link reports firmware ");
            co_return;
        }
        Debug::LogWarning(std::string(kPrefix) + device + " is not back after 75 s; expected " + version +
                              ": not verified.",
                          this);
        Finish(false, "Restart check failed", "Your Virel did not come back within 75 s after its restart.");
    }

    // Used only to name the source in the log; empty when there is no image file.
    const std::string path_;
    // None sends the job to the release road or its simulation.
    const std::optional<Bytes> image_;
};

engine::GameObject* CreateDriverObject() {
    auto* object = engine::GameObject::Create("Host Firmware Update");
    engine::DontDestroyOnLoad(object);
    return object;
}

// The progress panel over the first scene, hidden until the update starts.
void PlaceHiddenPanel() {
    QimUploadManager* manager = QimUploadManager::Instance();
    PlaceFirmwareUpdateScreen(*manager, true);
    // Hidden until `ShowScreen`; `Finish` reads the same active flag to decide whether there is a
    // panel to put the outcome on.
    if (auto* panel = manager->OTAProgressScreen.Get()) panel->SetActive(false);
}

}  // namespace

bool CreateHostFirmwareUpdate(const std::string& imagePath) {
    // Set first, so that each early return below leaves a failed job and not the state of an
    // earlier one.
    g_job = JobState::Failed;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(imagePath, error);
    // An image of exactly the maximum size passes; one byte more is refused.
    if (!error && size > MCUBootDFU::MaxImageBytes) {
        // Never read whole: no image slot holds it.
        Debug::LogError(std::string(kPrefix) + "The firmware image " + LogSafe(imagePath) + " is " +
                        std::to_string(size) + " bytes, larger than the image slot (" +
                        std::to_string(MCUBootDFU::MaxImageBytes) + " bytes).");
        return false;
    }
    // If even the size could not be read, the file is not opened and counts as unreadable.
    const auto text = error ? std::nullopt : engine::ReadFile(imagePath);
    if (!text) {
        Debug::LogError(std::string(kPrefix) + "Cannot read the firmware image " + LogSafe(imagePath) + ".");
        return false;
    }
    g_job = JobState::Running;
    // Placed before the driver exists, so the panel is there when the driver wants to show it.
    PlaceHiddenPanel();
    // The component gets its own copy of the bytes, so later changes to the file do not affect the
    // install.
    CreateDriverObject()->AddComponent<HostFirmwareUpdate>(imagePath, Bytes(text->begin(), text->end()));
    return true;
}

void CreateHostFirmwareReleaseUpdate() {
    g_job = JobState::Running;
    PlaceHiddenPanel();
    CreateDriverObject()->AddComponent<HostFirmwareUpdate>(std::string(), std::nullopt);
}

// A job that is still running gives false, the same as a failed one.
bool HostFirmwareUpdateSucceeded() { return g_job == JobState::Succeeded; }

}  // namespace virel::app
