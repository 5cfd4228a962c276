#pragma once
// The standalone scent memory game of the scene "Minigames", opened from the phone app's demo
// button: one component with a UI document (layout "ScentMatchApp") and three views, Home, Game
// and Results, playing the shared rules (MemoryRules.h).
//
// While it runs the screen is in landscape, the phone app's status-bar background view is hidden
// on Android and the layout keeps inside the safe area; its exit turns the screen back to portrait
// and loads "MainMobile".
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "minigames/memory/MemoryRules.h"
#include "platform/engine/Application.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/uidoc/UiDocument.h"
#include "session/catalog/OdorCatalogDatabase.h"

namespace virel::minigames {

class ScentMatchApp final : public engine::Component {
    VIREL_COMPONENT("Virel.ScentMatchApp")
public:
    enum class View { Home = 0, Game = 1, Results = 2 };
    using ClueMode = memory::ClueMode;
    using CardState = memory::CardState;
    struct Card : memory::CardBase {
        uidoc::Element* element = nullptr;
        uidoc::Label* questionLabel = nullptr;
        uidoc::Label* nameLabel = nullptr;
        uidoc::Label* hintLabel = nullptr;
        // Accepted taps on this card, re-smells included.
        int clickCount = 0;
    };
    using CardPtr = std::shared_ptr<Card>;

    static constexpr double MinSniffTime = 2;
    static constexpr double MaxCooldownTime = 10;
    static constexpr int MaxResmellsPerTurn = 3;
    static constexpr int ResmellPenalty = 5;
    static constexpr std::string_view PrefKeyBest = "ScentMatch_Best_";
    static constexpr std::string_view RewardScentKey = "Sweet";
    static constexpr float RewardScentIntensity = 180;
    static constexpr int ConfettiCount = 40;
    static constexpr double ConfettiDuration = 3;
    static constexpr std::string_view MainMobileSceneName = "MainMobile";
    static constexpr double PortraitRestoreTimeoutSeconds = 1.5;
    static constexpr std::string_view AndroidStatusBarBackgroundTag = "virel_status_bar_background";
    static const char* const CooldownMessages[5];
    static const engine::Color ConfettiColors[6];

    // Found at run time when unset: the document on this object, the scene's first catalogue.
    engine::Ref<uidoc::UiDocument> uiDocument;
    engine::Ref<session::OdorCatalogDatabase> odorCatalog;

    // Raised when the player leaves, for a host that embeds the game.
    engine::Event<> OnExitRequested;

    // --- views and Home ---
    void ShowView(View view);
    static void SetVisible(uidoc::Element* element, bool visible);
    void SelectMode(ClueMode mode);
    void UpdateModeSelection();
    static void SetModeSelected(uidoc::Element* modeCard, bool selected);
    void UpdateBestScores();

    // --- play ---
    void StartGame(ClueMode mode);
    void OnCardClicked(const CardPtr& card);
    void PlayScent(const CardPtr& card);
    void StopScent();
    void EvaluateMatch();
    void UpdateHUD();
    void SetCooldown(float fraction, std::string_view text);
    bool IsConnected() const;
    void OnDeviceReadyChanged(bool ready);

    // --- results ---
    void ShowResults();
    static std::string PrefKey(ClueMode mode);
    static int GetBestScore(ClueMode mode);
    // Stores and saves at once when strictly above the stored best.
    static bool SaveIfBest(ClueMode mode, int score);
    void BuildResultsStats();
    void PlayRewardScent();
    void SpawnConfetti();
    void ClearConfetti();

    // --- frame and exit ---
    void ApplySafeAreaIfNeeded(bool force);
    // With a scent log panel shown, the views leave its column at the right edge free.
    void KeepClearOfDebugOverlay();
    // The How-to-play dialog; the scent log panel hides while it is open.
    void ShowHowToPlay(bool shown);
    void HandleExitPressed();
    void StopAllAnimations();
    // Runs on the Android UI thread: hides the phone app's status-bar background view.
    static void HideInheritedAndroidStatusBarBackgroundOnUiThread();

    // --- state, read by tests and the QA tools ---
    View currentView = View::Home;
    ClueMode selectedMode = ClueMode::Discovery;
    ClueMode currentClueMode = ClueMode::Discovery;
    std::vector<CardPtr> cards;
    CardPtr firstFlipped, secondFlipped;
    int pairsMatched = 0, totalPairs = 0, moveCount = 0, score = 0, pointsPerMatch = 0;
    int resmellsThisTurn = 0, totalResmells = 0;
    double elapsedTime = 0;
    bool isCooldown = false;
    bool deviceReady = true;
    bool isExiting = false;
    bool hasForcedLandscape = false;
    engine::ScreenOrientation previousOrientation = engine::ScreenOrientation::Portrait;
    engine::Rect lastAppliedSafeArea{-1, -1, -1, -1};
    std::pair<int, int> lastAppliedSafeAreaScreenSize{-1, -1};
    engine::Vector2 lastAppliedSafeAreaPanelSize{-1, -1};
    float debugOverlayRoom = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    uidoc::Element* Find(std::string_view name) const;
    void OnClick(uidoc::Element* element, std::function<void()> action);
    void DropClickHandlers();
    engine::Routine SetupUI();
    void BuildGrid(const std::vector<CardPtr>& dealt);
    void FlipUp(const CardPtr& card);
    void FlipDown(const CardPtr& card);
    void MarkMatched(const CardPtr& card);
    void TransitionToUp(const CardPtr& card);
    void StartPause(bool evaluate);
    engine::Routine Pause(bool evaluate);
    engine::Routine Mismatch();
    engine::Routine ResultsAnimation(bool newBest);
    engine::Routine ConfettiAnimation();
    engine::Routine ReturnToMainMobile();
    void Stop(engine::Coroutine& routine);
    void ApplyLandscapeOrientation();
    void RestorePreviousOrientation();
    void HideInheritedAndroidStatusBarBackground();
    void SetText(std::string_view element, std::string text) const;

    uidoc::Element* root_ = nullptr;
    std::vector<std::pair<std::weak_ptr<uidoc::Element>, engine::ListenerId>> clickHandlers_;
    engine::ListenerId readinessListener_ = 0;
    engine::Ref<engine::Component> readinessSource_;
    engine::Coroutine setupRoutine_, pauseRoutine_, mismatchRoutine_, confettiRoutine_, resultsRoutine_,
        returnRoutine_;
};

}  // namespace virel::minigames
