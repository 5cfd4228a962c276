/*
 * Puts a TrailRules game on screen: one component owns the rules object and is also the host that
 * object calls back. Update first gives the rules the time, then, while the game runs in the
 * gameplay view, reads input, which moves the view or calls a rules operation, and last matches
 * the selection to what lies under the nose. Zoom, pan and nose position are kept in view_ and
 * written to the transforms by ApplyGameplayViewTransform. The focus flags, the zone hover count
 * and the rules' selection decide whether a commit may go ahead.
 */
#pragma once
// The trail game on its screen: the view and input side over the rules core (TrailRules). It draws
// the room picture with its hotspot buttons and navigation zones, the header, status, counters,
// escape meter and terminal panel, plays the room and sniff sounds, runs the intro through the
// cutscene director, and in the gameplay view turns touch pan and pinch, mouse-follow, the wheel
// and the keys into the rules' operations through the nose. A press that a navigation zone took
// as its click is consumed there: the view's own tap on that press does nothing.
#include <memory>
#include <string>
#include <vector>

#include "minigames/trail/TarrowCutsceneDirector.h"
#include "minigames/trail/TrailAudio.h"
#include "minigames/trail/TrailRules.h"
#include "minigames/trail/TrailViewMath.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::session {
// This header names the type only in a Ref and a returned pointer; code that calls its members has
// to include the full definition.
class OdorCatalogDatabase;
}

namespace virel::minigames::trail {

class TarrowTrailNavigationZoneVisual;

// Calls run both ways: an input handler calls a rules operation, and the rules reach back through
// the Host overrides. Handlers therefore read the selection and the running state again after such
// a call.
class TarrowTrailRuntimeController final : public engine::Component, public TrailRules::Host {
    VIREL_COMPONENT("Trail.RuntimeController")
public:
    static constexpr const char* NavigationZoneIconName = "Navigation Icon";

    // Data.
    CasePtr caseData;
    std::vector<RoomPtr> roomLibrary;
    std::vector<ScentProfilePtr> scentProfileLibrary;
    engine::Ref<session::OdorCatalogDatabase> odorCatalog;  // null: found in the scene, inactive included
    // UI.
    engine::Ref<ui::Image> roomBackgroundImage;
    engine::Ref<ui::RectTransform> hotspotLayer;
    engine::Ref<ui::Button> hotspotButtonTemplate;
    engine::Ref<ui::Button> backButton, leftButton, rightButton;
    engine::Ref<ui::Button> sniffButton, chooseButton, targetScentButton, restartButton;
    engine::Ref<ui::Toggle> debugHotspotToggle;
    engine::Ref<ui::Label> titleText, introText, selectedPathText, statusText, counterText;
    engine::Ref<TarrowCutsceneDirector> cutsceneDirector;  // null: found in the scene, inactive included
    // Escape meter.
    engine::Ref<engine::GameObject> escapeMeterRoot;
    engine::Ref<ui::Image> escapeMeterFillImage;
    engine::Ref<ui::RectTransform> escapeMeterHandleTransform;
    engine::Ref<ui::Image> escapeMeterHandleImage;
    // Terminal panel.
    engine::Ref<engine::GameObject> terminalPanel;
    engine::Ref<ui::Label> terminalTitleText, terminalBodyText;
    engine::Ref<ui::Button> terminalRestartButton;
    // Gameplay view.
    engine::Ref<engine::GameObject> focusReticleRoot;

    // Settings.
    TrailAudio audio;  // its players, clips and volumes
    bool playScentOnSniff = true;
    bool allowNavigationWithoutDevice = true;
    // True leaves the gameplay view: Update then only ticks the rules, a view reset uses zoom 1,
    // and HasLitGameplayPathFocus is true wherever the nose is.
    bool showDebugHotspots = false;
    bool stretchBackgroundForHotspotAlignment = true;
    bool hideUnavailableGenericExits = true;
    bool completeWhenEnteringFinalRoom = true;
    bool playAmbientScentOnRoomEntry = true;
    bool enforceSniffLimit = false;
    bool playIntroCutsceneOnCaseStart = true;
    bool startCaseOnStart = true;
    // A view reset holds the default between the two limits: 1.45 lies within 1 to 2.8 and stays,
    // while 3 would become 2.8.
    float gameplayDefaultZoom = 1.45f, gameplayMinZoom = 1, gameplayMaxZoom = 2.8f;
    // Zoom added per unit of wheel movement: one unit takes 1.45 to 1.63.
    float gameplayMouseWheelZoomSpeed = 0.18f;
    float gameplayPanSpeed = 1;
    // Only a mode that resolves to MouseFollowNose lets the mouse carry the nose; any other result
    // gets drag and tap handling. Touches come before both.
    GameplayControlMode gameplayControlMode = GameplayControlMode::Auto;
    // Turning this off also ends sniffing by right click, because that press is tracked in the
    // same branch as the pan.
    bool allowMousePanWithRightOrMiddleButton = true;
    input::KeyCode mouseFollowSniffKey = input::KeyCode::Space;
    // KeyCode::None switches off this key alone; keypad Enter still commits in mouse-follow mode.
    input::KeyCode mouseFollowCommitKey = input::KeyCode::Return;
    float navigationSideZoneWidth = 0.12f, navigationBackZoneHeight = 0.16f, navigationSideZoneHeight = 0.72f;
    engine::Vector2 gameplayFocusMaxOffset{0, 0};
    float gameplayFocusEdgePadding = 12;
    // Opacity of the nose when it is unlit and lit. Both are held to 0.05 to 1 when applied, so a
    // setting of 0 still leaves a faint nose.
    float gameplayFocusDimAlpha = 0.5f, gameplayFocusPathAlpha = 1;
    // Screen pixels, measured straight from the press point. A press that moved by (12, 12) has a
    // squared length of 288, under 18 * 18 = 324, and is still a tap; (13, 13) gives 338 and is a
    // drag.
    float tapCommitDragThresholdPixels = 18;

    // Read-only state.
    const TarrowCaseData* CaseData() const { return rules_.caseData.get(); }
    const TarrowRoomData* CurrentRoom() const { return rules_.CurrentRoom(); }
    int SniffCount() const { return rules_.SniffCount(); }
    int MistakeCount() const { return rules_.MistakeCount(); }
    int TargetReminderCount() const { return rules_.TargetReminderCount(); }
    const TrailRules& rules() const { return rules_; }
    const GameplayView& gameplayView() const { return view_; }
    float currentGameplayZoom() const { return view_.zoom; }
    // The answer of the last focus refresh or view reset; nothing is measured on the call.
    bool gameplayFocusOverNavigationHotspot() const { return focusOverNavigationHotspot_; }
    int hoveredGenericNavigationZoneCount() const { return hoveredZoneCount_; }

    // Case flow.
    void BeginCase(CasePtr c);
    void RestartCase();
    void StartGameFromMenu() { StartGameFromMenu(false); }
    void StartGameFromMenu(bool debugMode);
    void PrepareForMainMenu();
    void SetDebugHotspotVisibility(bool visible);
    // The three action buttons.
    void SniffSelectedPath();
    void ChooseSelectedPath();
    void PlayTargetScent();
    // The nose.
    void CommitFocusedSelection();
    void SniffFocusedSelection();
    void RefreshFocusedPathSelection(bool announceMissingFocus);
    // Only looks; selecting what it finds is left to RefreshFocusedPathSelection.
    const TarrowHotspotData* FindFocusedHotspot() const;
    bool HasLitGameplayPathFocus() const;
    GameplayControlMode ResolveGameplayControlMode() const;
    // The view.
    void SetGameplayZoom(float zoom);
    void PanGameplayView(engine::Vector2 screenDelta);
    void ResetGameplayViewTransform();
    engine::Vector2 GetGameplayFocusScreenPoint() const;
    bool IsPointerOverBlockingUi(engine::Vector2 screenPoint) const;
    bool IsPointerOverNavigationZone(engine::Vector2 screenPoint) const;
    bool IsPointerOverGameplayScene(engine::Vector2 screenPoint) const;

    // TrailRules::Host
    void OnRoomShown() override;
    void OnRoomCleared() override;
    void OnRoomRedrawn() override;
    void OnStateChanged() override;
    void OnCaseEnded(bool success) override;
    void OnControlsDisabled() override;
    void PlaySniffSound() override { audio.PlaySniffSound(); }
    void PlayTravelSound() override { audio.PlayTravelSound(); }
    bool HasCutsceneDirector() override { return cutsceneDirector.Get() != nullptr; }
    void PlayIntro(const std::shared_ptr<const TarrowCutsceneData>& cutscene, int token) override;
    void StopIntro() override;
    session::OdorCatalogDatabase* FindOdorCatalog() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ResolveReferences();
    void BindButtons();
    void SyncSettings();
    bool InGameplayView() const { return !showDebugHotspots; }

    // Drawing (TarrowTrailRuntimeController.cpp).
    void ClearRoomView();
    void DrawCurrentRoom();
    void UpdateBackground();
    void UpdateTexts();
    void UpdateEscapeMeter();
    void UpdateActionButtons();
    void SetInteractiveControls(bool on);
    void ApplyViewModeControls();
    void ShowTerminalScreen(const std::string& title, const std::string& message, bool success);
    void HideTerminalScreen();
    void ClearHotspots();
    void DrawHotspots();
    ui::Button* CreateHotspotButton(const TarrowHotspotData& hotspot, int index);
    ui::Button* CreateRuntimeHotspotButton();
    void ConfigureBackButton();
    void ConfigureGenericExitButton(ui::Button* button, const TarrowGenericExitData* exit, const std::string& label);
    void ApplyNavigationZoneLayout(ui::Button& button, NavigationZonePlacement placement) const;
    TarrowTrailNavigationZoneVisual* ConfigureNavigationZoneVisual(ui::Button& button);
    void HandleZoneHover(bool entering, bool available, bool back, const TarrowGenericExitData* exit,
                         const std::string& label);
    void HandleBackExitZonePressed(bool available, ui::InputButton button);
    void HandleGenericExitZonePressed(const TarrowGenericExitData* exit, const std::string& label, bool available,
                                      ui::InputButton button);
    void ClearGameplayGenericExitSelection();
    void ClearGameplaySelection();

    // View and input (TarrowTrailRuntimeInput.cpp).
    void HandleGameplayViewInput();
    void HandlePinch();
    void HandleSingleTouch(const input::Touch& touch);
    void HandleMousePanAndTap();
    void HandleMouseFollowNose();
    void PressEnded(engine::Vector2 position);
    bool ZoneTookThisFrame() const;
    void ApplyGameplayViewTransform();
    void RefreshViewGeometry();
    bool CenterGameplayViewOnDefaultHotspot();
    void CenterGameplayViewOnHotspot(const TarrowHotspotData& hotspot);
    void SetGameplayFocusFromScreenPoint(engine::Vector2 screenPoint);
    void UpdateGameplayFocusIndicatorVisual();
    engine::Vector2 ScreenToCanvasDelta(engine::Vector2 delta) const;

    // Receives this while the object is still being built: the public fields above exist by then,
    // the members below do not.
    TrailRules rules_{this};
    GameplayView view_;
    std::vector<engine::Ref<ui::Button>> activeHotspotButtons_;
    std::vector<engine::Ref<ui::Graphic>> focusReticleGraphics_;
    // Both flags are kept between frames so that the nose is redrawn only when one changes. A held
    // generic exit clears them.
    bool focusOverNavigationHotspot_ = false;
    bool focusOverScentedObject_ = false;
    // Above 0 it lights the nose and lets a commit through; a view reset sets it to 0.
    int hoveredZoneCount_ = 0;
    // Shared by touch, the left-button drag and the right or middle pan of mouse-follow mode.
    bool pointerDownForPan_ = false, pointerDraggedForPan_ = false;
    // The left click of mouse-follow mode has its own pair, since a right or middle pan can be
    // going on at the same time.
    bool pointerDownForGameplayClick_ = false, gameplayClickDragged_ = false;
    // A right press is a pan and a possible sniff at once; this pair settles on release which it
    // was.
    bool pointerDownForMouseSniff_ = false, mouseSniffDragged_ = false;
    // Tells which held button continues a mouse-follow pan: right if true, middle if false. It has
    // meaning only while pointerDownForPan_ is set in that mode.
    bool panPressIsRight_ = false;
    engine::Vector2 pointerLastPosition_, pointerDownPosition_, mouseSniffDownPosition_;
    // Finger distance in the last pinch frame. 0 means that the next pinch frame starts a new
    // pinch and must not zoom.
    float previousTouchDistance_ = 0;
    bool awake_ = false;
    struct Binding {
        engine::Ref<ui::Selectable> control;
        engine::ListenerId id = 0;
    };
    std::vector<Binding> bindings_;
};

}  // namespace virel::minigames::trail
