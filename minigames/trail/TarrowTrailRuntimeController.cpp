/*
 * Connects the trail rules to the scene. Buttons, zones and hotspots pass input into rules_, and
 * the On... methods answer what the rules report by redrawing the room, the texts and the
 * controls. The public fields are the source of the settings: SyncSettings copies them into the
 * rules before input is handled, so a changed field takes effect at the next action. One flag,
 * showDebugHotspots, switches between a debug view with clickable hotspots and a gameplay view
 * where a nose picks the path. Drawing reads its state from the rules.
 */
#include "minigames/trail/TarrowTrailRuntimeController.h"

#include <algorithm>
#include <utility>

#include "minigames/trail/TarrowTrailNavigationZoneVisual.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Text.h"
#include "session/catalog/OdorCatalogDatabase.h"

namespace virel::minigames::trail {

namespace text = engine::text;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr ui::Color kHotspotDebugColor{1, 0.74f, 0.18f, 0.28f};

// Leaves an object alone that is already in the wanted state, so the frequent redraws do not
// switch it again. Null is accepted, as in the helpers below that take a pointer.
void SetActive(GameObject* object, bool on) {
    if (object && object->activeSelf() != on) object->SetActive(on);
}
void SetActive(engine::Component* component, bool on) {
    if (component) SetActive(&component->gameObject(), on);
}
void SetText(ui::Label* label, const std::string& value) {
    if (label) label->text = value;
}
void SetInteractable(ui::Selectable* control, bool on) {
    if (control) control->SetInteractable(on);
}
// With position and size delta at zero the rectangle is exactly the anchor span: (0, 0) to (0.5,
// 1) is the left half of the parent at every size.
void SetRectAnchors(ui::RectTransform& rect, Vector2 min, Vector2 max) {
    rect.anchorMin = min;
    rect.anchorMax = max;
    rect.anchoredPosition = {};
    rect.sizeDelta = {};
}
// The first text under the button, inactive ones included.
ui::Label* FirstLabel(ui::Button& button) { return button.gameObject().GetComponentInChildren<ui::Label>(true); }
void SetButtonText(ui::Button* button, const std::string& value) {
    if (button) SetText(FirstLabel(*button), value);
}
// The search also returns the button's own image, which is the zone's background, so that one is
// skipped. Null means no authored icon, and the zone shows its glyph instead.
ui::Image* FindNavigationZoneIcon(ui::Button& button) {
    for (ui::Image* image : button.gameObject().GetComponentsInChildren<ui::Image>(true))
        if (&image->gameObject() != &button.gameObject() &&
            image->gameObject().name() == TarrowTrailRuntimeController::NavigationZoneIconName)
            return image;
    return nullptr;
}

}  // namespace

// --- lifecycle ---

void TarrowTrailRuntimeController::Awake() {
    awake_ = true;
    ResolveReferences();
    BindButtons();
    SyncSettings();
    // Has to follow SyncSettings, which hands the room and scent libraries to the rules.
    rules_.RebuildLookups();
    ApplyViewModeControls();
}

void TarrowTrailRuntimeController::Start() {
    // Without an automatic start the scene waits in its menu state until StartGameFromMenu is
    // called.
    if (startCaseOnStart)
        BeginCase(caseData);
    else
        PrepareForMainMenu();
}

void TarrowTrailRuntimeController::ResolveReferences() {
    // An assigned reference wins; the scene is searched only where none is set.
    if (!odorCatalog) odorCatalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
    if (!cutsceneDirector) cutsceneDirector = engine::FindObjectOfType<TarrowCutsceneDirector>(true);
    focusReticleGraphics_.clear();
    if (GameObject* nose = focusReticleRoot.Get())
        for (ui::Graphic* g : nose->GetComponentsInChildren<ui::Graphic>(true)) {
            // The nose is drawn over the room, so its graphics must let presses through to the
            // zones beneath it.
            g->raycastTarget = false;
            focusReticleGraphics_.emplace_back(g);
        }
    audio.EnsureAudioSources(gameObject());
}

void TarrowTrailRuntimeController::BindButtons() {
    // Bindings hold buttons and a toggle under one base type, and the cast picks the event the id
    // belongs to. Removing them first keeps a second call from doubling the handlers.
    for (Binding& b : bindings_)
        if (auto* button = dynamic_cast<ui::Button*>(b.control.Get())) button->onClick.Remove(b.id);
        else if (auto* toggle = dynamic_cast<ui::Toggle*>(b.control.Get())) toggle->onValueChanged.Remove(b.id);
    bindings_.clear();
    const auto bind = [&](ui::Button* button, void (TarrowTrailRuntimeController::*handler)()) {
        if (button) bindings_.push_back({button, button->onClick.Add(*this, [this, handler] { (this->*handler)(); })});
    };
    // The back, left and right buttons are not bound here: their clicks come through the zone
    // visuals, set up anew at each room draw.
    bind(sniffButton.Get(), &TarrowTrailRuntimeController::SniffSelectedPath);
    bind(chooseButton.Get(), &TarrowTrailRuntimeController::ChooseSelectedPath);
    bind(targetScentButton.Get(), &TarrowTrailRuntimeController::PlayTargetScent);
    bind(restartButton.Get(), &TarrowTrailRuntimeController::RestartCase);
    bind(terminalRestartButton.Get(), &TarrowTrailRuntimeController::RestartCase);
    if (ui::Toggle* toggle = debugHotspotToggle.Get()) {
        // Set without an event, so matching the tick to the flag does not itself count as a change
        // of view.
        toggle->SetIsOnWithoutNotify(showDebugHotspots);
        bindings_.push_back(
            {toggle, toggle->onValueChanged.Add(*this, [this](bool on) { SetDebugHotspotVisibility(on); })});
    }
}

// Call this before handing input to the rules; they work on these copies and not on the fields.
// The control mode is passed already resolved, so Auto is replaced by the mode that fits the
// platform.
void TarrowTrailRuntimeController::SyncSettings() {
    TrailRules::Settings& s = rules_.settings;
    s.playScentOnSniff = playScentOnSniff;
    s.allowNavigationWithoutDevice = allowNavigationWithoutDevice;
    s.completeWhenEnteringFinalRoom = completeWhenEnteringFinalRoom;
    s.playAmbientScentOnRoomEntry = playAmbientScentOnRoomEntry;
    s.enforceSniffLimit = enforceSniffLimit;
    s.playIntroCutsceneOnCaseStart = playIntroCutsceneOnCaseStart;
    s.debugView = showDebugHotspots;
    s.resolvedControlMode = ResolveGameplayControlMode();
    rules_.roomLibrary = roomLibrary;
    rules_.scentProfileLibrary = scentProfileLibrary;
}

GameplayControlMode TarrowTrailRuntimeController::ResolveGameplayControlMode() const {
    if (gameplayControlMode != GameplayControlMode::Auto) return gameplayControlMode;
    return engine::Application::IsMobilePlatform() ? GameplayControlMode::TouchPanNose
                                                   : GameplayControlMode::MouseFollowNose;
}

// Searches again while no catalog is held, so one that turns up after Awake is still found.
session::OdorCatalogDatabase* TarrowTrailRuntimeController::FindOdorCatalog() {
    if (!odorCatalog) odorCatalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
    return odorCatalog.Get();
}

// --- case flow ---

void TarrowTrailRuntimeController::BeginCase(CasePtr c) {
    // The settings go in first because the rules act on them as the case begins. The intro text is
    // read after that call, since it belongs to the new case. The pointer is copied into caseData
    // before being moved on, which is what lets RestartCase begin the same case again.
    SyncSettings();
    caseData = c;
    HideTerminalScreen();
    rules_.BeginCase(std::move(c));
    SetText(introText.Get(), rules_.IntroText());
    ApplyViewModeControls();
}

void TarrowTrailRuntimeController::RestartCase() { BeginCase(caseData); }

void TarrowTrailRuntimeController::StartGameFromMenu(bool debugMode) {
    // Set before BeginCase, which copies the flag into the rules and draws by it. The toggle is
    // visible only in a game started in debug mode.
    showDebugHotspots = debugMode;
    if (ui::Toggle* toggle = debugHotspotToggle.Get()) {
        toggle->SetIsOnWithoutNotify(debugMode);
        SetActive(toggle, debugMode);
    }
    BeginCase(caseData);
}

void TarrowTrailRuntimeController::PrepareForMainMenu() {
    SyncSettings();
    HideTerminalScreen();
    rules_.PrepareForMainMenu();
    SetActive(debugHotspotToggle.Get(), false);
    ApplyViewModeControls();
}

void TarrowTrailRuntimeController::SetDebugHotspotVisibility(bool visible) {
    // A repeated value ends here, which avoids a needless redraw and a second announcement of the
    // same view.
    if (visible == showDebugHotspots) return;
    showDebugHotspots = visible;
    SyncSettings();
    ResetGameplayViewTransform();
    DrawCurrentRoom();
    rules_.AnnounceViewMode();
}

void TarrowTrailRuntimeController::PlayIntro(const std::shared_ptr<const TarrowCutsceneData>& cutscene, int token) {
    TarrowCutsceneDirector* director = cutsceneDirector.Get();
    if (!director) return;
    // The token travels back with the completion call, so the rules can tell which intro has
    // ended. Scent cues go straight to the rules while the scene plays.
    director->Play(
        cutscene, [this, token] { rules_.CompleteIntro(token); },
        [this](const std::string& id, float intensity, const std::string& label, bool forceFull) {
            rules_.HandleCutsceneScentCue(id, intensity, label, forceFull);
        });
}

void TarrowTrailRuntimeController::StopIntro() {
    if (TarrowCutsceneDirector* director = cutsceneDirector.Get()) director->StopAndHide();
}

// --- the three actions ---

void TarrowTrailRuntimeController::SniffSelectedPath() {
    SyncSettings();
    // In the gameplay view the focus is worked out afresh at the moment of the press, so the sniff
    // goes to what the nose is over now. Off a lit path the old selection is dropped and nothing
    // is sniffed. The debug view uses the clicked selection as it stands.
    if (InGameplayView()) {
        RefreshFocusedPathSelection(true);
        if (!HasLitGameplayPathFocus()) {
            ClearGameplaySelection();
            rules_.SetStatus("Move the nose over a lit path before sniffing.");
            return;
        }
    }
    rules_.SniffSelection();
}

void TarrowTrailRuntimeController::ChooseSelectedPath() {
    SyncSettings();
    rules_.ChooseSelectedPath();
}

void TarrowTrailRuntimeController::PlayTargetScent() {
    SyncSettings();
    rules_.PlayTargetScent();
}

// --- what the rules report ---

void TarrowTrailRuntimeController::OnRoomShown() {
    // Hover and focus belong to the room just left. They are reset before drawing so that the new
    // room does not start with a zone counted as hovered.
    focusOverNavigationHotspot_ = focusOverScentedObject_ = false;
    hoveredZoneCount_ = 0;
    ResetGameplayViewTransform();
    DrawCurrentRoom();
    audio.PlayRoomLoop(rules_.CurrentRoom());
}

void TarrowTrailRuntimeController::OnRoomCleared() { ClearRoomView(); }
void TarrowTrailRuntimeController::OnRoomRedrawn() { DrawCurrentRoom(); }

void TarrowTrailRuntimeController::OnStateChanged() {
    UpdateTexts();
    UpdateActionButtons();
}

void TarrowTrailRuntimeController::OnCaseEnded(bool success) {
    ShowTerminalScreen(rules_.TerminalTitle(), rules_.TerminalMessage(), success);
}

void TarrowTrailRuntimeController::OnControlsDisabled() { SetInteractiveControls(false); }

// --- drawing ---

void TarrowTrailRuntimeController::ClearRoomView() {
    ClearHotspots();
    UpdateBackground();
    ConfigureBackButton();
    // A null exit stands for "no exit on this side"; the same call then serves an empty view and a
    // real room.
    ConfigureGenericExitButton(leftButton.Get(), nullptr, "Left");
    ConfigureGenericExitButton(rightButton.Get(), nullptr, "Right");
    audio.StopRoomLoop();
    UpdateTexts();
    UpdateActionButtons();
    ApplyViewModeControls();
}

// Clears the old hotspots, sets up the exits, then creates the new hotspots. It also serves as the
// redraw after a change of view, so it must be repeatable on the same room.
void TarrowTrailRuntimeController::DrawCurrentRoom() {
    ClearHotspots();
    UpdateBackground();
    UpdateTexts();
    ApplyViewModeControls();
    const TarrowRoomData* room = rules_.CurrentRoom();
    ConfigureBackButton();
    // The zone callbacks keep these exit pointers, so the room data has to stay in place until the
    // zones are configured again.
    ConfigureGenericExitButton(leftButton.Get(), room ? &room->leftExit : nullptr, "Left");
    ConfigureGenericExitButton(rightButton.Get(), room ? &room->rightExit : nullptr, "Right");
    DrawHotspots();
    // Comes after DrawHotspots so that the focus is judged on the finished room. It can change the
    // selection, which is why texts and buttons are updated once more below.
    if (InGameplayView() && rules_.Running()) RefreshFocusedPathSelection(false);
    UpdateTexts();
    UpdateActionButtons();
}

void TarrowTrailRuntimeController::UpdateBackground() {
    ui::Image* image = roomBackgroundImage.Get();
    if (!image) return;
    const TarrowRoomData* room = rules_.CurrentRoom();
    image->sprite = room ? room->background : nullptr;
    // Hotspots are placed as fractions of their layer. Stretching the picture keeps them on its
    // details, while a preserved aspect leaves margins that shift the picture against them.
    image->preserveAspect = !stretchBackgroundForHotspotAlignment;
    // An image without a sprite would draw as a plain filled rectangle.
    image->SetEnabled(image->sprite != nullptr);
}

void TarrowTrailRuntimeController::UpdateTexts() {
    SetText(titleText.Get(), rules_.HeaderText());
    SetText(statusText.Get(), rules_.Status());
    if (ui::Label* counters = counterText.Get()) {
        SetActive(counters, showDebugHotspots);
        counters->text = rules_.CounterText();
    }
    if (ui::Label* selected = selectedPathText.Get()) {
        SetActive(selected, showDebugHotspots);
        // Emptied as well as hidden in the gameplay view, so the label holds no leftover path
        // text.
        selected->text = showDebugHotspots ? rules_.SelectedPathText() : "";
    }
    UpdateEscapeMeter();
}

void TarrowTrailRuntimeController::UpdateEscapeMeter() {
    GameObject* root = escapeMeterRoot.Get();
    if (!root) return;
    const float fill = rules_.EscapeMeterFill();
    const bool shown = !showDebugHotspots && rules_.EscapeMeterShown();
    SetActive(root, shown);
    if (shown) root->transform().SetAsLastSibling();
    if (ui::Image* image = escapeMeterFillImage.Get()) image->fillAmount = fill;
    if (ui::RectTransform* handle = escapeMeterHandleTransform.Get()) {
        // Both anchors sit at the fill fraction, so the handle follows the end of the bar: a fill
        // of 0.25 puts it a quarter of the way across its parent, at mid height.
        handle->anchorMin = handle->anchorMax = {fill, 0.5f};
        handle->anchoredPosition = {};
    }
    // The handle is slightly faded until the first mistake.
    if (ui::Image* handleImage = escapeMeterHandleImage.Get())
        handleImage->color = ui::Color(1, 1, 1, rules_.MistakeCount() > 0 ? 1.0f : 0.76f);
}

void TarrowTrailRuntimeController::UpdateActionButtons() {
    SetInteractable(sniffButton.Get(), rules_.CanSniff());
    SetInteractable(chooseButton.Get(), rules_.CanChoose());
    SetInteractable(targetScentButton.Get(), rules_.CanPlayTarget());
    SetInteractable(restartButton.Get(), rules_.CanRestart());
}

// False locks everything listed here. True does not unlock blindly: back and side exits still need
// the rules to call them available, while the hotspot buttons simply follow the flag.
void TarrowTrailRuntimeController::SetInteractiveControls(bool on) {
    SetInteractable(backButton.Get(), on && rules_.BackAvailable());
    const TarrowRoomData* room = rules_.CurrentRoom();
    SetInteractable(leftButton.Get(), on && room && rules_.ExitAvailable(&room->leftExit));
    SetInteractable(rightButton.Get(), on && room && rules_.ExitAvailable(&room->rightExit));
    for (auto& button : activeHotspotButtons_) SetInteractable(button.Get(), on);
}

void TarrowTrailRuntimeController::ApplyViewModeControls() {
    SetActive(selectedPathText.Get(), showDebugHotspots);
    SetActive(chooseButton.Get(), showDebugHotspots);
    // With the mouse-led nose a right click on a zone sniffs, so the button is shown just in the
    // debug view and in the other control modes.
    SetActive(sniffButton.Get(),
              showDebugHotspots || ResolveGameplayControlMode() != GameplayControlMode::MouseFollowNose);
    if (GameObject* nose = focusReticleRoot.Get()) {
        // The nose appears only during a running game in the gameplay view, and is moved to the
        // end of its siblings so that it draws over them.
        const bool shown = InGameplayView() && rules_.Running();
        SetActive(nose, shown);
        if (shown) nose->transform().SetAsLastSibling();
        ApplyGameplayViewTransform();
    }
    UpdateEscapeMeter();
}

void TarrowTrailRuntimeController::ShowTerminalScreen(const std::string& title, const std::string& message,
                                                       bool success) {
    GameObject* panel = terminalPanel.Get();
    if (!panel) {
        ApplyViewModeControls();
        return;
    }
    SetActive(panel, true);
    // Moved last so that the result covers the siblings drawn before it.
    panel->transform().SetAsLastSibling();
    if (ui::Label* t = terminalTitleText.Get()) {
        t->text = title;
        t->color = success ? ui::Color(0.58f, 1, 0.72f, 1) : ui::Color(1, 0.64f, 0.58f, 1);
    }
    SetText(terminalBodyText.Get(), rules_.TerminalBody(message));
    // Restarting needs a case; without one the button stays visible but locked.
    SetInteractable(terminalRestartButton.Get(), rules_.caseData != nullptr);
    if (InGameplayView()) rules_.ClearSelection();
    ApplyViewModeControls();
}

void TarrowTrailRuntimeController::HideTerminalScreen() { SetActive(terminalPanel.Get(), false); }

// --- hotspot buttons ---

void TarrowTrailRuntimeController::ClearHotspots() {
    // References may already be empty if a button was destroyed elsewhere, so each is checked
    // before it is destroyed.
    for (auto it = activeHotspotButtons_.rbegin(); it != activeHotspotButtons_.rend(); ++it)
        if (ui::Button* button = it->Get()) engine::Destroy(&button->gameObject());
    activeHotspotButtons_.clear();
}

void TarrowTrailRuntimeController::DrawHotspots() {
    const TarrowRoomData* room = rules_.CurrentRoom();
    if (!room || !hotspotLayer) return;
    // The index is the place in the room's full list, not among the shown ones. If the second of
    // three is hidden, the third is still named "Hotspot 3" when its id is blank.
    for (size_t i = 0; i < room->hotspots.size(); ++i)
        if (rules_.ShouldShowHotspot(room->hotspots[i]))
            if (ui::Button* button = CreateHotspotButton(room->hotspots[i], static_cast<int>(i)))
                activeHotspotButtons_.emplace_back(button);
}

// Builds a plain button with image and label for scenes that set no template.
ui::Button* TarrowTrailRuntimeController::CreateRuntimeHotspotButton() {
    ui::RectTransform* rect = ui::RectTransform::Create("Hotspot", hotspotLayer.Get());
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->color = kHotspotDebugColor;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    ui::RectTransform* labelRect = ui::RectTransform::Create("Label", rect);
    SetRectAnchors(*labelRect, {0, 0}, {1, 1});
    auto* label = labelRect->gameObject().AddComponent<ui::RichTextLabel>();
    label->alignment = ui::TextAlignment::Center;
    label->fontSize = 24;
    label->color = ui::Color::white;
    return button;
}

// Uses a copy of the template if there is one, else the plain button. A copy without a Button
// component gives null, and DrawHotspots leaves that hotspot out.
ui::Button* TarrowTrailRuntimeController::CreateHotspotButton(const TarrowHotspotData& hotspot, int index) {
    ui::Button* button = nullptr;
    if (ui::Button* templ = hotspotButtonTemplate.Get()) {
        if (GameObject* copy = engine::Instantiate(&templ->gameObject(), &hotspotLayer->gameObject().transform()))
            button = copy->GetComponent<ui::Button>();
    } else {
        button = CreateRuntimeHotspotButton();
    }
    if (!button) return nullptr;
    GameObject& go = button->gameObject();
    go.SetName(text::IsBlank(hotspot.hotspotId) ? "Hotspot " + std::to_string(index + 1) : "Hotspot " + hotspot.hotspotId);
    // A copy takes over the template's state, so it is switched on in case the template is kept
    // inactive.
    go.SetActive(true);
    const bool debug = showDebugHotspots;
    // Hotspots can be pressed only in the debug view. In the gameplay view they are transparent,
    // locked and let the pointer through, because the path is chosen by focus.
    button->SetInteractable(debug && !rules_.Ended());
    const ScreenRect r = hotspot.GetScreenRect();
    // The bounds are used as anchors: left 0.2, right 0.4, bottom 0.1 and top 0.3 cover that share
    // of the layer at any screen size.
    if (auto* rect = ui::RectTransform::Of(go)) SetRectAnchors(*rect, {r.left, r.bottom}, {r.right, r.top});
    ui::Image* image = button->image() ? button->image() : go.GetComponent<ui::Image>();
    if (image) {
        image->color = debug ? kHotspotDebugColor : ui::Color(1, 1, 1, 0);
        image->raycastTarget = debug;
    }
    for (ui::Label* label : go.GetComponentsInChildren<ui::Label>(true)) {
        // Only alpha changes, so the label keeps the colour of its template.
        label->color.a = debug ? 1.0f : 0.0f;
        label->raycastTarget = debug;
    }
    const std::string label = TrailRules::ResolveHotspotLabel(hotspot, index, debug);
    SetButtonText(button, label);
    // The callback holds its own copy and so does not depend on the room's list once the button
    // exists.
    const TarrowHotspotData copy = hotspot;
    button->onClick.Add(*this, [this, copy, label] {
        SyncSettings();
        rules_.HandleHotspotPressed(copy, label);
    });
    return button;
}

// --- navigation zones ---

void TarrowTrailRuntimeController::ApplyNavigationZoneLayout(ui::Button& button, NavigationZonePlacement placement) const {
    auto* rect = ui::RectTransform::Of(button.gameObject());
    if (!rect) return;
    // The sides begin where the back strip ends, so the three zones do not overlap. With width
    // 0.1, back 0.15 and side height 0.8, left spans x 0 to 0.1 and right 0.9 to 1, both from y
    // 0.15 to 0.95. Back 0.28 with side 0.95 would reach 1.23 and is cut to 0.96.
    const float w = std::clamp(navigationSideZoneWidth, 0.06f, 0.25f);
    const float b = std::clamp(navigationBackZoneHeight, 0.08f, 0.28f);
    const float h = std::clamp(navigationSideZoneHeight, 0.5f, 0.95f);
    const float t = std::min(std::clamp(b + h, 0.0f, 1.0f), 0.96f);
    switch (placement) {
        case NavigationZonePlacement::Left: SetRectAnchors(*rect, {0, b}, {w, t}); break;
        case NavigationZonePlacement::Right: SetRectAnchors(*rect, {1 - w, b}, {1, t}); break;
        case NavigationZonePlacement::Back: SetRectAnchors(*rect, {0, 0}, {1, b}); break;
    }
}

TarrowTrailNavigationZoneVisual* TarrowTrailRuntimeController::ConfigureNavigationZoneVisual(ui::Button& button) {
    GameObject& go = button.gameObject();
    if (auto* own = go.GetComponent<ui::Image>()) own->raycastTarget = true;
    // The zone visual sets the alpha itself; the button's own state tint would work against it.
    button.transition = ui::Selectable::Transition::None;
    if (ui::Label* label = FirstLabel(button)) label->raycastTarget = false;
    if (ui::Image* icon = FindNavigationZoneIcon(button)) {
        icon->raycastTarget = false;
        icon->preserveAspect = true;
    }
    // This runs at each room draw, so an existing visual is reused; that also preserves its hover
    // state.
    auto* visual = go.GetComponent<TarrowTrailNavigationZoneVisual>();
    return visual ? visual : go.AddComponent<TarrowTrailNavigationZoneVisual>();
}

void TarrowTrailRuntimeController::ConfigureBackButton() {
    ui::Button* button = backButton.Get();
    if (!button) return;
    const bool available = rules_.BackAvailable();
    // An unavailable zone is hidden, except in the debug view when hiding is turned off; it then
    // shows dimmed and locked.
    SetActive(button, available || (showDebugHotspots && !hideUnavailableGenericExits));
    button->SetInteractable(available);
    SetButtonText(button, "Back");
    ApplyNavigationZoneLayout(*button, NavigationZonePlacement::Back);
    TarrowTrailNavigationZoneVisual* visual = ConfigureNavigationZoneVisual(*button);
    // Configure has the last word on the label: in the gameplay view it replaces the text set
    // above with the glyph. The callbacks hold the availability of this moment, so a change in it
    // reaches them only through another call.
    visual->Configure(
        button->gameObject().GetComponent<ui::Image>(), FindNavigationZoneIcon(*button), FirstLabel(*button), "↩",
        "Back", showDebugHotspots, available, tapCommitDragThresholdPixels,
        [this, available](bool entering) { HandleZoneHover(entering, available, true, nullptr, "Back"); },
        [this, available](ui::InputButton b) { HandleBackExitZonePressed(available, b); });
}

void TarrowTrailRuntimeController::ConfigureGenericExitButton(ui::Button* button, const TarrowGenericExitData* exit,
                                                              const std::string& label) {
    if (!button) return;
    const bool available = rules_.ExitAvailable(exit);
    SetActive(button, available || (showDebugHotspots && !hideUnavailableGenericExits));
    button->SetInteractable(available);
    SetButtonText(button, label);
    // Every label other than "Right", in any case, gets the left zone and the left arrow.
    const bool right = text::EqualsIgnoreCase(label, "Right");
    ApplyNavigationZoneLayout(*button, right ? NavigationZonePlacement::Right : NavigationZonePlacement::Left);
    TarrowTrailNavigationZoneVisual* visual = ConfigureNavigationZoneVisual(*button);
    visual->Configure(
        button->gameObject().GetComponent<ui::Image>(), FindNavigationZoneIcon(*button), FirstLabel(*button),
        right ? "→" : "←", label, showDebugHotspots, available, tapCommitDragThresholdPixels,
        [this, exit, label, available](bool entering) { HandleZoneHover(entering, available, false, exit, label); },
        [this, exit, label, available](ui::InputButton b) { HandleGenericExitZonePressed(exit, label, available, b); });
}

void TarrowTrailRuntimeController::HandleZoneHover(bool entering, bool available, bool back,
                                                   const TarrowGenericExitData* exit, const std::string& label) {
    if (!InGameplayView() || !available) return;
    // A count and not a flag, since the pointer may enter one zone before it leaves another: 1,
    // then 2, then back to 1. It stops at 0 because OnRoomShown may reset it while a zone is still
    // hovered, and that zone's exit comes later.
    hoveredZoneCount_ = entering ? hoveredZoneCount_ + 1 : std::max(0, hoveredZoneCount_ - 1);
    UpdateGameplayFocusIndicatorVisual();
    if (!rules_.Running()) return;
    SyncSettings();
    if (entering) {
        if (back) rules_.SelectBackExit(false);
        else if (exit) rules_.SelectGenericExit(*exit, label, false);
    } else if (back ? rules_.IsSameBackExitPath(rules_.SelectedPath())
                    : rules_.IsSameGenericExitPath(rules_.SelectedPath(), exit)) {
        ClearGameplaySelection();
    }
}

// The debug view selects on a press and also sniffs on the right button. Outside mouse-follow mode
// a left click or tap goes back at once. With the mouse-led nose, left selects and commits while
// right sniffs; unlike the side exits, back is not held until it has been sniffed.
void TarrowTrailRuntimeController::HandleBackExitZonePressed(bool available, ui::InputButton button) {
    if (rules_.Ended() || !available) return;
    SyncSettings();
    if (!InGameplayView()) {
        rules_.SelectBackExit(true);
        if (button == ui::InputButton::Right) rules_.SniffSelection();
        return;
    }
    if (ResolveGameplayControlMode() != GameplayControlMode::MouseFollowNose) {
        if (button == ui::InputButton::Left) rules_.HandleBackExitPressed();
        return;
    }
    if (button == ui::InputButton::Left) {
        rules_.SelectBackExit(false);
        CommitFocusedSelection();
    } else if (button == ui::InputButton::Right) {
        if (!rules_.IsSameBackExitPath(rules_.SelectedPath())) rules_.SelectBackExit(false);
        rules_.SniffSelection();
    }
}

void TarrowTrailRuntimeController::HandleGenericExitZonePressed(const TarrowGenericExitData* exit,
                                                                const std::string& label, bool available,
                                                                ui::InputButton button) {
    // Besides availability this needs an enabled exit with a destination of its own; one that
    // returns to the previous room is not handled here. The null test stands before the fields are
    // read.
    if (rules_.Ended() || !available || !exit || !exit->enabled || exit->returnToPreviousRoom ||
        text::IsBlank(exit->destinationRoomId))
        return;
    SyncSettings();
    if (!InGameplayView() || ResolveGameplayControlMode() != GameplayControlMode::MouseFollowNose) {
        if (button == ui::InputButton::Left) rules_.HandleGenericExitPressed(*exit, label);
        return;
    }
    if (button == ui::InputButton::Left) {
        rules_.SelectGenericExit(*exit, label, true);
        // With the mouse-led nose a side exit is followed only after a sniff; before that the
        // click leaves it selected and shows a hint. The null test covers a selection that did not
        // take hold.
        if (rules_.SelectedPath() && rules_.SelectedPath()->Sniffed) CommitFocusedSelection();
        else rules_.SetStatus("Sniff before following.");
    } else if (button == ui::InputButton::Right) {
        if (!rules_.IsSameGenericExitPath(rules_.SelectedPath(), exit)) rules_.SelectGenericExit(*exit, label, false);
        rules_.SniffSelection();
    }
}

// Drops a selected side exit and leaves other kinds of selection in place.
void TarrowTrailRuntimeController::ClearGameplayGenericExitSelection() {
    if (InGameplayView() && rules_.SelectedPath() && rules_.SelectedPath()->IsGenericExit) ClearGameplaySelection();
}

void TarrowTrailRuntimeController::ClearGameplaySelection() {
    // In the debug view a selection is made by clicking and must not vanish because the pointer
    // moved on.
    if (!InGameplayView()) return;
    rules_.ClearSelection();
    UpdateTexts();
    UpdateActionButtons();
}

}  // namespace virel::minigames::trail
