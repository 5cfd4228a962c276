/*
 * Lays out a strip of thumbnail copies as long as the clip and turns a drag of the strip into a
 * seek. Initialize rebuilds the strip: it clears the old copies, takes width and count from the
 * clip's duration, and clones the template that many times. The scroller works apart from this,
 * mapping the scroll position onto the clip's duration for the time slider. When enabled in the
 * Clear state, the generator empties the strip and the scroller returns to its start.
 */
#include "admin/editor/MediaThumbnails.h"

#include <cmath>

#include "admin/editor/MediaPlaybackManager.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/TimelineSlider.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Clone.h"

namespace virel::admin {

using Kyt::Data::MediaType;

void MediaThumbnail::DisplayStatus() {
    // Other media types leave both pictures as they are.
    if (CurrentMediaType != MediaType::Video && CurrentMediaType != MediaType::Audio) return;
    const bool video = CurrentMediaType == MediaType::Video;
    if (videoThumbnail) videoThumbnail->SetActive(video);
    if (audioThumbnail) audioThumbnail->SetActive(!video);
}

void MediaThumbnailGenerator::Start() {
    if (button)
        button->onClick.Add(*this, [] {
            if (ScentTimeline* timeline = ScentPlaybackManager::Instance()->scentTimeline) timeline->FillBackground();
        });
}

void MediaThumbnailGenerator::OnEnable() {
    if (UIManager::Instance()->CurrentTimelineState() == TimelineState::Clear) DestroyThumbnails();
}

// The clip's duration must be known by now. A 12.7 s clip counts as 12 s: at 157 per thumbnail the
// content is 1884 wide and holds 12 thumbnails.
void MediaThumbnailGenerator::Initialize() {
    DestroyThumbnails();
    MediaPlaybackManager* media = MediaPlaybackManager::Instance();
    mediaClipDurationInSeconds = static_cast<int>(std::floor(media->GetMediaClipDuration()));
    const float width = thumbnailWidth * static_cast<float>(mediaClipDurationInSeconds);
    if (contentWidthTransform) contentWidthTransform->sizeDelta.x = width;
    totalNumberOfThumbnails = thumbnailWidth > 0 ? static_cast<int>(width / thumbnailWidth) : 0;
    CreateThumbnails();
    if (dotScrollRect) dotScrollRect->SetHorizontalNormalizedPosition(0);
}

void MediaThumbnailGenerator::CreateThumbnails() {
    if (!thumbnailTemplate || !contentParent) return;
    const MediaType type = MediaPlaybackManager::Instance()->CurrentMediaType;
    for (int i = 0; i < totalNumberOfThumbnails; ++i) {
        engine::GameObject* made = engine::Instantiate(&thumbnailTemplate->gameObject(), &contentParent->transform());
        made->SetActive(true);
        if (auto* thumbnail = made->GetComponent<MediaThumbnail>()) {
            // The type goes in first, since DisplayStatus reads it to pick the picture.
            thumbnail->CurrentMediaType = type;
            thumbnail->DisplayStatus();
        }
        if (auto* rect = made->GetComponent<ui::RectTransform>()) rect->anchoredPosition = {thumbnailWidth * static_cast<float>(i), 0};
    }
}

void MediaThumbnailGenerator::DestroyThumbnails() {
    if (!contentParent) return;
    auto thumbnails = contentParent->gameObject().GetComponentsInChildren<MediaThumbnail>(true);
    // The template may sit among the children; it is kept because the next CreateThumbnails clones
    // it.
    for (auto it = thumbnails.rbegin(); it != thumbnails.rend(); ++it)
        if (*it != thumbnailTemplate.Get()) engine::DestroyImmediate(&(*it)->gameObject());
}

void MediaThumbnailScroller::OnEnable() {
    if (!scrollRect) scrollRect = gameObject().GetComponent<ui::ScrollRect>();
    if (scrollRect && UIManager::Instance()->CurrentTimelineState() == TimelineState::Clear)
        scrollRect->SetHorizontalNormalizedPosition(0);
}

void MediaThumbnailScroller::OnDrag(ui::PointerEventData&) {
    MediaPlaybackManager* media = MediaPlaybackManager::Instance();
    if (!scrollRect || !media->IsMediaLoaded() || !media->timelineSlider) return;
    // Half way along a 12.7 s clip seeks to 6.35 s; the duration is not floored here.
    media->timelineSlider->AdjustTimeSliderWithNotification(scrollRect->horizontalNormalizedPosition() *
                                                            static_cast<float>(media->GetMediaClipDuration()));
}

}  // namespace virel::admin
