#pragma once
// The trail game's authored records: a case, rooms with their side exits and hotspots, scent
// profiles and the route configuration, with the values derived from them. Records are read-only
// at run time and shared (std::shared_ptr<const T>); they load from JSON assets under "trail/"
// whose keys are the field names below (a missing key keeps the default). A room names its
// picture and loop by asset ("sprites/trail/gatehouse", "audio/..."), a case its intro cutscene
// ("trail/cutscenes/crown-intro").
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "minigames/trail/TarrowCutsceneData.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Values.h"
#include "platform/ui/graphics/Sprite.h"

namespace virel::minigames::trail {

enum class TarrowHotspotInteractionType : int { NavigationPath = 0, ScentProp = 1 };
enum class TarrowPenaltyType : int { None = 0, Time = 1, Mistake = 2, Sniff = 3, Detour = 4 };
enum class TarrowHotspotDirection : int { None = 0, Left = 1, Center = 2, Right = 3, Up = 4, Down = 5, Back = 6, Hidden = 7 };
enum class TarrowHotspotVisualStyle : int {
    Neutral = 0, Door = 1, Stairs = 2, Curtain = 3, Window = 4, Object = 5, Hideout = 6, DebugOnlyAnswer = 100
};

// Ids compare trimmed and ignoring case; a blank id matches nothing.
std::string Normalize(std::string_view id);
bool IdsEqual(std::string_view a, std::string_view b);

// x, y from the top-left of the room picture, as fractions of it.
struct NormalizedRegion {
    float x = 0.4f, y = 0.4f, width = 0.2f, height = 0.2f;
};
// Fractions of the room picture with the origin at the bottom left.
struct ScreenRect {
    float left = 0, right = 0, top = 0, bottom = 0;
};

struct TarrowGenericExitData {
    bool enabled = false;
    bool returnToPreviousRoom = false;
    std::string internalLabel;
    std::string destinationRoomId;
    std::string scentProfileId;
    float trailStrength = 0;
    bool useIntensityOverride = false;
    float intensityOverride = 0.75f;
    bool canBeCorrectPath = false;
    TarrowPenaltyType penaltyType = TarrowPenaltyType::None;
    std::string optionalPenaltyId;
    std::string authorNotes;

    float ResolveIntensity(float fallbackIntensity) const;
};

struct TarrowHotspotData {
    std::string hotspotId;
    std::string internalLabel;
    NormalizedRegion normalizedScreenRegion;
    TarrowHotspotInteractionType interactionType = TarrowHotspotInteractionType::NavigationPath;
    std::string destinationRoomId;
    std::string scentProfileId;
    float trailStrength = 0;
    bool useIntensityOverride = false;
    float intensityOverride = 0.75f;
    bool canBeCorrectPath = false;
    TarrowHotspotDirection direction = TarrowHotspotDirection::None;
    TarrowHotspotVisualStyle visualStyle = TarrowHotspotVisualStyle::Neutral;
    bool isFinalHideoutCandidate = false;
    TarrowPenaltyType penaltyType = TarrowPenaltyType::None;
    std::string optionalPenaltyId;
    bool debugRevealAnswerOnly = false;
    std::string playerFacingLabel;
    std::string authorNotes;

    float ResolveIntensity(float fallbackIntensity) const;
    ScreenRect GetScreenRect() const;
};

struct TarrowRoomData {
    std::string name;  // the asset's name
    std::string roomId;
    std::string displayName;
    std::string zoneId;
    std::shared_ptr<ui::Sprite> background;
    engine::Vector2 panBounds{-0.1f, 0.1f};
    std::shared_ptr<const audio::AudioClip> roomAudioLoop;
    float roomAudioVolume = 0.35f;
    std::string defaultEntryHotspotId;
    std::string ambientScentProfileId;
    bool finalRoom = false;
    bool allowBacktracking = false;
    TarrowGenericExitData backExit;
    TarrowGenericExitData leftExit;
    TarrowGenericExitData rightExit;
    std::vector<TarrowHotspotData> hotspots;
    std::string authorNotes;
};

struct TarrowScentProfileData {
    std::string name;
    std::string scentProfileId;
    std::string internalName;
    std::string designFamily;
    std::string odorKey;
    float defaultIntensity = 1;
    float durationSeconds = 1;
    float cooldownSeconds = 2;
    bool targetScent = false;
    bool decoyScent = false;
    bool revealInDebugOnly = true;
    std::string authorNotes;
};

struct TarrowCaseData {
    std::string name;
    std::string caseId;
    std::string title;
    std::string introText;
    std::shared_ptr<const TarrowCutsceneData> introCutscene;
    std::string targetScentProfileId;
    std::string startRoomId;
    std::vector<std::string> allowedZoneIds;
    bool useFixedRoute = true;
    std::vector<std::string> fixedRouteRoomIds;
    int minRooms = 3;
    int maxRooms = 5;
    int sniffLimit = 12;
    int mistakeLimit = 3;
    int targetReminderLimit = 3;
    bool requireDevice = true;
    bool allowDebugDeviceSimulation = false;
    std::vector<std::string> finalRoomIds;
    std::string authorNotes;
};

struct TarrowRouteConfigData {
    std::string routeConfigId;
    std::string difficultyName = "Prototype";
    bool generatedRoute = false;
    int minRooms = 3;
    int maxRooms = 5;
    int exitsPerRoom = 3;
    int sniffLimit = 12;
    int mistakeLimit = 3;
    int targetReminderLimit = 3;
    bool allowBacktracking = false;
    std::string authorNotes;
};

using CasePtr = std::shared_ptr<const TarrowCaseData>;
using RoomPtr = std::shared_ptr<const TarrowRoomData>;
using ScentProfilePtr = std::shared_ptr<const TarrowScentProfileData>;

bool IsGenericExitAvailable(const TarrowGenericExitData* exit);
bool IsNavigationHotspotAvailable(const TarrowHotspotData& hotspot);
bool IsScentOnlyHotspot(const TarrowHotspotData& hotspot);

// Records from parsed JSON (the asset name is kept as the record's name) and from assets by name;
// the loaders log and give null for a missing or broken asset.
TarrowHotspotData HotspotFromJson(const nlohmann::json& json);
TarrowGenericExitData ExitFromJson(const nlohmann::json& json);
RoomPtr RoomFromJson(const nlohmann::json& json, std::string name = {});
ScentProfilePtr ScentProfileFromJson(const nlohmann::json& json, std::string name = {});
CasePtr CaseFromJson(const nlohmann::json& json, std::string name = {});
TarrowRouteConfigData RouteConfigFromJson(const nlohmann::json& json);
RoomPtr LoadRoom(std::string_view assetName);
ScentProfilePtr LoadScentProfile(std::string_view assetName);
CasePtr LoadCase(std::string_view assetName);

}  // namespace virel::minigames::trail
