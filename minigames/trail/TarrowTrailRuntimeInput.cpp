// The gameplay view of TarrowTrailRuntimeController: zoom, pan and the nose over the room picture,
// the hit test under the nose, and touch, mouse, wheel and key input.
#include <algorithm>
#include <cmath>

#include "minigames/trail/TarrowTrailNavigationZoneVisual.h"
#include "minigames/trail/TarrowTrailRuntimeController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/rect/Canvas.h"

namespace virel::minigames::trail {

using engine::GameObject;
using engine::Vector2;
using input::Input;
using input::KeyCode;
using input::TouchPhase;

namespace {

// Walks up the parents starting with the object itself, so an object counts as inside itself. A
// null object or a null ancestor gives false.
bool IsInside(const GameObject* object, const GameObject* ancestor) {
    if (!ancestor) return false;
    for (const GameObject* go = object; go;
         go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (go == ancestor) return true;
    return false;
}

// A zone's icon or label counts as the zone, because the parents are searched too. A zone visual
// that is disabled or inactive does not count, but the search goes on above it.
bool IsInsideNavigationZone(const GameObject* object) {
    for (const GameObject* go = object; go;
         go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (const auto* zone = go->GetComponent<TarrowTrailNavigationZoneVisual>(); zone && zone->isActiveAndEnabled())
            return true;
    return false;
}

// Saves the square root; whoever compares the result with a distance must square that distance
// first.
float SqrDistance(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude(); }

}  // namespace

// --- per frame ---

void TarrowTrailRuntimeController::Update() {
    // Runs in the debug view and outside a running game as well, and comes first, so the Running
    // test below sees whatever the tick changed.
    rules_.Tick(engine::Time::Now());
    if (showDebugHotspots || !rules_.Running()) return;
    SyncSettings();
    HandleGameplayViewInput();
    // Tested again because the input just handled may have ended the game. The refresh follows the
    // input so that the selection matches the view as it was moved in this frame.
    if (rules_.Running() && !showDebugHotspots) RefreshFocusedPathSelection(false);
}

void TarrowTrailRuntimeController::HandleGameplayViewInput() {
    // Without a room picture there is nothing to zoom, pan or hit, so keys and clicks are skipped
    // too.
    if (!roomBackgroundImage) return;
    const Vector2 wheel = Input::MouseScrollDelta();
    // Wheel noise up to 0.01 is ignored, and a wheel turned over a panel does not zoom the picture
    // behind it.
    if (std::abs(wheel.y) > 0.01f && !IsPointerOverBlockingUi(Input::MousePosition()))
        SetGameplayZoom(view_.zoom + wheel.y * gameplayMouseWheelZoomSpeed);
    // Fingers win over the mouse: no mouse handler runs while a touch is present. With three or
    // more fingers only the first two are read.
    const int touches = Input::TouchCount();
    if (touches >= 2) HandlePinch();
    else if (touches == 1) HandleSingleTouch(Input::GetTouch(0));
    else if (ResolveGameplayControlMode() == GameplayControlMode::MouseFollowNose) HandleMouseFollowNose();
    else HandleMousePanAndTap();
}

// The first frame of a pinch only records the finger distance. Later frames zoom by the change in
// distance, 0.004 per pixel, so fingers spreading by 100 pixels add 0.4, and then pan.
void TarrowTrailRuntimeController::HandlePinch() {
    const input::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    const float d = std::sqrt(SqrDistance(a.position, b.position));
    const bool began = a.phase == TouchPhase::Began || b.phase == TouchPhase::Began;
    // A finger that has just landed has no earlier distance to compare with; using the old one
    // would make the zoom jump.
    if (!began && previousTouchDistance_ > 0) {
        SetGameplayZoom(view_.zoom + (d - previousTouchDistance_) * 0.004f);
        // The mean of both movements: fingers moving apart by equal amounts cancel out and only
        // zoom, while fingers moving together by 20 pixels pan by 20.
        PanGameplayView((a.deltaPosition + b.deltaPosition) * 0.5f);
    } else {
        // Lifting one finger of a pinch is no tap.
        pointerDownForPan_ = false;
        pointerDraggedForPan_ = false;
    }
    // The single-touch and mouse handlers set this back to 0, so a second finger that lands later
    // starts afresh.
    previousTouchDistance_ = d;
}

// Compares the frame of each zone's last click with the current frame. It works only if the zone
// has recorded its click before this is asked, within the same frame.
bool TarrowTrailRuntimeController::ZoneTookThisFrame() const {
    for (ui::Button* button : {backButton.Get(), leftButton.Get(), rightButton.Get()})
        if (button)
            if (auto* zone = button->gameObject().GetComponent<TarrowTrailNavigationZoneVisual>();
                zone && zone->lastClickFrame() == static_cast<int64_t>(engine::Time::FrameCount()))
                return true;
    return false;
}

void TarrowTrailRuntimeController::PressEnded(Vector2) {
    // Read before the flags are cleared on the next line, which would otherwise turn every press
    // into no tap.
    const bool tap = pointerDownForPan_ && !pointerDraggedForPan_;
    pointerDownForPan_ = pointerDraggedForPan_ = false;
    // A press that a zone took as its click has acted already.
    if (tap && !ZoneTookThisFrame()) CommitFocusedSelection();
}

void TarrowTrailRuntimeController::HandleSingleTouch(const input::Touch& touch) {
    // One finger is no pinch; forgetting the distance keeps the next pinch from zooming by a stale
    // difference.
    previousTouchDistance_ = 0;
    switch (touch.phase) {
        case TouchPhase::Began:
            // A press that starts on blocking UI never sets pointerDownForPan_, so the rest of
            // that gesture neither pans nor taps, even if the finger slides onto the picture.
            if (!IsPointerOverBlockingUi(touch.position)) {
                pointerDownForPan_ = true;
                pointerDraggedForPan_ = false;
                pointerDownPosition_ = touch.position;
            }
            pointerLastPosition_ = touch.position;
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Also false for the finger that remains after a pinch: it has to lift and land again
            // before it can pan or tap.
            if (pointerDownForPan_) {
                const Vector2 delta = touch.position - pointerLastPosition_;
                // Panning starts at a tenth of a pixel (0.01 is a squared length), long before the
                // tap threshold. A slightly shaky tap thus shifts the picture a little and still
                // commits.
                if (delta.SqrMagnitude() > 0.01f) PanGameplayView(delta);
                // Measured from the press point and not from the last frame, so a slow drag adds
                // up. Once set, the flag stays: bringing the finger back to where it began does
                // not make a tap again.
                if (SqrDistance(touch.position, pointerDownPosition_) >
                    tapCommitDragThresholdPixels * tapCommitDragThresholdPixels)
                    pointerDraggedForPan_ = true;
            }
            pointerLastPosition_ = touch.position;
            break;
        case TouchPhase::Ended:
            // The finger's last stretch before it lifted still drags the picture.
            if (pointerDownForPan_) {
                const Vector2 delta = touch.position - pointerLastPosition_;
                if (delta.SqrMagnitude() > 0.01f) PanGameplayView(delta);
                // The threshold may first be crossed in the lifting frame, so it is tested here
                // too, before PressEnded reads the flag.
                if (SqrDistance(touch.position, pointerDownPosition_) >
                    tapCommitDragThresholdPixels * tapCommitDragThresholdPixels)
                    pointerDraggedForPan_ = true;
                PressEnded(touch.position);
            }
            pointerDownForPan_ = false;
            break;
        case TouchPhase::Canceled:
            // A press the system took away is dropped without a tap.
            pointerDownForPan_ = pointerDraggedForPan_ = false;
            break;
    }
}

// The left button plays the finger's part, with the same flags and the same threshold as
// HandleSingleTouch.
void TarrowTrailRuntimeController::HandleMousePanAndTap() {
    previousTouchDistance_ = 0;
    const Vector2 mouse = Input::MousePosition();
    // The frame of the press only records where it began; moving and measuring start with the next
    // frame in which the button is held.
    if (Input::GetMouseButtonDown(0)) {
        if (!IsPointerOverBlockingUi(mouse)) {
            pointerDownForPan_ = true;
            pointerDraggedForPan_ = false;
            pointerDownPosition_ = mouse;
        }
        pointerLastPosition_ = mouse;
    } else if (Input::GetMouseButton(0)) {
        if (pointerDownForPan_) {
            const Vector2 delta = mouse - pointerLastPosition_;
            if (delta.SqrMagnitude() > 0.01f) PanGameplayView(delta);
            if (SqrDistance(mouse, pointerDownPosition_) > tapCommitDragThresholdPixels * tapCommitDragThresholdPixels)
                pointerDraggedForPan_ = true;
        }
        pointerLastPosition_ = mouse;
    } else if (Input::GetMouseButtonUp(0) && pointerDownForPan_) {
        PressEnded(mouse);
    }
}

// The nose is set under the pointer first, then come right and middle buttons, keys and the left
// click, so that those actions work from the nose's new place.
void TarrowTrailRuntimeController::HandleMouseFollowNose() {
    previousTouchDistance_ = 0;
    const Vector2 mouse = Input::MousePosition();
    // Asked separately because IsPointerOverBlockingUi does not count zones as blocking.
    const bool overZone = IsPointerOverNavigationZone(mouse);
    const bool blocked = IsPointerOverBlockingUi(mouse);
    bool movedNose = false;
    // Off the picture or over a panel the nose stays where it was last put.
    if (!blocked && IsPointerOverGameplayScene(mouse)) {
        SetGameplayFocusFromScreenPoint(mouse);
        movedNose = true;
    }
    const float threshold2 = tapCommitDragThresholdPixels * tapCommitDragThresholdPixels;

    if (allowMousePanWithRightOrMiddleButton) {
        const bool rightDown = Input::GetMouseButtonDown(1), middleDown = Input::GetMouseButtonDown(2);
        // If both buttons go down in one frame the press counts as a right one. Over blocking UI
        // it starts nothing.
        if (rightDown || middleDown) {
            if (!blocked) {
                pointerDownForPan_ = true;
                pointerDraggedForPan_ = false;
                panPressIsRight_ = rightDown;
                pointerLastPosition_ = mouse;
                if (rightDown) {
                    pointerDownForMouseSniff_ = true;
                    mouseSniffDragged_ = false;
                    mouseSniffDownPosition_ = mouse;
                }
            }
        } else if (pointerDownForPan_ && Input::GetMouseButton(panPressIsRight_ ? 1 : 2)) {
            const Vector2 delta = mouse - pointerLastPosition_;
            if (delta.SqrMagnitude() > 0.01f) PanGameplayView(delta);
            pointerLastPosition_ = mouse;
            // Passing the threshold spoils only the sniff; the pan carries on.
            if (pointerDownForMouseSniff_ && SqrDistance(mouse, mouseSniffDownPosition_) > threshold2)
                mouseSniffDragged_ = true;
        } else if (Input::GetMouseButtonUp(1) || Input::GetMouseButtonUp(2)) {
            // Worked out before the flags are cleared below. The press must have begun as a right
            // press off blocking UI, stayed within the threshold and ended on the picture outside
            // any zone.
            const bool sniff = Input::GetMouseButtonUp(1) && pointerDownForMouseSniff_ && !mouseSniffDragged_ &&
                               !overZone && !blocked && IsPointerOverGameplayScene(mouse);
            pointerDownForPan_ = pointerDraggedForPan_ = false;
            pointerDownForMouseSniff_ = mouseSniffDragged_ = false;
            if (sniff) SniffFocusedSelection();
        }
    }

    // Sniffs the path that is already selected, without refreshing the focus first.
    if (mouseFollowSniffKey != KeyCode::None && Input::GetKeyDown(mouseFollowSniffKey)) SniffSelectedPath();
    if ((mouseFollowCommitKey != KeyCode::None && Input::GetKeyDown(mouseFollowCommitKey)) ||
        Input::GetKeyDown(KeyCode::KeypadEnter))
        CommitFocusedSelection();
    // A sniff or commit above may have ended the game, and the click code below must not act after
    // that.
    if (!rules_.Running()) return;

    // Zones lie over the picture, so the nose follows the pointer onto them, but a click there is
    // left to the zone itself.
    const bool overScene = movedNose && !overZone;
    if (Input::GetMouseButtonDown(0)) {
        // Assigned either way, so a press outside the scene also wipes out an earlier unfinished
        // one.
        pointerDownForGameplayClick_ = overScene;
        gameplayClickDragged_ = false;
        pointerDownPosition_ = mouse;
    } else if (Input::GetMouseButton(0)) {
        if (pointerDownForGameplayClick_ && SqrDistance(mouse, pointerDownPosition_) > threshold2)
            gameplayClickDragged_ = true;
    } else if (Input::GetMouseButtonUp(0)) {
        // The click counts only if it both began and ended over the scene and never went past the
        // threshold in between.
        const bool click = pointerDownForGameplayClick_ && !gameplayClickDragged_ && overScene;
        pointerDownForGameplayClick_ = gameplayClickDragged_ = false;
        if (click) CommitFocusedSelection();
    }
}

// --- the nose ---

void TarrowTrailRuntimeController::RefreshFocusedPathSelection(bool announceMissingFocus) {
    if (!InGameplayView() || !rules_.CurrentRoom()) return;
    const PendingPath* held = rules_.SelectedPath();
    // An exit chosen through a zone is not under the nose, so the hit test must not replace it. It
    // is held until something clears it, as zooming and panning do.
    if (held && held->IsGenericExit) {
        if (focusOverNavigationHotspot_ || focusOverScentedObject_) {
            focusOverNavigationHotspot_ = focusOverScentedObject_ = false;
            UpdateGameplayFocusIndicatorVisual();
        }
        return;
    }
    const TarrowHotspotData* hotspot = FindFocusedHotspot();
    const bool overPath = hotspot && IsNavigationHotspotAvailable(*hotspot);
    const bool overScentedObject = hotspot && IsScentOnlyHotspot(*hotspot);
    if (overPath != focusOverNavigationHotspot_ || overScentedObject != focusOverScentedObject_) {
        focusOverNavigationHotspot_ = overPath;
        focusOverScentedObject_ = overScentedObject;
        UpdateGameplayFocusIndicatorVisual();
    }
    if (!hotspot) {
        // Moving off a hotspot drops its selection, so a later commit cannot follow a path the
        // nose has left.
        if (held) ClearGameplaySelection();
        if (announceMissingFocus) rules_.SetStatus("No path or scented object is under the nose.");
        return;
    }
    // Without this test the same hotspot would be focused anew every frame.
    if (!rules_.IsSameHotspotPath(held, hotspot)) rules_.FocusHotspot(*hotspot);
}

// Turns the nose's screen point into a fraction of the picture and asks the rules for the hotspot
// there. On a picture of 1000 by 500 centred on its pivot, the local point (250, 125) gives u =
// 0.75 and v = 0.75, and the lookup is made at (0.75, 0.25).
const TarrowHotspotData* TarrowTrailRuntimeController::FindFocusedHotspot() const {
    const ui::Image* picture = roomBackgroundImage.Get();
    if (!picture || !rules_.CurrentRoom()) return nullptr;
    const ui::RectTransform* rect = picture->rectTransform();
    Vector2 local;
    if (!rect || !ui::RectUtility::ScreenPointToLocalPointInRectangle(*rect, GetGameplayFocusScreenPoint(), local))
        return nullptr;
    const engine::Rect r = rect->rect();
    // A picture not laid out yet may have no size, and the divisions below need one.
    if (r.width <= 0 || r.height <= 0) return nullptr;
    // A nose beyond the edge is read as being on the edge.
    const float u = std::clamp((local.x - r.xMin()) / r.width, 0.0f, 1.0f);
    const float v = std::clamp((local.y - r.yMin()) / r.height, 0.0f, 1.0f);
    // Local y grows upwards while hotspot regions count from the top, hence the flip.
    // CenterGameplayViewOnHotspot makes the same turn.
    return rules_.FindHotspotAt(u, 1 - v);
}

bool TarrowTrailRuntimeController::HasLitGameplayPathFocus() const {
    if (showDebugHotspots) return true;
    const PendingPath* held = rules_.SelectedPath();
    // With touch or drag control a chosen exit counts as lit by itself. In mouse-follow mode it
    // does not: a zone must be hovered or a hotspot focused.
    if (held && held->IsGenericExit && ResolveGameplayControlMode() != GameplayControlMode::MouseFollowNose) return true;
    // A scented object under the nose is lit too: it is sniffed where it is.
    return focusOverNavigationHotspot_ || focusOverScentedObject_ || hoveredZoneCount_ > 0;
}

// Follows a path, or sniffs an object that has only a scent. Nothing lit means no commit; a
// hotspot is looked up afresh, and a path that requires a sniff is refused until it has had one.
void TarrowTrailRuntimeController::CommitFocusedSelection() {
    SyncSettings();
    if (!HasLitGameplayPathFocus()) {
        ClearGameplaySelection();
        rules_.SetStatus("Move the nose over a lit path before following.");
        return;
    }
    const PendingPath* held = rules_.SelectedPath();
    // A generic exit skips the refresh, as it does not depend on the nose.
    if (!held || !held->IsGenericExit) {
        RefreshFocusedPathSelection(true);
        // The refresh may have cleared or replaced the selection, so the earlier pointer must not
        // be used any more.
        held = rules_.SelectedPath();
        if (!held || rules_.Ended()) return;
        if (held->IsScentOnly()) {
            SniffSelectedPath();
            return;
        }
    }
    if (rules_.Ended()) return;
    // A path with RequiresSniffBeforeChoice set and Sniffed false only changes the status; after
    // the sniff the same commit goes through.
    if (!held->RequiresSniffBeforeChoice || held->Sniffed) rules_.CommitSelectedPath();
    else rules_.SetStatus("Sniff before following.");
}

// Refreshes first so that the sniff goes to what the nose is over now. If nothing is there, the
// refresh has already set the status.
void TarrowTrailRuntimeController::SniffFocusedSelection() {
    RefreshFocusedPathSelection(true);
    if (rules_.SelectedPath() && rules_.Running()) SniffSelectedPath();
}

// --- the view ---

engine::Vector2 TarrowTrailRuntimeController::ScreenToCanvasDelta(Vector2 delta) const {
    // The picture follows the finger: screen pixels in the canvas's units.
    ui::Canvas* canvas = roomBackgroundImage ? roomBackgroundImage->canvas() : nullptr;
    // With a scale factor of 2, a drag of 30 pixels is 15 canvas units. No canvas counts as scale
    // 1, and a scale of 0 or less leaves the movement as it is, avoiding a division by zero.
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    return scale > 0 ? delta / scale : delta;
}

// Measures the picture and the nose's room to move into view_. It has to run before view_ is
// clamped or panned or asked for its pan limit, since layout and screen size may have changed.
void TarrowTrailRuntimeController::RefreshViewGeometry() {
    const ui::Image* picture = roomBackgroundImage.Get();
    const ui::RectTransform* rect = picture ? picture->rectTransform() : nullptr;
    if (rect) view_.pictureSize = {rect->rect().width, rect->rect().height};
    else view_.pictureSize = {};
    // The screen size stands in when the nose has no parent rectangle.
    Vector2 parentSize{static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    Vector2 noseSize;
    if (GameObject* nose = focusReticleRoot.Get()) {
        if (auto* noseRect = ui::RectTransform::Of(*nose)) {
            // The rectangle's size leaves out the object's own scale: a nose 64 wide at scale 1.5
            // takes up 96.
            noseSize = {noseRect->rect().width * nose->transform().localScale.x,
                        noseRect->rect().height * nose->transform().localScale.y};
            if (auto* parent = noseRect->parentRect()) parentSize = {parent->rect().width, parent->rect().height};
        }
    }
    view_.focusLimit = GameplayFocusLimit(parentSize, noseSize, gameplayFocusEdgePadding, gameplayFocusMaxOffset);
}

// Writes view_ to the scene. Geometry comes first, then the clamp that relies on it, then the
// transforms; code that changes zoom or offsets ends by calling this.
void TarrowTrailRuntimeController::ApplyGameplayViewTransform() {
    RefreshViewGeometry();
    view_.Clamp();
    if (ui::Image* picture = roomBackgroundImage.Get()) {
        picture->gameObject().transform().localScale = {view_.zoom, view_.zoom, 1};
        if (auto* rect = picture->rectTransform()) rect->anchoredPosition = view_.panOffset;
    }
    if (GameObject* nose = focusReticleRoot.Get())
        if (auto* rect = ui::RectTransform::Of(*nose)) rect->anchoredPosition = view_.focusOffset;
    UpdateGameplayFocusIndicatorVisual();
}

void TarrowTrailRuntimeController::SetGameplayZoom(float zoom) {
    // A zone exit chosen earlier is given up when the view moves, so the nose decides again.
    ClearGameplayGenericExitSelection();
    view_.zoom = ClampGameplayZoom(zoom, gameplayMinZoom, gameplayMaxZoom);
    ApplyGameplayViewTransform();
}

void TarrowTrailRuntimeController::PanGameplayView(Vector2 screenDelta) {
    ClearGameplayGenericExitSelection();
    RefreshViewGeometry();
    view_.Pan(ScreenToCanvasDelta(screenDelta) * gameplayPanSpeed);
    ApplyGameplayViewTransform();
}

// Puts zoom, offsets, presses, focus and hover back to their start. A press begun before the reset
// can therefore not end as a tap or sniff after it.
void TarrowTrailRuntimeController::ResetGameplayViewTransform() {
    view_.zoom = showDebugHotspots
                     ? 1.0f
                     : std::max(gameplayMinZoom, std::min(gameplayDefaultZoom, gameplayMaxZoom));
    view_.panOffset = view_.focusOffset = {};
    pointerDownForPan_ = pointerDraggedForPan_ = false;
    pointerDownForGameplayClick_ = gameplayClickDragged_ = false;
    pointerDownForMouseSniff_ = mouseSniffDragged_ = false;
    focusOverNavigationHotspot_ = focusOverScentedObject_ = false;
    hoveredZoneCount_ = 0;
    // Centring applies the transform itself; the plain call below is for the debug view and for
    // rules without a default hotspot.
    if (InGameplayView() && CenterGameplayViewOnDefaultHotspot()) return;
    ApplyGameplayViewTransform();
}

bool TarrowTrailRuntimeController::CenterGameplayViewOnDefaultHotspot() {
    const TarrowHotspotData* hotspot = rules_.DefaultHotspot();
    if (!hotspot) return false;
    CenterGameplayViewOnHotspot(*hotspot);
    return true;
}

// Pans so that the hotspot comes to the middle, and moves the nose by what the pan limit denies.
// On a centred picture 1000 wide at zoom 1.5, a region centre at 0.8 is the point 300, so a pan of
// -450 is wanted; with a limit of 250 the pan is -250 and the nose goes to 200, where the hotspot
// now is (300 * 1.5 - 250).
void TarrowTrailRuntimeController::CenterGameplayViewOnHotspot(const TarrowHotspotData& hotspot) {
    const ui::Image* picture = roomBackgroundImage.Get();
    const ui::RectTransform* rect = picture ? picture->rectTransform() : nullptr;
    if (!rect) {
        ApplyGameplayViewTransform();
        return;
    }
    RefreshViewGeometry();
    const engine::Rect r = rect->rect();
    const NormalizedRegion& region = hotspot.normalizedScreenRegion;
    const float cx = std::clamp(region.x + region.width / 2, 0.0f, 1.0f);
    const float cy = std::clamp(region.y + region.height / 2, 0.0f, 1.0f);
    // Subtracted from the top edge, because the region's y counts downwards.
    const Vector2 point{r.xMin() + r.width * cx, r.yMax() - r.height * cy};
    const Vector2 wanted = point * -view_.zoom;
    const Vector2 limit = view_.PanLimit();
    const Vector2 clamped{std::clamp(wanted.x, -limit.x, limit.x), std::clamp(wanted.y, -limit.y, limit.y)};
    view_.panOffset = clamped;
    view_.focusOffset = clamped - wanted;
    ApplyGameplayViewTransform();
}

Vector2 TarrowTrailRuntimeController::GetGameplayFocusScreenPoint() const {
    if (GameObject* nose = focusReticleRoot.Get())
        if (auto* rect = ui::RectTransform::Of(*nose)) {
            // The nose may have been moved in this same frame; without the forced layout its old
            // place could be read.
            ui::Canvas::ForceUpdateCanvases();
            const engine::Rect screen = ui::RectUtility::ScreenRect(*rect);
            return {screen.x + screen.width / 2, screen.y + screen.height / 2};
        }
    // With no nose object the middle of the screen plus the stored offset takes its place.
    return Vector2{engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f} + view_.focusOffset;
}

void TarrowTrailRuntimeController::SetGameplayFocusFromScreenPoint(Vector2 screenPoint) {
    GameObject* nose = focusReticleRoot.Get();
    auto* rect = nose ? ui::RectTransform::Of(*nose) : nullptr;
    auto* parent = rect ? rect->parentRect() : nullptr;
    if (!parent) return;
    Vector2 local;
    // A point that cannot be converted leaves the nose where it is.
    if (!ui::RectUtility::ScreenPointToLocalPointInRectangle(*parent, screenPoint, local)) return;
    RefreshViewGeometry();
    // The nose is placed from the centre of its parent, whatever the parent's pivot.
    const engine::Rect area = parent->rect();
    // If the parent's pivot is on its left edge and it is 1000 wide, its centre is at 500, and a
    // local x of 700 gives an offset of 200.
    view_.focusOffset = local - Vector2{area.x + area.width / 2, area.y + area.height / 2};
    ApplyGameplayViewTransform();
}

void TarrowTrailRuntimeController::UpdateGameplayFocusIndicatorVisual() {
    // Narrower than HasLitGameplayPathFocus: a held generic exit alone does not brighten the nose,
    // and the debug view dims it.
    const bool lit = InGameplayView() && rules_.Running() &&
                     (focusOverNavigationHotspot_ || focusOverScentedObject_ || hoveredZoneCount_ > 0);
    const float alpha = std::clamp(lit ? gameplayFocusPathAlpha : gameplayFocusDimAlpha, 0.05f, 1.0f);
    for (auto& graphic : focusReticleGraphics_)
        if (ui::Graphic* g = graphic.Get()) g->color.a = alpha;
}

// --- pointer tests ---

bool TarrowTrailRuntimeController::IsPointerOverBlockingUi(Vector2 screenPoint) const {
    const ui::EventSystem* events = ui::EventSystem::current();
    if (!events) return false;
    const GameObject* layer = hotspotLayer ? &hotspotLayer->gameObject() : nullptr;
    const GameObject* picture = roomBackgroundImage ? &roomBackgroundImage->gameObject() : nullptr;
    for (const ui::RaycastResult& hit : events->RaycastAll(screenPoint)) {
        const GameObject* object = hit.gameObject.Get();
        // A missing layer or picture excuses nothing, because IsInside is false for a null
        // ancestor.
        if (!object || IsInsideNavigationZone(object) || IsInside(object, layer) || IsInside(object, picture)) continue;
        return true;
    }
    return false;
}

// A zone counts even when something else lies on top of it; callers that care test for blocking UI
// as well.
bool TarrowTrailRuntimeController::IsPointerOverNavigationZone(Vector2 screenPoint) const {
    const ui::EventSystem* events = ui::EventSystem::current();
    if (!events) return false;
    for (const ui::RaycastResult& hit : events->RaycastAll(screenPoint))
        if (IsInsideNavigationZone(hit.gameObject.Get())) return true;
    return false;
}

// Pure geometry: UI in front of the picture makes no difference here.
bool TarrowTrailRuntimeController::IsPointerOverGameplayScene(Vector2 screenPoint) const {
    const ui::Image* picture = roomBackgroundImage.Get();
    return picture && picture->rectTransform() &&
           ui::RectUtility::RectangleContainsScreenPoint(*picture->rectTransform(), screenPoint);
}

}  // namespace virel::minigames::trail
