/*
 * Logs playback and scent-editing requests and runs the timed scent preview. PlayScentPreview
 * takes the navigation lock in the shared app state, and the EndPreview coroutine gives it back
 * together with the editor's preview flag.
 */
#include "admin/shell/EditorStandIns.h"

#include "admin/shell/AppManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"

namespace virel::admin {

using engine::Debug;
using engine::LogSafe;

void FullscreenMediaPlayback::SetupPlayingVideo(std::shared_ptr<const media::VideoClip> clip,
                                                const Kyt::Data::OMD& scene) {
    // A null clip is accepted and only adds a marker to the message. The brackets are needed
    // because + binds tighter than the conditional.
    Debug::Log(std::string("[FullscreenMediaPlayback] Playing video ") + (clip ? "" : "(no clip) ") + LogSafe(scene.MediaFileName) +
               " of scene " + LogSafe(scene.OMDSceneName));
}

void FullscreenMediaPlayback::SetupPlayingAudio(std::shared_ptr<const audio::AudioClip> clip,
                                                const Kyt::Data::OMD& scene) {
    Debug::Log("[FullscreenMediaPlayback] Playing audio " + LogSafe(clip ? clip->name() : "(none)") + " of scene " +
               LogSafe(scene.OMDSceneName));
}

void EditableScentManager::EditExistingScent(const Kyt::Data::SavedFormula& formula) {
    loadedFormula = formula;
    Debug::Log("[EditableScentManager] Editing scent " + LogSafe(formula.name));
}

void PlaybackStatusUIHandler::PlayScentPreview(const Kyt::Data::SavedFormula& formula) {
    Debug::Log("[PlaybackStatusUIHandler] Previewing scent " + LogSafe(formula.name));
    AppManager::Instance()->appStateMachine.lockState = LockState::Locked;
    // The coroutine needs an active, enabled component to run on.
    if (isActiveAndEnabled()) StartCoroutine(EndPreview());
}

engine::Routine PlaybackStatusUIHandler::EndPreview() {
    co_await engine::WaitForSeconds{PreviewSeconds};
    // Both singletons are looked up after the wait, so no pointer to them is held while the
    // coroutine is suspended.
    EditableScentManager::Instance()->isPreviewingScent = false;
    AppManager::Instance()->appStateMachine.lockState = LockState::Free;
}

}  // namespace virel::admin
