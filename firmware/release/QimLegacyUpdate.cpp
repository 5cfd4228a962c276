// The older administration screen's update paths: the one-button update with its progress screen,
// the file-picker button, the download-only action, the firmware version request and the CSV
// upload. Nothing in the phone or desktop flows calls them; buttons of screens holding this
// component do.
#include <filesystem>

#include "firmware/dfu/MCUBootDFU.h"
#include "firmware/release/QimUploadManager.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/files/NativeFilePicker.h"

namespace virel::firmware {
namespace {

using engine::Debug;
using engine::LogSafe;
using files::NativeFilePicker;

constexpr int kFirmwareVersionRequest = 4;
constexpr int kDeviceSaveCsvFile = 208;

// Undoes the update's OTA flag and screen-sleep lock however the update routine ends (returned or
// stopped with its owner).
struct UpdateScope {
    engine::Ref<QimUploadManager> owner;
    bool otaSet = false;
    ~UpdateScope() {
        if (otaSet)
            if (auto* link = Kyt::ConnectionManager::instance()) link->SetIsDoingOTA(false);
        if (auto* self = owner.Get()) self->firmwareWakeLock.Release();
    }
};

bool IsWindows() {
    const auto platform = engine::Application::Platform();
    return platform == engine::RuntimePlatform::WindowsPlayer || platform == engine::RuntimePlatform::WindowsEditor;
}

}  // namespace

std::string QimUploadManager::CsvFilePath(int index) {
    const std::string name = index < 0 ? "MyNewScent.csv" : "MyNewScent" + std::to_string(index) + ".csv";
    if (IsWindows()) return "C:\\" + name;
    return (std::filesystem::path(engine::Application::PersistentDataPath()) / name).string();
}


void QimUploadManager::UpdateDownloadProgress(float normalized) {
    const float p = std::clamp(normalized, 0.0f, 1.0f);
    if (auto* bar = ProgressBar.Get()) bar->SetValue(p);
    if (auto* label = TMPProgressText.Get())
        label->text = "Downloading Firmware: " + engine::text::FormatNumber(p * 100.0, "F1") + "%";
}

engine::Routine QimUploadManager::DoFirmwareDFU(bool forceRefreshRelease, bool ignoreDeviceVersionCheck,
                                                bool allowCachedReleaseFallback) {
    firmwareWakeLock.Acquire();
    UpdateScope scope{this};
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link) {
        Debug::LogError("[QimUploadManager] ConnectionManager is unavailable; firmware update cannot start.", this);
        co_return;
    }
    if (auto* screen = OTAProgressScreen.Get()) screen->SetActive(true);
    link->SetIsDoingOTA(true);
    scope.otaSet = true;
    firmwareBinFromURL.clear();

    std::string error;
    bool upToDate = false;
    bool received = false;
    engine::Routine download = DownloadLatestFirmwareBytes(
        [this, &received](const Bytes& bytes) {
            firmwareBinFromURL = bytes;
            received = true;
        },
        [this](float p) { UpdateDownloadProgress(p); }, [&error](const std::string& e) { error = e; },
        [&upToDate](bool u) { upToDate = u; }, forceRefreshRelease, ignoreDeviceVersionCheck,
        allowCachedReleaseFallback, {});
    co_await std::move(download);

    if (!received || firmwareBinFromURL.empty()) {
        if (!error.empty()) Debug::LogError("Firmware download failed: " + LogSafe(error), this);
        co_await engine::NextFrame{};
        engine::Routine done = DoneUpdating(upToDate);
        co_await std::move(done);
        co_return;
    }
    if (MCUBootDFU* dfu = MCUBootDFU::Instance()) {
        // Whatever the install's outcome, the screen closes afterwards.
        engine::Routine install = dfu->RunDfuGuarded(firmwareBinFromURL, false);
        co_await std::move(install);
    } else {
        Debug::LogError("[QimUploadManager] MCUBootDFU is unavailable; firmware update cannot start.", this);
    }
    engine::Routine done = DoneUpdating(false);
    co_await std::move(done);
}

engine::Routine QimUploadManager::DoneUpdating(bool bIsAlreadyUpToDate) {
    if (bIsAlreadyUpToDate) {
        if (auto* label = TMPProgressText.Get()) label->text = "Firmware is already up to date";
        co_await engine::WaitForSeconds{AlreadyUpToDateDisplaySeconds};
    }
    if (auto* screen = OTAProgressScreen.Get()) screen->SetActive(false);
    if (auto* bar = ProgressBar.Get()) bar->SetValue(0);
    Debug::Log("Firmware Update Completed or OTA ended.", this);
}

void QimUploadManager::DebugFirmwareUpload() { StartCoroutine(DoFirmwareDFU(false, false, true)); }

void QimUploadManager::DebugLatestGitHubFirmwareUpload() {
    Debug::Log("[QimUploadManager] Starting forced latest GitHub firmware DFU test.", this);
    StartCoroutine(DoFirmwareDFU(true, true, false));
}

void QimUploadManager::OnOTAUpdateBtnClicked() {
    if (NativeFilePicker::IsFilePickerBusy()) return;
    engine::Ref<QimUploadManager> self(this);
    const files::Permission permission = NativeFilePicker::PickFile(
        [self](const std::optional<std::string>& path) {
            QimUploadManager* manager = self.Get();
            if (!manager) return;
            if (!path) {
                Debug::Log("Firmware file picking operation cancelled", manager);
                return;
            }
            Debug::Log("Picked firmware file: " + LogSafe(*path), manager);
            manager->OnSuccessImport({*path});
        },
        {"application/*", "application/x-binary", "application/octet-stream"});
    Debug::Log("Permission result: " + std::string(files::PermissionName(permission)), this);
}

void QimUploadManager::OnSuccessImport(const std::vector<std::string>& results) {
    if (results.empty() || results.front().empty()) {
        Debug::LogWarning("No valid path found for selected firmware!", this);
        return;
    }
    // Only recorded: the update installs the latest verified release, never the picked file.
    FirmwareBinPath = results.front();
    Debug::Log("Firmware path set to: " + LogSafe(FirmwareBinPath), this);
    StartCoroutine(DoFirmwareDFU(false, false, true));
}

void QimUploadManager::OnCancelImport() { Debug::Log("User canceled the firmware file selection", this); }

void QimUploadManager::DownloadFirmware() { StartCoroutine(DownloadFirmwareRoutine()); }

engine::Routine QimUploadManager::DownloadFirmwareRoutine() {
    firmwareBinFromURL.clear();
    std::string error;
    bool upToDate = false;
    engine::Routine download = DownloadLatestFirmwareBytes(
        [this](const Bytes& bytes) { firmwareBinFromURL = bytes; }, [this](float p) { UpdateDownloadProgress(p); },
        [&error](const std::string& e) { error = e; }, [&upToDate](bool u) { upToDate = u; }, false, false, true, {});
    co_await std::move(download);
    if (!error.empty()) Debug::LogError("Firmware download failed: " + LogSafe(error), this);
    if (upToDate) Debug::Log("Firmware version already up to date.", this);
}

void QimUploadManager::GetFirmwareVersion() {
    if (auto* link = Kyt::ConnectionManager::instance())
        link->SendData(kFirmwareVersionRequest, -1, std::span<const std::uint8_t>(), false);
}

namespace {

// The file's bytes; a missing one counts as empty, with a warning.
std::string ReadCsvFile(const std::string& path, const engine::Object* context) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Debug::LogWarning("[QimUploadManager] CSV file not found: " + LogSafe(path), context);
        return {};
    }
    return engine::ReadFile(path).value_or("");
}

void SendCsv(const std::string& bytes, const engine::Object* context) {
    if (auto* link = Kyt::ConnectionManager::instance())
        link->SendData(kDeviceSaveCsvFile, -1,
                       std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                       false);
    Debug::Log(LogSafe(engine::text::ToAscii(bytes)), context);
}

}  // namespace

void QimUploadManager::CSVUpload() {
    const std::string bytes = ReadCsvFile(CsvFilePath(-1), this);
    if (!bytes.empty()) SendCsv(bytes, this);
}

void QimUploadManager::CSVMultiUploadStart() {
    if (bcanUploadCSV) StartCoroutine(CSVMultiUpload());
}

engine::Routine QimUploadManager::CSVMultiUpload() {
    for (int i = 0; i < 3; ++i) {
        // The device's reply to the last file (209) sets the flag again.
        while (!bcanUploadCSV) co_await engine::NextFrame{};
        const std::string bytes = ReadCsvFile(CsvFilePath(i), this);
        if (bytes.empty()) continue;
        SendCsv(bytes, this);
        bcanUploadCSV = false;
    }
}

}  // namespace virel::firmware
