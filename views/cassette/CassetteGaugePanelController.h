#pragma once
// The cassette details view: one gauge row per scent channel of the inserted cassette (name,
// picture, remaining share and a colour by threshold), the cassette name and a best-by line. It
// serves the desktop cassette modal (static rows in the scene) and the mobile cassette drawer
// (rows cloned under a container to match the channel count). Opening the view draws from the
// status model's cache or asks the device again through the request queue, one request every
// 0.04 s of game time, following the replies until every expected one arrived.
// Main thread only.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/protocol/Frame.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"
#include "platform/ui/text/Label.h"
#include "views/widgets/ViewSubscriptions.h"
#include "views/cassette/ScentGaugeStatusItem.h"

namespace virel::session {
class OdorCatalogDatabase;
class VirelAppManager;
}  // namespace virel::session

namespace virel::views {

class CassetteGaugePanelController final : public engine::Component {
    VIREL_COMPONENT("CassetteGaugePanelController")
    VIREL_CLONEABLE(CassetteGaugePanelController)
public:
    enum class CartridgeRefreshScope { Full = 0, DynamicOnly = 1 };

    static constexpr std::string_view LoadingBlockerToken = "cassette_refresh";

    // --- Settings ---
    bool autoWireOnValidate = true;
    std::vector<engine::Ref<ScentGaugeStatusItem>> items;
    bool useDynamicRows = false;
    engine::Ref<engine::GameObject> dynamicRowsContainer;
    engine::Ref<ScentGaugeStatusItem> dynamicRowPrefab;
    std::string dynamicRowsContainerName = "Content Mobile Details List of S";
    std::string dynamicRowName = "Mobile List Item Scent Details";
    bool hideExtraDynamicRows = true;
    std::string cassetteModalRootName = "Modal Actions Cassette Gauge Inf";
    std::string cassetteInfoRootName = "Container Casette Gauge Info";
    std::string mobileCassetteModalRootName = "Mobile Drawer Modal Cassette Det";
    std::string mobileCassetteInfoRootName = "Container Mobile Cassette Detail";
    std::string cassetteTextName = "Text Body Casset";
    engine::Ref<ui::Label> cassetteNameText;
    engine::Ref<ui::Label> cassetteBestByText;
    std::string cassetteBestByPrefix = "Cassette best by:";
    std::string cassetteBestByUnknown = "--";
    std::string defaultCassetteName = "...";
    bool requestChannelDataOnRefresh = true;
    bool requestDeviceRgbColors = false;
    bool useDeviceReportedMaxBurst = false;
    int warningPercentThreshold = 20;
    int criticalPercentThreshold = 5;
    engine::Color healthyFillColor{0.2f, 0.78f, 0.35f, 1};
    engine::Color warningFillColor{0.95f, 0.72f, 0.13f, 1};
    engine::Color criticalFillColor{0.9f, 0.25f, 0.25f, 1};
    float refreshCooldownSeconds = 30;
    float deviceRefreshIntervalSeconds = 300;
    bool blockAppWhileRefreshing = true;
    std::string loadingBlockerMessage = "Loading Data";
    float loadingBlockerTimeoutSeconds = 45;
    bool refreshOnEnable = false;
    bool markDirtyOnInitComplete = true;
    int maxBurstCountOverride = -1;
    std::string defaultScentName = "...";
    bool clearItemsWhenNoData = false;
    bool useOdorCatalogIcons = true;
    engine::Ref<session::OdorCatalogDatabase> odorCatalog;

    // --- Operations ---
    void OnModalOpened();
    void ConfigureMobileRuntimeDefaults();
    const std::vector<engine::Ref<ScentGaugeStatusItem>>& Items() const { return items; }
    void MarkDirty() { rt_.isDirty = true; }
    bool IsRefreshInFlight() const { return rt_.isRefreshInFlight; }
    // Restarts the request routine of the current refresh.
    void RefreshCartridgeInfo();
    // Cached redraw, at most once per refreshCooldownSeconds unless dirty or forced.
    bool TryRefresh(bool force);
    void BeginRefreshCartridgeInfo(bool dynamicOnly);
    bool RefreshFromDeviceStatus();
    // Whether the device may be asked now: connected, the status model loaded, no metadata phase,
    // no onboarding holding back app loading, the cassette not reported missing.
    bool CanRequestCartridgeInfo() const;

    // Remaining percent of a burst count, unclamped; the colour of a percent.
    int ComputeRemainingPercent(int burstCount) const;
    engine::Color ColorForPercent(int percent) const;
    // "Common Scents" for the common pack, defaultCassetteName when blank, else the trimmed name.
    std::string DisplayCassetteName(std::string_view packName) const;

    CartridgeRefreshScope CurrentRefreshScope() const { return rt_.currentRefreshScope; }
    int RuntimeMaxBurstCount() const { return rt_.runtimeMaxBurstCount; }
    bool IsMobileContext() const { return rt_.mobileContext; }

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    // Rows and texts (CassetteGaugePanelRows.cpp).
    int TargetChannelCount() const;
    void CollectStaticRows();
    void ApplyStaticVisibility();
    void EnsureDynamicRows();
    void PrepareRows();
    void FindCassetteTexts();
    void ResetRow(ScentGaugeStatusItem& row) const;
    void SetCassetteName(std::string_view packName);
    void RenderBestBy(std::string_view firstUseDate);
    std::shared_ptr<ui::Sprite> PictureFor(const std::string& name) const;
    void FindCatalog();

    // Refresh and replies (CassetteGaugePanelController.cpp).
    bool CassetteKnownMissing() const;
    bool CacheIsSufficient() const;
    void SeedLastSerial();
    void CachedRedraw();
    void CompleteRefreshRequest();
    void ResetReplyTracking();
    void CheckCompletion();
    void HandleResponse(const Kyt::Frame& frame);
    void HandleScentName(const std::string& name, int channel);
    void HandleInitComplete(bool ok);
    void BindAppManager();
    void UnbindListeners();
    engine::Routine RequestRoutine();
    engine::Routine WaitUntilMayAsk();
    engine::Routine BestByRedrawRoutine();

    struct Runtime {
        double lastRefreshTime = -999;
        double lastDeviceFetchTime = -1;
        bool isDirty = true;
        bool needsUIRefresh = false;
        bool isRefreshInFlight = false;
        double refreshInFlightStartTime = -999;
        std::string lastCartridgeSerial;
        engine::Ref<session::VirelAppManager> cachedAppManager;
        CartridgeRefreshScope currentRefreshScope = CartridgeRefreshScope::Full;
        bool currentRefreshRequestsDates = false, currentRefreshRequestsScentNames = false,
             currentRefreshRequestsColors = false;
        bool expectCassetteNameResponse = false, expectSerialResponse = false, expectFillDateResponse = false,
             expectFirstUseDateResponse = false, expectBurstResponses = false, expectScentNameResponses = false,
             expectColorResponses = false;
        bool gotCassetteNameResponse = false, gotSerialResponse = false, gotFillDateResponse = false,
             gotFirstUseDateResponse = false;
        std::set<int> burstResponseChannels, scentNameResponseChannels, colorResponseChannels;
        std::vector<engine::Ref<ScentGaugeStatusItem>> dynamicRowsCache;
        std::vector<bool> initialStaticItemVisibility;
        bool warnedMissingDynamicRowTemplate = false;
        int runtimeMaxBurstCount = -1;
        std::string lastResolvedCassetteName;
        std::string lastResolvedFirstUseDate;
        bool mobileContext = false;
        bool blockerShown = false;
        engine::Coroutine refreshDispatchRoutine, bestByRefreshRoutine;
        ViewSubscriptions listeners;
    };
    Runtime rt_;
};

}  // namespace virel::views
