/*
 * Builds the media library from an authored asset, finds entries in it, and reads the clips that
 * scenes carry in their own folders. Library entries are filled at Awake, while scene clips are
 * read on demand by GetSceneMedia and kept in a separate list that the name and clip lookups
 * search second. It also loads the built-in scenes, scent formulas and demo scene from JSON.
 */
#include "admin/shell/Media.h"

#include <filesystem>

#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/PackedFiles.h"
#include "platform/media/VideoClip.h"

namespace virel::admin {

using engine::Debug;
using Kyt::Data::OlfactoryMediaDataHandler;
using Kyt::Data::OMD;

// The clip's own name, not mediaTitle; empty when the entry has no clip of its current type.
std::string KytMedia::GetMediaName() const {
    if (CurrentMediaType == MediaType::Audio) return audioClip ? audioClip->name() : std::string();
    return videoClip ? videoClip->name() : std::string();
}

// The clip's length wins over mediaDuration, which is used only when no clip gives one.
float KytMedia::GetDuration() const {
    if (CurrentMediaType == MediaType::Video && videoClip) return static_cast<float>(videoClip->length());
    if (audioClip) return static_cast<float>(audioClip->length());
    return mediaDuration;
}

std::shared_ptr<ui::Sprite> KytMedia::GetThumbnail() const {
    return CurrentMediaType == MediaType::Audio ? audioThumbnail : videoThumbnail;
}

// The conditional yields the field itself, so CurrentMediaType must be right before this call or
// the picture lands in the other slot.
void KytMedia::SetThumbnail(std::shared_ptr<ui::Sprite> thumbnail) {
    (CurrentMediaType == MediaType::Audio ? audioThumbnail : videoThumbnail) = std::move(thumbnail);
}

// Needs the type and clip to be set first. A video clip named Intro gives
// MediaLibraryAssets/Videos/Intro.mp4, with forward slashes on every platform.
void KytMedia::RebuildFilePath() {
    const bool audio = CurrentMediaType == MediaType::Audio;
    std::filesystem::path path(MediaManager::MEDIA_DIRECTORY);
    path /= std::string(audio ? MediaManager::AUDIO_ASSETS_DIRECTORY : MediaManager::VIDEOS_ASSETS_DIRECTORY);
    path /= GetMediaName() + (audio ? ".mp3" : ".mp4");
    FilePath = path.generic_string();
}

std::string DurationText(float seconds) {
    // Fractions are cut, not rounded: 125.7 gives "2m 5s". Negative and NaN input both fail the
    // comparison and give "0m 0s".
    const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
    return std::to_string(whole / 60) + "m " + std::to_string(whole % 60) + "s";
}

// The library is searched first, so its clip wins when a scene's clip has the same name. A pointer
// into mediaLibrary is valid only until that vector grows.
const KytMedia* MediaManager::GetMediaByName(std::string_view name) const {
    for (const KytMedia& media : mediaLibrary)
        if (media.GetMediaName() == name) return &media;
    for (const KytMedia& media : sceneMedia_)
        if (media.GetMediaName() == name) return &media;
    return nullptr;
}

// Compares addresses, so a second clip loaded from the same file does not match.
const KytMedia* MediaManager::GetMediaByClip(const media::VideoClip& clip) const {
    for (const KytMedia& media : mediaLibrary)
        if (media.videoClip.get() == &clip) return &media;
    for (const KytMedia& media : sceneMedia_)
        if (media.videoClip.get() == &clip) return &media;
    return nullptr;
}

namespace {
// A clip file is a small descriptor; anything larger is no clip this app can play.
constexpr std::uintmax_t kMaxClipFileBytes = 64 * 1024;

// The scene's clip file: its folder holds MediaFileName + MediaFileExtension, or (a scene saved
// by the editor) MediaDirectory names the file itself.
std::optional<std::filesystem::path> SceneClipFile(const OMD& scene) {
    if (scene.MediaFileName.empty() || scene.MediaDirectory.empty()) return std::nullopt;
    const std::filesystem::path directory(scene.MediaDirectory);
    std::error_code code;
    // With directory scenes/a, name clip and extension .mp4, this tries scenes/a/clip.mp4 and then
    // scenes/a itself.
    for (const auto& candidate : {directory / (scene.MediaFileName + scene.MediaFileExtension), directory}) {
        // The stem has no folder part, so a MediaFileName such as sub/clip is turned down: its
        // stem is clip. For the second candidate this checks that the path really names the
        // scene's file.
        if (candidate.stem() != scene.MediaFileName) continue;
        // symlink_status does not follow links, so a symbolic link is not a regular file here and
        // is skipped. If file_size fails it returns the largest value, which also fails the limit.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(candidate, code)) &&
            std::filesystem::file_size(candidate, code) <= kMaxClipFileBytes && !code)
            return candidate;
    }
    return std::nullopt;
}
}  // namespace

const KytMedia* MediaManager::GetSceneMedia(const OMD& scene) {
    const std::optional<std::filesystem::path> file =
        scene.MediaType == MediaType::Video ? SceneClipFile(scene) : std::nullopt;
    // The library is asked only when the scene has no usable file of its own, or is not a video
    // scene.
    if (!file) return GetMediaByName(scene.MediaFileName);
    // The path is the cache key, so a file replaced under the same path is not read again.
    for (const KytMedia& media : sceneMedia_)
        if (media.FilePath == file->string()) return &media;
    const auto bytes = engine::ReadFile(*file);
    auto clip = bytes ? media::VideoClip::FromDescriptor(*bytes, scene.MediaFileName) : nullptr;
    // A file that exists but does not parse ends in null, without trying the library. Nothing is
    // cached, so the next call reads it again.
    if (!clip) {
        Debug::LogWarning("[MediaManager] The clip " + engine::LogSafe(file->string()) + " cannot be played");
        return nullptr;
    }
    KytMedia media;
    media.mediaTitle = scene.MediaFileName;
    media.CurrentMediaType = MediaType::Video;
    // Must stay the same string the cache loop compares. RebuildFilePath would replace it with a
    // packed path and the clip would be added again on each call.
    media.FilePath = file->string();
    media.mediaDuration = static_cast<float>(clip->length());
    // The clip's own picture; without one, a dark frame rather than another scene's.
    if (!clip->poster().empty()) media.videoThumbnail = ui::Sprite::Load(clip->poster());
    // A poster that loads as null ends up here as well.
    if (!media.videoThumbnail) {
        auto dark = std::make_shared<ui::Texture2D>(16, 9);
        dark->SetPixels32(std::vector<engine::Color32>(16 * 9, engine::Color32{0, 0, 0, 255}));
        dark->Apply();
        media.videoThumbnail = ui::Sprite::Create(dark, {0, 0, 16, 9});
    }
    // Moved last, because the length and poster above are read through clip.
    media.videoClip = std::move(clip);
    return &sceneMedia_.emplace_back(std::move(media));
}

// Matches the title, not the clip name, and does not look at scene clips.
const KytMedia* MediaManager::GetMediaByNameAndType(MediaType type, std::string_view title) const {
    for (const KytMedia& media : mediaLibrary)
        if (media.CurrentMediaType == type && media.mediaTitle == title) return &media;
    return nullptr;
}

const KytVideo* MediaManager::GetVideoByName(std::string_view name) const {
    for (const KytVideo& video : videoLibrary)
        if (video.videoClip && video.videoClip->name() == name) return &video;
    return nullptr;
}

// The asset "admin/MediaLibrary": [{"mediaTitle", "type": "Video"|"Audio", "clip", "thumbnail",
// "publishToLibrary", "mediaDuration"}]. A video clip is the packed ".mp4" (a clip descriptor),
// an audio clip the asset "audio/<clip>".
void MediaManager::LoadAuthoredLibrary() {
    // A library that already has entries is kept, so calling this again adds no duplicates.
    if (!mediaLibrary.empty()) return;
    const auto json = engine::Assets::LoadJson("admin/MediaLibrary");
    if (!json || !json->contains("kytMedia")) return;
    // Counts loaded videos only: a video, an audio clip and another video give the videos ids 0
    // and 1.
    int id = 0;
    for (const auto& entry : (*json)["kytMedia"]) {
        KytMedia media;
        media.mediaTitle = entry.value("mediaTitle", "");
        // A missing or unknown type counts as Video.
        media.CurrentMediaType = entry.value("type", "Video") == "Audio" ? MediaType::Audio : MediaType::Video;
        media.publishToLibrary = entry.value("publishToLibrary", false);
        media.mediaDuration = entry.value("mediaDuration", 0.0f);
        const std::string clip = entry.value("clip", "");
        std::shared_ptr<ui::Sprite> thumbnail;
        if (const std::string name = entry.value("thumbnail", ""); !name.empty()) thumbnail = ui::Sprite::Load(name);
        if (media.CurrentMediaType == MediaType::Audio) {
            media.audioClip = audio::AudioClip::Load(clip);
            media.audioThumbnail = thumbnail;
            if (media.audioClip) audioLibrary.push_back({media.audioClip});
        } else {
            const std::string packed = std::string(MEDIA_DIRECTORY) + "/" + std::string(VIDEOS_ASSETS_DIRECTORY) + "/" +
                                       clip + ".mp4";
            if (auto bytes = engine::PackedFiles::ReadAllBytes(packed))
                media.videoClip = media::VideoClip::FromDescriptor(std::string(bytes->begin(), bytes->end()), clip);
            media.videoThumbnail = thumbnail;
            if (media.videoClip) videoLibrary.push_back({id++, media.videoClip, thumbnail});
        }
        // The entry is still added, so its title and authored duration remain available without a
        // clip.
        if (!media.audioClip && !media.videoClip)
            Debug::LogWarning("[MediaManager] No clip " + engine::LogSafe(clip) + " for " + engine::LogSafe(media.mediaTitle));
        // Has to follow the clip loading, since the path is built from the clip's name.
        media.RebuildFilePath();
        mediaLibrary.push_back(std::move(media));
    }
}

namespace {

std::vector<OMD> LoadScenes(std::string_view asset, const char* key) {
    std::vector<OMD> scenes;
    const auto json = engine::Assets::LoadJson(asset);
    if (!json || !json->contains(key)) return scenes;
    for (const auto& scene : (*json)[key]) {
        // The try sits inside the loop, so an invalid scene is logged and skipped while the others
        // still load.
        try {
            scenes.push_back(OlfactoryMediaDataHandler::JSONToOMD(scene.dump()));
        } catch (const std::exception& error) {
            Debug::LogError("[PresetLibraryManager] A built-in scene of " + std::string(asset) + " is invalid: " + error.what());
        }
    }
    return scenes;
}

}  // namespace

void PresetLibraryManager::Awake() {
    // The two lists are guarded separately: scenes already present do not stop the scents from
    // loading.
    if (brandedScenes.empty()) brandedScenes = LoadScenes("admin/BrandedScenes", "brandedScenes");
    if (!presetScents.empty()) return;
    const auto json = engine::Assets::LoadJson("admin/KytScents");
    if (!json || !json->contains("presetScents")) return;
    for (const auto& formula : (*json)["presetScents"]) presetScents.push_back(OlfactoryMediaDataHandler::JSONToFormula(formula.dump()));
}

// A missing asset and an invalid scene both give a default OMD, so the caller cannot tell them
// apart; only the invalid one is logged.
OMD LoadDemoScene() {
    const auto json = engine::Assets::LoadJson("admin/KytDemoScene");
    if (!json || !json->contains("demoOMDScene")) return {};
    try {
        return OlfactoryMediaDataHandler::JSONToOMD((*json)["demoOMDScene"].dump());
    } catch (const std::exception& error) {
        Debug::LogError(std::string("[PresetLibraryManager] The demo scene is invalid: ") + error.what());
        return {};
    }
}

}  // namespace virel::admin
