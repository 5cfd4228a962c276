/*
 * Animates an object's alpha group and scale for screens and pop-ups. GroupOf supplies the group,
 * and the fades stop whatever tween already runs on it before starting their own, so two tweens
 * don't write the same alpha. The hiding animations do their cleanup in the fade's completion
 * callback and put alpha back to 1 there, which is what a later showing starts from.
 */
#include "admin/widgets/Fades.h"

#include "platform/ui/tween/Tween.h"

namespace virel::admin {

ui::CanvasGroup& GroupOf(engine::GameObject& go) {
    auto* group = go.GetComponent<ui::CanvasGroup>();
    return group ? *group : *go.AddComponent<ui::CanvasGroup>();
}

void FadeGroup(engine::GameObject& go, float alpha, float seconds, std::function<void()> done) {
    ui::CanvasGroup& group = GroupOf(go);
    ui::Tweens::Kill(group);
    auto tween = ui::Tweens::Fade(group, alpha, seconds);
    if (done) tween.OnComplete(std::move(done));
}

void FadeInFromZero(engine::GameObject& go, float seconds) {
    ui::CanvasGroup& group = GroupOf(go);
    // Read before alpha is zeroed below: a group at 0.8 fades back to 0.8, one at 0 fades to 1.
    const float target = group.alpha > 0 ? group.alpha : 1;
    ui::Tweens::Kill(group);
    group.alpha = 0;
    ui::Tweens::Fade(group, target, seconds);
}

void SetAlpha(engine::GameObject& go, float alpha) {
    ui::CanvasGroup& group = GroupOf(go);
    ui::Tweens::Kill(group);
    group.alpha = alpha;
}

void FadeOutAndHide(engine::GameObject& go, float seconds) {
    // The callback runs after the fade, when the object may be gone, so it holds a reference it
    // can test, not a pointer.
    engine::Ref<engine::GameObject> ref(&go);
    FadeGroup(go, 0, seconds, [ref] {
        if (!ref) return;
        SetAlpha(*ref.Get(), 1);
        ref->SetActive(false);
    });
}

void PopIn(engine::GameObject& go) {
    go.SetActive(true);
    ui::Tweens::Kill(go);
    go.transform().localScale = {0, 0, 0};
    ui::Tweens::Scale(go.transform(), {1, 1, 1}, 0.5f).SetEase(ui::Ease::OutBack);
    FadeInFromZero(go, 1);
}

void PopOut(engine::GameObject& go, float fadeSeconds, std::function<void()> done) {
    engine::Ref<engine::GameObject> ref(&go);
    ui::Tweens::Kill(go);
    ui::Tweens::Scale(go.transform(), {0, 0, 0}, 0.5f).SetEase(ui::Ease::OutBack);
    FadeGroup(go, 0, fadeSeconds, [ref, done = std::move(done)] {
        // When the object is gone, done is skipped as well.
        if (!ref) return;
        ResetPopUp(*ref.Get());
        if (done) done();
    });
}

void ResetPopUp(engine::GameObject& go) {
    ui::Tweens::Kill(go);
    go.transform().localScale = {1, 1, 1};
    SetAlpha(go, 1);
    go.SetActive(false);
}

void DestroyChildren(engine::GameObject* holder) {
    if (!holder) return;
    auto& t = holder->transform();
    for (int i = t.childCount() - 1; i >= 0; --i) engine::Destroy(&t.GetChild(i)->gameObject());
}

}  // namespace virel::admin
