#pragma once
// The App Updates section of the App Preferences tab: a banner that checks the release manifest or,
// once an update was found, opens the download page, and a card with the latest release that folds
// open and shut. It owns its widgets, the running check and the last result; the page builds it,
// repaints it on every refresh and rebuilds when the card's fold changed.
#include <optional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "services/update/VirelAppUpdateCheckResult.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesAppUpdatesSection {
public:
    using AppRelease = services::VirelAppReleaseInfo::AppReleaseEntry;

    explicit DesktopPreferencesAppUpdatesSection(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesAppUpdatesSection(const DesktopPreferencesAppUpdatesSection&) = delete;
    DesktopPreferencesAppUpdatesSection& operator=(const DesktopPreferencesAppUpdatesSection&) = delete;

    // Builds the section at y and returns the y of its bottom edge.
    float Build(engine::Transform* parent, float y);
    void AddInfoCard(engine::Transform* parent, float y, const AppRelease* release, bool expanded);
    void AddBullet(engine::Transform* parent, float y, const std::string& line);
    void RefreshBanner();
    // Checks for an update, or opens the download page once a check found one.
    void HandleCheckClicked();
    // The release the card shows: the bundled one until a check brings its own.
    AppRelease ResolveLatestRelease();

    bool DetailsExpanded() const { return detailsExpanded_; }
    void ToggleDetailsExpanded() { detailsExpanded_ = !detailsExpanded_; }

    bool CheckInProgress() const { return checkInProgress_; }
    const std::optional<services::VirelAppUpdateCheckResult>& LatestCheckResult() const { return latestCheckResult_; }
    const std::optional<AppRelease>& LatestRelease() const { return latestRelease_; }
    const engine::Ref<ui::Label>& BannerTitleText() const { return bannerTitleText_; }
    const engine::Ref<ui::Label>& BannerDetailsText() const { return bannerDetailsText_; }
    const engine::Ref<ui::Label>& CheckButtonText() const { return checkButtonText_; }
    const engine::Ref<ui::Image>& BannerBackgroundImage() const { return bannerBackgroundImage_; }
    const engine::Ref<ui::Graphic>& BannerMarkerImage() const { return bannerMarkerImage_; }
    const engine::Ref<ui::RectTransform>& BannerSuccessIconRoot() const { return bannerSuccessIconRoot_; }
    const engine::Ref<ui::Button>& CheckButton() const { return checkButton_; }

private:
    void CompleteCheck(const engine::Task<services::VirelAppUpdateCheckResult>& task);

    DesktopPreferencesController& page_;
    bool detailsExpanded_ = true;
    bool checkInProgress_ = false;
    std::optional<services::VirelAppUpdateCheckResult> latestCheckResult_;
    std::optional<AppRelease> latestRelease_;
    engine::Ref<ui::Label> bannerTitleText_, bannerDetailsText_, checkButtonText_;
    engine::Ref<ui::Image> bannerBackgroundImage_;
    engine::Ref<ui::Graphic> bannerMarkerImage_;
    engine::Ref<ui::RectTransform> bannerSuccessIconRoot_;
    engine::Ref<ui::Button> checkButton_;
};

}  // namespace virel::desktop
