/*
 * Shows the empty, audio or video screen inside the editor's media holder, fits the video to its
 * clip, and wires the buttons for full screen and media type. ShowVideoScreen leads through
 * AdjustVideoPlayerSize to FitVideoScreen, which MediaPlaybackManager also uses for the
 * full-screen size. That manager sets and clears bUsingForFullScreen, and while it is set the
 * editor's own video layout stays out of the way. The buttons keep no state and look up the
 * manager on each click.
 */
#include "admin/editor/MediaScreenHolder.h"

#include <string>

#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/ScentTimeline.h"
#include "admin/shell/NoticePopUp.h"

#include "admin/editor/MediaPlaybackManager.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::admin {

// Returns the holder's width, then the screen's width and height. A landscape clip takes the full
// width: 1920 by 1080 with a width of 1080 gives 607.5 in height. Portrait and square clips take
// the full height: 1080 by 1920 with a height of 960 gives 540 in width. Each product starts with
// a float, so no integer division cuts the ratio.
ScreenFit FitVideoScreen(int w, int h, float holderWidth, float holderHeight) {
    // An unknown size hides the screen at 0 by 0 instead of dividing by zero, and the holder keeps
    // its width.
    if (w <= 0 || h <= 0) return {holderWidth, 0, 0};
    if (w > h) return {1080, holderWidth, holderWidth * h / w};
    return {540, holderHeight * w / h, holderHeight};
}

void MediaScreenHolder::Awake() {
    if (!rectTransform) rectTransform = gameObject().GetComponent<ui::RectTransform>();
}

void MediaScreenHolder::OnEnable() {
    if (videoPlayerScreen) videoPlayerScreen->SetEnabled(true);
    // The state check keeps the empty screen from covering a loaded clip when the holder is
    // enabled again.
    if (emptyScreen && !bUsingForFullScreen && UIManager::Instance()->CurrentTimelineState() == TimelineState::Clear)
        emptyScreen->SetActive(true);
}

void MediaScreenHolder::ShowFullScreenMediaControls() {
    if (BlackBackground) BlackBackground->SetActive(true);
    if (FullScreenPreviewControls) {
        FullScreenPreviewControls->SetActive(true);
        // Above the screen that has just moved in.
        FullScreenPreviewControls->transform().SetAsLastSibling();
    }
}

void MediaScreenHolder::HideFullScreenMediaControls() {
    if (BlackBackground) BlackBackground->SetActive(false);
    if (FullScreenPreviewControls) FullScreenPreviewControls->SetActive(false);
}

void FullscreenMediaCloseButton::Start() {
    // A click outside the full-screen view does nothing, as ExitFullScreenVideoPlayer checks the
    // flag itself.
    if (auto* button = gameObject().GetComponent<ui::Button>())
        button->onClick.Add(*this, [] { MediaPlaybackManager::Instance()->ExitFullScreenVideoPlayer(); });
}

void SelectTimelineMediaButton::Start() {
    if (auto* button = gameObject().GetComponent<ui::Button>())
        button->onClick.Add(*this, [] {
            MediaPlaybackManager* media = MediaPlaybackManager::Instance();
            using Kyt::Data::MediaType;
            // Any other type has no counterpart to switch to.
            if (media->CurrentMediaType != MediaType::Video && media->CurrentMediaType != MediaType::Audio) return;
            const MediaType other = media->CurrentMediaType == MediaType::Video ? MediaType::Audio : MediaType::Video;
            const ScentTimeline* timeline = ScentPlaybackManager::Instance()->scentTimeline;
            // Without a timeline there is nothing to lose, so it counts as zero blocks and the
            // switch goes ahead unasked.
            const int blocks = timeline ? timeline->GetNumberofScentBlocks() : 0;
            // Holds the target type by value and fetches the manager when run, because the dialog
            // may call it after this handler has returned.
            const auto switchMode = [other] { MediaPlaybackManager::Instance()->SwitchModeTo(other); };
            // A switch removes every block: the user says so first.
            if (blocks == 0) return switchMode();
            NoticePopUp::Confirm(other == MediaType::Audio ? "Switch to audio?" : "Switch to video?",
                                 "This removes the " + std::to_string(blocks) + (blocks == 1 ? " scent" : " scents") +
                                     " on the timeline.",
                                 "Switch", switchMode);
        });
}

void FullscreenMediaOpenButton::Start() {
    if (auto* button = gameObject().GetComponent<ui::Button>())
        button->onClick.Add(*this, [] { MediaPlaybackManager::Instance()->FullScreenVideoPlayer(); });
}

// Like the audio and video variants, sets all three screens, so the result does not depend on
// which one was showing.
void MediaScreenHolder::ShowEmptyScreen() {
    if (emptyScreen) emptyScreen->SetActive(true);
    if (audioPlayerScreen) audioPlayerScreen->gameObject().SetActive(false);
    if (videoPlayerScreen) videoPlayerScreen->gameObject().SetActive(false);
}

void MediaScreenHolder::ShowAudioScreen() {
    if (audioPlayerScreen) audioPlayerScreen->gameObject().SetActive(true);
    if (videoPlayerScreen) videoPlayerScreen->gameObject().SetActive(false);
    if (emptyScreen) emptyScreen->SetActive(false);
    AdjustScreenHolderWidth(1080);
}

void MediaScreenHolder::ShowVideoScreen() {
    // In full screen the manager has placed and sized the video; going on would resize it for the
    // editor.
    if (bUsingForFullScreen) return;
    if (audioPlayerScreen) audioPlayerScreen->gameObject().SetActive(false);
    if (videoPlayerScreen) videoPlayerScreen->gameObject().SetActive(true);
    if (emptyScreen) emptyScreen->SetActive(false);
    AdjustVideoPlayerSize();
}

void MediaScreenHolder::AdjustVideoPlayerSize() {
    media::VideoPlayer* player = MediaPlaybackManager::Instance()->GetVideoPlayer();
    if (!player || !rectTransform || !videoPlayerScreen) return;
    // An asset carries its own dimensions; for a URL they come from the player.
    const auto clip = player->source == media::VideoSource::VideoClip ? player->clip : nullptr;
    const int w = clip ? clip->width() : player->width();
    const int h = clip ? clip->height() : player->height();
    engine::Debug::Log(w > h ? "Wider than High" : "Higher than Wide");
    const ScreenFit fit = FitVideoScreen(w, h, rectTransform->sizeDelta.x, rectTransform->sizeDelta.y);
    AdjustScreenHolderWidth(fit.holderWidth);
    if (auto* screen = videoPlayerScreen->gameObject().GetComponent<ui::RectTransform>())
        screen->sizeDelta = {fit.width, fit.height};
}

void MediaScreenHolder::AdjustScreenHolderWidth(float width) {
    // Changes the width alone; the height that portrait clips are fitted to stays.
    if (rectTransform) rectTransform->sizeDelta.x = width;
}

// Sets the picture without showing it; ShowAudioScreen makes it visible.
void MediaScreenHolder::ShowThumbnail(const std::shared_ptr<ui::Sprite>& thumbnail) {
    if (audioPlayerScreen) audioPlayerScreen->sprite = thumbnail;
}

}  // namespace virel::admin
