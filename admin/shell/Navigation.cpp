/*
 * Holds the click and pointer components that move between main panels, close popups and update
 * small texts. The navigation buttons end in Move, which slides the current panel out and
 * activates the target, whose own OnEnable slides it in. They coordinate through the shared
 * AppStateMachine, which carries the lock, the current panel and the previous screen.
 */
#include "admin/shell/Navigation.h"

#include "admin/shell/AppManager.h"
#include "admin/shell/MainPanels.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/ui/tween/Tween.h"
#include "services/build/VirelBuildVersion.h"

namespace virel::admin {

namespace {

AppStateMachine& State() { return AppManager::Instance()->appStateMachine; }

// The current panel leaves and the target enters: from the right going forward, from the left
// going back.
void Move(MainPanelTransitioner* from, engine::GameObject* target, bool back) {
    // Without a target the current panel stays, so the screen is not left empty.
    if (!target) return;
    if (back) {
        // Must come before SetActive, because the target's OnEnable reads and resets the flag.
        if (auto* entering = target->GetComponent<MainPanelTransitioner>()) entering->isBacking = true;
        if (from) from->AnimateBackward();
    } else if (from) {
        from->AnimateForward();
    }
    target->SetActive(true);
}

}  // namespace

void NavigationButton::OnEnable() {
    // Clearing first keeps one handler per button however often it is enabled.
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { TransitionPanels(); });
}

void NavigationButton::TransitionPanels() {
    AppStateMachine& state = State();
    engine::GameObject* target = targetPanel.Get();
    if (!target) return;
    MainPanelTransitioner* current = state.currentHomePanel.Get();
    // Leaving and entering the same panel would slide it out and then deactivate it.
    if (target->GetComponent<MainPanelTransitioner>() == current) return;
    // A click during a slide is dropped, not queued.
    if (state.transitionState != TransitionState::Idle || state.lockState == LockState::Locked) return;
    Move(current, target, isBackButton);
}

void InstantiatedNavigationButton::Awake() {
    AppManager* app = AppManager::Instance();
    // Taken once at Awake: the button slides out the panel that was current when it was created,
    // even if another is current at the click.
    _homePanel = app->appStateMachine.currentHomePanel;
    _targetPanel = app->GetPanelByName(_targetPanelName);
}

void InstantiatedNavigationButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { Navigate(); });
}

void InstantiatedNavigationButton::Navigate() {
    if (State().lockState == LockState::Locked) return;
    Move(_homePanel.Get(), _targetPanel.Get(), isBackButton);
}

void AppStateNavigationButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { Navigate(); });
}

void AppStateNavigationButton::Navigate() {
    AppManager* app = AppManager::Instance();
    AppStateMachine& state = app->appStateMachine;
    MainPanelTransitioner* home = state.currentHomePanel.Get();
    if (!isBackButton) {
        // previousScreen is read again by the next test, after Move may have changed it through
        // AnimateForward.
        if (state.previousScreen == ScreenState::MyScents) Move(home, app->GetPanelByName("My Scents (New)"), false);
        // A slide-out has just set the previous screen to the home panel's own.
        if (state.previousScreen == ScreenState::SceneLibrary)
            Move(home, app->GetPanelByName("Scent Library (New)"), false);
        return;
    }
    if (state.previousScreen == ScreenState::MyScents) Move(home, app->GetPanelByName("My Scents (New)"), true);
    if (state.previousScreen == ScreenState::ScentLibrary) Move(home, app->GetPanelByName("Scent Library"), true);
}

void CloseModalButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] {
        // Tested at click time, as the modal may be gone by then.
        if (modalToClose) modalToClose->SetActive(false);
    });
}

void CloseOnContextLoss::OnPointerEnter(ui::PointerEventData&) { mouseOver = true; }

void CloseOnContextLoss::OnPointerExit(ui::PointerEventData&) {
    mouseOver = false;
    engine::Debug::Log("Mouse exit");
}

// The pointer-over state is not logged each frame: the engine log has no verbose level.
void CloseOnContextLoss::Update() {
    // Runs every frame, so an object reopened while the pointer is outside is closed again on the
    // next Update.
    if (!mouseOver && objToClose) objToClose->SetActive(false);
}

void CloseOnContextLoss::OnDisable() {
    // Update no longer runs once this is disabled, so the object is closed here.
    if (objToClose) objToClose->SetActive(false);
}

void SceneOptionsModal::Update() {
    // Polls the state that ScrollableState writes from its drag handlers, so the two need no
    // reference to each other.
    if (State().scrollingState == ScrollingState::Scrolling) gameObject().SetActive(false);
}

void ScrollableState::OnBeginDrag(ui::PointerEventData&) { State().SetScrollingState(ScrollingState::Scrolling); }
// Set again on each drag step, which restores Scrolling if something else reset it midway.
void ScrollableState::OnDrag(ui::PointerEventData&) { State().SetScrollingState(ScrollingState::Scrolling); }
void ScrollableState::OnEndDrag(ui::PointerEventData&) { State().SetScrollingState(ScrollingState::Idle); }

void ScrollToNewItem::OnEnable() {
    AppStateMachine& state = State();
    if (state.contentState != ContentState::NewContentPending) return;
    if (scrollTarget) scrollTarget->anchoredPosition = {0, 13437.23f};
    // Resetting the state makes this happen once per new item; later enables leave the scroll
    // position alone.
    state.contentState = ContentState::NothingNew;
}

void FadeTextAfterEnabled::OnEnable() {
    auto* text = gameObject().GetComponent<ui::Label>();
    if (!text) return;
    engine::Ref<engine::GameObject> self(&gameObject());
    ui::Tweens::Fade(*text, 0, 4).SetEase(ui::Ease::Linear).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

// Also runs when the finished fade deactivates the object. The fade is stopped first so it cannot
// overwrite the alpha, and full alpha is restored or the text would be invisible when next
// enabled.
void FadeTextAfterEnabled::OnDisable() {
    auto* text = gameObject().GetComponent<ui::Label>();
    if (!text) return;
    ui::Tweens::Kill(*text);
    text->color.a = 1;
}

std::string PrivacyPolicyButton::privacyPolicyURL = "https://www.virel.example/privacy-policy/";

void PrivacyPolicyButton::OnEnable() {
    clicks_.Clear();
    // The address is a static read at click time, so a change to it applies to buttons already
    // enabled.
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [] { engine::Application::OpenURL(privacyPolicyURL); });
}

// Version 2.1 gives "App version: 2.1(110)"; the suffix is fixed text.
std::string VersionText::Format(std::string_view version) { return "App version: " + std::string(version) + "(110)"; }

void VersionText::Awake() {
    if (auto* text = gameObject().GetComponent<ui::Label>()) text->text = Format(services::VirelBuildVersion::MarketingVersion());
}

void UpdateQimName::OnEnable() {
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    // Without a connection the label keeps its current text. The name is read on enable only, so a
    // later change shows at the next enable.
    if (!link || !link->isConnected) return;
    if (auto* text = gameObject().GetComponent<ui::Label>()) text->text = "Connected to " + link->activeDeviceName;
}

}  // namespace virel::admin
