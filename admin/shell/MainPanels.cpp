/*
 * Slides main panels in and out and keeps the shared app state in step. Activating a panel runs
 * OnEnable, which places it off-screen and calls AnimateIn; the leaving panel goes through
 * SlideOut and deactivates itself. Navigation reads the screen, transition and current-panel
 * values written here.
 */
#include "admin/shell/MainPanels.h"

#include "admin/shell/AppManager.h"
#include "admin/shell/UIManager.h"
#include "platform/ui/tween/Tween.h"

namespace virel::admin {

namespace {
AppStateMachine& State() { return AppManager::Instance()->appStateMachine; }
}  // namespace

void MainPanelTransitioner::Awake() {
    _rectTransform = gameObject().GetComponent<ui::RectTransform>();
    _mainPanelInfo = gameObject().GetComponent<MainPanelInfo>();
}

float MainPanelTransitioner::Width() const { return _rectTransform ? _rectTransform->rect().width : 0.0f; }

void MainPanelTransitioner::OnEnable() {
    if (!_rectTransform) return;
    // With a width of 400 the panel starts at x = 400, or at -400 when isBacking is set. The flag
    // serves one entry, so it must be set before the panel is activated.
    const float x = isBacking ? -Width() : Width();
    isBacking = false;
    _rectTransform->anchoredPosition.x = x;
    AnimateIn();
}

void MainPanelTransitioner::AnimateIn() {
    AppStateMachine& state = State();
    if (_rectTransform) {
        // Ends a slide still running on this rect, so two tweens do not drive its position at
        // once.
        ui::Tweens::Kill(*_rectTransform);
        ui::Tweens::Move(*_rectTransform, {0, _rectTransform->anchoredPosition.y}, speed)
            .SetEase(ui::Ease::OutQuart)
            .OnComplete([] { State().transitionState = TransitionState::Idle; });
    }
    // Written as the slide starts, so the footer marker changes before the panel has arrived.
    if (_mainPanelInfo) state.screenState = _mainPanelInfo->screenState;
    state.currentHomePanel = this;
    UpdateTheme();
    UpdateFooter();
}

void MainPanelTransitioner::SlideOut(float toX) {
    if (!_rectTransform) return;
    ui::Tweens::Kill(*_rectTransform);
    // The panel may be destroyed before the slide ends, so the callback holds a Ref and tests it.
    engine::Ref<engine::GameObject> self(&gameObject());
    ui::Tweens::Move(*_rectTransform, {toX, _rectTransform->anchoredPosition.y}, speed)
        .SetEase(ui::Ease::OutQuart)
        .OnComplete([self] {
            if (self) self->SetActive(false);
        });
}

void MainPanelTransitioner::AnimateForward() {
    SlideOut(-Width());
    AppStateMachine& state = State();
    if (_mainPanelInfo) state.previousScreen = _mainPanelInfo->screenState;
    // SlideOut does not restore Idle; the entering panel's AnimateIn does when it completes. Until
    // then NavigationButton ignores clicks.
    state.transitionState = TransitionState::MovingForward;
}

void MainPanelTransitioner::AnimateBackward() {
    SlideOut(Width());
    AppStateMachine& state = State();
    if (_mainPanelInfo) state.previousScreen = _mainPanelInfo->screenState;
    state.transitionState = TransitionState::MovingBackward;
}

void MainPanelTransitioner::UpdateTheme() {
    if (!_mainPanelInfo) return;
    AppStateMachine& state = State();
    // The shared state holds the theme last applied, so moving between panels of one theme leaves
    // the background alone.
    if (_mainPanelInfo->themeState == state.themesState) return;
    UIManager::Instance()->SetBackgroundTheme(_mainPanelInfo->themeState);
    state.themesState = _mainPanelInfo->themeState;
}

void MainPanelTransitioner::UpdateFooter() {
    if (!_mainPanelInfo) return;
    AppStateMachine& state = State();
    if (_mainPanelInfo->footerState == state.footerState) return;
    UIManager::Instance()->SetFooterActive(_mainPanelInfo->footerState != FooterState::HideFooter);
    state.footerState = _mainPanelInfo->footerState;
}

void StaticFooterTransitioner::Awake() {
    _rectTransform = gameObject().GetComponent<ui::RectTransform>();
    // Measured once; a height of 80 makes TransitionFooterExit slide the footer to y = -80.
    if (panelRect) _rectHeight = panelRect->rect().height;
}

void StaticFooterTransitioner::TransitionFooterEnter() {
    if (!_rectTransform) return;
    ui::Tweens::Move(*_rectTransform, {_rectTransform->anchoredPosition.x, 0}, 0.08f);
}

void StaticFooterTransitioner::TransitionFooterExit() {
    if (!_rectTransform) return;
    ui::Tweens::Move(*_rectTransform, {_rectTransform->anchoredPosition.x, -_rectHeight}, 0.08f);
}

}  // namespace virel::admin
