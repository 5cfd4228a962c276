#pragma once
// The Media Library button that imports a video file picked through the native file picker: the
// editor's video player opens it, the first frame it shows becomes the thumbnail and the clip's
// frames over its rate the duration, and a video card is added.
#include <string>
#include <string_view>
#include <vector>

#include "admin/shell/Binding.h"
#include "admin/shell/Media.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::admin {

class AddMediaButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.AddMediaButton")
    VIREL_CLONEABLE(AddMediaButton)
public:
    engine::Ref<ui::Button> _button;
    std::string _mediaFileType;
    // The editor's video player; the button's own when none is set.
    engine::Ref<media::VideoPlayer> videoPlayer;

    void AddMedia();
    void OnSuccessImport(const std::vector<std::string>& paths);
    void FinishCreatingMedia(KytMedia media, const std::string& path);
    void OnCancelImport();
    static std::string GetFileName(std::string_view path);
    static std::string GetFileExtension(std::string_view path);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    media::VideoPlayer* Player();
    void DropImportNotices();

    ClickBindings clicks_;
    media::VideoPlayer* noticesOn_ = nullptr;
    engine::ListenerId errorId_{}, preparedId_{}, frameId_{};
};

}  // namespace virel::admin
