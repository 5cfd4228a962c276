#pragma once
// The home screen's top-scents card group: fills its scent cards with randomly chosen playable
// scents of the odor catalogue (scent key, picture, odor and play-button colour). A catalogue entry
// without an odor can still be offered: the picker then builds a one-ingredient odor at run time.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "views/scentlab/ScentLabScentCardController.h"

namespace virel::views {

class TopScentsController final : public engine::Component {
    VIREL_COMPONENT("TopScentsController")
    VIREL_CLONEABLE(TopScentsController)
public:
    static constexpr std::string_view DesktopCatalogResourcesPath = "OdorCatalog/OdorCatalog_Desktop";
    static constexpr std::string_view MobileCatalogResourcesPath = "OdorCatalog/OdorCatalog_Mobile";
    static constexpr int DefaultFormulaIntensity = 255;

    struct CandidateScent {
        std::string key;
        session::OdorPicturePtr image;
        session::OdorAssetPtr odorAsset;
        engine::Color baseColor;
    };

    // --- Settings ---
    engine::Ref<engine::GameObject> cardsRoot;  // none: this object
    std::vector<engine::Ref<ScentLabScentCardController>> topScentCards;
    int cardsToPopulate = 4;
    engine::Ref<session::OdorCatalogDatabase> odorCatalogDatabase;
    std::shared_ptr<const session::OdorCatalogData> desktopCatalog;
    std::shared_ptr<const session::OdorCatalogData> mobileCatalog;
    bool forceMobileCatalog = true;
    bool populateOnEnable = true;
    bool repopulateEveryEnable = true;
    bool allowRuntimeOdorFallback = true;
    bool logAssignments = false;

    // --- Kept after each fill ---
    int lastCandidateCount = 0;
    std::string lastAssignedKeys;
    int lastSourceEntryCount = 0;
    int lastMissingImageCount = 0;
    int lastMissingOdorCount = 0;
    std::string lastCatalogSource = "None";

    void RefreshTopScents();

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;

private:
    void FindCards();
    std::vector<session::OdorCatalogDatabase::EntryPtr> CatalogEntries();
    void BuildCandidates();
    session::OdorAssetPtr RuntimeOdorAsset(const std::string& key);

    std::vector<CandidateScent> candidateBuffer_;
    std::map<std::string, session::OdorAssetPtr> runtimeOdorCache_;  // lower-case keys
    bool hasPopulatedOnce_ = false;
    bool catalogSearched_ = false;
};

}  // namespace virel::views
