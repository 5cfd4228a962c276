#pragma once
// The media library (clips with their titles and thumbnails) and the built-in content: branded
// scenes, built-in scent formulas and the demo scene. Scenes name their media by clip name.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/Singleton.h"
#include "link/media/OMD.h"
#include "platform/engine/Object.h"
#include "platform/ui/graphics/Sprite.h"

namespace virel::audio {
class AudioClip;
}
namespace virel::media {
class VideoClip;
}

namespace virel::admin {

using Kyt::Data::MediaType;

struct KytMedia {
    std::string mediaTitle;
    MediaType CurrentMediaType = MediaType::Video;
    // Inside the packed files: MediaLibraryAssets/Videos/<clip>.mp4 or MediaLibraryAssets/Audio/<clip>.mp3.
    std::string FilePath;
    std::shared_ptr<ui::Sprite> videoThumbnail;
    std::shared_ptr<const media::VideoClip> videoClip;
    std::shared_ptr<ui::Sprite> audioThumbnail;
    std::shared_ptr<const audio::AudioClip> audioClip;
    bool publishToLibrary = false;
    // Shown when the entry has no clip (imported files).
    float mediaDuration = 0;

    std::string GetMediaName() const;
    const std::string& GetTitle() const { return mediaTitle; }
    void SetMediaTitle(std::string title) { mediaTitle = std::move(title); }
    float GetDuration() const;
    std::shared_ptr<ui::Sprite> GetThumbnail() const;
    void SetThumbnail(std::shared_ptr<ui::Sprite> thumbnail);
    bool IsPublished() const { return publishToLibrary; }
    // The packed path rule applied to the clip's name and type.
    void RebuildFilePath();
};

struct KytAudio {
    std::shared_ptr<const audio::AudioClip> audioClip;
};
struct KytVideo {
    int id = 0;
    std::shared_ptr<const media::VideoClip> videoClip;
    std::shared_ptr<ui::Sprite> videoThumbnail;
};

// "{0}m {1}s" of the whole seconds. An hour or more shows the total minutes (3725 s: "62m 5s").
std::string DurationText(float seconds);

class MediaManager final : public engine::Component, public firmware::Singleton<MediaManager> {
    VIREL_COMPONENT("Kyt.MediaManager")
public:
    static constexpr std::string_view MEDIA_DIRECTORY = "MediaLibraryAssets";
    static constexpr std::string_view AUDIO_ASSETS_DIRECTORY = "Audio";
    static constexpr std::string_view VIDEOS_ASSETS_DIRECTORY = "Videos";

    std::vector<KytVideo> videoLibrary;
    std::vector<KytAudio> audioLibrary;
    std::vector<KytMedia> mediaLibrary;

    // The library's clip of that name, else a scene's own clip already read by GetSceneMedia.
    const KytMedia* GetMediaByName(std::string_view name) const;
    // The scene's clip: the library's of its name, else the clip file the scene carries in its
    // folder (an imported archive's), read once. Null when neither exists.
    const KytMedia* GetSceneMedia(const Kyt::Data::OMD& scene);
    // The library's or a scene's entry holding this very clip.
    const KytMedia* GetMediaByClip(const media::VideoClip& clip) const;
    const KytMedia* GetMediaByNameAndType(MediaType type, std::string_view title) const;
    const KytVideo* GetVideoByName(std::string_view name) const;
    // Fills the library from the authored asset "admin/MediaLibrary" when it is empty.
    void LoadAuthoredLibrary();

protected:
    void Awake() override { LoadAuthoredLibrary(); }

private:
    // Clips that scenes carry, kept apart from the library's list (they get no library card);
    // a deque, so entries handed out stay where they are.
    std::deque<KytMedia> sceneMedia_;
};

class PresetLibraryManager final : public engine::Component, public firmware::Singleton<PresetLibraryManager> {
    VIREL_COMPONENT("Kyt.PresetLibraryManager")
public:
    // The authored assets "admin/BrandedScenes" and "admin/KytScents".
    std::vector<Kyt::Data::OMD> brandedScenes;
    std::vector<Kyt::Data::SavedFormula> presetScents;

    const std::vector<Kyt::Data::OMD>& GetBrandedLibrary() const { return brandedScenes; }
    const std::vector<Kyt::Data::SavedFormula>& GetBuiltInScents() const { return presetScents; }

protected:
    void Awake() override;
};

// The demo scene played by the demo button (asset "admin/KytDemoScene").
Kyt::Data::OMD LoadDemoScene();

}  // namespace virel::admin
