#pragma once
// The home screen's preview card: one play button that plays one catalogue scent on the connected
// device. The odor comes from the scene's catalogue by odorKeyOverride or, when that is blank, by the
// card's name label. It follows the scent-lab cards' preview rules with a lock of its own, so the
// two kinds of card never block each other; it ignores the per-scent on/off choice.
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/text/Label.h"
#include "session/catalog/OdorCatalogTypes.h"
#include "views/scentlab/ScentPreviewLock.h"
#include "views/widgets/ViewSubscriptions.h"

namespace virel::session {
class OdorCatalogDatabase;
}

namespace virel::views {

class ScentPreviewCardController final : public engine::Component, public ui::IRectSizeChangedHandler {
    VIREL_COMPONENT("ScentPreviewCardController")
    VIREL_CLONEABLE(ScentPreviewCardController)
public:
    enum class PlaybackIconVisualState { Ready = 0, Blocked = 1, Hidden = 2 };

    static constexpr std::string_view DefaultPlayButtonName = "btn - Button Play Scent";
    static constexpr std::string_view DefaultScentNameTextName = "Text Body Scent";
    static constexpr float DefaultReadyGuardTimeoutSeconds = 2.5f;

    // --- Settings (found by name when unset) ---
    engine::Ref<ui::Button> playScentButton;
    engine::Ref<engine::GameObject> playIconObject;
    engine::Ref<engine::GameObject> blockIconObject;
    engine::Ref<engine::GameObject> cardOverlayObject;
    engine::Ref<ui::RectTransform> rotatingVisual;
    session::OdorAssetPtr odorAsset;
    engine::Ref<ui::RichTextLabel> scentNameTmpText;
    engine::Ref<ui::TextLabel> scentNameText;
    bool autoResolveOdorAsset = true;
    std::string odorKeyOverride;
    float previewDurationSeconds = 2;
    float intensity = 255;
    bool useDeviceReadyGuard = true;
    float readyGuardTimeoutSeconds = DefaultReadyGuardTimeoutSeconds;

    void PlayPreview();
    void SetOdorAsset(session::OdorAssetPtr odor) { odorAsset = std::move(odor); }
    static bool IsGlobalPlaybackBlocked();
    static void ResetStaticRuntimeState();

    void OnRectTransformDimensionsChange() override { layoutDirty_ = true; }

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChildrenChanged() override { layoutDirty_ = true; }

private:
    using Lock = ScentPreviewLock<ScentPreviewCardController>;
    static Lock& SharedLock();
    static void ApplyForced(ScentPreviewCardController& card) { card.ApplyVisualState(true); }

    void Wire();
    void FindParts();
    bool EnsureOdorAssetResolved();
    std::string OdorKey() const;
    void ApplyVisualState(bool force);
    void Layout();
    void Unhook();
    void Leave();
    float DispatchCooldown() const;

    bool isButtonHooked_ = false;
    bool missingButtonWarningLogged_ = false;
    engine::Ref<ui::HorizontalLayoutGroup> scentNameLayoutGroup_;
    bool layoutGroupSearched_ = false;
    bool layoutDirty_ = true;
    engine::Ref<ui::Button> hookedButton_;
    ViewSubscriptions clickListener_;
    bool hasAppliedVisualState_ = false;
    bool lastAppliedBlockedState_ = false;
    bool lastAppliedHasConnectionState_ = false;
    bool lastAppliedCanPlayState_ = false;
    bool lastAppliedActivePlaybackState_ = false;
};

}  // namespace virel::views
