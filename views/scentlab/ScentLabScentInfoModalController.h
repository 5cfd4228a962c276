/*
 * Holds the state and settings of a modal that shows one scent at a time, and declares the steps
 * that fill, open and close it. The OpenFor calls choose the scent, the Handle methods receive
 * what the user does with the controls, and both work on the same private record of scent key,
 * odor asset, fallback picture, card and ModalState. Scene objects are kept as Ref fields, sprites
 * and catalogue data by shared pointers. The private methods fall into three groups, for states,
 * wiring and visuals, and share these fields freely, so a change to one field can matter to all
 * three.
 */
#pragma once
// The scent info modal: one scent's details (name, smells-like and use-in-games texts, its picture
// on a colour gradient), a preview at the chosen intensity level, the channel's on/off switch with
// a one-time switch-off confirmation, and the four-level selector. It drives a dialog designed in
// the scene (desktop modal or phone drawer), found by object name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "session/catalog/OdorCatalogTypes.h"
#include "session/preferences/VirelPreferenceKeys.h"
#include "views/widgets/ViewSubscriptions.h"

namespace virel::ui {
class Button;
// Image.h is included as well as this declaration, because SmellButtonLook stores ui::Image::Type
// and ui::Image::FillMethod values, and nested enums need the full class. The other controls
// appear only as Ref, pointer or reference, so a forward declaration is enough for them here.
class Image;
class RichTextLabel;
class ScrollRect;
class Sprite;
class TextLabel;
class Toggle;
class RectTransform;
}  // namespace virel::ui
namespace virel::session {
class OdorCatalogDatabase;
class VirelPreferencesService;
}  // namespace virel::session

namespace virel::views {

// Both controllers are used only through Ref, pointer and reference in this header, so their own
// headers are left to the source files that call into them.
class ScentIntensityLevelController;
class ScentLabScentCardController;

class ScentLabScentInfoModalController final : public engine::Component {
    VIREL_COMPONENT("ScentLabScentInfoModalController")
    VIREL_CLONEABLE(ScentLabScentInfoModalController)
public:
    // The numbers are written out so that each state keeps its value if the list is reordered.
    // Hidden is 0 and is also what currentState_ starts with, so a new modal counts as hidden
    // before any scent is opened.
    enum class ModalState { Hidden = 0, Default = 1, Disabled = 2, Triggered = 3 };

    // These names must match the scene letter for letter, cut-off endings included. This one, for
    // example, is 32 characters long and stops at "De"; completing the word would make a search by
    // name miss the object.
    static constexpr std::string_view DefaultModalRootName = "View Scent Info Modal Actions De";
    static constexpr std::string_view MobileModalRootName = "Mobile Drawer Modal Scent Detail";
    static constexpr std::string_view LegacyDisabledRootName = "View Scent Info Modal Actions Di";
    static constexpr std::string_view LegacyTriggeredRootName = "View Scent Info Modal Actions Tr";
    static constexpr std::string_view MobileOverlayRootName = "Mobile Overlay";
    static constexpr std::string_view DisableConfirmModalRootName = "DialogModal CheckUnchecked";
    static constexpr std::string_view MobileDisableConfirmModalRootName = "Dialog Mobile Modal Check Unchec";
    static constexpr std::string_view DisableConfirmDontShowRowName = "Frame 1410126295";
    static constexpr std::string_view MobileEnableScentToggleRowName = "Mobile Enable Scent Toggle Actio";
    // This is the name the choice is stored under, so changing it would leave choices already
    // saved under the old name unread.
    static constexpr std::string_view DisableConfirmDontShowPreferenceKey = "scent_lab_disable_confirm_dont_show";
    // Taken from the shared key list instead of being spelled again, so the modal and other users
    // of that constant keep naming the same stored level.
    static constexpr std::string_view DefaultIntensityPrefsKey = session::VirelPreferenceKeys::ScentIntensityLevelKey;
    // Two by 64 is 128 pixels: the detail lies along the height, with 64 steps for the colour
    // change, while the width is kept minimal and stretched when drawn.
    static constexpr int GradientTextureWidth = 2, GradientTextureHeight = 64;
    static constexpr float SmellButtonIconSpacing = 6, SmellButtonHorizontalPadding = 16;
    static constexpr float DisableConfirmButtonSpacing = 8, DisableConfirmButtonHeight = 44,
                           DisableConfirmMinimumButtonWidth = 112;
    static constexpr int MobileDisableConfirmModalHorizontalPadding = 16,
                         DesktopDisableConfirmModalHorizontalPadding = 24, DisableConfirmModalVerticalPadding = 24;
    static constexpr float DisableConfirmDontShowGap = 8, MobileDisableConfirmDontShowSize = 20,
                           DesktopDisableConfirmDontShowSize = 16;
    static constexpr std::string_view AnalyticsSurface = "scent_lab_modal";

    ScentLabScentInfoModalController() = default;

    // --- Behaviour settings ---
    std::string unknownScentLabel = "Unknown Scent";
    std::string missingSmellsLikeText = "No \"Smells Like\" details yet.";
    std::string missingUseInGamesText = "No \"Use In Games\" details yet.";
    std::string defaultSmellButtonLabel = "Smell it!";
    std::string disabledSmellButtonLabel = "Scent Disabled";
    std::string triggeredSmellButtonLabel = "Take a deep breath!";
    float fallbackIntensity = 255;
    // The four scales are fractions of full strength, rising in even steps of a quarter. On a base
    // of 255 they come to 63.75, 127.5, 191.25 and 255.
    float level1IntensityScale = 0.25f, level2IntensityScale = 0.5f, level3IntensityScale = 0.75f,
          level4IntensityScale = 1.0f;
    // The braces are needed: std::string can be built from a string_view only explicitly, so
    // writing this with an equals sign would not compile. The field is an independent copy, so one
    // modal can use another key without touching the constant.
    std::string intensityLevelPrefsKey{DefaultIntensityPrefsKey};
    bool sendScentEnabledToDeviceChannelMuting = true;
    bool defaultDontShowDisableConfirm = false;
    bool hideOnStart = true;
    bool hideMainModalWhileDisableConfirmVisible = true;
    bool enableDebugLogs = true;
    engine::Ref<session::OdorCatalogDatabase> odorCatalog;
    engine::Ref<ScentIntensityLevelController> intensityLevelController;

    // --- Objects (found by name when unset) ---
    engine::Ref<engine::GameObject> modalRoot, legacyDisabledRoot, legacyTriggeredRoot;
    engine::Ref<engine::GameObject> mobileOverlayRoot;
    engine::Ref<ui::Button> mobileOverlayButton;
    engine::Ref<ui::ScrollRect> modalScrollRect;
    engine::Ref<ui::Button> smellButton;
    // The caption may be a plain label here or a rich one in the next field. Either reference can
    // be empty, so code that writes the caption has to test both; the name, smells-like and
    // use-in-games texts come in the same pairs.
    engine::Ref<ui::TextLabel> smellButtonText;
    engine::Ref<ui::RichTextLabel> smellButtonTmpText;
    engine::Ref<engine::GameObject> smellButtonPlayIcon;
    engine::Ref<ui::Button> closeButton;
    engine::Ref<ui::Toggle> scentEnabledToggle;
    engine::Ref<ui::Button> scentEnabledToggleRowButton;
    engine::Ref<ui::Image> scentEnabledToggleTrackImage;
    engine::Ref<ui::RectTransform> scentEnabledToggleKnobRect;
    engine::Ref<ui::Image> scentEnabledToggleKnobImage;
    engine::Ref<ui::TextLabel> scentNameText, smellsLikeText, useInGamesText;
    engine::Ref<ui::RichTextLabel> scentNameTmpText, smellsLikeTmpText, useInGamesTmpText;
    engine::Ref<ui::Image> scentVisualBackdropImage, scentVisualImage;
    engine::Ref<engine::GameObject> disableScentConfirmModalRoot;
    engine::Ref<ui::Button> disableScentConfirmBackButton, disableScentConfirmGotItButton;
    engine::Ref<ui::Toggle> disableScentConfirmDontShowToggle;
    engine::Ref<ui::Button> disableScentConfirmDontShowRowButton;
    engine::Ref<ui::Image> disableScentConfirmDontShowIconImage;
    // These are held by shared ownership and not through Ref like the scene objects above, so the
    // sprites stay alive for as long as the modal keeps them. Either may be null when nothing was
    // assigned.
    std::shared_ptr<ui::Sprite> disableScentConfirmCheckedSprite, disableScentConfirmUncheckedSprite;

    // --- Visual settings ---
    float mobileOverlayAlpha = 0.41f;
    float closeButtonHitPadding = 16, scentEnabledToggleRowHitPadding = 12, disableConfirmDontShowRowHitPadding = 12;
    bool applyDynamicScentVisualBackdropGradient = true;
    float scentVisualGradientTopTint = 0.1f, scentVisualGradientBottomTint = 0.4f, scentVisualGradientAngle = 0;
    // Colour parts run from 0 to 1, so 0 to 255 values are divided down: 176 / 255.0f is about
    // 0.69. The divisor must stay a float, since the integer division 176 / 255 would give 0 and
    // turn the colour black.
    engine::Color defaultScentVisualBaseColor{176 / 255.0f, 43 / 255.0f, 30 / 255.0f, 1};
    engine::Vector2 scentVisualGraphicSize{0, 0};
    engine::Color triggeredSmellButtonBackgroundColor{239 / 255.0f, 234 / 255.0f, 1, 1};
    engine::Color triggeredSmellButtonTextColor{155 / 255.0f, 124 / 255.0f, 1, 1};
    engine::Color triggeredSmellButtonBorderColor{155 / 255.0f, 124 / 255.0f, 1, 1};
    engine::Vector2 triggeredSmellButtonBorderThickness{1, 1};
    engine::Color disabledSmellButtonBackgroundColor{242 / 255.0f, 244 / 255.0f, 248 / 255.0f, 1};
    engine::Color disabledSmellButtonTextColor{162 / 255.0f, 171 / 255.0f, 189 / 255.0f, 1};
    bool useLegacyToggleVisualTemplates = false;
    // On and off are told apart by swapping the colours. On has a violet track with a white knob,
    // off a pale track with a knob in that same violet. The border uses the violet too, so a new
    // accent colour has to be changed in all three fields.
    engine::Color toggleTrackOnColor{155 / 255.0f, 124 / 255.0f, 1, 1};
    engine::Color toggleTrackOffColor{248 / 255.0f, 249 / 255.0f, 252 / 255.0f, 1};
    engine::Color toggleKnobOnColor{1, 1, 1, 1};
    engine::Color toggleKnobOffColor{155 / 255.0f, 124 / 255.0f, 1, 1};
    engine::Color toggleTrackBorderColor{155 / 255.0f, 124 / 255.0f, 1, 1};
    // The knob's side is given as an alignment and not as a coordinate, so it holds for any track
    // width: right for on, left for off.
    ui::TextAnchor toggleKnobOnAlignment = ui::TextAnchor::MiddleRight;
    ui::TextAnchor toggleKnobOffAlignment = ui::TextAnchor::MiddleLeft;
    int togglePaddingHorizontal = 4, togglePaddingVertical = 4;
    engine::Vector2 toggleKnobSize{20, 20};
    bool enableToggleTrackBorder = true;
    engine::Vector2 toggleTrackBorderThickness{1, 1};

    // --- Operations ---
    void OpenForCard(ScentLabScentCardController* card);
    void OpenForScent(std::string_view scentName);
    // The extra asset and picture let a caller hand over what it already has for the scent. They
    // are shared pointers taken by value, so the modal can keep them after the caller lets go, and
    // either may be null.
    void OpenForScent(std::string_view scentName, session::OdorAssetPtr fallbackOdorAsset,
                      session::OdorPicturePtr fallbackImage);
    void Close();
    void SetScentEnabled(std::string_view scentName, bool enabled);
    bool ApplyCurrentChannelEnabledToDevice();
    bool ApplyCurrentChannelEnabledToDevice(bool enabled);
    // Covers the main modal alone. If that is hidden while the switch-off confirmation is up, this
    // returns false although a dialog is on screen; IsAnyModalVisible returns true in that case
    // and is the one to ask before treating the screen as free.
    bool IsVisible() const { return IsMainModalVisible(); }
    bool IsMainModalVisible() const;
    bool IsDisableConfirmModalVisible() const;
    bool IsAnyModalVisible() const { return IsMainModalVisible() || IsDisableConfirmModalVisible(); }
    bool TryHandleOverlayClose();
    // One event serves all instances and carries no arguments, so a listener learns only that
    // something changed and must ask the modal for its present state. Being static it outlives
    // each modal, so listeners have to end their own subscriptions.
    static engine::Event<> ModalVisibilityChanged;

    // Handlers the controls are bound to (public so a scene may bind them too).
    void HandleSmellPressed();
    void HandleToggleChanged(bool isOn);
    void HandleDisableConfirmBackPressed();
    void HandleDisableConfirmGotItPressed();
    void HandleDisableConfirmDontShowChanged(bool value);
    void HandleIntensityLevelChangedByUser(int level);

    ModalState CurrentState() const { return currentState_; }
    const std::string& CurrentScentKey() const { return currentScentKey_; }
    // Returns null while no card is recorded, as before the first opening, so callers must test
    // the result.
    ScentLabScentCardController* CurrentCard() const { return currentCard_.Get(); }
    float ResolveCurrentPreviewIntensity();
    int ResolveCurrentChannelIndex() const;

    // The gradient sprite key of two colours and an angle (32-bit wrap-around), and the shared sprite.
    static int32_t BuildGradientKey(engine::Color top, engine::Color bottom, float angleDegrees);
    // The sprite is shared, so a caller must not alter it for its own use: another image with the
    // same colours and angle may be showing it.
    static std::shared_ptr<ui::Sprite> GetOrCreateGradientSprite(engine::Color top, engine::Color bottom,
                                                                 float angleDegrees);
    static void ResetStaticRuntimeState();

protected:
    // Protected, so ordinary code cannot copy a modal by accident. A copied Ref still names the
    // original's object, which is why OnCloned receives the map that leads from original objects
    // to their copies.
    ScentLabScentInfoModalController(const ScentLabScentInfoModalController& other);
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // States (ScentLabScentInfoModalController.cpp)
    void InitializeOnce();
    void ReadDontShowPreferenceIfNeeded();
    void FindOdorCatalogIfMissing();
    void SetState(ModalState state);
    void ShowStateForCurrentScent();
    bool IsCurrentScentEnabled() const;
    bool IsCurrentChannelStateConfirmed() const;
    bool IsChannelValid(int channel) const;
    void ResolveCurrentOdorFromCatalog();
    bool TryPlayCurrentScentFromCatalog(float intensity);
    bool SetCurrentScentEnabledState(bool enabled);
    void ConfigureIntensitySelector();
    void HandleDeviceSettingsChanged();
    void HookPreferences();
    void UnhookPreferences();
    void Trace(const std::string& message) const;
    bool ShouldShowDisableConfirm() const;

    // Wiring (ScentInfoModalWiring.cpp)
    void AutoWireReferences();
    void AutoWireDisableScentConfirmReferences();
    void BindControls();
    void UnbindControls();
    // One selector at a time: hooking another drops the previous one.
    void HookIntensitySelector(ScentIntensityLevelController& selector);
    void SetupTouchTargets();

    // Visuals (ScentInfoModalVisuals.cpp)
    void PopulateModalContent(const std::string& name, const session::OdorAssetPtr& asset,
                              const session::OdorPicturePtr& picture);
    void EnsureScentVisualLayering();
    void ApplyBackdropGradient(engine::Color baseColor);
    void RememberDefaultSmellButtonLook();
    void ApplySmellButtonLook(ModalState state);
    bool CopySmellButtonTemplate(engine::GameObject* templateRoot, ui::Button& button, ui::Image& image,
                                 engine::Color& text);
    bool ApplyToggleTemplateLook(bool on);
    void EnsureToggle();
    void ShowToggle(bool on);
    void ShowDontShowState();
    void SetDisableScentConfirmVisible(bool visible);
    void NormalizeDisableConfirmLayout();
    void NormalizeDontShowRowLayout(engine::GameObject* row, bool phone);
    void SetMainModalContentVisible(bool visible);
    void RefreshMobileOverlayState();
    void ScrollToTop();

    ModalState currentState_ = ModalState::Hidden;
    std::string currentScentKey_;
    engine::Ref<ScentLabScentCardController> currentCard_;
    session::OdorAssetPtr currentOdorAsset_;
    session::OdorPicturePtr currentFallbackImage_;
    // The comparator is a plain function pointer and must be passed at construction; a
    // default-built map would hold a null pointer and call it at its first comparison. Names that
    // differ only in case, such as "Mint" and "mint", share one entry, which keeps the spelling
    // that was inserted first.
    std::map<std::string, bool, bool (*)(const std::string&, const std::string&)> scentEnabledByKey_{&LessIgnoreCase};
    bool transientScentEnabled_ = true;
    bool pendingDisableConfirmDecision_ = false;
    bool disableConfirmDontShowAgain_ = false;
    // Separates "not read yet" from "read, and the answer was no". Without it a false
    // disableConfirmDontShowAgain_ could mean either, and the stored choice could be missed or
    // read again and again.
    bool disableConfirmPreferenceLoaded_ = false;
    // Remembers which service the hook belongs to, so a replaced service can be noticed. The two
    // subscriptions below are separate so that the one on the service can be dropped while the one
    // on its instance stays.
    engine::Ref<session::VirelPreferencesService> hookedPreferences_;
    ViewSubscriptions preferencesSubscription_;
    ViewSubscriptions preferencesInstanceSubscription_;
    bool runtimeInitialized_ = false;

    // Kept apart from the selector's subscription below, so that changing selectors can clear that
    // one link without cutting off the buttons and toggles.
    ViewSubscriptions controlSubscriptions_;
    ViewSubscriptions intensitySelectorSubscription_;

    // A snapshot of the button's own look, needed to undo the triggered and disabled looks. It has
    // to be taken before the first of those is applied, or the changed look would be remembered as
    // the default. While taken is false the values are mere placeholders and must not be written
    // back.
    struct SmellButtonLook {
        bool taken = false;
        engine::Color textColor{1, 1, 1, 1};
        engine::Color imageColor{1, 1, 1, 1};
        std::shared_ptr<ui::Sprite> sprite, overrideSprite;
        ui::Image::Type type = ui::Image::Type::Simple;
        bool preserveAspect = false, fillCenter = true, fillClockwise = true;
        ui::Image::FillMethod fillMethod = ui::Image::FillMethod::Radial360;
        float fillAmount = 1, pixelsPerUnitMultiplier = 1;
        int fillOrigin = 0;
    } defaultSmellLook_;
    // The three values belong together: alpha only changes what is seen, while the other two
    // decide whether the group reacts to input and catches it. Restoring one without the others
    // could leave a visible dialog that cannot be pressed.
    struct CanvasGroupLook {
        bool taken = false;
        float alpha = 1;
        bool interactable = true, blocksRaycasts = true;
    } rememberedGroup_;

    // Must order strictly, as std::map requires: for two names equal but for case it has to return
    // false both ways round. It is static because a member function that needs an object would not
    // fit the map's function pointer type.
    static bool LessIgnoreCase(const std::string& a, const std::string& b);
};

}  // namespace virel::views
