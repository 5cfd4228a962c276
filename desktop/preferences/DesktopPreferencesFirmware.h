#pragma once
// The Firmware Updates section of the Device Settings tab: the status banner whose button checks
// for a release or opens the setup flow's installer, and the latest-release card that folds open
// and shut. It owns their widgets, the running check, its last result and release, and the text a
// check or an install leaves on the banner; the page builds it, repaints it on every refresh and
// rebuilds when the card's fold changed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/preferences/DesktopPreferencesKit.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/firmware/VirelFirmwareCheckResult.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesFirmwareSection {
public:
    using Release = session::VirelFirmwareReleaseMetadata;
    using NoticeTone = DesktopPreferencesNoticeTone;
    // One release-note row of the card.
    struct BulletBinding {
        engine::Ref<ui::RectTransform> Row;
        engine::Ref<ui::Label> Text;
    };

    explicit DesktopPreferencesFirmwareSection(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesFirmwareSection(const DesktopPreferencesFirmwareSection&) = delete;
    DesktopPreferencesFirmwareSection& operator=(const DesktopPreferencesFirmwareSection&) = delete;

    // Builds the section at y and returns the y of its bottom edge.
    float Build(engine::Transform* parent, float y);
    void AddHistoryCard(engine::Transform* parent, std::string name, float y, bool expanded);
    BulletBinding AddHistoryBullet(engine::Transform* parent, float y, const std::string& text);
    // The page is rebuilt: the rows of the old card are gone.
    void ForgetBulletRows() { latestFirmwareBulletBindings_.clear(); }

    std::string BuildLatestVersionText() const;
    std::string BuildLatestTitleText() const;
    std::string BuildLatestDateText() const;
    std::string BuildLatestMetaText() const;
    std::vector<std::string> BuildLatestBulletLines() const;

    void RefreshLatestDetailsCard();
    void RefreshBanner();
    void RefreshBannerVisual();
    // Turns the banner's spinner while it shows.
    void SpinSpinner(float degrees);

    // Checks for a release, or opens the installer once a check offered one for this device.
    void HandleActionClicked();
    void StartCheck();
    engine::Routine CheckRoutine();
    void StopCheckRoutine();
    // A check running or started when the page goes away is dropped with the text it left.
    void ResetActiveCheckForDisable();
    void ResetCheckStateForConnectionChange();
    // What the setup flow's installer reports on its way back to the page.
    void ShowUpdateOutcome(const std::string& statusMessage, bool isWarning, const std::string& verifiedVersion);

    void SetBannerOverride(const std::string& title, const std::string& details, NoticeTone tone = NoticeTone::Neutral);
    void ClearBannerOverride();

    bool HistoryExpanded() const { return firmwareHistoryExpanded_; }
    void ToggleHistoryExpanded() { firmwareHistoryExpanded_ = !firmwareHistoryExpanded_; }

    bool CheckInProgress() const { return firmwareCheckInProgress_; }
    const std::optional<Release>& LatestRelease() const { return latestFirmwareRelease_; }
    void SetLatestRelease(std::optional<Release> release) { latestFirmwareRelease_ = std::move(release); }
    const std::optional<session::VirelFirmwareCheckResult>& LatestCheckResult() const {
        return latestFirmwareCheckResult_;
    }
    const std::string& StatusOverride() const { return firmwareStatusOverride_; }
    const std::string& DetailsOverride() const { return firmwareDetailsOverride_; }
    const std::vector<BulletBinding>& BulletRows() const { return latestFirmwareBulletBindings_; }

    const engine::Ref<ui::Image>& BannerBackgroundImage() const { return updateBannerBackgroundImage_; }
    const engine::Ref<ui::Graphic>& BannerMarkerImage() const { return updateBannerMarkerImage_; }
    const engine::Ref<ui::RectTransform>& BannerSpinnerRoot() const { return updateBannerSpinnerRoot_; }
    const engine::Ref<ui::RectTransform>& BannerSuccessIconRoot() const { return updateBannerSuccessIconRoot_; }
    const engine::Ref<ui::Label>& BannerTitleText() const { return updateBannerTitleText_; }
    const engine::Ref<ui::Label>& BannerDetailsText() const { return updateBannerDetailsText_; }
    const engine::Ref<ui::Button>& CheckButton() const { return checkUpdatesButton_; }
    const engine::Ref<ui::Label>& CheckButtonText() const { return checkUpdatesButtonText_; }
    const engine::Ref<ui::Label>& LatestVersionText() const { return latestFirmwareVersionText_; }
    const engine::Ref<ui::Label>& LatestTitleText() const { return latestFirmwareTitleText_; }
    const engine::Ref<ui::Label>& LatestDateText() const { return latestFirmwareDateText_; }
    const engine::Ref<ui::Label>& LatestMetaText() const { return latestFirmwareMetaText_; }

private:
    DesktopPreferencesController& page_;
    bool firmwareHistoryExpanded_ = false;
    bool firmwareCheckInProgress_ = false;
    engine::Coroutine firmwareCheckRoutine_;
    std::optional<Release> latestFirmwareRelease_;
    std::optional<session::VirelFirmwareCheckResult> latestFirmwareCheckResult_;
    std::string firmwareStatusOverride_, firmwareDetailsOverride_;
    NoticeTone firmwareBannerTone_ = NoticeTone::Neutral;
    std::vector<BulletBinding> latestFirmwareBulletBindings_;
    engine::Ref<ui::Image> updateBannerBackgroundImage_;
    engine::Ref<ui::Graphic> updateBannerMarkerImage_;
    engine::Ref<ui::RectTransform> updateBannerSpinnerRoot_, updateBannerSuccessIconRoot_;
    engine::Ref<ui::Label> updateBannerTitleText_, updateBannerDetailsText_, checkUpdatesButtonText_,
        latestFirmwareVersionText_, latestFirmwareTitleText_, latestFirmwareDateText_, latestFirmwareMetaText_;
    engine::Ref<ui::Button> checkUpdatesButton_;
};

}  // namespace virel::desktop
