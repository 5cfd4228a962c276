#pragma once
// Calibration on the phone: positioning with its looping videos, the flower check over it, and the
// four intensity levels with their previews and the save. The phone flow owns one; it opens from
// Almost There and from Device Settings, and leaves to the pages given at its start. The pages are
// the flow's (its page table); the unit builds the ones the scene lacks and binds their objects.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mobile/flow/MainMobilePage.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"

namespace virel::ui {
class Button;
class RectTransform;
class ScrollRect;
class Sprite;
}  // namespace virel::ui
namespace virel::views {
class AssemblyGuideVideoPlayer;
}

namespace virel::mobile {

class MainMobileFlowController;

class MobileCalibrationFlow {
public:
    using Vector2 = engine::Vector2;
    static constexpr std::string_view CalibrationScentFlowerKey = "Floral";
    static constexpr std::string_view CalibrationScentIntensityKey = "Sweet";
    static constexpr std::string_view CalibrationPositioningDistanceVideoResource = "distance";
    static constexpr std::string_view CalibrationPositioningHeightVideoResource = "stand_adjustment";
    static constexpr std::string_view CalibrationPositioningPosterResourcePrefix = "MobileCalibrationVideoPosters/";
    static constexpr float CalibrationPositioningVideoVisibleHeightThreshold = 0.35f;
    static constexpr float CalibrationNavigationTotalHeight = 106;
    static constexpr float CalibrationIntensityContentDesignHeight = 740;
    static constexpr float CalibrationIntensityViewportBottomReserve = 12;

    struct CalibrationPositioningVideoBinding {
        engine::Ref<ui::RectTransform> hostRect;
        engine::Ref<views::AssemblyGuideVideoPlayer> player;
        bool playing = false;
    };

    explicit MobileCalibrationFlow(MainMobileFlowController& flow) : flow_(flow) {}
    MobileCalibrationFlow(const MobileCalibrationFlow&) = delete;
    MobileCalibrationFlow& operator=(const MobileCalibrationFlow&) = delete;

    // Binds the calibration pages' objects by name; what a present page lacks is logged.
    void Bind();
    // The released onboarding pages took the calibration pages with them.
    void ReleasePages();

    // ---- entry and exit ----
    void HandleAlmostThereCalibratePressed();
    // Builds the pages the scene lacks; false when they cannot be built.
    bool EnsureMobileCalibrationFlowAvailable();
    void LoadMobileCalibrationIntensityFromPreferences();
    void StartCalibrationFlow(Page completionPage, Page exitPage);
    void RebindCalibrationButtons();
    void ResolveCalibrationIntensityButtons();
    void OnPageChanged(Page page);

    // ---- the previews and the level ----
    void HandleCalibrationClosePressed();
    void HandleCalibrationFlowerPlayPressed();
    void HandleCalibrationFlowerRetryPressed();
    void HandleCalibrationFlowerConfirmPressed();
    void HandleCalibrationIntensityLevelPressed(int level);
    void HandleCalibrationIntensityProceedPressed();
    bool IsCalibrationIntensityPreviewBlocked() const;
    bool TryPlayCalibrationOdor(std::string_view odorKey, int level);
    void UpdateCalibrationIntensitySelectionVisuals();

    // ---- pages and layout ----
    engine::GameObject* CreateCalibrationPositioningPage(ui::RectTransform* parent);
    engine::GameObject* CreateCalibrationFlowerCheckOverlay(ui::RectTransform* parent);
    engine::GameObject* CreateCalibrationIntensityPage(ui::RectTransform* parent);
    void ApplyCalibrationIntensityResponsiveFit();
    std::shared_ptr<ui::Sprite> ResolveCalibrationResourceSprite(std::string_view name) const;
    std::shared_ptr<ui::Sprite> ResolveCalibrationOdorImage(std::string_view odorKey) const;

    // ---- positioning videos ----
    void AddCalibrationPositioningLoopVideo(ui::RectTransform* container, std::string_view videoResource, std::string name);
    void SetCalibrationPositioningVideoPlayback(bool shouldPlay);
    void RefreshCalibrationPositioningVisibleVideos(bool force);
    bool IsCalibrationPositioningVideoVisible(const CalibrationPositioningVideoBinding& binding) const;
    void ReleaseCalibrationPositioningVideoResources();

    Page calibrationCompletionPage() const { return calibrationCompletionPage_; }
    Page calibrationExitPage() const { return calibrationExitPage_; }
    const std::vector<CalibrationPositioningVideoBinding>& calibrationPositioningVideoBindings() const {
        return calibrationPositioningVideoBindings_;
    }
    ui::ScrollRect* calibrationPositioningScrollRect() const { return scene_.positioningScrollRect.Get(); }
    const std::vector<engine::Ref<ui::Button>>& calibrationIntensityButtons() const { return calibrationIntensityButtons_; }
    ui::Button* calibrationPositionCloseBtn() const { return scene_.positionCloseBtn.Get(); }
    ui::Button* calibrationFlowerPlayBtn() const { return scene_.flowerPlayBtn.Get(); }
    ui::Button* calibrationFlowerRetryBtn() const { return scene_.flowerRetryBtn.Get(); }
    ui::Button* calibrationFlowerConfirmBtn() const { return scene_.flowerConfirmBtn.Get(); }
    ui::Button* calibrationIntensityCloseBtn() const { return scene_.intensityCloseBtn.Get(); }
    ui::Button* calibrationIntensityProceedBtn() const { return scene_.intensityProceedBtn.Get(); }

private:
    // The calibration pages' objects, bound by name.
    struct Scene {
        engine::Ref<ui::Button> positionCloseBtn, flowerPlayBtn, flowerRetryBtn, flowerConfirmBtn, intensityCloseBtn,
            intensityProceedBtn;
        engine::Ref<ui::ScrollRect> positioningScrollRect;
    };

    Vector2 ResolveCalibrationPageSize() const;
    engine::GameObject* PageObject(Page page) const;

    MainMobileFlowController& flow_;
    Scene scene_;
    engine::Subscription positioningScrollSubscription_;
    Page calibrationCompletionPage_ = Page::AllDone;
    Page calibrationExitPage_ = Page::AlmostThere;
    std::vector<engine::Ref<ui::Button>> calibrationIntensityButtons_;
    std::vector<CalibrationPositioningVideoBinding> calibrationPositioningVideoBindings_;
    bool calibrationPositioningVideoPageActive_ = false;
    std::map<std::string, std::shared_ptr<ui::Sprite>, std::less<>> calibrationPositioningPosterSpriteCache_;
};

}  // namespace virel::mobile
