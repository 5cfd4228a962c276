#pragma once
// The odor catalogue: what the app knows about a scent by its key (the name a cartridge channel,
// a game or a donation rule uses): the odor to play, a picture, an interface colour and two texts.
// A scene component without a static instance; users hold a reference to it or find it in the
// scene. The lookup is built when the component wakes; call RebuildLookup after changing settings.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "session/catalog/OdorCatalogTypes.h"

namespace virel::session {

class OdorCatalogData;

class OdorCatalogDatabase final : public engine::Component {
    VIREL_COMPONENT("OdorCatalogDatabase")

public:
    static constexpr std::string_view DesktopCatalogResourcesPath = "OdorCatalog/OdorCatalog_Desktop";
    static constexpr std::string_view MobileCatalogResourcesPath = "OdorCatalog/OdorCatalog_Mobile";

    // One scent.
    struct OdorCatalogEntry {
        std::string odorKey;
        OdorPicturePtr imageAsset;
        OdorAssetPtr odorAsset;
        // Alpha 0 means no colour.
        engine::Color uiBaseColor{0, 0, 0, 0};
        std::string smellsLike;
        // The minigames take only entries where this is not blank.
        std::string useInGames;

        const std::string& OdorKey() const { return odorKey; }
        const OdorPicturePtr& ImageAsset() const { return imageAsset; }
        const OdorAssetPtr& OdorAsset() const { return odorAsset; }
        engine::Color UiBaseColor() const { return uiBaseColor; }
        const std::string& SmellsLike() const { return smellsLike; }
        const std::string& UseInGames() const { return useInGames; }
        const std::string& Description() const { return smellsLike; }
    };
    using EntryPtr = std::shared_ptr<const OdorCatalogEntry>;

    // Settings, set on the scene object. Unset built-in catalogues are loaded by name on wake.
    std::shared_ptr<const OdorCatalogData> desktopCatalog;
    std::shared_ptr<const OdorCatalogData> mobileCatalog;
    bool forceMobileCatalog = false;
    // Wins over both when it has entries.
    std::shared_ptr<const OdorCatalogData> catalogOverride;
    // Used when no catalogue has any entries.
    std::vector<EntryPtr> localEntriesFallback;
    bool localIncludeOdorAssetNameAlias = true;

    // The entries in force, worked out at each call.
    std::vector<EntryPtr> Entries() const;
    std::shared_ptr<const OdorCatalogData> ActiveCatalog() const;

    // Keys are trimmed and compared ignoring case; a blank key finds nothing.
    bool TryGetEntry(std::string_view odorKey, EntryPtr& entry) const;
    // True when the entry exists and has an odor asset; the asset is output whenever the entry exists.
    bool TryGetOdorAsset(std::string_view odorKey, OdorAssetPtr& odorAsset) const;
    bool TryGetImageAsset(std::string_view odorKey, OdorPicturePtr& imageAsset) const;
    // True when the colour's alpha is above 0; the colour is output whenever the entry exists.
    bool TryGetUiBaseColor(std::string_view odorKey, engine::Color& uiBaseColor) const;
    // The smells-like text; true when it is not blank.
    bool TryGetDescription(std::string_view odorKey, std::string& description) const;
    bool TryGetSmellsLike(std::string_view odorKey, std::string& smellsLike) const;
    bool TryGetUseInGames(std::string_view odorKey, std::string& useInGames) const;

    void LoadDefaultCatalogAssets();
    void RebuildLookup();

protected:
    void Awake() override;

private:
    struct ActiveEntries {
        std::vector<EntryPtr> entries;
        bool includeOdorAssetNameAlias = true;
    };

    void EnsureCatalogReferences();
    ActiveEntries GetActiveEntries() const;
    void RegisterKey(std::string_view key, const EntryPtr& entry, std::size_t index, std::string_view sourceField);

    // Keys are found whatever their (ASCII) case, without a lower-cased copy of the key asked for.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string, EntryPtr, KeyHash, KeyEqual> entriesByKey_;
};

// One catalogue as a data asset; the built-in ones are JSON assets.
class OdorCatalogData {
public:
    std::vector<OdorCatalogDatabase::EntryPtr> entries;
    // Each entry is also found under its odor asset's odorName.
    bool includeOdorAssetNameAlias = true;

    const std::vector<OdorCatalogDatabase::EntryPtr>& Entries() const { return entries; }
    bool IncludeOdorAssetNameAlias() const { return includeOdorAssetNameAlias; }

    // The built-in catalogue of that name, or none when it is missing or not valid JSON.
    static std::shared_ptr<const OdorCatalogData> Load(std::string_view assetName);
};

}  // namespace virel::session
