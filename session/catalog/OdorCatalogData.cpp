// Reading a catalogue from its JSON asset:
//   { "includeOdorAssetNameAlias": true,
//     "entries": [ { "odorKey": "Floral", "imageAsset": "<sprite asset name>",
//                    "odorAsset": { "name", "cartridgeName", "mixCount", "odorName",
//                                   "formulasData": [ { "odor", "intensity", "notes" } ] },
//                    "uiBaseColor": { "r", "g", "b", "a" }, "smellsLike": "", "useInGames": "" } ] }
// Absent fields take their defaults; an entry that is not an object is kept as a missing entry.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/engine/Assets.h"
#include "session/catalog/OdorCatalogDatabase.h"

namespace virel::session {
namespace {

using nlohmann::json;

// A missing field and one of another type both give the empty text, so one odd field does not
// reject the whole catalogue.
std::string Text(const json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Number kinds are converted, so an intensity of 2.7 read as int becomes 2. A number in quotes is
// a string and gives the fallback.
template <class T>
T Number(const json& object, const char* name, T fallback) {
    const auto it = object.find(name);
    return it != object.end() && it->is_number() ? it->get<T>() : fallback;
}

// Anything but an object, JSON null included, gives no asset; TryGetOdorAsset then returns false
// for that entry.
OdorAssetPtr ReadOdorAsset(const json& object) {
    if (!object.is_object()) return nullptr;
    auto asset = std::make_shared<OdorAsset>();
    asset->name = Text(object, "name");
    asset->cartridgeName = Text(object, "cartridgeName");
    asset->mixCount = Number<std::uint32_t>(object, "mixCount", 0);
    asset->odorName = Text(object, "odorName");
    if (const auto formulas = object.find("formulasData"); formulas != object.end() && formulas->is_array())
        for (const json& formula : *formulas)
            if (formula.is_object()) {
                // The reference holds only until the next emplace_back, so the notes are filled in
                // at once. Formulas that are not objects are dropped, unlike entries.
                FormulaData& added =
                    asset->formulasData.emplace_back(Text(formula, "odor"), Number<int>(formula, "intensity", 0));
                added.notes = Text(formula, "notes");
            }
    return asset;
}

OdorCatalogDatabase::EntryPtr ReadEntry(const json& object) {
    if (!object.is_object()) return nullptr;
    auto entry = std::make_shared<OdorCatalogDatabase::OdorCatalogEntry>();
    entry->odorKey = Text(object, "odorKey");
    if (const std::string picture = Text(object, "imageAsset"); !picture.empty())
        entry->imageAsset = LoadOdorPicture(picture);
    if (const auto asset = object.find("odorAsset"); asset != object.end()) entry->odorAsset = ReadOdorAsset(*asset);
    // A component left out becomes 0, alpha included: a colour with only r, g and b has alpha 0,
    // which TryGetUiBaseColor reports as no colour.
    if (const auto colour = object.find("uiBaseColor"); colour != object.end() && colour->is_object())
        entry->uiBaseColor = {Number<float>(*colour, "r", 0), Number<float>(*colour, "g", 0),
                              Number<float>(*colour, "b", 0), Number<float>(*colour, "a", 0)};
    entry->smellsLike = Text(object, "smellsLike");
    entry->useInGames = Text(object, "useInGames");
    return entry;
}

}  // namespace

std::shared_ptr<const OdorCatalogData> OdorCatalogData::Load(std::string_view assetName) {
    const auto document = engine::Assets::LoadJson(assetName);
    // With no catalogue returned the caller's pointer stays empty, so EnsureCatalogReferences
    // tries the load again the next time it runs.
    if (!document || !document->is_object()) return nullptr;
    auto catalog = std::make_shared<OdorCatalogData>();
    if (const auto alias = document->find("includeOdorAssetNameAlias"); alias != document->end() && alias->is_boolean())
        catalog->includeOdorAssetNameAlias = alias->get<bool>();
    // Missing entries are pushed as null to keep positions equal to those in the JSON array, which
    // the index in the duplicate key warning relies on. Code walking the entries has to check for
    // null.
    if (const auto entries = document->find("entries"); entries != document->end() && entries->is_array())
        for (const json& entry : *entries) catalog->entries.push_back(ReadEntry(entry));
    return catalog;
}

}  // namespace virel::session
