#pragma once
// Buttons that move between the main panels, and the small shell widgets: modal closers, toggles,
// list-drag state, scrolling to new content, fading hints, the version and device texts.
#include <string>
#include <string_view>

#include "admin/shell/AppStateMachine.h"
#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/events/EventData.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class MainPanelTransitioner;

// Slides the current panel out and the target in; only from another panel, when no slide runs
// and nothing holds the navigation lock.
class NavigationButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.NavigationButton")
    VIREL_CLONEABLE(NavigationButton)
public:
    bool isBackButton = false;
    engine::Ref<engine::GameObject> targetPanel;
    void TransitionPanels();
    void SetTarget(engine::GameObject* panel) { targetPanel = panel; }

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// A navigation button inside an instantiated card: its panels are taken when it wakes.
class InstantiatedNavigationButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.InstantiatedNavigationButton")
    VIREL_CLONEABLE(InstantiatedNavigationButton)
public:
    bool isBackButton = false;
    std::string _targetPanelName;
    void Navigate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    engine::Ref<MainPanelTransitioner> _homePanel;
    engine::Ref<engine::GameObject> _targetPanel;
    ClickBindings clicks_;
};

// Back to the panel the user came from (My Scents, or the scent library).
class AppStateNavigationButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.AppStateNavigationButton")
public:
    bool isBackButton = false;
    void Navigate();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class CloseModalButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.CloseModalButton")
    VIREL_CLONEABLE(CloseModalButton)
public:
    engine::Ref<engine::GameObject> modalToClose;

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// Closes a pop-up once the pointer has left it.
class CloseOnContextLoss final : public engine::Component, public ui::PointerEnterHandler,
                                 public ui::PointerExitHandler {
    VIREL_COMPONENT("Kyt.CloseOnContextLoss")
public:
    bool mouseOver = false;
    engine::Ref<engine::GameObject> objToClose;
    void OnPointerEnter(ui::PointerEventData& data) override;
    void OnPointerExit(ui::PointerEventData& data) override;

protected:
    void OnEnable() override { mouseOver = true; }
    void Update() override;
    void OnDisable() override;
};

// Hides its own options modal while a list is being dragged.
class SceneOptionsModal final : public engine::Component {
    VIREL_COMPONENT("Kyt.SceneOptionsModal")
    VIREL_CLONEABLE(SceneOptionsModal)
protected:
    void Update() override;
    void OnDisable() override { gameObject().SetActive(false); }
};

// On a scroll view: the app's scrolling state is Scrolling while the view is dragged.
class ScrollableState final : public engine::Component, public ui::BeginDragHandler, public ui::DragHandler,
                              public ui::EndDragHandler {
    VIREL_COMPONENT("Kyt.ScrollableState")
public:
    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;
};

// Keeps its scroll view for the scroll lock; nothing locks yet.
class LockScrollingToAppState final : public engine::Component {
    VIREL_COMPONENT("Kyt.LockScrollingToAppState")
public:
    ui::ScrollRect* ScrollView() const { return _scrollRect.Get(); }

protected:
    void Awake() override { _scrollRect = gameObject().GetComponent<ui::ScrollRect>(); }

private:
    engine::Ref<ui::ScrollRect> _scrollRect;
};

// After a publish, shows the newest entry of its list once.
class ScrollToNewItem final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScrollToNewItem")
public:
    engine::Ref<ui::RectTransform> scrollTarget;

protected:
    void OnEnable() override;
};

// A hint that fades out over 4 s and hides itself.
class FadeTextAfterEnabled final : public engine::Component {
    VIREL_COMPONENT("Kyt.FadeTextAfterEnabled")
protected:
    void OnEnable() override;
    void OnDisable() override;
};

class PopUpNotifyState final : public engine::Component {
    VIREL_COMPONENT("Kyt.PopUpNotifyState")
};

class PrivacyPolicyButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.PrivacyPolicyButton")
public:
    static std::string privacyPolicyURL;

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class VersionText final : public engine::Component {
    VIREL_COMPONENT("Kyt.VersionText")
public:
    // "App version: " + version + "(110)".
    static std::string Format(std::string_view version);

protected:
    void Awake() override;
};

class UpdateQimName final : public engine::Component {
    VIREL_COMPONENT("Kyt.UpdateQimName")
protected:
    void OnEnable() override;
};

}  // namespace virel::admin
