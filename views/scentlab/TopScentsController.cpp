/*
 * Deals shuffled catalogue scents out to a group of cards. RefreshTopScents gathers the cards,
 * lets BuildCandidates filter what CatalogEntries returns into candidateBuffer_, shuffles that
 * buffer and hands its items to the cards in turn. RuntimeOdorAsset fills in for entries without
 * an odor and keeps its results in a cache. The public fields starting with "last" describe the
 * latest run; a run that finds no cards returns before changing them.
 */
#include "views/scentlab/TopScentsController.h"

#include <cctype>
#include <set>

#include "platform/engine/Application.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Text.h"
#include "session/status/DeviceStatus.h"

namespace virel::views {

using session::OdorCatalogData;
using session::OdorCatalogDatabase;

namespace {

// Letters and digits only, lower case.
std::string Loose(std::string_view text) {
    // "Sea-Salt 2" and "seasalt2" both come out as "seasalt2". Text made only of punctuation comes
    // out empty, so a caller has to rule that out before comparing. The unsigned loop variable
    // matters because std::isalnum is undefined for negative char values.
    std::string out;
    for (unsigned char c : text)
        if (std::isalnum(c)) out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

bool HasEntries(const std::shared_ptr<const OdorCatalogData>& catalog) {
    return catalog && !catalog->Entries().empty();
}

}  // namespace

void TopScentsController::FindCards() {
    // One dead reference is enough to throw the whole list away and search again; a list whose
    // references are all alive is kept as it was set.
    bool rebuild = topScentCards.empty();
    for (const auto& card : topScentCards) rebuild = rebuild || !card;
    if (!rebuild) return;
    topScentCards.clear();
    engine::GameObject& root = cardsRoot ? *cardsRoot : gameObject();
    for (ScentLabScentCardController* card : root.GetComponentsInChildren<ScentLabScentCardController>(true))
        topScentCards.emplace_back(card);
}

std::vector<OdorCatalogDatabase::EntryPtr> TopScentsController::CatalogEntries() {
    // The flag limits this to one search, so a scene without a database does not pay for a search
    // on each refresh.
    if (!odorCatalogDatabase && !catalogSearched_) {
        catalogSearched_ = true;
        odorCatalogDatabase = engine::FindObjectOfType<OdorCatalogDatabase>(true);
    }
    if (odorCatalogDatabase) {
        auto entries = odorCatalogDatabase->Entries();
        // A database without entries counts as absent, and the resource catalogues below take
        // over.
        if (!entries.empty()) {
            lastCatalogSource = "SceneDatabase";
            return entries;
        }
    }
    if (!mobileCatalog) mobileCatalog = OdorCatalogData::Load(MobileCatalogResourcesPath);
    if (!desktopCatalog) desktopCatalog = OdorCatalogData::Load(DesktopCatalogResourcesPath);
    // With forceMobileCatalog set, the mobile catalogue comes first on desktop too. The other one
    // is used only when the preferred one is missing or empty.
    const bool preferMobile = forceMobileCatalog || engine::Application::IsMobilePlatform();
    const auto& preferred = preferMobile ? mobileCatalog : desktopCatalog;
    const auto& other = preferMobile ? desktopCatalog : mobileCatalog;
    const std::shared_ptr<const OdorCatalogData>* chosen = nullptr;
    if (HasEntries(preferred))
        chosen = &preferred;
    else if (HasEntries(other))
        chosen = &other;
    if (!chosen) {
        lastCatalogSource = "None";
        return {};
    }
    lastCatalogSource = *chosen == mobileCatalog ? "ResourcesMobile" : "ResourcesDesktop";
    return (*chosen)->Entries();
}

session::OdorAssetPtr TopScentsController::RuntimeOdorAsset(const std::string& rawKey) {
    const std::string key = engine::text::Trim(rawKey);
    if (key.empty()) return nullptr;
    // "Rose" and "rose" share one asset, whose odorName keeps the spelling that was asked for
    // first.
    const std::string cacheKey = engine::text::ToLowerInvariant(key);
    if (auto it = runtimeOdorCache_.find(cacheKey); it != runtimeOdorCache_.end() && it->second) return it->second;

    const session::DeviceStatus* status = session::DeviceStatus::instance();
    std::string formula = key;
    // A channel whose name matches loosely lends its own spelling to the formula: key "sea salt"
    // with a channel "Sea-Salt" gives the formula "Sea-Salt", while odorName stays "sea salt".
    // Without a match the key itself is the formula.
    if (const std::string loose = Loose(key); !loose.empty() && status && !status->channelData.empty()) {
        // The smaller of the two counts keeps the index inside channelData.
        const int count = std::min(static_cast<int>(status->channelData.size()), session::DeviceStatus::ActiveChannelCount());
        for (int i = 0; i < count; ++i) {
            const std::string& name = status->channelData[i].name;
            if (!engine::text::IsBlank(name) && Loose(name) == loose) {
                formula = engine::text::Trim(name);
                break;
            }
        }
    }
    auto asset = std::make_shared<session::OdorAsset>("Runtime_" + key);
    asset->odorName = key;
    asset->mixCount = 1;
    const std::string pack = status ? engine::text::Trim(status->scentPackName) : std::string();
    asset->cartridgeName = pack.empty() ? "DefaultCartridge" : pack;
    asset->formulasData.emplace_back(formula, DefaultFormulaIntensity);
    runtimeOdorCache_[cacheKey] = asset;
    return asset;
}

void TopScentsController::BuildCandidates() {
    candidateBuffer_.clear();
    lastMissingImageCount = lastMissingOdorCount = 0;
    const auto entries = CatalogEntries();
    lastSourceEntryCount = static_cast<int>(entries.size());
    std::set<std::string> seen;
    for (const auto& entry : entries) {
        if (!entry) continue;
        const std::string key = engine::text::Trim(entry->odorKey);
        // The key is marked as seen before the picture and odor are checked, so the first entry
        // with a key is the only one considered.
        if (key.empty() || !seen.insert(engine::text::ToLowerInvariant(key)).second) continue;
        // The picture is checked first, so an entry lacking both picture and odor is counted under
        // missing images only.
        if (!entry->imageAsset) {
            ++lastMissingImageCount;
            continue;
        }
        session::OdorAssetPtr odor = entry->odorAsset;
        if (!odor && allowRuntimeOdorFallback) odor = RuntimeOdorAsset(key);
        if (!odor) {
            ++lastMissingOdorCount;
            continue;
        }
        candidateBuffer_.push_back({key, entry->imageAsset, odor, entry->uiBaseColor});
    }
}

void TopScentsController::RefreshTopScents() {
    FindCards();
    if (topScentCards.empty()) return;
    BuildCandidates();
    lastAssignedKeys.clear();
    lastCandidateCount = static_cast<int>(candidateBuffer_.size());
    if (candidateBuffer_.empty()) {
        engine::Debug::LogWarning("[TopScentsController] No playable catalog candidates were found on " +
                                      gameObject().name() + ".",
                                  this);
        return;
    }
    // Fisher-Yates from the back: with five candidates, slot 4 is swapped first and then left
    // alone while n = 4 deals with slot 3. A single candidate skips the loop.
    for (int n = static_cast<int>(candidateBuffer_.size()); n >= 2; --n) {
        const int k = engine::Random::Range(0, n);
        std::swap(candidateBuffer_[static_cast<size_t>(n - 1)], candidateBuffer_[static_cast<size_t>(k)]);
    }
    // At least one card is filled even when cardsToPopulate is 0 or negative, and no more than
    // exist.
    const int count = std::min(std::max(cardsToPopulate, 1), static_cast<int>(topScentCards.size()));
    for (int i = 0; i < count; ++i) {
        ScentLabScentCardController* card = topScentCards[static_cast<size_t>(i)].Get();
        if (!card) continue;
        // Scents repeat only when there are fewer candidates than cards: three candidates on four
        // cards give 0, 1, 2, 0.
        const CandidateScent& candidate = candidateBuffer_[static_cast<size_t>(i) % candidateBuffer_.size()];
        std::optional<engine::Color> colour;
        // A fully transparent base colour means that none was set, so the card receives an empty
        // optional.
        if (candidate.baseColor.a > 0) colour = candidate.baseColor;
        card->ConfigureCard(i, candidate.key, candidate.odorAsset, candidate.image, colour);
        if (!lastAssignedKeys.empty()) lastAssignedKeys += ", ";
        lastAssignedKeys += candidate.key;
        if (logAssignments)
            engine::Debug::Log("[TopScentsController] Assigned '" + candidate.key + "' to '" + card->gameObject().name() +
                                   "' (odor=" + (candidate.odorAsset ? candidate.odorAsset->odorName : "null") + ").",
                               this);
    }
    // Reached only after a fill, so a run that found no candidates is tried again at the next
    // enable even with repopulateEveryEnable off.
    hasPopulatedOnce_ = true;
}

void TopScentsController::OnCloned(const engine::CloneMap& map) {
    map.Remap(cardsRoot);
    for (auto& card : topScentCards) map.Remap(card);
    // The copy starts without candidates, cached odors or flags, so it does its own catalogue
    // search and first fill.
    candidateBuffer_.clear();
    runtimeOdorCache_.clear();
    hasPopulatedOnce_ = catalogSearched_ = false;
}

void TopScentsController::Awake() { FindCards(); }

void TopScentsController::OnEnable() {
    FindCards();
    if (populateOnEnable && (!hasPopulatedOnce_ || repopulateEveryEnable)) RefreshTopScents();
}

}  // namespace virel::views
