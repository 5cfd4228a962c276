#pragma once
// The older app's navigation state: which panel slid in and out last, whether a slide runs, the
// theme, footer, scrolling, navigation lock and pending-content flags. Value numbers are authored
// data.
#include "platform/engine/Object.h"

namespace virel::admin {

class MainPanelTransitioner;

enum class ScreenState {
    _ = 0,
    Home = 1,
    Explore = 2,
    MyScenes = 3,
    MyScents = 4,
    Settings = 5,
    Loading = 6,
    SceneLibrary = 7,
    Timeline = 8,
    MediaLibrary = 9,
    ScentLibrary = 10,
    ScentCreator = 11,
};
enum class TransitionState { MovingBackward = 0, MovingForward = 1, Idle = 2 };
enum class ThemeState { Light = 0, Dark = 1 };
enum class ScrollingState { Idle = 0, ScrollDown = 1, Scrolling = 2 };
enum class FooterState { ShowFooter = 0, HideFooter = 1 };
enum class LockState { Free = 0, Locked = 1 };
enum class ContentState { NothingNew = 0, NewContentPending = 1 };

struct AppStateMachine {
    ScreenState previousScreen = ScreenState::_;
    ScreenState screenState = ScreenState::_;
    // A fresh machine reads MovingBackward until the first panel has slid in.
    TransitionState transitionState = TransitionState::MovingBackward;
    ThemeState themesState = ThemeState::Light;
    ScrollingState scrollingState = ScrollingState::Idle;
    FooterState footerState = FooterState::ShowFooter;
    LockState lockState = LockState::Free;
    ContentState contentState = ContentState::NothingNew;
    engine::Ref<MainPanelTransitioner> currentHomePanel;

    void SetScreenState(ScreenState state) { screenState = state; }
    void SetPreviousState(ScreenState state) { previousScreen = state; }
    void SetTransitionState(TransitionState state) { transitionState = state; }
    void SetThemeState(ThemeState state) { themesState = state; }
    void SetScrollingState(ScrollingState state) { scrollingState = state; }
    void SetLockState(LockState state) { lockState = state; }
};

}  // namespace virel::admin
