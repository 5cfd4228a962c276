/*
 * Turns a card's preview on and off and keeps its icon, the app's lock and the preview flag in
 * step. Both Play methods cancel what is pending, stop the current playback and, if no preview was
 * playing, start one. They then queue the icon changes as ShowUI coroutines: pause on the next
 * frame, play when the preview's time is up. Called during a preview, they queue just the play
 * icon, which ends it.
 */
#include "admin/editor/PlaybackStatusUIHandler.h"

#include "admin/data/EditableScentManager.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/shell/AppManager.h"

namespace virel::admin {

void PlaybackStatusUIHandler::Awake() {
    if (!spriteRenderer) spriteRenderer = gameObject().GetComponentInChildren<ui::Image>(true);
    // The authored picture is the play icon.
    if (!playIcon && spriteRenderer) playIcon = spriteRenderer->sprite;
    if (!pauseIcon) pauseIcon = ui::Sprite::Load("sprites/admin/icons/pause");
}

void PlaybackStatusUIHandler::ShowPlayIcon() {
    if (spriteRenderer) spriteRenderer->sprite = playIcon;
}

void PlaybackStatusUIHandler::ShowPlayIconInSeconds(float delay, bool playing) {
    if (isActiveAndEnabled()) StartCoroutine(ShowUI(playIcon, delay, playing));
}

void PlaybackStatusUIHandler::ShowPauseIconInSeconds(float delay, bool playing) {
    if (isActiveAndEnabled()) StartCoroutine(ShowUI(pauseIcon, delay, playing));
}

// The icon is taken by value so that the coroutine still owns it after the wait. A delay of 0
// waits one frame.
engine::Routine PlaybackStatusUIHandler::ShowUI(std::shared_ptr<ui::Sprite> icon, float delay, bool playing) {
    if (delay > 0) {
        co_await engine::WaitForSeconds{delay};
    } else {
        co_await engine::NextFrame{};
    }
    if (spriteRenderer) spriteRenderer->sprite = icon;
    isPlaying = playing;
    // Both icons pass through Locked, but the play icon goes straight on to Release, so just the
    // pause icon leaves the app locked.
    AppManager::Instance()->appStateMachine.lockState = LockState::Locked;
    if (!playing) Release();
}

void PlaybackStatusUIHandler::Release() {
    previewPending_ = false;
    AppManager::Instance()->appStateMachine.lockState = LockState::Free;
    EditableScentManager::Instance()->isPreviewingScent = false;
}

void PlaybackStatusUIHandler::OnDisable() {
    // Without a preview of its own this handler leaves the shared lock and flag alone, as another
    // card may hold them.
    if (!previewPending_) return;
    previewPending_ = false;
    isPlaying = false;
    ShowPlayIcon();
    // Found, not created: this may run while the scene is taken down.
    if (auto* app = engine::FindObjectOfType<AppManager>(true)) app->appStateMachine.lockState = LockState::Free;
    if (auto* editor = engine::FindObjectOfType<EditableScentManager>(true)) editor->isPreviewingScent = false;
}

void PlaybackStatusUIHandler::PlayScentPreview(const Kyt::Data::SavedFormula& formula) {
    // Drops the icon changes still queued, or an earlier preview's timer would end the new one too
    // soon.
    StopAllCoroutines();
    previewPending_ = true;
    ScentPlaybackManager* playback = ScentPlaybackManager::Instance();
    float delay = 0;
    playback->StopSmellPlayback();
    if (!isPlaying) {
        playback->UpdateBurstCount(static_cast<int>(formula.BurstCountInternal));
        playback->UpdateSendRate(formula.SendRateInternal);
        // Read after UpdateSendRate, which sets it. As the preview lasts one interval,
        // FormulaPreview sends once.
        delay = playback->BurstUpdateInterval;
        playback->PlayScentPreview(formula, delay);
        ShowPauseIconInSeconds(0, true);
    }
    ShowPlayIconInSeconds(delay, false);
}

void PlaybackStatusUIHandler::PlayOdorPreview(const Kyt::Data::SavedFormula& formula, int channelIndex, float duration) {
    StopAllCoroutines();
    previewPending_ = true;
    ScentPlaybackManager* playback = ScentPlaybackManager::Instance();
    float delay = 0;
    playback->StopSmellPlayback();
    if (!isPlaying) {
        delay = duration;
        playback->PlayOdorPreview(formula, duration, channelIndex);
        ShowPauseIconInSeconds(0, true);
    }
    ShowPlayIconInSeconds(delay, false);
}

}  // namespace virel::admin
