/*
 * Turns cutscene and character JSON into shared, read-only records. LoadCutscene and LoadCharacter
 * fetch an asset and pass it to the matching FromJson function, which fills a record field by
 * field through the small readers at the top. Those readers leave a field at its default when the
 * key is missing or unusable, so a partly wrong asset still gives a usable record. Only an asset
 * that cannot be loaded, or is not an object, gives null. A beat can name its character as an
 * asset, which leads back into LoadCharacter.
 */
#include "minigames/trail/TarrowCutsceneData.h"

#include <algorithm>
#include <optional>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::minigames::trail {
namespace {

using nlohmann::json;

// Overwrites the field only when the conversion succeeds, so the initialisers in the record
// structs act as the defaults. A missing key or an explicit null is passed over silently; a value
// that cannot be converted, such as text in a number field, is logged and the default stays.
template <class T>
void Read(const json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    try {
        field = it->get<T>();
    } catch (const json::exception&) {
        engine::Debug::LogWarning(std::string("[TarrowCutscene] Field ") + key + " has the wrong type.");
    }
}

// A missing, null or blank name means no picture and does not reach the sprite loader.
SpritePtr ReadSprite(const json& j, const char* key) {
    std::string name;
    Read(j, key, name);
    return engine::text::IsBlank(name) ? nullptr : ui::Sprite::Load(name);
}

ClipPtr ReadClip(const json& j, const char* key) {
    std::string name;
    Read(j, key, name);
    return engine::text::IsBlank(name) ? nullptr : audio::AudioClip::Load(name);
}

// Takes effect only for an array of exactly two numbers; anything else leaves the default in place
// without a warning.
void ReadVector(const json& j, const char* key, engine::Vector2& v) {
    auto it = j.find(key);
    if (it != j.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        v = {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

void ReadColor(const json& j, const char* key, engine::Color& c) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 4) return;
    // All four entries are checked before the first is used, so a bad one cannot leave a
    // half-changed colour.
    for (const json& v : *it)
        if (!v.is_number()) return;
    c = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

// The kind is used only in the warning. Requiring an object here means the FromJson functions get
// one from both Load functions.
std::optional<json> LoadAsset(std::string_view assetName, const char* kind) {
    auto loaded = engine::Assets::LoadJson(assetName);
    if (!loaded || !loaded->is_object()) {
        engine::Debug::LogWarning(std::string("[TarrowCutscene] Missing ") + kind + " " + engine::LogSafe(assetName));
        return std::nullopt;
    }
    return loaded;
}

}  // namespace

SpritePtr TarrowCutsceneAnimationData::GetFrame(int index) const {
    // Must come before the clamp, whose upper bound would be -1 without frames, below its lower
    // bound. With three frames, index 5 gives frame 2 and index -1 gives frame 0.
    if (frames.empty()) return nullptr;
    return frames[static_cast<std::size_t>(std::clamp(index, 0, FrameCount() - 1))];
}

// The result points into this character's animations, so it is valid only while the character
// lives and the list is unchanged.
const TarrowCutsceneAnimationData* TarrowCutsceneCharacterData::TryGetAnimation(std::string_view animationId) const {
    const std::string wanted = engine::text::Trim(animationId);
    for (const auto& animation : animations)
        if (engine::text::EqualsIgnoreCase(engine::text::Trim(animation.animationId), wanted)) return &animation;
    return nullptr;
}

std::shared_ptr<const TarrowCutsceneCharacterData> CharacterFromJson(const json& j) {
    auto c = std::make_shared<TarrowCutsceneCharacterData>();
    Read(j, "actorId", c->actorId);
    Read(j, "displayName", c->displayName);
    c->defaultSprite = ReadSprite(j, "defaultSprite");
    c->portraitSprite = ReadSprite(j, "portraitSprite");
    if (auto it = j.find("animations"); it != j.end() && it->is_array()) {
        // An entry that is not an object still adds an animation, one with default values and no
        // frames, because find on such a value reports nothing found.
        for (const json& a : *it) {
            TarrowCutsceneAnimationData animation;
            Read(a, "animationId", animation.animationId);
            Read(a, "displayName", animation.displayName);
            // Entries that are not strings are dropped, so the frames after them move down by one
            // index.
            if (auto frames = a.find("frames"); frames != a.end() && frames->is_array())
                for (const json& f : *frames)
                    if (f.is_string()) animation.frames.push_back(ui::Sprite::Load(f.get<std::string>()));
            Read(a, "framesPerSecond", animation.framesPerSecond);
            Read(a, "loop", animation.loop);
            c->animations.push_back(std::move(animation));
        }
    }
    Read(j, "authorNotes", c->authorNotes);
    return c;
}

std::shared_ptr<const TarrowCutsceneData> CutsceneFromJson(const json& j) {
    auto c = std::make_shared<TarrowCutsceneData>();
    Read(j, "cutsceneId", c->cutsceneId);
    Read(j, "displayName", c->displayName);
    Read(j, "skippable", c->skippable);
    if (auto it = j.find("beats"); it != j.end() && it->is_array()) {
        for (const json& b : *it) {
            if (!b.is_object()) {
                // The null keeps later beats at the index they have in the asset; the player
                // passes over it.
                c->beats.push_back(nullptr);
                continue;
            }
            auto beat = std::make_shared<TarrowCutsceneBeatData>();
            Read(b, "internalLabel", beat->internalLabel);
            beat->backgroundSprite = ReadSprite(b, "backgroundSprite");
            ReadColor(b, "backgroundColor", beat->backgroundColor);
            // A character is given either by asset name or written out inside the beat. A name is
            // loaded anew for each beat that uses it, so two beats naming the same asset hold
            // separate records. Any other kind of value leaves the beat without a character.
            if (auto ch = b.find("character"); ch != b.end()) {
                if (ch->is_string()) beat->character = LoadCharacter(ch->get<std::string>());
                else if (ch->is_object()) beat->character = CharacterFromJson(*ch);
            }
            Read(b, "animationId", beat->animationId);
            beat->overrideCharacterSprite = ReadSprite(b, "overrideCharacterSprite");
            Read(b, "hideCharacter", beat->hideCharacter);
            ReadVector(b, "normalizedCharacterPosition", beat->normalizedCharacterPosition);
            ReadVector(b, "normalizedCharacterSize", beat->normalizedCharacterSize);
            Read(b, "flipCharacterX", beat->flipCharacterX);
            ReadColor(b, "characterTint", beat->characterTint);
            Read(b, "speakerName", beat->speakerName);
            Read(b, "captionText", beat->captionText);
            Read(b, "hideCaption", beat->hideCaption);
            Read(b, "captionTypeSeconds", beat->captionTypeSeconds);
            beat->typingSoundEffect = ReadClip(b, "typingSoundEffect");
            Read(b, "typingSoundEffectVolume", beat->typingSoundEffectVolume);
            beat->soundEffect = ReadClip(b, "soundEffect");
            Read(b, "soundEffectVolume", beat->soundEffectVolume);
            Read(b, "scentProfileId", beat->scentProfileId);
            Read(b, "scentIntensity", beat->scentIntensity);
            Read(b, "forceFullScentIntensity", beat->forceFullScentIntensity);
            Read(b, "durationSeconds", beat->durationSeconds);
            Read(b, "waitForInput", beat->waitForInput);
            c->beats.push_back(std::move(beat));
        }
    }
    Read(j, "authorNotes", c->authorNotes);
    return c;
}

std::shared_ptr<const TarrowCutsceneCharacterData> LoadCharacter(std::string_view assetName) {
    auto j = LoadAsset(assetName, "character");
    return j ? CharacterFromJson(*j) : nullptr;
}

std::shared_ptr<const TarrowCutsceneData> LoadCutscene(std::string_view assetName) {
    auto j = LoadAsset(assetName, "cutscene");
    return j ? CutsceneFromJson(*j) : nullptr;
}

}  // namespace virel::minigames::trail
