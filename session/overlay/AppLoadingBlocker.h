#pragma once
// The app-wide loading overlay, counted by token: visible while any token is held, at least
// minimumVisibleSeconds once shown, each token released by its watchdog when its owner forgets it.
// Reached through static operations; the scene carries one on a UI object. All times are unscaled.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/text/Label.h"

namespace virel::session {

class AppLoadingBlocker final : public engine::Component {
    VIREL_COMPONENT("Virel.AppLoadingBlocker")
public:
    static constexpr std::string_view DefaultToken = "default";
    static constexpr std::string_view DefaultMessage = "Loading Data";
    static constexpr std::string_view VisualChildName = "Blocker Visual";

    // A blank token is "default", a blank message shows "Loading Data"; a time-out above 0 arms
    // the token's watchdog.
    static void Show(std::string_view token, std::string_view message, float timeoutSeconds);
    static void Hide(std::string_view token);
    // Every token, at once, without the minimum visible time.
    static void HideAll();
    // The registered overlay, else the first one in the scenes (inactive included), else none.
    static AppLoadingBlocker* TryEnsureInstance();

    // Settings of the scene object. Unset: the own object (or its "Blocker Visual" child) and the
    // first text element under the root.
    engine::Ref<engine::GameObject> blockerRoot;
    engine::Ref<ui::Label> blockerText;
    bool hideOnEnable = true;
    float minimumVisibleSeconds = 0.25f;

    bool IsVisible() const { return visible_; }
    const std::string& Text() const { return text_; }
    bool IsHeld(std::string_view token) const { return activeTokens_.contains(std::string(token)); }
    bool HasHeldTokens() const { return !activeTokens_.empty(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void EnsureBoundRefs();
    void ShowToken(const std::string& token, std::string_view message, float timeoutSeconds);
    void ReleaseToken(const std::string& token);
    void ReleaseEverything();
    void StopWatchdog(const std::string& token);
    void StopDelayedHide();
    void SetBlockerVisible(bool visible);
    engine::Routine DelayedHide(double seconds);
    engine::Routine Watchdog(std::string token, float timeoutSeconds);

    std::set<std::string> activeTokens_;
    std::map<std::string, engine::Coroutine> timeoutRoutines_;
    engine::Coroutine delayedHideRoutine_;
    double lastShownAt_ = -999;
    std::string text_;
    bool visible_ = false;
    bool duplicate_ = false;
    bool ownGroupHidden_ = false;  // the own object's canvas group was faded out by this component
};

}  // namespace virel::session
