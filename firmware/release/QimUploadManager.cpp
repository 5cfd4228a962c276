#include "firmware/release/QimUploadManager.h"

#include <algorithm>
#include <limits>

#include "platform/engine/SingleInstance.h"

namespace virel::firmware {

void QimUploadManager::Awake() { engine::SingleInstance<QimUploadManager>::Claim(this); }

void QimUploadManager::OnDestroy() { engine::SingleInstance<QimUploadManager>::Release(this); }

engine::Routine QimUploadManager::CheckLatestFirmwareUpdate(std::function<void(bool)> /*hasUpdate*/,
                                                            std::function<void(const std::string&)> onError,
                                                            std::function<void(const FirmwareReleaseMetadata&)>,
                                                            bool /*forceRefresh*/) {
    // No lookup gives a record yet, and a lookup without a record and without an error text
    // reports this.
    if (onError) onError("No firmware release metadata found.");
    co_return;
}

std::vector<int> QimUploadManager::ExtractVersionParts(std::string_view text) {
    std::vector<int> parts;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        long long value = 0;
        bool overflow = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (!overflow) value = value * 10 + (text[i] - '0');
            if (value > std::numeric_limits<int>::max()) overflow = true;
        }
        parts.push_back(overflow ? 0 : static_cast<int>(value));
    }
    return parts;
}

int QimUploadManager::CompareVersions(const std::vector<int>& left, const std::vector<int>& right) {
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int a = i < left.size() ? left[i] : 0;
        const int b = i < right.size() ? right[i] : 0;
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

bool QimUploadManager::AreFirmwareVersionsEquivalent(std::string_view left, std::string_view right) {
    const auto a = ExtractVersionParts(left);
    const auto b = ExtractVersionParts(right);
    return !a.empty() && !b.empty() && CompareVersions(a, b) == 0;
}

}  // namespace virel::firmware
