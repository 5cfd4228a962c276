#pragma once
// The scent-lab screen's card list: one card per scent channel of the connected device, cloned from
// a template card into designed row containers. Card k shows channel k under the scent name the
// device reports, dressed from the odor catalogue (picture, odor, play-button colour); the list
// pushes or reads back each channel's on/off state and keeps the names fresh when the device
// connects, changes model, finishes its post-connect queries, becomes ready again or gets a new
// cartridge.
//
// The template is kept as an inactive prototype under the list object once the rows are cleared,
// so a later rebuild for another channel count still has it.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "views/scentlab/ScentLabScentCardController.h"
#include "views/widgets/ViewSubscriptions.h"

namespace Kyt {
class ConnectionManager;
}
namespace virel::session {
class OdorCatalogDatabase;
class VirelAppManager;
}  // namespace virel::session

namespace virel::views {

class ScentLabCardListController final : public engine::Component {
    VIREL_COMPONENT("ScentLabCardListController")
    VIREL_CLONEABLE(ScentLabCardListController)
public:
    static constexpr std::string_view DefaultRowsContainerName = "Container Available Scents to Sa";
    static constexpr std::string_view DefaultRowName = "Content Available Scent Samples";
    static constexpr std::string_view TemplateCardName = "Card Scent For ScentLab";

    // --- Settings (found when unset) ---
    engine::Ref<engine::GameObject> rowsContainer;
    std::vector<engine::Ref<engine::GameObject>> rowContainers;
    int columnsPerRow = 4;
    int totalSlots = 16;
    engine::Ref<ScentLabScentCardController> cardTemplate;
    bool clearRowsBeforePopulate = true;
    bool requestScentNamesOnEnable = true;
    bool requestScentNamesOnCartridgeRefresh = true;
    float scentNameRequestDelaySeconds = 0.03f;
    engine::Ref<session::OdorCatalogDatabase> odorCatalog;
    bool logMissingCatalogKeys = false;

    // Re-reads every channel volume (forced), builds, primes the names, refreshes and asks for names.
    void RefreshNow();
    int TargetSlotCount() const;
    const std::vector<engine::Ref<ScentLabScentCardController>>& SpawnedCards() const { return spawnedCards_; }

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void FindParts();
    void EnsureCardsBuilt();
    void PrimeScentNameCacheFromDeviceStatus();
    std::string ResolveScentName(int slot, std::optional<std::string_view> received);
    void RefreshCard(int slot, std::optional<std::string_view> received);
    void RefreshAllCards();
    void ApplyDesiredDeviceSettingsForCard(int slot, const std::string& name);
    bool CanRequestScentNames() const;
    bool HasCompleteCachedScentNames() const;
    void RequestAllScentNames();
    void StopScentNameRequests();
    engine::Routine RequestScentNames(int count, double pause);
    void AskForCartridgeIdentity();
    void HandleReadinessChange(bool ready);
    void BindListeners();
    void UnbindListeners();
    // The app manager has no arrival event, so it is looked for each frame; the link announces itself.
    void HookAppManager();
    void HookLink(Kyt::ConnectionManager* link);
    void OnScentNameReceived(const std::string& name, int channel);
    void OnInitComplete(bool ok);
    void OnConnected();
    void OnModelChanged();
    void OnCartridgeRefresh();

    std::vector<engine::Ref<ScentLabScentCardController>> spawnedCards_;
    std::map<int, std::string> scentNamesByChannel_;
    std::set<std::string> missingCatalogKeysLogged_;
    std::vector<bool> originalRowVisibility_;
    engine::Coroutine scentNameRequestRoutine_;
    bool layoutBuilt_ = false;
    engine::Ref<session::VirelAppManager> boundAppManager_;
    bool lastKnownReadyState_ = true;
    ViewSubscriptions enabledSubscriptions_;
    ViewSubscriptions appManagerSubscription_;
    ViewSubscriptions linkSubscriptions_;
};

}  // namespace virel::views
