#pragma once
// One firmware release as the release service found it. The session owns the record because its
// firmware check hands it on; the release service, a higher layer, produces it.
#include <cstdint>
#include <string>

namespace virel::session {

struct VirelFirmwareReleaseMetadata {
    std::string version;
    std::string title;
    std::string body;
    std::string publishedAt;
    std::string htmlUrl;
    std::string assetName;
    std::string assetDownloadUrl;
    int assetSizeBytes = 0;  // 0: the size is not compared
    std::string assetDigest;
    std::string etag;
    std::string lastModified;
    std::int64_t fetchedUtcTicks = 0;  // UTC, 100 ns ticks since 0001-01-01
    bool usedCachedResponse = false;
    std::string cacheWarning;
    bool confirmedByValidators = false;  // this lookup's conditional request answered 304; not cached

    bool HasFirmwareAsset() const;
};

}  // namespace virel::session
