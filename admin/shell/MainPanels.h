#pragma once
// The main panels slide sideways (in from the right going forward, from the left going back) and
// the footer slides up and down.
#include "admin/shell/AppStateMachine.h"
#include "platform/engine/Object.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::admin {

class MainPanelInfo final : public engine::Component {
    VIREL_COMPONENT("Kyt.MainPanelInfo")
public:
    ScreenState screenState = ScreenState::_;
    ThemeState themeState = ThemeState::Light;
    FooterState footerState = FooterState::ShowFooter;
};

class MainPanelTransitioner final : public engine::Component {
    VIREL_COMPONENT("Kyt.MainPanelTransitioner")
public:
    // The next entry comes from the left.
    bool isBacking = false;
    float speed = 0.25f;

    void AnimateIn();
    // Slides out to the left (forward) or right (backward) and deactivates itself at the end.
    void AnimateForward();
    void AnimateBackward();
    void UpdateTheme();
    void UpdateFooter();
    MainPanelInfo* Info() const { return _mainPanelInfo.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void SlideOut(float toX);
    float Width() const;

    engine::Ref<ui::RectTransform> _rectTransform;
    engine::Ref<MainPanelInfo> _mainPanelInfo;
};

class StaticFooterTransitioner final : public engine::Component {
    VIREL_COMPONENT("Kyt.StaticFooterTransitioner")
public:
    engine::Ref<ui::RectTransform> panelRect;
    engine::Ref<ui::RectTransform> shadowRect;

    void TransitionFooterEnter();
    void TransitionFooterExit();
    float RectHeight() const { return _rectHeight; }

protected:
    void Awake() override;

private:
    engine::Ref<ui::RectTransform> _rectTransform;
    float _rectHeight = 0;
};

}  // namespace virel::admin
