#pragma once
// The two calibration pages under "Desktop Calibration Flow": placing the device with a
// full-strength test scent (positioning), then choosing the default scent level from four previewed
// cards (intensity). Owns the pages' objects, their looks, the test scent's wait and the chosen
// level; which page shows and where the flow goes next stay with the setup flow.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/setup/ButtonClickWiring.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"
#include "session/preferences/VirelPreferenceKeys.h"

namespace virel::ui {
class Sprite;
}
namespace virel::views {
class AssemblyGuideVideoPlayer;
}

namespace virel::desktop {

class DesktopCalibrationPages {
public:
    static constexpr std::string_view RootName = "Desktop Calibration Flow";
    static constexpr std::string_view SpriteResourcePrefix = "MobileCalibration/";
    static constexpr std::string_view SharedIntensityPrefKey = session::VirelPreferenceKeys::ScentIntensityLevelKey;
    static constexpr std::string_view MobileIntensityPrefKey =
        session::VirelPreferenceKeys::MobileScentIntensityLevelKey;
    static constexpr std::string_view FlowerOdorKey = "Floral";
    static constexpr std::string_view IntensityOdorKey = "Sweet";
    static constexpr int DefaultIntensityLevel = 4;
    static constexpr double PreviewReadyTimeoutSeconds = 2.5;
    static constexpr engine::Color SurfaceColor{1, 1, 1, 1};
    static constexpr engine::Color BlockedSurfaceColor{248 / 255.0f, 249 / 255.0f, 252 / 255.0f, 1};
    static constexpr engine::Color Neutral300Color{210 / 255.0f, 214 / 255.0f, 228 / 255.0f, 1};
    static constexpr engine::Color Primary500Color{194 / 255.0f, 173 / 255.0f, 255 / 255.0f, 1};
    static constexpr engine::Color Primary700Color{155 / 255.0f, 124 / 255.0f, 255 / 255.0f, 1};
    static constexpr engine::Color TextPrimaryColor{30 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1};
    static constexpr engine::Color TextDisabledColor{154 / 255.0f, 161 / 255.0f, 184 / 255.0f, 1};

    // One level card of the intensity page.
    struct IntensityCard {
        int level = 1;
        engine::Ref<ui::Button> button;
        engine::Ref<ui::RoundedImage> cardImage, selectorImage;
        engine::Ref<ui::Label> labelText;
        engine::Ref<engine::GameObject> selectionBorderRoot;
        std::vector<engine::Ref<ui::Graphic>> pipGraphics;
    };
    // The pages' designed objects, found by path below the root.
    struct References {
        engine::Ref<engine::GameObject> root, positioningRoot, intensityRoot, flowerPlayOverlay;
        engine::Ref<ui::Button> positioningExitButton, intensityExitButton, positioningProceedButton,
            flowerPlayButton, assemblyGuideLinkButton, intensityProceedButton;
        engine::Ref<ui::Image> flowerImage;
        engine::Ref<views::AssemblyGuideVideoPlayer> distanceVideoPlayer, heightVideoPlayer;
        std::vector<IntensityCard> intensityCards;
    };
    // What the pages' buttons do; the flow decides.
    struct Handlers {
        std::function<void()> exit, flowerPlay, positioningProceed, assemblyGuide, intensityProceed;
        std::function<void(int)> level;
    };

    // host runs the test scent's wait and is the context of the log lines.
    explicit DesktopCalibrationPages(engine::Component& host) : host_(host) {}
    DesktopCalibrationPages(const DesktopCalibrationPages&) = delete;
    DesktopCalibrationPages& operator=(const DesktopCalibrationPages&) = delete;

    // Finds the root in the host's scene and the pages below it; each object not found is logged
    // once, at the first bind that finds the root.
    void Bind();
    void WireButtons(const Handlers& handlers);
    const References& Refs() const { return refs_; }

    // Shows the positioning or the intensity page, or hides both (and the root); false when the
    // pages are wanted but the scene has none.
    bool Show(bool show, bool positioning);
    // Hides the pages and forgets the test scent, without a page change.
    void Hide();
    void StopVideos();

    // --- Positioning: the test scent ---
    // Sends the full-strength test scent; false when it could not be sent.
    bool StartPreview();
    void StopPreviewWait();
    void ResetPreview() { previewComplete_ = false; }
    bool PreviewActive() const { return previewActive_; }
    bool PreviewComplete() const { return previewComplete_; }
    void UpdatePositioningVisuals();

    // --- Intensity: the level ---
    bool IntensityPreviewBlocked() const;
    // Picks and previews a level; false when the device cannot take a scent now.
    bool PreviewLevel(int level);
    void SelectLevel(int level);
    int SelectedLevel() const { return selectedLevel_; }
    void UpdateIntensityVisuals();
    // Stores the chosen level for desktop and mobile and in the preferences.
    void SaveLevel(bool recordCalibrationCompletion) const;
    static int StoredLevel();
    static float IntensityScalar(int level);
    bool TryPlayOdor(std::string_view odorKey, int level) const;

private:
    engine::Routine PreviewReadyRoutine();
    std::shared_ptr<ui::Sprite> LoadSprite(const std::string& name);

    engine::Component& host_;
    References refs_;
    bool missingLogged_ = false;
    ButtonClickWiring clicks_;
    int selectedLevel_ = DefaultIntensityLevel;
    bool previewActive_ = false, previewComplete_ = false;
    engine::Coroutine previewReadyRoutine_;
    std::map<std::string, std::shared_ptr<ui::Sprite>> spriteCache_;
};

}  // namespace virel::desktop
