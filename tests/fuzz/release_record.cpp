// A firmware release record from the release host (or the local catalogue), and the cache file the
// app writes from it: what is cached is what is read back.
#include "firmware/release/QimUploadManager.h"
#include "platform/engine/Application.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    using virel::firmware::QimUploadManager;
    static const bool folder = (virel::engine::Application::SetPersistentDataPath(virel::fuzz::ScratchFolder().string()), true);
    (void)folder;

    const auto text = virel::fuzz::Text(data, size);
    QimUploadManager::ParseReleaseInfo(text);
    const auto record = QimUploadManager::BuildFirmwareReleaseMetadata(text, "\"etag\"", "");
    if (!record) return 0;
    FUZZ_CHECK(record->assetSizeBytes >= 0);
    FUZZ_CHECK(!record->assetDownloadUrl.empty());

    QimUploadManager::SaveCachedLatestFirmwareRelease(&*record);
    const auto cached = QimUploadManager::LoadCachedLatestFirmwareRelease();
    FUZZ_CHECK(cached.has_value());
    FUZZ_CHECK(cached->version == record->version && cached->title == record->title && cached->body == record->body);
    FUZZ_CHECK(cached->assetName == record->assetName && cached->assetDownloadUrl == record->assetDownloadUrl);
    FUZZ_CHECK(cached->assetSizeBytes == record->assetSizeBytes && cached->assetDigest == record->assetDigest);
    FUZZ_CHECK(cached->publishedAt == record->publishedAt && cached->htmlUrl == record->htmlUrl);
    FUZZ_CHECK(cached->fetchedUtcTicks == record->fetchedUtcTicks);
    return 0;
}
