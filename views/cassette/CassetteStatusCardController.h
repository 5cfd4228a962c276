#pragma once
// Summarises the inserted cassette in one of three cards, its direct children: Green (all good),
// Yellow (scents low or the cassette expires soon) or Red (a scent empty, the cassette expired or
// no cassette detected), writing the Yellow and Red body copy. The cassette-detail buttons under
// it hide while no cassette is detected. It reads the status model's cache and, after a cassette
// swap, asks the device again for the cassette data. Main thread only.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"
#include "views/widgets/ViewSubscriptions.h"

namespace virel::session {
class VirelAppManager;
}

namespace virel::views {

class CassetteStatusCardController final : public engine::Component {
    VIREL_COMPONENT("CassetteStatusCardController")
    VIREL_CLONEABLE(CassetteStatusCardController)
public:
    enum class CassetteStatus { Green = 0, Yellow = 1, Red = 2 };
    enum class CassetteDateStatus { Unknown = 0, Healthy = 1, ExpiresSoon = 2, Expired = 3 };

    struct DebugChannelOverride {
        int remainingPercent = 100;
        std::string scentName = "Debug Scent";
    };

    static constexpr std::string_view DetailButtonName = "btn - Button See Cassette Detail";

    // --- Settings ---
    engine::Ref<engine::GameObject> cardStatusYellow, cardStatusRed, cardStatusGreen;
    bool hideAllUntilData = false;
    bool ignoreChannelsWithNoName = true;
    bool requestFreshDataOnCartridgeSwap = true;
    float delayedSwapRefreshSeconds = 0.75f;
    int redThresholdPercent = 5;
    int yellowThresholdPercent = 20;
    int expiresSoonDays = 14;
    bool showUnknownDateLine = false;
    engine::Ref<ui::Label> redBodyText, yellowBodyText;
    std::string missingCassetteBodyText = "Cassette not detected";
    bool enableTestOverride = false;
    CassetteStatus testStatus = CassetteStatus::Green;
    bool enableDebugChannelOverride = false;
    int debugChannelCount = 16;
    std::vector<DebugChannelOverride> debugChannels;

    // Evaluates the cassette and shows its card (nothing while the test override is on).
    void RefreshStatus();
    // Clamps the thresholds and sizes the debug records; run on wake and after editing settings.
    void NormalizeThresholds();
    CassetteDateStatus ComputeDateStatus() const;
    // Remaining percent of a burst count of 40000, clamped to 0..100.
    static int ComputeRemainingPercent(int burstCount);
    // The body copy of a card state for the counts and the date status.
    std::string BuildBodyCopy(CassetteStatus state, int yellowCount, int redCount, CassetteDateStatus date) const;
    // Whether the device may be asked for fresh cassette data now.
    bool CanRequestFreshSwapData() const;
    // The status shown last; none while every card is hidden.
    std::optional<CassetteStatus> ShownStatus() const { return rt_.shown; }
    const std::vector<engine::Ref<ui::Button>>& DetailButtons() const { return rt_.cassetteDetailButtons; }

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void FindParts();
    bool CassetteMissing() const;
    void ApplyDetailButtons(bool show);
    void WriteBodies(int yellowCount, int redCount, CassetteDateStatus date);
    void Show(std::optional<CassetteStatus> status);
    void RebuildLayout();
    void HandleSwap();
    int DebugChannelsHash() const;
    engine::Routine SwapDataRefreshRoutine();
    engine::Routine DelayedSwapRefresh();
    engine::Routine EvaluateAfterTwoFrames();
    engine::Routine RebuildLayoutAtEndOfFrame();

    struct Runtime {
        engine::Ref<session::VirelAppManager> appManager;
        engine::Coroutine delayedSwapRefreshRoutine, swapDataRefreshRoutine;
        bool lastOverrideActive = false;
        CassetteStatus lastTestStatus = CassetteStatus::Green;
        bool lastDebugOverrideActive = false;
        int lastDebugChannelsHash = 0;
        std::vector<engine::Ref<ui::Button>> cassetteDetailButtons;
        std::map<const ui::Button*, bool> cassetteDetailButtonInitialVisibility;
        std::optional<CassetteStatus> shown;
        ViewSubscriptions listeners;
    };
    Runtime rt_;
};

}  // namespace virel::views
