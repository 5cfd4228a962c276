#pragma once
// The trail game's cutscene records: a cutscene of beats, the characters shown in them and their
// frame animations. Loaded from JSON assets ("trail/cutscenes/<name>", characters by asset name
// "trail/characters/<name>", pictures and clips by asset name).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Values.h"
#include "platform/ui/graphics/Sprite.h"

namespace virel::minigames::trail {

using SpritePtr = std::shared_ptr<ui::Sprite>;
using ClipPtr = std::shared_ptr<const audio::AudioClip>;

struct TarrowCutsceneAnimationData {
    std::string animationId;
    std::string displayName;
    std::vector<SpritePtr> frames;
    float framesPerSecond = 12;
    bool loop = true;

    int FrameCount() const { return static_cast<int>(frames.size()); }
    // The frame at index clamped to the frames; null without frames.
    SpritePtr GetFrame(int index) const;
};

struct TarrowCutsceneCharacterData {
    std::string actorId;
    std::string displayName;
    SpritePtr defaultSprite;
    SpritePtr portraitSprite;
    std::vector<TarrowCutsceneAnimationData> animations;
    std::string authorNotes;

    // The first animation whose trimmed id equals the trimmed id, ignoring case.
    const TarrowCutsceneAnimationData* TryGetAnimation(std::string_view animationId) const;
};

struct TarrowCutsceneBeatData {
    std::string internalLabel;
    SpritePtr backgroundSprite;
    engine::Color backgroundColor{0, 0, 0, 1};
    std::shared_ptr<const TarrowCutsceneCharacterData> character;
    std::string animationId;
    SpritePtr overrideCharacterSprite;
    bool hideCharacter = false;
    engine::Vector2 normalizedCharacterPosition{0.5f, 0.55f};
    engine::Vector2 normalizedCharacterSize{0.32f, 0.65f};
    bool flipCharacterX = false;
    engine::Color characterTint{1, 1, 1, 1};
    std::string speakerName;
    std::string captionText;
    bool hideCaption = false;
    float captionTypeSeconds = 1;
    ClipPtr typingSoundEffect;
    float typingSoundEffectVolume = 0.35f;
    ClipPtr soundEffect;
    float soundEffectVolume = 0.8f;
    std::string scentProfileId;
    float scentIntensity = 1;
    bool forceFullScentIntensity = false;
    float durationSeconds = 2;
    bool waitForInput = true;
};

struct TarrowCutsceneData {
    std::string cutsceneId;
    std::string displayName;
    bool skippable = true;
    // A null entry is a missing beat, passed over.
    std::vector<std::shared_ptr<const TarrowCutsceneBeatData>> beats;
    std::string authorNotes;

    bool HasBeats() const { return !beats.empty(); }
};

std::shared_ptr<const TarrowCutsceneCharacterData> CharacterFromJson(const nlohmann::json& json);
std::shared_ptr<const TarrowCutsceneData> CutsceneFromJson(const nlohmann::json& json);
std::shared_ptr<const TarrowCutsceneCharacterData> LoadCharacter(std::string_view assetName);
std::shared_ptr<const TarrowCutsceneData> LoadCutscene(std::string_view assetName);

}  // namespace virel::minigames::trail
