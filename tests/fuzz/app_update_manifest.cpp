// The app-update manifest (from the update server or the local file), evaluated for every platform.
#include "services/update/VirelAppUpdateService.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    using virel::services::VirelAppUpdateCheckStatus;
    using virel::services::VirelAppUpdateService;
    using virel::services::VirelReleasePlatform;
    const auto text = virel::fuzz::Text(data, size);
    for (const auto platform : {VirelReleasePlatform::Android, VirelReleasePlatform::IOS, VirelReleasePlatform::Windows,
                                VirelReleasePlatform::MacOS}) {
        const auto result = VirelAppUpdateService::EvaluateManifest(text, platform, "1.4.0", 12);
        const auto status = result.Status();
        FUZZ_CHECK(status == VirelAppUpdateCheckStatus::UpToDate || status == VirelAppUpdateCheckStatus::UpdateAvailable ||
                   status == VirelAppUpdateCheckStatus::InvalidManifest);
        // Only a safe public page is ever offered.
        FUZZ_CHECK(!result.HasUpdate() || result.CanOpenDownloadPage());
    }
    return 0;
}
