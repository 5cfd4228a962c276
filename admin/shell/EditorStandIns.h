#pragma once
// What the library cards call in the scene editor, full-screen playback, previews and scent files;
// scent files are not built yet: their export logs what it was asked to do.
#include <memory>
#include <string>

#include "admin/data/EditableScentManager.h"
#include "admin/editor/FullscreenMediaPlayback.h"
#include "admin/editor/PlaybackStatusUIHandler.h"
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

class ImportCSV final : public engine::Component {
    VIREL_COMPONENT("Kyt.ImportCSV")
    VIREL_CLONEABLE(ImportCSV)
public:
    void OnExportBtnClicked(const Kyt::Data::SavedFormula& formula);
};

}  // namespace virel::admin
