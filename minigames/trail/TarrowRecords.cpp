/*
 * Builds trail records from JSON and works out a few values and yes/no answers from them. Each
 * Load function goes through LoadAsset and hands the parsed object to the matching FromJson
 * function, which starts from a default-constructed record and overwrites fields through the Read
 * helpers. One bad field therefore costs that field and not the record, while an asset that is
 * absent or not a JSON object gives null. Building a room also loads its picture and loop, and
 * building a case its intro cutscene. Nothing here keeps state between calls.
 */
#include "minigames/trail/TarrowRecords.h"

#include <algorithm>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::minigames::trail {
namespace {

using nlohmann::json;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Leaves the field untouched unless the key holds a convertible value, so callers must set the
// default first. On a JSON value that isn't an object, find returns end, so the field also stays
// as it was.
template <class T>
void Read(const json& j, const char* key, T& field) {
    auto it = j.find(key);
    // An explicit null counts as a missing key; without this test, converting it to a string or
    // number would throw and log a warning.
    if (it == j.end() || it->is_null()) return;
    try {
        // The conversion finishes before the assignment, so a throw can't leave a half-written
        // field. For a list of strings this is all or nothing: one number among the names keeps
        // the whole default list.
        field = it->get<T>();
    } catch (const json::exception&) {
        engine::Debug::LogWarning(std::string("[TarrowTrail] Field ") + key + " has the wrong type.");
    }
}

// Enums are stored in the JSON as numbers. For visualStyle, 1 gives Door, while the text "Door"
// has the wrong type and is logged.
template <class E>
void ReadEnum(const json& j, const char* key, E& field) {
    // Starting from the current value makes the cast back harmless when Read changes nothing.
    int value = static_cast<int>(field);
    Read(j, key, value);
    field = static_cast<E>(value);
}

// Takes exactly two numbers, and any other shape keeps the default without a warning. The types
// are tested up front, so the conversions can't throw.
void ReadVector(const json& j, const char* key, engine::Vector2& v) {
    auto it = j.find(key);
    if (it != j.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        v = {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

std::optional<json> LoadAsset(std::string_view assetName, const char* kind) {
    auto loaded = engine::Assets::LoadJson(assetName);
    // The FromJson functions look values up by key, so an array or a bare value is reported just
    // like an absent asset.
    if (!loaded || !loaded->is_object()) {
        engine::Debug::LogWarning(std::string("[TarrowTrail] Missing ") + kind + " " + engine::LogSafe(assetName));
        return std::nullopt;
    }
    return loaded;
}

}  // namespace

std::string Normalize(std::string_view id) { return engine::text::Trim(id); }

bool IdsEqual(std::string_view a, std::string_view b) {
    return engine::text::EqualsIgnoreCase(Normalize(a), Normalize(b));
}

// An override is returned as it stands and ignores both the strength and the fallback. Otherwise
// the product is held to 0..1: strength 0.5 with fallback 0.8 gives 0.4, and 1.5 with 0.8 gives 1.
float TarrowGenericExitData::ResolveIntensity(float fallbackIntensity) const {
    return useIntensityOverride ? intensityOverride : Clamp01(trailStrength * fallbackIntensity);
}

float TarrowHotspotData::ResolveIntensity(float fallbackIntensity) const {
    return useIntensityOverride ? intensityOverride : Clamp01(trailStrength * fallbackIntensity);
}

// Turns the top-left based region into bottom-left based edges, so y is flipped and top is the
// larger value. With y 0.1 and height 0.3, top is 0.9 and bottom 0.6. A region that runs over the
// right edge is cut there: x 0.9 with width 0.3 ends at 1.
ScreenRect TarrowHotspotData::GetScreenRect() const {
    const NormalizedRegion& r = normalizedScreenRegion;
    ScreenRect s;
    s.left = Clamp01(r.x);
    s.right = Clamp01(s.left + Clamp01(r.width));
    s.top = Clamp01(1 - Clamp01(r.y));
    s.bottom = Clamp01(s.top - Clamp01(r.height));
    return s;
}

// Null is accepted and means unavailable. An exit that returns to the previous room gives false
// even when enabled, and a destination of only spaces counts as none.
bool IsGenericExitAvailable(const TarrowGenericExitData* exit) {
    return exit && exit->enabled && !exit->returnToPreviousRoom && !Normalize(exit->destinationRoomId).empty();
}

bool IsNavigationHotspotAvailable(const TarrowHotspotData& hotspot) {
    // A final hideout candidate counts as available without a destination room.
    return hotspot.interactionType == TarrowHotspotInteractionType::NavigationPath &&
           (!Normalize(hotspot.destinationRoomId).empty() || hotspot.isFinalHideoutCandidate);
}

bool IsScentOnlyHotspot(const TarrowHotspotData& hotspot) {
    return hotspot.interactionType == TarrowHotspotInteractionType::ScentProp;
}

TarrowGenericExitData ExitFromJson(const json& j) {
    TarrowGenericExitData e;
    // The default exit is disabled, so a malformed one ends up unavailable.
    if (!j.is_object()) return e;
    Read(j, "enabled", e.enabled);
    Read(j, "returnToPreviousRoom", e.returnToPreviousRoom);
    Read(j, "internalLabel", e.internalLabel);
    Read(j, "destinationRoomId", e.destinationRoomId);
    Read(j, "scentProfileId", e.scentProfileId);
    Read(j, "trailStrength", e.trailStrength);
    Read(j, "useIntensityOverride", e.useIntensityOverride);
    Read(j, "intensityOverride", e.intensityOverride);
    Read(j, "canBeCorrectPath", e.canBeCorrectPath);
    ReadEnum(j, "penaltyType", e.penaltyType);
    Read(j, "optionalPenaltyId", e.optionalPenaltyId);
    Read(j, "authorNotes", e.authorNotes);
    return e;
}

TarrowHotspotData HotspotFromJson(const json& j) {
    TarrowHotspotData h;
    if (!j.is_object()) return h;
    Read(j, "hotspotId", h.hotspotId);
    Read(j, "internalLabel", h.internalLabel);
    auto region = j.find("normalizedScreenRegion");
    if (region != j.end() && region->is_array() && region->size() == 4) {
        try {
            // All four numbers are converted before the region is replaced, so one bad entry keeps
            // the whole default rectangle.
            h.normalizedScreenRegion = {(*region)[0].get<float>(), (*region)[1].get<float>(),
                                        (*region)[2].get<float>(), (*region)[3].get<float>()};
        } catch (const json::exception&) {
            engine::Debug::LogWarning("[TarrowTrail] Field normalizedScreenRegion has the wrong type.");
        }
    }
    ReadEnum(j, "interactionType", h.interactionType);
    Read(j, "destinationRoomId", h.destinationRoomId);
    Read(j, "scentProfileId", h.scentProfileId);
    Read(j, "trailStrength", h.trailStrength);
    Read(j, "useIntensityOverride", h.useIntensityOverride);
    Read(j, "intensityOverride", h.intensityOverride);
    Read(j, "canBeCorrectPath", h.canBeCorrectPath);
    ReadEnum(j, "direction", h.direction);
    ReadEnum(j, "visualStyle", h.visualStyle);
    Read(j, "isFinalHideoutCandidate", h.isFinalHideoutCandidate);
    ReadEnum(j, "penaltyType", h.penaltyType);
    Read(j, "optionalPenaltyId", h.optionalPenaltyId);
    Read(j, "debugRevealAnswerOnly", h.debugRevealAnswerOnly);
    Read(j, "playerFacingLabel", h.playerFacingLabel);
    Read(j, "authorNotes", h.authorNotes);
    return h;
}

// The picture and loop stay null when their asset names are missing or blank.
RoomPtr RoomFromJson(const json& j, std::string name) {
    auto room = std::make_shared<TarrowRoomData>();
    room->name = std::move(name);
    Read(j, "roomId", room->roomId);
    Read(j, "displayName", room->displayName);
    Read(j, "zoneId", room->zoneId);
    std::string background, loop;
    Read(j, "background", background);
    if (!engine::text::IsBlank(background)) room->background = ui::Sprite::Load(background);
    ReadVector(j, "panBounds", room->panBounds);
    Read(j, "roomAudioLoop", loop);
    if (!engine::text::IsBlank(loop)) room->roomAudioLoop = audio::AudioClip::Load(loop);
    Read(j, "roomAudioVolume", room->roomAudioVolume);
    Read(j, "defaultEntryHotspotId", room->defaultEntryHotspotId);
    Read(j, "ambientScentProfileId", room->ambientScentProfileId);
    Read(j, "finalRoom", room->finalRoom);
    Read(j, "allowBacktracking", room->allowBacktracking);
    if (j.contains("backExit")) room->backExit = ExitFromJson(j["backExit"]);
    if (j.contains("leftExit")) room->leftExit = ExitFromJson(j["leftExit"]);
    if (j.contains("rightExit")) room->rightExit = ExitFromJson(j["rightExit"]);
    // Entries keep their JSON order. One that isn't an object still adds a default hotspot, which
    // has no destination and so is not available for navigation.
    if (auto it = j.find("hotspots"); it != j.end() && it->is_array())
        for (const json& h : *it) room->hotspots.push_back(HotspotFromJson(h));
    Read(j, "authorNotes", room->authorNotes);
    return room;
}

ScentProfilePtr ScentProfileFromJson(const json& j, std::string name) {
    auto p = std::make_shared<TarrowScentProfileData>();
    p->name = std::move(name);
    Read(j, "scentProfileId", p->scentProfileId);
    Read(j, "internalName", p->internalName);
    Read(j, "designFamily", p->designFamily);
    Read(j, "odorKey", p->odorKey);
    Read(j, "defaultIntensity", p->defaultIntensity);
    Read(j, "durationSeconds", p->durationSeconds);
    Read(j, "cooldownSeconds", p->cooldownSeconds);
    Read(j, "targetScent", p->targetScent);
    Read(j, "decoyScent", p->decoyScent);
    Read(j, "revealInDebugOnly", p->revealInDebugOnly);
    Read(j, "authorNotes", p->authorNotes);
    return p;
}

CasePtr CaseFromJson(const json& j, std::string name) {
    auto c = std::make_shared<TarrowCaseData>();
    c->name = std::move(name);
    Read(j, "caseId", c->caseId);
    Read(j, "title", c->title);
    Read(j, "introText", c->introText);
    if (auto it = j.find("introCutscene"); it != j.end()) {
        // The cutscene may be an asset name or an object written inside the case; any other type
        // leaves it null.
        if (it->is_string()) c->introCutscene = LoadCutscene(it->get<std::string>());
        else if (it->is_object()) c->introCutscene = CutsceneFromJson(*it);
    }
    Read(j, "targetScentProfileId", c->targetScentProfileId);
    Read(j, "startRoomId", c->startRoomId);
    Read(j, "allowedZoneIds", c->allowedZoneIds);
    Read(j, "useFixedRoute", c->useFixedRoute);
    Read(j, "fixedRouteRoomIds", c->fixedRouteRoomIds);
    Read(j, "minRooms", c->minRooms);
    Read(j, "maxRooms", c->maxRooms);
    Read(j, "sniffLimit", c->sniffLimit);
    Read(j, "mistakeLimit", c->mistakeLimit);
    Read(j, "targetReminderLimit", c->targetReminderLimit);
    Read(j, "requireDevice", c->requireDevice);
    Read(j, "allowDebugDeviceSimulation", c->allowDebugDeviceSimulation);
    Read(j, "finalRoomIds", c->finalRoomIds);
    Read(j, "authorNotes", c->authorNotes);
    return c;
}

// Returns the configuration by value, unlike the shared records, and takes no asset name.
TarrowRouteConfigData RouteConfigFromJson(const json& j) {
    TarrowRouteConfigData r;
    Read(j, "routeConfigId", r.routeConfigId);
    Read(j, "difficultyName", r.difficultyName);
    Read(j, "generatedRoute", r.generatedRoute);
    Read(j, "minRooms", r.minRooms);
    Read(j, "maxRooms", r.maxRooms);
    Read(j, "exitsPerRoom", r.exitsPerRoom);
    Read(j, "sniffLimit", r.sniffLimit);
    Read(j, "mistakeLimit", r.mistakeLimit);
    Read(j, "targetReminderLimit", r.targetReminderLimit);
    Read(j, "allowBacktracking", r.allowBacktracking);
    Read(j, "authorNotes", r.authorNotes);
    return r;
}

// The asset name becomes the room's name, while roomId comes only from the JSON, so the two can
// differ.
RoomPtr LoadRoom(std::string_view assetName) {
    auto j = LoadAsset(assetName, "room");
    return j ? RoomFromJson(*j, std::string(assetName)) : nullptr;
}

ScentProfilePtr LoadScentProfile(std::string_view assetName) {
    auto j = LoadAsset(assetName, "scent profile");
    return j ? ScentProfileFromJson(*j, std::string(assetName)) : nullptr;
}

CasePtr LoadCase(std::string_view assetName) {
    auto j = LoadAsset(assetName, "case");
    return j ? CaseFromJson(*j, std::string(assetName)) : nullptr;
}

}  // namespace virel::minigames::trail
