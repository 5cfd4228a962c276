#pragma once
// The firmware release service. The release lookup (latest release with its cache, image download
// and checks) is not built yet: until it is, the service never has a release record, so every
// check reports that no release was found. It already holds the version rules and the optional
// progress widgets that the image install writes into.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/text/Label.h"
#include "session/firmware/VirelFirmwareReleaseMetadata.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"

namespace virel::firmware {

class QimUploadManager final : public engine::Component, public session::VirelFirmwareReleaseService {
    VIREL_COMPONENT("QimUploadManager")
public:
    using FirmwareReleaseMetadata = session::VirelFirmwareReleaseMetadata;

    // Optional widgets of an update screen; absent unless a scene sets them.
    engine::Ref<ui::Slider> ProgressBar;
    engine::Ref<ui::Label> TMPProgressText;

    // A timed routine the caller runs and waits for: onReleaseInfo first when a record was obtained,
    // then at most one of hasUpdate and onError.
    engine::Routine CheckLatestFirmwareUpdate(std::function<void(bool)> hasUpdate,
                                              std::function<void(const std::string&)> onError,
                                              std::function<void(const FirmwareReleaseMetadata&)> onReleaseInfo,
                                              bool forceRefresh) override;

    // Every maximal run of ASCII digits, in order (a run too large for an int counts as 0); blank
    // text gives none. "release 3.4.10" gives 3, 4, 10.
    static std::vector<int> ExtractVersionParts(std::string_view text);
    // Negative, 0 or positive; positions past the end of either list count as 0.
    static int CompareVersions(const std::vector<int>& left, const std::vector<int>& right);
    // Both texts have at least one part and the parts compare equal: "3.4" and "3.4.0" are.
    static bool AreFirmwareVersionsEquivalent(std::string_view left, std::string_view right);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace virel::firmware
