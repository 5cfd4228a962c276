#pragma once
// The scene editor's media screen: the video picture, the audio picture or a placeholder.
#include <memory>

#include "platform/engine/Object.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::admin {

struct ScreenFit {
    float holderWidth;
    float width, height;
};
// The video screen for a clip of w x h in a holder of that size: a wide clip fills a 1080-wide
// holder's width, any other a 540-wide holder's height; the clip's aspect is kept.
ScreenFit FitVideoScreen(int w, int h, float holderWidth, float holderHeight);

// Leaves the editor's inline full-screen view.
class FullscreenMediaCloseButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.FullscreenMediaCloseButton")
protected:
    void Start() override;
};

// Switches the editor between video and audio.
class SelectTimelineMediaButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.SelectTimelineMediaButton")
protected:
    void Start() override;
};

// Opens the editor's video in the inline full-screen view.
class FullscreenMediaOpenButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.FullscreenMediaOpenButton")
protected:
    void Start() override;
};

class MediaScreenHolder final : public engine::Component {
    VIREL_COMPONENT("Kyt.MediaScreenHolder")
public:
    engine::Ref<ui::RectTransform> rectTransform;
    engine::Ref<ui::RawImage> videoPlayerScreen;
    engine::Ref<ui::Image> audioPlayerScreen;
    engine::Ref<engine::GameObject> emptyScreen;
    engine::Ref<engine::GameObject> FullScreenPreviewControls, BlackBackground;
    bool bUsingForFullScreen = false;

    void ShowEmptyScreen();
    void ShowAudioScreen();
    void ShowVideoScreen();
    void AdjustVideoPlayerSize();
    void AdjustScreenHolderWidth(float width);
    // The audio screen shows the clip's thumbnail.
    void ShowThumbnail(const std::shared_ptr<ui::Sprite>& thumbnail);
    void ShowFullScreenMediaControls();
    void HideFullScreenMediaControls();

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace virel::admin
