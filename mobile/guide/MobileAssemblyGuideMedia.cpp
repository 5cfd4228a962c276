// The assembly guide's pictures and clips: the caches shared with the calibration videos, the
// cover size, and the background preload around the current slide.
#include <algorithm>

#include "mobile/guide/MobileAssemblyGuide.h"

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/media/VideoClip.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::mobile {

// The tighter axis keeps the frame's length and the other shrinks, so the whole picture stays
// inside the frame. A 1920x1080 clip (aspect 1.78) in a 300x200 frame (1.5) becomes 300 by 168.75.
// A zero or negative measure returns the frame unchanged, which also keeps the divisions below
// from dividing by zero.
engine::Vector2 MobileAssemblyGuide::CalculateAssemblyGuideFitSize(Vector2 frame, float mediaWidth, float mediaHeight) {
    if (frame.x <= 0 || frame.y <= 0 || mediaWidth <= 0 || mediaHeight <= 0) return frame;
    const float aspect = mediaWidth / mediaHeight;
    if (aspect > frame.x / frame.y) return {frame.x, frame.x / aspect};
    return {frame.y * aspect, frame.y};
}

// Same comparison as the fit size with the two results swapped, so the picture fills the frame and
// runs over on one axis: 1920x1080 in 300x200 gives about 355.6 by 200.
engine::Vector2 MobileAssemblyGuide::CalculateAssemblyGuideCoverSize(Vector2 frame, float mediaWidth, float mediaHeight) {
    if (frame.x <= 0 || frame.y <= 0 || mediaWidth <= 0 || mediaHeight <= 0) return frame;
    const float aspect = mediaWidth / mediaHeight;
    if (aspect > frame.x / frame.y) return {frame.y * aspect, frame.y};
    return {frame.x, frame.x / aspect};
}

std::shared_ptr<ui::Sprite> MobileAssemblyGuide::ResolveAssemblyGuideSprite(std::string_view name) {
    if (engine::text::Trim(name).empty()) return nullptr;
    // A null entry counts as a miss here. Failed loads are not stored either, so a missing picture
    // is looked up and warned about on each call.
    if (auto found = assemblyGuideSpriteCache_.find(name); found != assemblyGuideSpriteCache_.end() && found->second)
        return found->second;
    const std::string path = "MobileAssemblyGuide/" + std::string(name);
    auto loaded = ui::Sprite::LoadResource(path);
    if (!loaded || !loaded->texture) {
        engine::Debug::LogWarning("[MainMobileFlowController] Missing Assembly Guide resource: " + path, &flow_);
        return nullptr;
    }
    auto& texture = loaded->texture;
    // The cached sprite is a new one that spans the whole texture with a centred pivot, whatever
    // rectangle or pivot the loaded sprite had.
    auto sprite = ui::Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f}, 100);
    sprite->name = std::string(name);
    assemblyGuideSpriteCache_[std::string(name)] = sprite;
    return sprite;
}

std::shared_ptr<const media::VideoClip> MobileAssemblyGuide::ResolveAssemblyGuideVideoClip(std::string_view name) {
    if (engine::text::Trim(name).empty()) return nullptr;
    // Unlike the sprites, a stored null is returned as a hit. A missing clip is therefore loaded
    // and warned about once, until the cache is cleared.
    if (auto found = assemblyGuideVideoCache_.find(name); found != assemblyGuideVideoCache_.end()) return found->second;
    const std::string path = "MobileAssemblyGuideVideos/" + std::string(name);
    auto clip = media::VideoClip::Load(path);
    if (!clip) engine::Debug::LogWarning("[MainMobileFlowController] Missing Assembly Guide video resource: " + path, &flow_);
    assemblyGuideVideoCache_[std::string(name)] = clip;
    return clip;
}

std::vector<std::string> MobileAssemblyGuide::BuildAssemblyGuideVideoPreloadOrder(int center) const {
    const auto& slides = AssemblyGuideSlides();
    std::vector<std::string> order;
    // Nearest need first: the current slide, the next, the previous, then two ahead. With center 0
    // the index -1 is dropped, leaving 0, 1 and 2. A clip used by two of these slides keeps its
    // earliest place.
    for (int index : {center, center + 1, center - 1, center + 2}) {
        if (index < 0 || index >= static_cast<int>(slides.size())) continue;
        const auto& slide = slides[static_cast<size_t>(index)];
        if (!slide.mediaVisible || engine::text::Trim(slide.videoResource).empty()) continue;
        if (std::find(order.begin(), order.end(), slide.videoResource) == order.end()) order.push_back(slide.videoResource);
    }
    return order;
}

void MobileAssemblyGuide::StartAssemblyGuideVideoPreload() {
    engine::GameObject* page = scene_.page.Get();
    if (!page || !page->activeInHierarchy() || AssemblyGuideSlides().empty()) return;
    // The old routine goes before the new handle is stored, or the old one could no longer be
    // stopped.
    StopAssemblyGuideVideoPreload();
    // Nothing left to fetch: a routine would end inside its start and leave a stale handle.
    bool pending = false;
    for (const auto& name : BuildAssemblyGuideVideoPreloadOrder(assemblyGuideSlideIndex_))
        pending = pending || !assemblyGuideVideoCache_.count(name);
    if (!pending) return;
    assemblyGuideVideoPreloadRoutine_ = flow_.StartCoroutine(PreloadAssemblyGuideVideoClips(assemblyGuideSlideIndex_));
}

void MobileAssemblyGuide::StopAssemblyGuideVideoPreload() {
    if (assemblyGuideVideoPreloadRoutine_) flow_.StopCoroutine(assemblyGuideVideoPreloadRoutine_);
    assemblyGuideVideoPreloadRoutine_ = {};
}

engine::Routine MobileAssemblyGuide::PreloadAssemblyGuideVideoClips(int center) {
    // The list is built once for the given center and lives until the loop ends, across the waits.
    // A change of slide needs a new start to move the center.
    for (const auto& name : BuildAssemblyGuideVideoPreloadOrder(center)) {
        // Checked again on each turn, because the page itself may have resolved this clip during
        // the frame in between.
        if (engine::text::Trim(name).empty() || assemblyGuideVideoCache_.count(name)) continue;
        ResolveAssemblyGuideVideoClip(name);
        // One load per frame spreads the cost of up to four clips.
        co_await engine::NextFrame{};
    }
    // A routine that ran to its end clears its own handle, so a later stop finds nothing to stop.
    assemblyGuideVideoPreloadRoutine_ = {};
}

void MobileAssemblyGuide::ReleaseAssemblyGuideActiveVideoResources() {
    // The preload stops first, otherwise its next step would put clips back into the cache emptied
    // below.
    StopAssemblyGuideVideoPreload();
    if (scene_.videoPlayer) scene_.videoPlayer->ReleasePlaybackResources(true);
    if (auto* image = scene_.mediaImage.Get()) {
        image->sprite = nullptr;
        image->SetEnabled(false);
    }
    // Clearing drops only the caches' own references; a sprite or clip still held elsewhere lives
    // on. The next request loads from resources again.
    assemblyGuideSpriteCache_.clear();
    assemblyGuideVideoCache_.clear();
}

}  // namespace virel::mobile
