/*
 * Chooses one list of scents from several catalogues and answers lookups by key from a map built
 * out of it. Waking loads the built-in catalogues and then fills the map. The TryGet methods read
 * only that map, through TryGetEntry, while Entries and ActiveCatalog look at the settings anew,
 * so after a change the two can disagree until RebuildLookup runs.
 */
#include "session/catalog/OdorCatalogDatabase.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::session {
namespace {

using engine::text::Trim;

// Blank gives the empty text, anything else is trimmed.
std::string_view NormalizeKey(std::string_view key) { return engine::text::TrimView(key); }

bool HasCatalogEntries(const std::shared_ptr<const OdorCatalogData>& catalog) {
    return catalog && !catalog->Entries().empty();
}

}  // namespace

// The order matters: a lookup built before the catalogues are loaded would miss their entries.
void OdorCatalogDatabase::Awake() {
    EnsureCatalogReferences();
    RebuildLookup();
}

// Leaves the lookup as it is; keys from newly loaded catalogues are found only after
// RebuildLookup.
void OdorCatalogDatabase::LoadDefaultCatalogAssets() { EnsureCatalogReferences(); }

void OdorCatalogDatabase::EnsureCatalogReferences() {
    // A catalogue already set on the scene object is kept, even when it has no entries.
    if (!desktopCatalog) desktopCatalog = OdorCatalogData::Load(DesktopCatalogResourcesPath);
    if (!mobileCatalog) mobileCatalog = OdorCatalogData::Load(MobileCatalogResourcesPath);
}

// Catalogues with entries come first: the override, then the platform's own, then the other
// platform's. Only when all are empty does the rest decide which empty one is returned, so the
// result may have no entries or be null.
std::shared_ptr<const OdorCatalogData> OdorCatalogDatabase::ActiveCatalog() const {
    if (HasCatalogEntries(catalogOverride)) return catalogOverride;
    if (forceMobileCatalog || engine::Application::IsMobilePlatform()) {
        if (HasCatalogEntries(mobileCatalog)) return mobileCatalog;
        if (HasCatalogEntries(desktopCatalog)) return desktopCatalog;
        if (mobileCatalog) return mobileCatalog;
    }
    if (HasCatalogEntries(desktopCatalog)) return desktopCatalog;
    if (HasCatalogEntries(mobileCatalog)) return mobileCatalog;
    if (catalogOverride) return catalogOverride;
    if (desktopCatalog) return desktopCatalog;
    return mobileCatalog;
}

OdorCatalogDatabase::ActiveEntries OdorCatalogDatabase::GetActiveEntries() const {
    // The alias flag is taken from the same catalogue as the entries, so the two belong together.
    // The local list is reached only when override, desktop and mobile are all without entries.
    for (const auto& catalog : {ActiveCatalog(), desktopCatalog, mobileCatalog})
        if (HasCatalogEntries(catalog)) return {catalog->Entries(), catalog->IncludeOdorAssetNameAlias()};
    return {localEntriesFallback, localIncludeOdorAssetNameAlias};
}

std::vector<OdorCatalogDatabase::EntryPtr> OdorCatalogDatabase::Entries() const {
    return GetActiveEntries().entries;
}

void OdorCatalogDatabase::RebuildLookup() {
    entriesByKey_.clear();
    const ActiveEntries active = GetActiveEntries();
    for (std::size_t index = 0; index < active.entries.size(); ++index) {
        const EntryPtr& entry = active.entries[index];
        if (!entry) continue;
        const std::string_view key = NormalizeKey(entry->odorKey);
        // A blank key is ignored by RegisterKey, yet the entry can still be found by its alias.
        RegisterKey(key, entry, index, "odorKey");
        if (active.includeOdorAssetNameAlias && entry->odorAsset) {
            const std::string_view alias = NormalizeKey(entry->odorAsset->odorName);
            // An alias equal to the key would add nothing.
            if (!alias.empty() && !engine::text::EqualsIgnoreCase(alias, key))
                RegisterKey(alias, entry, index, "odorAssetName");
        }
    }
}

void OdorCatalogDatabase::RegisterKey(std::string_view key, const EntryPtr& entry, std::size_t index,
                                      std::string_view sourceField) {
    const std::string_view normalized = NormalizeKey(key);
    if (normalized.empty()) return;
    // The first registration wins, and keys and aliases go in together, entry by entry. If entry 0
    // has key "Rose" and alias "Floral" and entry 1 has key "Floral", then "Floral" finds entry 0
    // and entry 1 is named in the warning.
    const auto [slot, added] = entriesByKey_.try_emplace(engine::text::ToLowerInvariant(normalized), entry);
    // The same entry object listed twice is no conflict and gives no warning.
    if (added || slot->second == entry) return;
    engine::Debug::LogWarning("[" + std::string(StaticTypeName) + "] Duplicate odor key '" + std::string(normalized) +
                                  "' from " + std::string(sourceField) + " at index " + std::to_string(index) +
                                  " on " + gameObject().name() + ". Keeping the first entry.",
                              this);
}

bool OdorCatalogDatabase::TryGetEntry(std::string_view odorKey, EntryPtr& entry) const {
    entry = nullptr;
    const std::string_view key = NormalizeKey(odorKey);
    if (key.empty()) return false;
    const auto found = entriesByKey_.find(key);
    if (found == entriesByKey_.end()) return false;
    entry = found->second;
    return true;
}

// Must ignore case in the same way as KeyEqual: equal keys with different hashes would not be
// found. 'R' (82) is hashed as 'r' (114).
std::size_t OdorCatalogDatabase::KeyHash::operator()(std::string_view key) const {
    // FNV-1a over the lower-cased bytes, so that keys equal without case hash alike.
    std::size_t hash = 14695981039346656037ull;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool OdorCatalogDatabase::KeyEqual::operator()(std::string_view a, std::string_view b) const {
    return engine::text::EqualsIgnoreCase(a, b);
}

bool OdorCatalogDatabase::TryGetOdorAsset(std::string_view odorKey, OdorAssetPtr& odorAsset) const {
    EntryPtr entry;
    odorAsset = TryGetEntry(odorKey, entry) ? entry->odorAsset : nullptr;
    return odorAsset != nullptr;
}

bool OdorCatalogDatabase::TryGetImageAsset(std::string_view odorKey, OdorPicturePtr& imageAsset) const {
    EntryPtr entry;
    imageAsset = TryGetEntry(odorKey, entry) ? entry->imageAsset : nullptr;
    return imageAsset != nullptr;
}

bool OdorCatalogDatabase::TryGetUiBaseColor(std::string_view odorKey, engine::Color& uiBaseColor) const {
    EntryPtr entry;
    if (!TryGetEntry(odorKey, entry)) {
        // Overwrites whatever colour the caller passed in, so an unknown key can't leave an old
        // one behind.
        uiBaseColor = engine::Color(0, 0, 0, 0);
        return false;
    }
    uiBaseColor = entry->uiBaseColor;
    return uiBaseColor.a > 0;
}

bool OdorCatalogDatabase::TryGetDescription(std::string_view odorKey, std::string& description) const {
    return TryGetSmellsLike(odorKey, description);
}

bool OdorCatalogDatabase::TryGetSmellsLike(std::string_view odorKey, std::string& smellsLike) const {
    EntryPtr entry;
    smellsLike = TryGetEntry(odorKey, entry) ? entry->smellsLike : std::string();
    // Trimming serves the test only; the text is output as stored, even when it is blank and the
    // result is false.
    return !Trim(smellsLike).empty();
}

bool OdorCatalogDatabase::TryGetUseInGames(std::string_view odorKey, std::string& useInGames) const {
    EntryPtr entry;
    useInGames = TryGetEntry(odorKey, entry) ? entry->useInGames : std::string();
    return !Trim(useInGames).empty();
}

}  // namespace virel::session
