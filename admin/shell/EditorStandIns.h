#pragma once
// What the library cards call in the scene editor, full-screen playback and scent files. Until
// those exist, each does the least that keeps the library usable: it logs what it was asked to do.
#include <memory>
#include <string>

#include "admin/editor/ScentPlaybackManager.h"
#include "firmware/Singleton.h"
#include "link/media/OMD.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::audio {
class AudioClip;
}
namespace virel::media {
class VideoClip;
}

namespace virel::admin {

class FullscreenMediaPlayback final : public engine::Component {
    VIREL_COMPONENT("Kyt.FullscreenMediaPlayback")
public:
    void SetupPlayingVideo(std::shared_ptr<const media::VideoClip> clip, const Kyt::Data::OMD& scene);
    void SetupPlayingAudio(std::shared_ptr<const audio::AudioClip> clip, const Kyt::Data::OMD& scene);
};

class EditableScentManager final : public engine::Component, public firmware::Singleton<EditableScentManager> {
    VIREL_COMPONENT("Kyt.EditableScentManager")
public:
    bool isPreviewingScent = false;
    bool isEditingExistingScent = false;
    // The formula as the editor loaded it.
    Kyt::Data::SavedFormula loadedFormula;
    void EditExistingScent(const Kyt::Data::SavedFormula& formula);
};

// A scent preview's play/pause status. A preview lasts PreviewSeconds, then frees the editor's
// preview flag and the navigation lock.
class PlaybackStatusUIHandler final : public engine::Component {
    VIREL_COMPONENT("Kyt.PlaybackStatusUIHandler")
    VIREL_CLONEABLE(PlaybackStatusUIHandler)
public:
    static constexpr float PreviewSeconds = 1.0f;
    void ShowPlayIcon() {}
    void PlayScentPreview(const Kyt::Data::SavedFormula& formula);

private:
    engine::Routine EndPreview();
};

}  // namespace virel::admin
