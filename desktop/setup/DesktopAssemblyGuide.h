#pragma once
// The setup screen's assembly guide: fifteen slides in the screen's own text and secondary content
// areas, with run-time Exit and pagination buttons, a looping muted clip per slide and the
// recommendations block at the end. Owns its widgets, the slide shown, the texts group's own layout
// while the guide moves it and the loaded clips; which page shows and where Exit leads stay with
// the setup flow, whose settings and screen parts it reads.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/setup/ButtonClickWiring.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/Geometry.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::media {
class VideoClip;
}
namespace virel::views {
class AssemblyGuideVideoPlayer;
}

namespace virel::desktop {

class DesktopSetupFlowController;

struct DesktopAssemblyGuideSlide {
    DesktopAssemblyGuideSlide(std::string t, std::string s, std::string b, std::string v)
        : title(std::move(t)), subtitle(std::move(s)), body(std::move(b)), videoResource(std::move(v)) {}
    std::string title, subtitle, body, videoResource;
};

class DesktopAssemblyGuide {
public:
    // The guide's run-time widgets: built here unless the scene carries them.
    struct References {
        engine::Ref<engine::GameObject> assemblyRuntimeControlsRoot, assemblyPlayOverlayRoot;
        engine::Ref<ui::RectTransform> assemblyPaginationButtonsRoot, assemblyRecommendationsTextRoot,
            assemblyRecommendationsListRoot, assemblyTextTopSpacerRect;
        engine::Ref<ui::Label> assemblyRecommendationsSubtitleText, assemblyRecommendationsHeadingText;
        std::vector<engine::Ref<ui::Label>> assemblyRecommendationBodyTexts;
        engine::Ref<ui::Button> assemblyExitButton, assemblyPaginationBackButton, assemblyPaginationForwardButton,
            assemblyPlayButton;
        engine::Ref<views::AssemblyGuideVideoPlayer> assemblyVideoPlayer;
    };
    // What the guide's buttons do; the flow decides.
    struct Handlers {
        std::function<void()> exit, back, forward, play;
    };

    explicit DesktopAssemblyGuide(const DesktopSetupFlowController& flow) : flow_(flow) {}
    DesktopAssemblyGuide(const DesktopAssemblyGuide&) = delete;
    DesktopAssemblyGuide& operator=(const DesktopAssemblyGuide&) = delete;

    // Removes an old scene's back button and builds the widgets still missing, left hidden; run
    // again at every visibility pass, it never builds a second set.
    void EnsureAssemblyGuideRuntimeUi();
    void WireButtons(const Handlers& handlers);
    const References& Refs() const { return refs_; }
    // A scene's own play overlay, shown on the press-play page while there is no player.
    void UseScenePlayOverlay(engine::GameObject* overlay) { refs_.assemblyPlayOverlayRoot = overlay; }

    // --- Slides ---
    int SlideIndex() const { return assemblyGuideSlideIndex_; }
    void RestartAtFirstSlide() { assemblyGuideSlideIndex_ = 0; }
    // Moves by direction within the slides; false when the slide stays.
    bool MoveSlide(int direction);
    bool OnLastSlide() const;
    // The slide shown (its index clamped into the slides); none when there are no slides.
    const DesktopAssemblyGuideSlide* GetCurrentAssemblyGuideSlide();

    // --- Pages ---
    // show: a guide page is shown (the flow's page says which).
    void ApplyAssemblyGuideVisibility(bool show);
    // The slide's or the recommendations' copy in the screen's title and description.
    void ApplyAssemblyGuideCopy(bool recommendationsPage, bool guidePage);
    void StopVideo();
    void PlayVideo();
    // The clip of a slide by resource name; each name is loaded (or found missing) once.
    std::shared_ptr<const media::VideoClip> ResolveAssemblyGuideVideoClip(const std::string& name);

    static void ApplyAssemblyGuideEntryButtonChrome(ui::Button* button);
    static void ApplyAssemblyPaginationButtonChrome(ui::Button* button, bool primary);
    // The text object shows exactly when value is not empty.
    static void SetTextAllowEmpty(ui::Label* text, const std::string& value);

private:
    // The texts group's own layout, kept while the guide moves it.
    struct AssemblyTextLayout {
        engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool fitterEnabled = false;
        int horizontalFit = 0, verticalFit = 0;
        bool layoutEnabled = false;
        ui::RectOffset padding;
        float spacing = 0;
        int alignment = 0;
        bool childControlWidth = false, childControlHeight = false, childForceExpandWidth = false,
             childForceExpandHeight = false;
    };

    void EnsureAssemblyPaginationControls();
    ui::Button* CreateAssemblyPaginationButton(std::string name, bool primary);
    void EnsureAssemblyVideoPlayer();
    void EnsureAssemblyRecommendationsTextRoot();
    void RebuildAssemblyRecommendationRows();
    void ApplyAssemblyRecommendationsCopy();
    void HideAssemblyRecommendations();
    void ApplyAssemblyGuideTextOffset(bool show);
    void ConfigureAssemblyGuideMainTextLayout(bool show);
    void CaptureAssemblyTextLayoutOriginals();
    void RestoreAssemblyTextLayoutOriginals();
    void PlaceAssemblyExitButton(bool recommendationsSlot);
    void UpdateAssemblyPaginationButtons(bool show);
    std::shared_ptr<ui::FontAsset> ResolveAssemblyGuideFont() const;

    const DesktopSetupFlowController& flow_;
    References refs_;
    ButtonClickWiring clicks_;
    int assemblyGuideSlideIndex_ = 0;
    std::optional<AssemblyTextLayout> assemblyTextOriginalLayout_;
    std::map<std::string, std::shared_ptr<const media::VideoClip>> assemblyGuideVideoCache_;
};

}  // namespace virel::desktop
