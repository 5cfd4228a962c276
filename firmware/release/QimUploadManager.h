#pragma once
// The firmware release service: finds the latest published firmware release on the code-hosting
// API, keeps its record in a JSON cache file for 6 hours, tells whether it is newer than the
// connected device's firmware, downloads the image and checks its size and SHA-256 digest. It also
// holds the widgets of the older update screen and that screen's update paths.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/Singleton.h"
#include "firmware/release/GitAPIData.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/text/Label.h"
#include "session/firmware/VirelFirmwareReleaseMetadata.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"
#include "platform/engine/ScreenWakeLock.h"

namespace virel::firmware {

class QimUploadManager final : public engine::Component,
                               public Singleton<QimUploadManager>,
                               public session::VirelFirmwareReleaseService {
    VIREL_COMPONENT("QimUploadManager")
public:
    using FirmwareReleaseMetadata = session::VirelFirmwareReleaseMetadata;
    using Bytes = std::vector<std::uint8_t>;
    using OnRelease = std::function<void(const FirmwareReleaseMetadata&)>;
    using OnText = std::function<void(const std::string&)>;

    static constexpr std::string_view DefaultReleaseApiPath = "/repos/KytTechnology/QimX-Firmware/releases/latest";
    static constexpr std::string_view FirmwareReleaseCacheFileName = "virel_latest_firmware_release_cache.json";
    static constexpr std::string_view FirmwareReleaseUserAgent = "VirelAromadesk";
    static constexpr long HttpStatusNotModified = 304;
    static constexpr std::int64_t FirmwareReleaseCacheTtlTicks = 6 * engine::TimeSpan::TicksPerHour;
    static constexpr std::uint64_t MaxReleaseInfoBytes = 1u << 20;
    static constexpr std::uint64_t MaxFirmwareBytes = 64u << 20;
    static constexpr double AlreadyUpToDateDisplaySeconds = 3;

    // --- Settings ---
    // The API host ("https://api.example.com"). Empty (the default): releases come from the local
    // catalogue (platform/cloud/FirmwareReleases.h) in process, without the cache file.
    static void SetReleaseApiHost(std::string host);
    static std::string ReleaseApiHost();
    static void SetReleaseApiPath(std::string path);
    static std::string ReleaseApiPath();
    // Host followed by path; "" while no host is set.
    static std::string LatestFirmwareReleaseApi();
    // A host is set, or the local catalogue holds a release. Without one nothing is published: a
    // check offers no update and claims nothing.
    static bool HasReleaseSource();

    bool logVersionComparison = false;
    double releaseLookupTimeoutSeconds = 30;
    double firmwareDownloadTimeoutSeconds = 600;
    // A download that receives no byte for this long gives up.
    long firmwareDownloadStallSeconds = 30;

    // --- Widgets of an update screen; absent unless a scene sets them ---
    engine::Ref<ui::Slider> ProgressBar;
    engine::Ref<engine::GameObject> OTAProgressScreen;
    engine::Ref<ui::Label> TMPProgressText;

    // --- State of the older update paths ---
    bool bcanUploadCSV = true;
    Bytes firmwareBinFromURL;
    std::string FirmwareBinPath;  // the last picked file, recorded only
    engine::ScreenWakeLock firmwareWakeLock;

    // --- Timed routines; they run on this component, which must be active ---
    // onReleaseInfo first whenever a record was obtained, then exactly one of hasUpdate and onError.
    // Without a release source only hasUpdate(false), with no record: there is nothing to compare.
    engine::Routine CheckLatestFirmwareUpdate(std::function<void(bool)> hasUpdate, OnText onError,
                                              OnRelease onReleaseInfo, bool forceRefresh) override;
    // Exactly one of onSuccess, onAlreadyUpToDate(true) and onError; onProgress (0..1) while the image
    // downloads and 1 just before onSuccess.
    engine::Routine DownloadLatestFirmwareBytes(std::function<void(const Bytes&)> onSuccess,
                                                std::function<void(float)> onProgress, OnText onError,
                                                std::function<void(bool)> onAlreadyUpToDate, bool forceRefresh,
                                                bool ignoreDeviceVersionCheck, bool allowCachedReleaseFallback,
                                                OnRelease onReleaseInfo);
    // Exactly one callback.
    engine::Routine GetLatestFirmwareRelease(OnRelease onSuccess, OnText onError, bool forceRefresh,
                                             bool allowCachedFallback);

    // --- The record and its cache file ---
    static std::optional<FirmwareReleaseMetadata> LoadCachedLatestFirmwareRelease();
    static void SaveCachedLatestFirmwareRelease(const FirmwareReleaseMetadata* metadata);
    static std::string GetFirmwareReleaseCachePath();
    static bool IsReleaseCacheFresh(const FirmwareReleaseMetadata* metadata);
    static std::optional<FirmwareReleaseMetadata> BuildFirmwareReleaseMetadata(std::string_view json,
                                                                               std::string_view etag,
                                                                               std::string_view lastModified);
    // The first asset whose name ends with ".bin" ignoring case, or null.
    static const GitAPIData::ReleaseAsset* SelectFirmwareAsset(const GitAPIData::ReleaseInfo& release);
    static std::optional<GitAPIData::ReleaseInfo> ParseReleaseInfo(std::string_view json);

    // --- Versions ---
    // Every maximal run of ASCII digits, in order (a run too large for an int counts as 0); blank
    // text gives none. "release 3.4.10" gives 3, 4, 10.
    static std::vector<int> ExtractVersionParts(std::string_view text);
    static std::string FormatVersionParts(const std::vector<int>& parts);
    // Negative, 0 or positive; positions past the end of either list count as 0.
    static int CompareVersions(const std::vector<int>& left, const std::vector<int>& right);
    // Both texts have at least one part and the parts compare equal: "3.4" and "3.4.0" are.
    static bool AreFirmwareVersionsEquivalent(std::string_view left, std::string_view right);
    static std::string ResolveReleaseVersion(const GitAPIData::ReleaseInfo& release,
                                             const GitAPIData::ReleaseAsset& asset);
    // A leading "v" for a text that starts with a digit; anything else unchanged.
    static std::string BuildReleaseVersionDisplay(std::string_view version);
    static std::string CleanReleaseField(std::string_view value);
    // The release side of a comparison: the asset name, or the version when that is blank.
    static std::string GetReleaseVersionSource(const FirmwareReleaseMetadata& metadata);
    // The refusal of a release whose tag and asset name give different versions (both with digits),
    // or "" when they agree: one release has one version for its comparison, log and verification.
    static std::string FindReleaseVersionConflict(const FirmwareReleaseMetadata& metadata);

    // --- Image checks ---
    static bool TryValidateFirmwareAsset(const FirmwareReleaseMetadata* releaseInfo,
                                         std::span<const std::uint8_t> firmwareBytes, std::string& error);
    // https, or http to a loopback host; nothing else is ever requested.
    static bool IsAllowedReleaseAddress(std::string_view address);

    // --- The older update screen's entry points (buttons bind to them) ---
    void DebugFirmwareUpload();
    void DebugLatestGitHubFirmwareUpload();
    void OnOTAUpdateBtnClicked();
    void OnCancelImport();
    void DownloadFirmware();
    void GetFirmwareVersion();
    void CSVUpload();
    void CSVMultiUploadStart();

    engine::Routine DoFirmwareDFU(bool forceRefreshRelease, bool ignoreDeviceVersionCheck,
                                  bool allowCachedReleaseFallback);
    engine::Routine DoneUpdating(bool bIsAlreadyUpToDate);
    void OnSuccessImport(const std::vector<std::string>& results);
    void UpdateDownloadProgress(float normalized);
    // The CSV file of the single upload (index < 0) or of the multi upload's index.
    static std::string CsvFilePath(int index);

protected:
    void Start() override;
    void OnDisable() override;

private:
    engine::Routine CSVMultiUpload();
    engine::Routine DownloadFirmwareRoutine();
    void LogComparison(const std::string& release, const std::string& device, int result) const;
};

}  // namespace virel::firmware
