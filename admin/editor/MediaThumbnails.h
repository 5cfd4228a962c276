#pragma once
// The strip of one thumbnail per second of the editor's clip under the media screen, and the
// scroller that seeks the editor while the strip is dragged.
#include "link/media/OMD.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/events/EventData.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::admin {

class MediaThumbnail final : public engine::Component {
    VIREL_COMPONENT("Kyt.MediaThumbnail")
    VIREL_CLONEABLE(MediaThumbnail)
public:
    engine::Ref<engine::GameObject> videoThumbnail, audioThumbnail;
    Kyt::Data::MediaType CurrentMediaType = Kyt::Data::MediaType::Video;
    void DisplayStatus();
};

class MediaThumbnailGenerator final : public engine::Component {
    VIREL_COMPONENT("Kyt.MediaThumbnailGenerator")
public:
    static constexpr float kThumbnailWidth = 157;
    engine::Ref<ui::ScrollRect> dotScrollRect;
    engine::Ref<ui::RectTransform> contentParent, contentWidthTransform;
    engine::Ref<MediaThumbnail> thumbnailTemplate;
    // Over the strip; a tap tints the scent strip.
    engine::Ref<ui::Button> button;
    int mediaClipDurationInSeconds = 0;
    int totalNumberOfThumbnails = 0;
    float thumbnailWidth = kThumbnailWidth;

    void Initialize();
    void CreateThumbnails();
    void DestroyThumbnails();

protected:
    void Start() override;
    void OnEnable() override;
};

class MediaThumbnailScroller final : public engine::Component,
                                     public ui::BeginDragHandler,
                                     public ui::DragHandler,
                                     public ui::EndDragHandler {
    VIREL_COMPONENT("Kyt.MediaThumbnailScroller")
public:
    engine::Ref<ui::ScrollRect> scrollRect;
    bool isInteracting = false;
    void OnBeginDrag(ui::PointerEventData&) override { isInteracting = true; }
    void OnDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData&) override { isInteracting = false; }

protected:
    void OnEnable() override;
};

}  // namespace virel::admin
