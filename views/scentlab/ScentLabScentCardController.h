#pragma once
// One scent card of the scent lab: the scent's name and picture, a play button that previews the
// scent on the connected device, and an info button that opens the scent info modal. All scent-lab
// cards share one preview lock (ScentPreviewLock.h); code that plays a scent by other means reports
// it through NotifyExternalPlaybackDispatched. The class also keeps the user's per-scent on/off
// choice, stored under "virel_scent_enabled_" + the trimmed, lower-case name (1 on, 0 off, none on).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"
#include "session/catalog/OdorCatalogTypes.h"
#include "views/scentlab/ScentPreviewLock.h"
#include "views/widgets/ViewSubscriptions.h"

namespace virel::session {
class VirelPreferencesService;
}

namespace virel::views {

class ScentLabScentInfoModalController;

class ScentLabScentCardController final : public engine::Component, public ui::IRectSizeChangedHandler {
    VIREL_COMPONENT("ScentLabScentCardController")
    VIREL_CLONEABLE(ScentLabScentCardController)
public:
    enum class PlaybackIconVisualState { Ready = 0, Blocked = 1, Hidden = 2, Playing = 3 };

    static constexpr std::string_view DefaultPlayButtonName = "btn - Button Play Scent";
    static constexpr std::string_view DefaultPlayIconName = "Icon customvirel_play_circle";
    static constexpr std::string_view DefaultBlockIconName = "BlockImage";
    static constexpr std::string_view DefaultPlayingIconName = "Icon Playing";
    static constexpr std::string_view DefaultCardOverlayName = "Card Not Triggered Overlay";
    static constexpr std::string_view DefaultScentNameTextName = "Text Body Scent";
    static constexpr std::string_view DefaultInfoButtonName = "btn - Button Scent Category Info";
    static constexpr std::string_view DefaultInfoIconName = "Icon _shape";
    static constexpr std::string_view DefaultPictureName = "img -";
    static constexpr std::string_view ScentEnabledPreferencePrefix = "virel_scent_enabled_";
    static constexpr float DefaultReadyGuardFallbackSeconds = 0.2f;
    static constexpr float DefaultReadyGuardTimeoutSeconds = 2.5f;
    static constexpr float DefaultInfoButtonPadding = 8;
    static constexpr float DefaultInfoButtonMaxSize = 20;
    static constexpr float DefaultInfoIconInsetRatio = 1.0f / 12.0f;
    static constexpr float MinimumInfoIconSize = 12;
    static constexpr int GradientTextureWidth = 2;
    static constexpr int GradientTextureHeight = 64;
    static constexpr engine::Color DefaultPlayButtonBaseColor{176 / 255.0f, 43 / 255.0f, 30 / 255.0f, 1};

    // --- Settings (found by name when unset) ---
    engine::Ref<ui::Button> playScentButton;
    engine::Ref<ui::Button> scentInfoButton;
    bool enableInfoButton = true;
    engine::Ref<engine::GameObject> playIconObject;
    engine::Ref<engine::GameObject> blockIconObject;
    engine::Ref<engine::GameObject> playingIconObject;  // optional: shown on the card being played
    engine::Ref<engine::GameObject> cardOverlayObject;
    engine::Ref<ui::TextLabel> scentNameText;
    engine::Ref<ui::RichTextLabel> scentNameTmpText;
    engine::Ref<ui::Image> scentPreviewImage;
    engine::Ref<ui::Image> playButtonBackgroundImage;
    session::OdorAssetPtr odorAsset;
    int channelIndex = -1;
    std::string scentName;
    bool applyDynamicPlayButtonGradient = true;
    float gradientTopTint = 0.1f;
    float gradientBottomTint = 0.4f;
    float gradientAngle = 0;
    float previewDurationSeconds = 2;
    float intensity = 255;
    bool useDeviceReadyGuard = true;
    float readyGuardFallbackSeconds = DefaultReadyGuardFallbackSeconds;
    float readyGuardTimeoutSeconds = DefaultReadyGuardTimeoutSeconds;

    // --- A card ---
    // A missing picture keeps the old one; no base colour paints the default.
    void ConfigureCard(int channel, std::string_view name, session::OdorAssetPtr odor, session::OdorPicturePtr picture,
                       std::optional<engine::Color> playButtonBaseColor = std::nullopt);
    void PlayPreview();
    // The intensity clamped to 0..255; true when the odor was dispatched.
    bool PlayPreviewWithIntensity(float previewIntensity);
    void SetOdorAsset(session::OdorAssetPtr odor) { odorAsset = std::move(odor); }
    void SetChannelIndex(int channel) { channelIndex = channel; }
    void SetScentName(std::string_view name);
    const std::string& ScentName() const { return scentName; }
    const session::OdorAssetPtr& OdorAsset() const { return odorAsset; }
    session::OdorPicturePtr ScentImage() const;
    // The device channel resolved from the scent name, else the configured one.
    int ChannelIndex() const;
    bool IsChannelOutputApplyPending() const;
    // Whether the playback state is confirmed; on = the scent plays.
    bool TryGetConfirmedScentEnabled(bool& on) const;
    bool IsScentEnabledForThisCard() const;

    // --- Class-wide ---
    static bool IsGlobalPlaybackBlocked();
    static bool IsScentEnabled(std::string_view scentName);
    static void SetScentEnabled(std::string_view scentName, bool on);
    static void NotifyExternalPlaybackDispatched();
    static void ForceUnblockAllCards();
    static void ResetStaticRuntimeState();
    // The start-up hook before the first scene: resets both card classes and installs this class's
    // answer for the channel settings.
    static void Bootstrap();
    // The sprite cache key of a gradient (32-bit wrap-around).
    static int32_t BuildPlayButtonGradientKey(engine::Color top, engine::Color bottom, float angleDegrees);
    static std::shared_ptr<ui::Sprite> GetOrCreatePlayButtonGradientSprite(engine::Color top, engine::Color bottom,
                                                                           float angleDegrees);

    void OnRectTransformDimensionsChange() override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    using Lock = ScentPreviewLock<ScentLabScentCardController>;
    static Lock& SharedLock();
    static void ApplyVisualStateOf(ScentLabScentCardController& card) { card.ApplyVisualState(); }
    static std::map<std::string, bool>& ScentEnabledByKey();
    static std::map<int32_t, std::shared_ptr<ui::Sprite>>& PlayButtonGradientSpriteCache();

    void WireCard();
    void FindParts();
    void HookButtons();
    void UnhookButtons();
    void ApplyInfoButtonMode();
    void LayoutInfoButton();
    void WriteNameToLabels();
    void ApplyVisualState();
    void ApplyPlayButtonGradient(engine::Color baseColor);
    void RequestChannelState();
    void ListenToPreferences();
    void StopListeningToPreferences();
    void OpenInfoModal();
    bool Dispatch(float previewIntensity);
    float DispatchCooldown() const;
    static float ExternalCooldown();

    bool isButtonHooked_ = false;
    bool isInfoButtonHooked_ = false;
    bool missingButtonWarningLogged_ = false;
    bool missingInfoModalWarningLogged_ = false;
    bool hasCompletedInitialLayout_ = false;
    engine::Ref<ScentLabScentInfoModalController> scentInfoModal_;
    engine::Ref<ui::RectTransform> scentInfoIconRect_;
    engine::Ref<session::VirelPreferencesService> hookedPreferences_;
    ViewSubscriptions preferencesListener_;
    ViewSubscriptions preferencesInstanceSubscription_;
    engine::Ref<ui::Button> hookedPlayButton_, hookedInfoButton_;
    ViewSubscriptions playListener_, infoListener_;
    double nextChannelStateRequestRealtime_ = 0;
};

}  // namespace virel::views
