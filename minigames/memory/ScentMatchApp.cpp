/*
 * Runs a round of the scent matching game on a UI document. SetupUI finds the root and wires the
 * buttons, StartGame deals the cards, and each accepted card click plays a scent and starts a
 * timed pause. Clicks are refused while that pause runs; its end turns the cards up and, after a
 * second card, compares the two. firstFlipped and secondFlipped hold the current turn and are
 * shared by the click handler and the coroutines, so a new round has to stop those coroutines
 * before it resets the state.
 */
#include "minigames/memory/ScentMatchApp.h"

#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "minigames/overlay/ScentDebugOverlay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/uidoc/InputBridge.h"

namespace virel::minigames {
namespace {

using uidoc::Element;
using uidoc::Label;

// Paired by index with kModes below, and with the label names in UpdateBestScores; the three lists
// must keep the same order.
constexpr const char* kModeCards[] = {"card-master", "card-explorer", "card-discovery"};
constexpr ScentMatchApp::ClueMode kModes[] = {ScentMatchApp::ClueMode::Master, ScentMatchApp::ClueMode::Explorer,
                                              ScentMatchApp::ClueMode::Discovery};

std::shared_ptr<Label> CardLabel(std::string text, const char* className, bool shown) {
    auto label = std::make_shared<Label>(std::string(), std::move(text));
    label->AddToClassList(className);
    // Lets a tap on the text reach the card element, which carries the click handler.
    label->pickingMode = uidoc::PickingMode::Ignore;
    ScentMatchApp::SetVisible(label.get(), shown);
    return label;
}

}  // namespace

const char* const ScentMatchApp::CooldownMessages[5] = {"Breathe in the scent…", "What does it remind you of?",
                                                        "Focus on the aroma…", "Clear your nose…", "Take a moment…"};

// Null until SetupUI has set root_. SetText and SetVisible accept that null, so updates made
// before then, or for an element the layout lacks, do nothing.
Element* ScentMatchApp::Find(std::string_view name) const { return root_ ? root_->Q(name) : nullptr; }

void ScentMatchApp::SetText(std::string_view element, std::string text) const {
    if (auto* label = dynamic_cast<uidoc::TextElement*>(Find(element))) label->text = std::move(text);
}

void ScentMatchApp::SetVisible(Element* element, bool visible) {
    if (element) element->style.display = visible ? uidoc::Display::Flex : uidoc::Display::None;
}

// The handler is recorded with a weak reference to its element, so the record does not keep a
// removed card in memory and DropClickHandlers can skip elements that are gone.
void ScentMatchApp::OnClick(Element* element, std::function<void()> action) {
    if (!element) return;
    const engine::ListenerId id = element->clicked.Add(*this, std::move(action));
    clickHandlers_.emplace_back(element->weak_from_this(), id);
}

void ScentMatchApp::DropClickHandlers() {
    for (auto& [element, id] : clickHandlers_)
        if (auto alive = element.lock()) alive->clicked.Remove(id);
    clickHandlers_.clear();
}

engine::Routine ScentMatchApp::SetupUI() {
    co_await engine::NextFrame{};
    uidoc::UiDocumentInputBridge::EnsureOn(gameObject());
    Element* documentRoot = uiDocument ? uiDocument->rootVisualElement() : nullptr;
    if (!documentRoot) {
        engine::Debug::LogError("[ScentMatchApp] No UI document with a root element; the game cannot start.", this);
        co_return;
    }
    documentRoot->style.flexGrow = 1;
    root_ = documentRoot->Q("root");
    // From here on root_ is not null, which the button lookup below relies on when it dereferences
    // root_ unchecked.
    if (!root_) root_ = documentRoot;
    if (!Find("safe-area"))
        engine::Debug::LogError("[ScentMatchApp] The safe-area root 'safe-area' is missing from the layout.", this);
    ApplySafeAreaIfNeeded(true);

    // Removes handlers of an earlier setup first, so running this again does not make one click
    // act twice.
    DropClickHandlers();
    for (size_t i = 0; i < std::size(kModeCards); ++i) {
        const ClueMode mode = kModes[i];
        OnClick(Find(kModeCards[i]), [this, mode] { SelectMode(mode); });
    }
    const auto button = [this](const char* name) { return root_->Q<uidoc::Button>(name); };
    OnClick(button("btn-play"), [this] { StartGame(selectedMode); });
    OnClick(button("btn-info"), [this] { ShowHowToPlay(true); });
    OnClick(button("btn-info-close"), [this] { ShowHowToPlay(false); });
    OnClick(button("btn-quit"), [this] { ShowView(View::Home); });
    OnClick(button("btn-again"), [this] { ShowView(View::Home); });
    OnClick(button("btn-exit"), [this] { HandleExitPressed(); });

    selectedMode = ClueMode::Discovery;
    UpdateModeSelection();
    ShowView(View::Home);
}

void ScentMatchApp::ShowView(View view) {
    // Set before anything else because OnCardClicked and Update decide by it whether the round is
    // live.
    currentView = view;
    SetVisible(Find("home"), view == View::Home);
    SetVisible(Find("game"), view == View::Game);
    SetVisible(Find("results"), view == View::Results);
    ShowHowToPlay(false);
    // Only the way home cancels coroutines and odor commands. Game and Results leave them running.
    if (view != View::Home) return;
    StopAllAnimations();
    // Needed here because a pause cancelled by the line above no longer reaches its own StopScent.
    StopScent();
    UpdateBestScores();
    UpdateModeSelection();
    ClearConfetti();
}

void ScentMatchApp::ShowHowToPlay(bool shown) {
    SetVisible(Find("info-overlay"), shown);
    // The overlay is told on hiding too, so ShowView, which closes the panel on each change of
    // view, also uncovers it.
    if (ScentDebugOverlay* overlay = ScentDebugOverlay::instance()) overlay->SetCovered(shown);
}

void ScentMatchApp::SelectMode(ClueMode mode) {
    selectedMode = mode;
    UpdateModeSelection();
}

void ScentMatchApp::UpdateModeSelection() {
    for (size_t i = 0; i < std::size(kModeCards); ++i) SetModeSelected(Find(kModeCards[i]), kModes[i] == selectedMode);
}

void ScentMatchApp::SetModeSelected(Element* modeCard, bool selected) {
    if (modeCard) modeCard->EnableInClassList("mode-card--selected", selected);
}

void ScentMatchApp::UpdateBestScores() {
    constexpr const char* kLabels[] = {"best-master", "best-explorer", "best-discovery"};
    int highest = 0;
    for (size_t i = 0; i < std::size(kModes); ++i) {
        const int best = GetBestScore(kModes[i]);
        highest = std::max(highest, best);
        // A best score of 0 leaves the label empty instead of showing "0 pts".
        SetText(kLabels[i], best > 0 ? "Best: " + std::to_string(best) + " pts" : std::string());
    }
    SetText("highscore", highest > 0 ? "High Score: " + std::to_string(highest) + " pts" : std::string());
}

bool ScentMatchApp::IsConnected() const {
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    return link && link->isConnected;
}

// Only stores the flag; a running Pause reads it once per frame to end its wait for the device.
void ScentMatchApp::OnDeviceReadyChanged(bool ready) { deviceReady = ready; }

void ScentMatchApp::StartGame(ClueMode mode) {
    currentClueMode = mode;
    pointsPerMatch = memory::PointsPerMatch(mode);
    // Both routines act on the flipped cards when they wake, so they are stopped before the fields
    // below are reset; otherwise a pause from the previous round could end in the middle of the
    // new one.
    Stop(pauseRoutine_);
    Stop(mismatchRoutine_);
    isCooldown = false;
    cards.clear();
    firstFlipped = secondFlipped = nullptr;
    elapsedTime = 0;
    pairsMatched = 0;
    totalPairs = memory::GridPairs;
    moveCount = 0;
    score = 0;
    resmellsThisTurn = totalResmells = 0;

    const auto scents = memory::GetGameScents(odorCatalog.Get(), memory::GridPairs);
    // The catalogue may yield fewer scents than GridPairs. The round then ends at the smaller
    // number: 5 scents mean 10 cards and 5 pairs to find.
    totalPairs = static_cast<int>(scents.size());
    BuildGrid(memory::Deal<Card>(scents));
    UpdateHUD();
    // Clears the bar and message that a pause stopped above may have left behind.
    SetCooldown(0, "");
    ShowView(View::Game);
}

void ScentMatchApp::BuildGrid(const std::vector<CardPtr>& dealt) {
    Element* grid = Find("card-grid");
    if (grid) grid->Clear();
    cards.clear();
    if (dealt.empty()) return;
    const int rows = memory::GridRows(static_cast<int>(dealt.size()));
    for (const CardPtr& card : dealt) {
        cards.push_back(card);
        auto element = std::make_shared<Element>();
        element->AddToClassList("card");
        element->AddToClassList("card--down");
        element->style.width = uidoc::Length::Percent(23.5f);
        // Each row gets an equal share less 2 percent for spacing: 16 cards make 4 rows of 25 - 2
        // = 23 percent.
        element->style.height = uidoc::Length::Percent(100.0f / static_cast<float>(rows) - 2);
        auto question = CardLabel("?", "card__q", true);
        auto name = CardLabel(card->odorKey, "card__name", false);
        auto hint = CardLabel(card->smellsLike, "card__hint", false);
        card->questionLabel = question.get();
        card->nameLabel = name.get();
        card->hintLabel = hint.get();
        element->Add(question);
        element->Add(name);
        element->Add(hint);
        card->element = element.get();
        // The handler holds the card weakly, so a handler left over from an earlier deal does not
        // keep its card alive and does nothing once the card is gone.
        std::weak_ptr<Card> weak = card;
        OnClick(element.get(), [this, weak] {
            if (auto alive = weak.lock()) OnCardClicked(alive);
        });
        // Without a grid the cards exist only in the list; they are kept alive by their record.
        if (grid) grid->Add(element);
    }
}

// A click is either a repeat sniff of the first card, which costs points but no move, or the
// turning of a face-down card. A move is counted only when the second card is turned, so one move
// is one compared pair.
void ScentMatchApp::OnCardClicked(const CardPtr& card) {
    if (!card || currentView != View::Game || isCooldown) return;
    if (card == firstFlipped && card->state == CardState::FaceUp) {
        if (secondFlipped || resmellsThisTurn >= MaxResmellsPerTurn) return;
        ++resmellsThisTurn;
        ++totalResmells;
        ++card->clickCount;
        // The penalty cannot take the score below zero.
        score = std::max(0, score - ResmellPenalty);
        UpdateHUD();
        PlayScent(card);
        StartPause(false);
        return;
    }
    // secondFlipped stays set while a mismatched pair is on display. That blocks further cards
    // during that time, when isCooldown is already false again.
    if (card->state != CardState::FaceDown || secondFlipped) return;
    ++card->clickCount;
    if (!firstFlipped) {
        firstFlipped = card;
        // The repeat limit applies per turn, while totalResmells runs on through the round.
        resmellsThisTurn = 0;
        FlipUp(card);
        PlayScent(card);
        StartPause(false);
        return;
    }
    secondFlipped = card;
    ++moveCount;
    FlipUp(card);
    UpdateHUD();
    PlayScent(card);
    // True asks the pause to compare the two cards at its end; the first card and repeat sniffs
    // pass false.
    StartPause(true);
}

void ScentMatchApp::PlayScent(const CardPtr& card) {
    if (card) memory::PlayOdor(card->odorKey, card->odorAsset, memory::ScentIntensity);
}

void ScentMatchApp::StopScent() { memory::StopScent(); }

// What shows depends on the mode: Master keeps the question mark, Explorer shows the name,
// Discovery the name and a hint if there is one.
void ScentMatchApp::FlipUp(const CardPtr& card) {
    card->state = CardState::Revealing;
    if (!card->element) return;
    card->element->RemoveFromClassList("card--down");
    card->element->AddToClassList("card--reveal");
    const bool master = currentClueMode == ClueMode::Master;
    SetVisible(card->questionLabel, master);
    SetVisible(card->nameLabel, !master);
    SetVisible(card->hintLabel, currentClueMode == ClueMode::Discovery && !card->smellsLike.empty());
}

void ScentMatchApp::TransitionToUp(const CardPtr& card) {
    // Pause calls this for both slots, so null is normal for the second one. After a repeat sniff
    // the first card is already FaceUp and is left as it is.
    if (!card || card->state != CardState::Revealing) return;
    card->state = CardState::FaceUp;
    if (!card->element) return;
    card->element->RemoveFromClassList("card--reveal");
    card->element->AddToClassList("card--up");
    if (card == firstFlipped && !secondFlipped && resmellsThisTurn < MaxResmellsPerTurn)
        card->element->AddToClassList("card--resmellable");
}

void ScentMatchApp::FlipDown(const CardPtr& card) {
    card->state = CardState::FaceDown;
    if (!card->element) return;
    // Strips the class of each other state, so the card can come back from whichever look it had.
    for (const char* c : {"card--reveal", "card--up", "card--matched", "card--resmellable"})
        card->element->RemoveFromClassList(c);
    card->element->AddToClassList("card--down");
    if (card->questionLabel) card->questionLabel->text = "?";
    SetVisible(card->questionLabel, true);
    SetVisible(card->nameLabel, false);
    SetVisible(card->hintLabel, false);
}

void ScentMatchApp::MarkMatched(const CardPtr& card) {
    card->state = CardState::Matched;
    if (!card->element) return;
    for (const char* c : {"card--reveal", "card--up", "card--resmellable"}) card->element->RemoveFromClassList(c);
    card->element->AddToClassList("card--matched");
    // A matched card shows its name and hint in every mode, Master included.
    SetVisible(card->questionLabel, false);
    SetVisible(card->nameLabel, true);
    SetVisible(card->hintLabel, !card->smellsLike.empty());
}

void ScentMatchApp::StartPause(bool evaluate) {
    isCooldown = true;
    // Greys out only cards that are still face down; Pause takes the class off again. The refusal
    // of clicks itself comes from isCooldown.
    for (const CardPtr& card : cards)
        if (card->state == CardState::FaceDown && card->element) card->element->AddToClassList("card--disabled");
    Stop(pauseRoutine_);
    pauseRoutine_ = StartCoroutine(Pause(evaluate));
}

engine::Routine ScentMatchApp::Pause(bool evaluate) {
    // The upper bound of Range is exclusive, so the index runs from 0 to 4.
    const char* message = CooldownMessages[engine::Random::Range(0, static_cast<int>(std::size(CooldownMessages)))];
    double elapsed = 0;
    // The frame of the tap counts as the first one of the pause.
    while (elapsed < MinSniffTime) {
        SetCooldown(static_cast<float>(elapsed / MinSniffTime), message);
        co_await engine::NextFrame{};
        elapsed += engine::Time::Delta();
    }
    // The extra wait applies only with a connected device that is not ready. It is limited to the
    // rest of MaxCooldownTime, so a device that never reports ready cannot block the game.
    if (IsConnected() && !deviceReady) {
        double waited = 0;
        while (waited < MaxCooldownTime - MinSniffTime) {
            SetCooldown(1, "Waiting for device...");
            co_await engine::NextFrame{};
            waited += engine::Time::Delta();
            if (deviceReady) break;
        }
    }
    // The handle is emptied while the routine is still running, so a Stop reached from the steps
    // below finds nothing to stop.
    pauseRoutine_ = {};
    StopScent();
    SetCooldown(0, "");
    isCooldown = false;
    for (const CardPtr& card : cards)
        if (card->element) card->element->RemoveFromClassList("card--disabled");
    const CardPtr first = firstFlipped, second = secondFlipped;
    TransitionToUp(first);
    TransitionToUp(second);
    // Comes after both transitions, so a mismatched pair stays visible in its face-up look until
    // Mismatch turns it back.
    if (evaluate) EvaluateMatch();
}

void ScentMatchApp::EvaluateMatch() {
    if (!firstFlipped || !secondFlipped) return;
    // Both copies of a scent get the same pairId from Deal, so the ids decide, not the odor keys.
    if (firstFlipped->pairId == secondFlipped->pairId) {
        MarkMatched(firstFlipped);
        MarkMatched(secondFlipped);
        ++pairsMatched;
        score += pointsPerMatch;
        // Opens the next turn at once. On a mismatch both slots stay filled until the display time
        // is over.
        firstFlipped = secondFlipped = nullptr;
        UpdateHUD();
        // totalPairs is the number of scents dealt, so this holds when the last pair is found.
        if (pairsMatched >= totalPairs) ShowResults();
        return;
    }
    Stop(mismatchRoutine_);
    mismatchRoutine_ = StartCoroutine(Mismatch());
}

engine::Routine ScentMatchApp::Mismatch() {
    co_await engine::WaitForSeconds{memory::MismatchDisplayTime};
    mismatchRoutine_ = {};
    if (firstFlipped) FlipDown(firstFlipped);
    if (secondFlipped) FlipDown(secondFlipped);
    firstFlipped = secondFlipped = nullptr;
}

void ScentMatchApp::UpdateHUD() {
    SetText("timer", memory::TimeText(elapsedTime));
    SetText("moves", "Moves: " + std::to_string(moveCount));
    SetText("score", "Score: " + std::to_string(score));
}

void ScentMatchApp::SetCooldown(float fraction, std::string_view text) {
    // Takes a fraction from 0 to 1: 0.5 fills half of the bar.
    if (Element* fill = Find("cooldown-fill")) fill->style.width = uidoc::Length::Percent(fraction * 100);
    SetText("cooldown-label", std::string(text));
}

void ScentMatchApp::Stop(engine::Coroutine& routine) {
    if (routine) StopCoroutine(routine);
    routine = {};
}

void ScentMatchApp::StopAllAnimations() {
    Stop(pauseRoutine_);
    Stop(mismatchRoutine_);
    Stop(confettiRoutine_);
    Stop(resultsRoutine_);
    // A stopped Pause never gets to its own reset, and without this line card clicks would stay
    // blocked.
    isCooldown = false;
}

void ScentMatchApp::Update() {
    if (currentView == View::Game && root_) {
        // The clock runs only in the game view, sniffing pauses included.
        elapsedTime += engine::Time::Delta();
        UpdateHUD();
    }
    ApplySafeAreaIfNeeded(false);
    KeepClearOfDebugOverlay();
}

}  // namespace virel::minigames
