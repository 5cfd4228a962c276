/*
 * Keeps one loading overlay on screen while at least one token is held. The static calls find the
 * scene's instance and pass it the token; showing adds the token to a set, cancels a pending hide
 * and may start a time-out routine, and releasing the last token hides the overlay at once or
 * through a delayed routine. Visibility changes go through SetBlockerVisible, which works on a
 * separate root object or, failing that, on a canvas group of the component's own object.
 */
#include "session/overlay/AppLoadingBlocker.h"

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/ui/rect/Canvas.h"

namespace virel::session {
namespace {
using engine::Debug;

struct Registry {
    engine::Ref<AppLoadingBlocker> instance;
    bool missingInstanceWarningLogged = false;
};

Registry& R() {
    static Registry registry;
    return registry;
}

// Puts the registry back to its initial state when the static reset runs, so neither the instance
// nor the logged-warning flag carries over.
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { R() = Registry{}; });

// Trimming only decides whether the token is blank; the token itself is kept as given. Three
// spaces become "default", while " save " keeps its spaces, so Hide has to pass the same text as
// Show.
std::string TokenOrDefault(std::string_view token) {
    return engine::text::Trim(token).empty() ? std::string(AppLoadingBlocker::DefaultToken) : std::string(token);
}

}  // namespace

AppLoadingBlocker* AppLoadingBlocker::TryEnsureInstance() {
    if (AppLoadingBlocker* current = R().instance.Get()) return current;
    // The search includes inactive objects, so the overlay may be registered here before its own
    // Awake has run.
    if (auto* found = engine::FindObjectOfType<AppLoadingBlocker>(true)) {
        R().instance = found;
        R().missingInstanceWarningLogged = false;
        return found;
    }
    return nullptr;
}

void AppLoadingBlocker::Show(std::string_view token, std::string_view message, float timeoutSeconds) {
    AppLoadingBlocker* blocker = TryEnsureInstance();
    if (!blocker) {
        if (!R().missingInstanceWarningLogged) {
            R().missingInstanceWarningLogged = true;
            Debug::LogWarning("[AppLoadingBlocker] No scene instance found. Add AppLoadingBlocker to a scene UI object.");
        }
        return;
    }
    blocker->ShowToken(TokenOrDefault(token), message, timeoutSeconds);
}

void AppLoadingBlocker::Hide(std::string_view token) {
    if (AppLoadingBlocker* blocker = TryEnsureInstance()) blocker->ReleaseToken(TokenOrDefault(token));
}

void AppLoadingBlocker::HideAll() {
    if (AppLoadingBlocker* blocker = TryEnsureInstance()) blocker->ReleaseEverything();
}

void AppLoadingBlocker::Awake() {
    AppLoadingBlocker* registered = R().instance.Get();
    if (registered && registered != this) {
        Debug::LogWarning("[AppLoadingBlocker] Multiple instances found. Disabling duplicate.");
        // Set before disabling, so that an OnDisable caused by the next line returns early and
        // releases nothing.
        duplicate_ = true;
        SetEnabled(false);
        return;
    }
    R().instance = this;
    R().missingInstanceWarningLogged = false;
    EnsureBoundRefs();
}

void AppLoadingBlocker::OnEnable() {
    if (duplicate_) return;
    if (hideOnEnable) ReleaseEverything();
}

void AppLoadingBlocker::OnDisable() {
    if (duplicate_) return;
    ReleaseEverything();
}

void AppLoadingBlocker::OnDestroy() {
    if (R().instance.Get() == this) R().instance.Reset();
}

void AppLoadingBlocker::EnsureBoundRefs() {
    if (!blockerRoot) blockerRoot = &gameObject();
    // The own object as root means no separate visual was found yet, so the direct children are
    // searched again on each call; another assigned root is kept.
    if (blockerRoot.Get() == &gameObject()) {
        engine::Transform& own = transform();
        for (int i = 0; i < own.childCount(); ++i) {
            engine::GameObject& child = own.GetChild(i)->gameObject();
            if (child.name() == VisualChildName) {
                blockerRoot = &child;
                break;
            }
        }
    }
    if (!blockerText && blockerRoot) blockerText = blockerRoot->GetComponentInChildren<ui::Label>(true);
}

void AppLoadingBlocker::ShowToken(const std::string& token, std::string_view message, float timeoutSeconds) {
    EnsureBoundRefs();
    if (!blockerRoot) {
        Debug::LogWarning("[AppLoadingBlocker] blockerRoot is not assigned.");
        return;
    }
    // Activation comes before the insert: with hideOnEnable set, an OnEnable run by it releases
    // every token, which would include the new one.
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    // Tokens form a set, not a count: two Shows with one token are undone by a single Hide. Each
    // Show also restarts the minimum visible time and replaces the text.
    activeTokens_.insert(token);
    lastShownAt_ = engine::Time::UnscaledNow();
    StopDelayedHide();
    text_ = engine::text::Trim(message).empty() ? std::string(DefaultMessage) : std::string(message);
    if (ui::Label* label = blockerText.Get()) label->text = text_;
    SetBlockerVisible(true);
    // The old watchdog goes even when no new one is armed, so showing a held token again with a
    // time-out of 0 leaves it without a limit.
    StopWatchdog(token);
    if (timeoutSeconds > 0) {
        const engine::Coroutine watchdog = StartCoroutine(Watchdog(token, timeoutSeconds));
        if (watchdog) timeoutRoutines_[token] = watchdog;
    }
}

void AppLoadingBlocker::ReleaseToken(const std::string& token) {
    activeTokens_.erase(token);
    StopWatchdog(token);
    if (!activeTokens_.empty() || !blockerRoot) return;
    // Shown at 10.00 s with the 0.25 s minimum, a release at 10.10 leaves 0.15 s for DelayedHide,
    // while one at 10.40 gives -0.15 and hides at once. A disabled component also hides at once,
    // without starting a routine.
    const double remaining = minimumVisibleSeconds - (engine::Time::UnscaledNow() - lastShownAt_);
    if (remaining > 0 && isActiveAndEnabled()) {
        StopDelayedHide();
        delayedHideRoutine_ = StartCoroutine(DelayedHide(remaining));
        return;
    }
    SetBlockerVisible(false);
}

void AppLoadingBlocker::ReleaseEverything() {
    for (auto& [token, routine] : timeoutRoutines_) StopCoroutine(routine);
    timeoutRoutines_.clear();
    activeTokens_.clear();
    StopDelayedHide();
    if (blockerRoot) SetBlockerVisible(false);
}

void AppLoadingBlocker::StopWatchdog(const std::string& token) {
    auto it = timeoutRoutines_.find(token);
    if (it == timeoutRoutines_.end()) return;
    const engine::Coroutine routine = it->second;
    timeoutRoutines_.erase(it);
    StopCoroutine(routine);
}

void AppLoadingBlocker::StopDelayedHide() {
    if (!delayedHideRoutine_) return;
    const engine::Coroutine routine = delayedHideRoutine_;
    delayedHideRoutine_ = {};
    StopCoroutine(routine);
}

void AppLoadingBlocker::SetBlockerVisible(bool visible) {
    EnsureBoundRefs();
    visible_ = visible;
    engine::GameObject* root = blockerRoot.Get();
    if (!root) return;
    if (root == &gameObject()) {
        // The own object must stay active for this component to run: fade it out and let input through.
        ui::CanvasGroup* group = root->GetComponent<ui::CanvasGroup>();
        if (!group) group = root->AddComponent<ui::CanvasGroup>();
        group->alpha = visible ? 1.0f : 0.0f;
        group->blocksRaycasts = visible;
        group->interactable = visible;
        ownGroupHidden_ = !visible;
    } else {
        // A "Blocker Visual" child that appeared after the own object was faded out: show the
        // own object again, or it would hide the visual with it.
        if (ownGroupHidden_)
            if (ui::CanvasGroup* group = gameObject().GetComponent<ui::CanvasGroup>()) {
                group->alpha = 1;
                group->blocksRaycasts = true;
                group->interactable = true;
            }
        ownGroupHidden_ = false;
        root->SetActive(visible);
    }
    if (!visible || !root->activeInHierarchy()) return;
    engine::Transform* parent = root->transform().parent();
    if (parent && parent->gameObject().activeInHierarchy()) root->transform().SetAsLastSibling();
}

engine::Routine AppLoadingBlocker::DelayedHide(double seconds) {
    double elapsed = 0;
    // The epsilon keeps a sum that rounding left just short of the target from costing another
    // frame.
    while (elapsed + engine::kTimeEpsilon < seconds) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::UnscaledDelta();
    }
    delayedHideRoutine_ = {};
    if (activeTokens_.empty()) SetBlockerVisible(false);
}

// The token is taken by value because the routine outlives the call that started it.
engine::Routine AppLoadingBlocker::Watchdog(std::string token, float timeoutSeconds) {
    double elapsed = 0;
    while (elapsed + engine::kTimeEpsilon < timeoutSeconds) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::UnscaledDelta();
    }
    Debug::LogWarning("[AppLoadingBlocker] Timeout reached (" + engine::text::FormatNumber(timeoutSeconds, "0.#") +
                      "s) for token '" + token + "'. Releasing blocker.");
    // Forget this routine first: releasing the token would otherwise stop the routine that runs.
    timeoutRoutines_.erase(token);
    // This is the normal release, so other held tokens keep the overlay up and the minimum visible
    // time still counts.
    ReleaseToken(token);
}

}  // namespace virel::session
