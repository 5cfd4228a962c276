#pragma once
// The scent memory game as a screen of the screen stack ("Screen_ScentMatch"): a menu phase for
// the clue mode, a playing phase on the shared rules (MemoryRules.h) with a fixed 2 s sniffing
// pause, and a results phase. No best scores and no reward scent here.
#include <memory>
#include <vector>

#include "minigames/memory/MemoryRules.h"
#include "minigames/screens/MinigameScreen.h"
#include "session/catalog/OdorCatalogDatabase.h"

namespace virel::minigames {

class ScentMatchGame final : public MinigameScreen {
    VIREL_COMPONENT("Virel.ScentMatchGame")
public:
    enum class GamePhase { Menu = 0, Playing = 1, Results = 2 };
    using ClueMode = memory::ClueMode;
    using CardState = memory::CardState;
    struct Card : memory::CardBase {
        uidoc::Element* element = nullptr;
        uidoc::Label* label = nullptr;
        uidoc::Label* scentNameLabel = nullptr;
        uidoc::Label* smellsLikeLabel = nullptr;
    };
    using CardPtr = std::shared_ptr<Card>;

    static constexpr double ScentCooldown = 2;
    static constexpr std::string_view MenuScreen = "Screen_MinigamesMenu";

    // The scene's first catalogue when unset.
    engine::Ref<session::OdorCatalogDatabase> odorCatalog;

    void ShowPhase(GamePhase next);
    void StartGame(ClueMode mode);
    void OnCardClicked(const CardPtr& card);
    void PlayScent(const CardPtr& card);
    void StopScent();
    void EvaluateMatch();
    void ShowResults();
    void GoBack();
    void UpdateHeader();
    void SetCooldownDisplay(float fraction, std::string_view text);

    GamePhase phase = GamePhase::Menu;
    ClueMode currentClueMode = ClueMode::Discovery;
    std::vector<CardPtr> cards;
    CardPtr firstFlipped, secondFlipped;
    int pairsMatched = 0, totalPairs = 0, moveCount = 0, score = 0, pointsPerMatch = 0;
    double elapsedTime = 0;
    bool isCooldown = false;
    double cooldownTimer = 0;

protected:
    std::string_view LogPrefix() const override { return "[ScentMatch]"; }
    std::string_view ManualClickArrow() const override { return "→"; }
    std::string_view NoDeviceText() const override { return "No device — text hints will show"; }
    void BeforeSetup() override;
    void SetupUI() override;
    void AfterSetup() override { ShowPhase(GamePhase::Menu); }
    bool ResolvePressOn(uidoc::Element& element) override;
    void ShowDeviceStatus(bool connected) override;
    void Update() override;
    void OnDisable() override;

private:
    void BuildCardGrid(const std::vector<CardPtr>& dealt);
    void FlipCardUp(const CardPtr& card, bool revealing);
    void FlipCardDown(const CardPtr& card);
    void MarkMatched(const CardPtr& card);
    void StartCooldown();
    void StartCooldownThenEvaluate();
    void BeginPause(bool evaluate);
    engine::Routine Cooldown(bool evaluate);
    engine::Routine Mismatch();
    void StopRoutines();

    engine::Coroutine pause_, mismatch_;
};

}  // namespace virel::minigames
