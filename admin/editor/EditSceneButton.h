#pragma once
// The scene card's edit button (opens the card's scene in the editor: its clip, then its cues) and
// the media library cards' hand-over of their clip to the editor.
#include <string>

#include "admin/shell/Binding.h"
#include "admin/shell/ScenePreview.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class EditSceneButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.EditSceneButton")
    VIREL_CLONEABLE(EditSceneButton)
public:
    engine::Ref<ScenePreview> mySceneData;
    engine::Ref<ui::Button> button;
    void EditOMD();
    void LoadingMediaComplete(int index);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// A media library card: its add button sends the entry named by its title to the editor, its
// preview button plays the entry's file full screen in the system's movie player.
class MediaLibraryPreview final : public engine::Component {
    VIREL_COMPONENT("Kyt.MediaLibraryPreview")
    VIREL_CLONEABLE(MediaLibraryPreview)
public:
    Kyt::Data::MediaType mediaType = Kyt::Data::MediaType::Video;
    engine::Ref<ui::Label> title;
    engine::Ref<ui::Button> addToSceneButton, previewButton;
    void SendToTimeline();
    void PreviewMedia();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

}  // namespace virel::admin
