/*
 * Fills a set of rows with one card per device channel, copied from a template, and keeps each
 * card's scent name, picture and device setting current. The event handlers share one path: names
 * known to DeviceStatus go into scentNamesByChannel_, the cards are refreshed, and missing names
 * are requested from the device one channel at a time. Replies come back through
 * OnScentNameReceived and refresh a single card. A new connection, model or cartridge empties the
 * name cache first. Listeners live from OnEnable to OnDisable, while Update polls the link's
 * readiness as a second source beside its event.
 */
#include "views/scentlab/ScentLabCardListController.h"

#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"
#include "session/status/ConnectionManagerStatusLink.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "session/supervisor/VirelOnboardingFlows.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::GameObject;
using session::DeviceStatus;
using session::VirelPreferencesService;

namespace {

constexpr const char* kLog = "[ScentLabCardListController] ";

// True only when the presence is known and no cartridge is in. An unknown presence gives false, so
// it does not block the name requests.
bool CartridgeReportedMissing() {
    const session::VirelAppManager* manager = session::VirelAppManager::Instance();
    return manager && manager->HasKnownCartridgePresence() && !manager->HasCartridgeInserted();
}

// Null unless the status belongs to the present connection, which keeps names from an earlier
// device off the cards.
DeviceStatus* BoundStatus() {
    DeviceStatus* status = DeviceStatus::instance();
    return status && status->IsBoundToCurrentConnectionSession() ? status : nullptr;
}

}  // namespace

// A negative setting counts as 0, and the device's channels set the upper limit: 6 slots on a
// device with 4 active channels give 4.
int ScentLabCardListController::TargetSlotCount() const {
    return std::min(std::max(totalSlots, 0), DeviceStatus::ActiveChannelCount());
}

// ---- parts and cards ----

void ScentLabCardListController::FindParts() {
    GameObject& list = gameObject();
    // Each part is searched for only while it is empty, so parts that were assigned stay and a
    // repeated call is cheap.
    if (!rowsContainer) {
        if (engine::text::ContainsIgnoreCase(list.name(), DefaultRowsContainerName))
            rowsContainer = &list;
        else
            rowsContainer = FindDescendantContaining(list, DefaultRowsContainerName);
    }
    // Rows are taken in child order, which also decides which slots land in which row.
    if (rowContainers.empty() && rowsContainer) {
        const engine::Transform& t = rowsContainer->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            GameObject& child = t.GetChild(i)->gameObject();
            if (engine::text::ContainsIgnoreCase(child.name(), DefaultRowName)) rowContainers.emplace_back(&child);
        }
    }
    if (!odorCatalog) odorCatalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
    if (!cardTemplate)
        for (const auto& row : rowContainers)
            if (row)
                if (auto* card = row->GetComponentInChildren<ScentLabScentCardController>(true)) {
                    cardTemplate = card;
                    break;
                }
}

void ScentLabCardListController::EnsureCardsBuilt() {
    const int n = TargetSlotCount();
    // A rebuild happens only when the number of cards no longer matches the number of slots.
    if (layoutBuilt_ && static_cast<int>(spawnedCards_.size()) == n) return;
    const std::string listName = gameObject().name();
    // Returning before layoutBuilt_ is touched lets a later call try again once the parts exist.
    if (rowContainers.empty()) {
        engine::Debug::LogWarning(kLog + std::string("No row containers assigned on ") + listName + ".", this);
        return;
    }
    if (!cardTemplate) {
        engine::Debug::LogWarning(kLog + std::string("No card template found on ") + listName +
                                      ". Assign the card template (\"Card Scent For ScentLab\").",
                                  this);
        return;
    }
    // A rebuild must clear the rows even with the setting off, or the old cards would stay beside
    // the new ones.
    if (clearRowsBeforePopulate || layoutBuilt_) {
        // The template survives the clearing as an inactive prototype under the list.
        GameObject& prototype = cardTemplate->gameObject();
        // If the template sits in a row it has to leave before the loop below destroys that row's
        // children.
        for (const auto& row : rowContainers)
            if (row && prototype.transform().IsChildOf(row->transform())) {
                prototype.SetActive(false);
                prototype.transform().SetParent(&transform());
                break;
            }
        for (const auto& row : rowContainers) {
            if (!row) continue;
            // The children are gathered first, so deactivating and destroying them cannot disturb
            // the index loop.
            std::vector<GameObject*> children;
            for (int i = 0; i < row->transform().childCount(); ++i)
                children.push_back(&row->transform().GetChild(i)->gameObject());
            for (GameObject* child : children) {
                child->SetActive(false);  // out of the lock and the drawing at once
                engine::Destroy(child);
            }
        }
    }
    spawnedCards_.clear();

    // The lower limit of 1 only protects the division; with columnsPerRow at 0 or below, the fill
    // loop makes no cards.
    const int columns = std::max(columnsPerRow, 1);
    // Rounds up: 7 cards in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rowsNeeded = (n + columns - 1) / columns;
    // Recorded before this method first changes the rows, and kept across rebuilds. A row hidden
    // because few cards were needed can therefore come back later, while one that was hidden from
    // the start stays hidden.
    if (originalRowVisibility_.size() != rowContainers.size()) {
        originalRowVisibility_.clear();
        for (const auto& row : rowContainers) originalRowVisibility_.push_back(row && row->activeSelf());
    }
    for (size_t i = 0; i < rowContainers.size(); ++i)
        if (GameObject* row = rowContainers[i].Get())
            row->SetActive(static_cast<int>(i) < rowsNeeded && originalRowVisibility_[i]);

    const int rowsToFill = std::min(rowsNeeded, static_cast<int>(rowContainers.size()));
    for (int r = 0; r < rowsToFill; ++r) {
        GameObject* row = rowContainers[static_cast<size_t>(r)].Get();
        if (!row) continue;
        for (int inRow = 0; columnsPerRow > 0 && inRow < columnsPerRow && static_cast<int>(spawnedCards_.size()) < n;
             ++inRow) {
            ScentLabScentCardController* card = engine::Instantiate(cardTemplate.Get(), &row->transform());
            if (!card) break;
            // The template may be the inactive prototype, so each copy is switched on explicitly.
            card->gameObject().SetActive(true);
            spawnedCards_.emplace_back(card);
        }
    }
    if (static_cast<int>(spawnedCards_.size()) < n)
        engine::Debug::LogWarning(kLog + std::string("Built ") + std::to_string(spawnedCards_.size()) + "/" +
                                      std::to_string(n) + " cards. Check row containers on " + listName + ".",
                                  this);
    // After a short build the card count still differs from the slot count, so the next call does
    // not return early but builds again.
    layoutBuilt_ = true;
}

// ---- names ----

void ScentLabCardListController::PrimeScentNameCacheFromDeviceStatus() {
    const DeviceStatus* status = BoundStatus();
    if (!status || status->channelData.empty()) return;
    const int count = std::min(TargetSlotCount(), static_cast<int>(status->channelData.size()));
    // Blank names are passed over, so they do not wipe a name that is already cached.
    for (int k = 0; k < count; ++k)
        if (!engine::text::IsBlank(status->channelData[k].name))
            scentNamesByChannel_[k] = engine::text::Trim(status->channelData[k].name);
}

// Takes the first name that is not blank: the one just received, the cached one, then the one in
// DeviceStatus. The first and last of these are written to the cache. The placeholder, "Scent 3"
// for slot 2, is not, so a real name can still replace it.
std::string ScentLabCardListController::ResolveScentName(int slot, std::optional<std::string_view> received) {
    if (received && !engine::text::IsBlank(*received)) return scentNamesByChannel_[slot] = engine::text::Trim(*received);
    if (auto it = scentNamesByChannel_.find(slot); it != scentNamesByChannel_.end() && !engine::text::IsBlank(it->second))
        return engine::text::Trim(it->second);
    if (const DeviceStatus* status = BoundStatus(); status && slot < static_cast<int>(status->channelData.size()) &&
                                                    !engine::text::IsBlank(status->channelData[slot].name))
        return scentNamesByChannel_[slot] = engine::text::Trim(status->channelData[slot].name);
    return "Scent " + std::to_string(slot + 1);
}

void ScentLabCardListController::RefreshCard(int slot, std::optional<std::string_view> received) {
    // Slots without a built card are ignored, so a reply that arrives before the cards exist is
    // harmless here.
    if (slot < 0 || slot >= static_cast<int>(spawnedCards_.size())) return;
    const std::string name = ResolveScentName(slot, received);
    session::OdorCatalogDatabase::EntryPtr entry;
    const bool found = odorCatalog && !name.empty() && odorCatalog->TryGetEntry(name, entry);
    // insert reports true only for a name not seen before, which limits the log to one line per
    // missing name.
    if (logMissingCatalogKeys && odorCatalog && !found && missingCatalogKeysLogged_.insert(name).second)
        engine::Debug::Log(kLog + std::string("No catalog entry for scent key '") + engine::LogSafe(name) + "'.", this);
    session::OdorPicturePtr picture;
    session::OdorAssetPtr odor;
    std::optional<engine::Color> colour;
    if (found && entry) {
        picture = entry->imageAsset;
        odor = entry->odorAsset;
        // A base colour with alpha 0 counts as not set, and the card then gets no colour.
        if (entry->uiBaseColor.a > 0) colour = entry->uiBaseColor;
    }
    if (ScentLabScentCardController* card = spawnedCards_[static_cast<size_t>(slot)].Get())
        card->ConfigureCard(slot, name, odor, picture, colour);
    ApplyDesiredDeviceSettingsForCard(slot, name);
}

void ScentLabCardListController::RefreshAllCards() {
    // nullopt says that no name has arrived, so each card falls back on the cached or reported
    // one.
    for (int k = 0; k < static_cast<int>(spawnedCards_.size()); ++k) RefreshCard(k, std::nullopt);
}

void ScentLabCardListController::ApplyDesiredDeviceSettingsForCard(int slot, const std::string& name) {
    // Nothing is sent while the device model is still being read; OnModelChanged refreshes the
    // cards and so comes back here.
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link || slot < 0 || slot >= DeviceStatus::ActiveChannelCount() || link->IsConnectedDeviceModelReadPending())
        return;
    const bool on = ScentLabScentCardController::IsScentEnabled(name);
    if (VirelPreferencesService* preferences = VirelPreferencesService::Instance()) {
        // With channel volume support the device is only asked for its value, and only where that
        // is unknown. Other devices are given the app's saved on/off choice.
        if (VirelPreferencesService::DeviceSupportsChannelVolume())
            preferences->RequestDeviceChannelVolumeIfUnknown(slot);
        else
            preferences->ApplyScentLabChannelEnabledState(name, slot, on, false);
        return;
    }
    if (VirelPreferencesService::DeviceSupportsChannelVolume()) return;
    // The status link has to be installed before Current() is used on the next line.
    session::ConnectionManagerStatusLink::EnsureInstalled();
    session::VirelAppDeviceSettingsProtocol::SetChannelEnabled(session::DeviceStatusLink::Current(), slot, on, true);
}

// ---- name requests ----

bool ScentLabCardListController::CanRequestScentNames() const {
    // Names are requested only once the device's initial data is loaded, and not during the
    // critical metadata phase, a suppressing onboarding flow or a known missing cartridge.
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    const DeviceStatus* status = DeviceStatus::instance();
    return link && link->isConnected && status && status->initDataLoaded &&
           !session::VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress() &&
           !session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding() &&
           !session::VirelOnboardingFlows::SuppressGlobalAppLoadingForDesktopOnboarding() && !CartridgeReportedMissing();
}

// Looks at DeviceStatus, not at this list's own cache. It also answers false while the cartridge
// presence is unknown, so callers then request the names again.
bool ScentLabCardListController::HasCompleteCachedScentNames() const {
    if (CartridgeReportedMissing()) return false;
    const session::VirelAppManager* manager = session::VirelAppManager::Instance();
    if (!manager || !manager->HasKnownCartridgePresence()) return false;
    const DeviceStatus* status = BoundStatus();
    if (!status || !status->initDataLoaded) return false;
    const int n = TargetSlotCount();
    if (static_cast<int>(status->channelData.size()) < n) return false;
    // A single blank name among the needed slots makes the whole set incomplete; extra channels
    // beyond them do not matter.
    for (int k = 0; k < n; ++k)
        if (engine::text::IsBlank(status->channelData[k].name)) return false;
    return true;
}

void ScentLabCardListController::StopScentNameRequests() {
    if (scentNameRequestRoutine_) StopCoroutine(scentNameRequestRoutine_);
    scentNameRequestRoutine_ = {};
}

engine::Routine ScentLabCardListController::RequestScentNames(int count, double pause) {
    for (int channel = 0; channel < count; ++channel) {
        // Checked before each request, because the link or the cartridge can change during the
        // pauses. The connection instance is fetched anew for the same reason.
        if (!CanRequestScentNames()) break;
        if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance())
            link->SendData(static_cast<int>(Kyt::API::MessageTypes::CARTRIDGE_SCENT_NAME_REQUEST), channel);
        // There is no pause after the last request: 4 channels at 0.04 seconds take three pauses,
        // 0.12 seconds in all.
        if (channel + 1 < count) co_await engine::WaitForSeconds{pause};
    }
}

void ScentLabCardListController::RequestAllScentNames() {
    // A new pass replaces a running one, so two passes never send side by side.
    StopScentNameRequests();
    if (!CanRequestScentNames() || !gameObject().activeInHierarchy()) return;
    // The setting can lengthen the pause but not bring it below 0.04 seconds; 0 becomes 0.04.
    const double pause = std::max(scentNameRequestDelaySeconds, 0.04f);
    // Stopping a pass that has sent its last request does nothing.
    scentNameRequestRoutine_ = StartCoroutine(RequestScentNames(TargetSlotCount(), pause));
}

void ScentLabCardListController::AskForCartridgeIdentity() {
    if (DeviceStatus* status = DeviceStatus::instance()) {
        status->GetCartridgeSerial();
        status->GetCartridgeName();
    }
}

// ---- reactions ----

void ScentLabCardListController::OnScentNameReceived(const std::string& name, int channel) {
    // Replies for channels beyond the shown slots are dropped. A blank name leaves the cached one
    // in place, and the card is refreshed with that.
    if (!isActiveAndEnabled() || channel < 0 || channel >= TargetSlotCount()) return;
    if (!engine::text::IsBlank(name)) scentNamesByChannel_[channel] = engine::text::Trim(name);
    RefreshCard(channel, std::string_view(name));
}

void ScentLabCardListController::OnInitComplete(bool ok) {
    if (!ok) return;
    EnsureCardsBuilt();
    PrimeScentNameCacheFromDeviceStatus();
    RefreshAllCards();
    // Names are requested only after priming, when the loaded data turns out to lack some of them.
    if (requestScentNamesOnEnable && !HasCompleteCachedScentNames()) RequestAllScentNames();
}

void ScentLabCardListController::OnConnected() {
    // Set to false so that the next ready report counts as a change and HandleReadinessChange can
    // ask again.
    lastKnownReadyState_ = false;
    StopScentNameRequests();
    // The old names must go before priming, because ResolveScentName prefers the cache to
    // DeviceStatus.
    scentNamesByChannel_.clear();
    EnsureCardsBuilt();
    PrimeScentNameCacheFromDeviceStatus();
    RefreshAllCards();
    RequestAllScentNames();
}

void ScentLabCardListController::OnModelChanged() {
    StopScentNameRequests();
    // Channel count and names may both differ on another model, so the cards are checked again
    // after the cache is emptied.
    scentNamesByChannel_.clear();
    EnsureCardsBuilt();
    PrimeScentNameCacheFromDeviceStatus();
    RefreshAllCards();
    if (!HasCompleteCachedScentNames()) RequestAllScentNames();
}

void ScentLabCardListController::OnCartridgeRefresh() {
    lastKnownReadyState_ = false;
    // A known missing cartridge ends the running pass; otherwise its serial and name are asked for
    // before the scent names.
    if (CartridgeReportedMissing())
        StopScentNameRequests();
    else if (DeviceStatus::instance() && CanRequestScentNames())
        AskForCartridgeIdentity();
    scentNamesByChannel_.clear();
    PrimeScentNameCacheFromDeviceStatus();
    RefreshAllCards();
    if (requestScentNamesOnCartridgeRefresh) RequestAllScentNames();
}

// Acts only on the step from not ready to ready. The new state is stored before the checks, so an
// early return does not make Update call this again every frame.
void ScentLabCardListController::HandleReadinessChange(bool ready) {
    const bool wasReady = lastKnownReadyState_;
    lastKnownReadyState_ = ready;
    if (wasReady || !ready) return;
    if (CartridgeReportedMissing() || HasCompleteCachedScentNames() || !CanRequestScentNames()) return;
    AskForCartridgeIdentity();
    RequestAllScentNames();
}

void ScentLabCardListController::BindListeners() {
    // Makes a repeated call harmless, since the old subscriptions go before new ones are added.
    UnbindListeners();
    enabledSubscriptions_.Add(Kyt::KytMessage::OnScentNameReceived.Subscribe(
        *this, [this](const std::string& name, int channel) { OnScentNameReceived(name, channel); }));
    enabledSubscriptions_.Add(DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool ok) { OnInitComplete(ok); }));
    enabledSubscriptions_.Add(Kyt::ConnectionManager::InstanceChanged.Subscribe(
        *this, [this](Kyt::ConnectionManager* live) { HookLink(live); }));
    enabledSubscriptions_.Add(session::VirelAppManager::InstanceChanged.Subscribe(
        *this, [this](session::VirelAppManager*) { HookAppManager(); }));
    // The subscriptions above report later instances only, so the ones that already exist are
    // hooked here.
    HookAppManager();
    HookLink(Kyt::ConnectionManager::instance());
}

void ScentLabCardListController::UnbindListeners() {
    enabledSubscriptions_.Clear();
    appManagerSubscription_.Clear();
    boundAppManager_.Reset();
    linkSubscriptions_.Clear();
}

void ScentLabCardListController::HookAppManager() {
    session::VirelAppManager* manager = session::VirelAppManager::Instance();
    // The same manager keeps its subscription. A null manager passes this test when another was
    // bound, and then only the old subscription is dropped.
    if (manager == boundAppManager_.Get()) return;
    appManagerSubscription_.Clear();
    if (manager)
        appManagerSubscription_.Add(manager->CartridgeRefreshEvent.Subscribe(*this, [this] { OnCartridgeRefresh(); }));
    boundAppManager_ = manager;
}

void ScentLabCardListController::HookLink(Kyt::ConnectionManager* link) {
    // Dropped even when the new link is null, so events of the previous link no longer reach this
    // list.
    linkSubscriptions_.Clear();
    if (!link) return;
    linkSubscriptions_.Add(link->OnBLEConnected.Subscribe(*this, [this] { OnConnected(); }));
    linkSubscriptions_.Add(
        link->OnDeviceReadyStateChanged.Subscribe(*this, [this](bool ready) { HandleReadinessChange(ready); }));
    linkSubscriptions_.Add(
        link->ConnectedDeviceModelChanged.Subscribe(*this, [this](const std::string&) { OnModelChanged(); }));
    // Takes the present state as the starting point, so a link that is already ready is not
    // reported as a change.
    lastKnownReadyState_ = link->CanAcceptNextOdorCommand();
}

// Requests the names even when a complete set is known, unlike OnEnable.
void ScentLabCardListController::RefreshNow() {
    if (VirelPreferencesService* preferences = VirelPreferencesService::Instance())
        preferences->RequestDeviceChannelVolumesFromConnectedDevice(true);
    EnsureCardsBuilt();
    PrimeScentNameCacheFromDeviceStatus();
    RefreshAllCards();
    RequestAllScentNames();
}

// ---- life cycle ----

void ScentLabCardListController::OnCloned(const engine::CloneMap& map) {
    // The references move to the clone's own objects. Everything gathered at run time is dropped,
    // so the clone builds its cards and names itself.
    map.Remap(rowsContainer);
    for (auto& row : rowContainers) map.Remap(row);
    map.Remap(cardTemplate);
    spawnedCards_.clear();
    scentNamesByChannel_.clear();
    missingCatalogKeysLogged_.clear();
    originalRowVisibility_.clear();
    scentNameRequestRoutine_ = {};
    layoutBuilt_ = false;
    boundAppManager_.Reset();
    // Holds until HookLink reads the real state from a link.
    lastKnownReadyState_ = true;
}

void ScentLabCardListController::Awake() { FindParts(); }

void ScentLabCardListController::OnEnable() {
    // Searches again for parts that were not there yet in Awake.
    FindParts();
    // Bound before anything is requested, so that a quick reply finds its handler.
    BindListeners();
    if (VirelPreferencesService* preferences = VirelPreferencesService::Instance())
        preferences->RequestDeviceChannelVolumesFromConnectedDevice(true);
    EnsureCardsBuilt();
    PrimeScentNameCacheFromDeviceStatus();
    RefreshAllCards();
    if (requestScentNamesOnEnable && !HasCompleteCachedScentNames()) RequestAllScentNames();
}

void ScentLabCardListController::Update() {
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    // Catches readiness changes that come without an event. HandleReadinessChange stores the
    // value, so each change is handled once.
    if (link && link->isConnected && link->CanAcceptNextOdorCommand() != lastKnownReadyState_)
        HandleReadinessChange(link->CanAcceptNextOdorCommand());
}

void ScentLabCardListController::OnDisable() {
    // Unhooked first, so no event can start a new name pass after the running one is stopped.
    UnbindListeners();
    StopScentNameRequests();
}

}  // namespace virel::views
