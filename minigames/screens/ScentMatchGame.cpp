/*
 * Plays a round of the memory game from the mode buttons to the results. StartGame deals the
 * cards, a tap reaches OnCardClicked, and the tapped card is revealed with its scent while a pause
 * blocks further taps; when the pause after the second card ends, EvaluateMatch keeps the pair or
 * starts the delay that turns it back. The phase, isCooldown and the two flipped cards together
 * decide whether a tap counts. Both waits are coroutines, so StopRoutines has to run before a
 * round is reset or left.
 */
#include "minigames/screens/ScentMatchGame.h"

#include <algorithm>

#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace virel::minigames {
namespace {

using uidoc::Element;

std::shared_ptr<uidoc::Label> CardLabel(std::string text, const char* className, bool shown) {
    auto label = std::make_shared<uidoc::Label>(std::string(), std::move(text));
    label->AddToClassList(className);
    label->style.display = shown ? uidoc::Display::Flex : uidoc::Display::None;
    return label;
}

}  // namespace

// Runs before SetupUI, so a game without an assigned catalogue takes the first one found in the
// scene. It stays null if there is none, which StartGame reports.
void ScentMatchGame::BeforeSetup() {
    if (odorCatalog) return;
    auto catalogs = engine::FindObjectsOfType<session::OdorCatalogDatabase>();
    if (!catalogs.empty()) odorCatalog = catalogs.front();
}

void ScentMatchGame::SetupUI() {
    if (!TakeRoot()) return;
    deviceStatusDot = Find("device-status-dot");
    deviceStatusLabel = Find("device-status-label");
    WireButton("btn-master", [this] { StartGame(ClueMode::Master); });
    WireButton("btn-explorer", [this] { StartGame(ClueMode::Explorer); });
    WireButton("btn-discovery", [this] { StartGame(ClueMode::Discovery); });
    for (const char* back : {"btn-exit", "btn-back-game", "btn-back"}) WireButton(back, [this] { GoBack(); });
    WireButton("btn-play-again", [this] { ShowPhase(GamePhase::Menu); });
    engine::Debug::Log(std::string("[ScentMatch] UI setup complete. menuPanel=") + engine::text::BoolText(Find("menu-panel")) +
                           ", cardGrid=" + engine::text::BoolText(Find("card-grid")),
                       this);
}

void ScentMatchGame::ShowDeviceStatus(bool connected) { SetText("device-indicator", connected ? "Scent active" : "No device"); }

void ScentMatchGame::ShowPhase(GamePhase next) {
    phase = next;
    SetVisible(Find("menu-panel"), next == GamePhase::Menu);
    SetVisible(Find("game-panel"), next == GamePhase::Playing);
    SetVisible(Find("results-panel"), next == GamePhase::Results);
    if (next == GamePhase::Menu) UpdateDeviceStatus();
}

void ScentMatchGame::StartGame(ClueMode mode) {
    currentClueMode = mode;
    pointsPerMatch = memory::PointsPerMatch(mode);
    // Comes before the fields are reset: a Cooldown or Mismatch left over from the last round
    // would go on to work with the new round's flipped cards.
    StopRoutines();
    isCooldown = false;
    cards.clear();
    firstFlipped = secondFlipped = nullptr;
    elapsedTime = 0;
    pairsMatched = 0;
    totalPairs = memory::GridPairs;
    moveCount = 0;
    score = 0;

    if (!odorCatalog || odorCatalog->Entries().empty()) engine::Debug::LogError("[ScentMatch] No odor catalog assigned!", this);
    const auto scents = memory::GetGameScents(odorCatalog.Get(), memory::GridPairs);
    if (static_cast<int>(scents.size()) < memory::GridPairs) {
        // Fewer scents make a smaller round: with 4 found, totalPairs becomes 4 and the fourth
        // match ends it.
        totalPairs = static_cast<int>(scents.size());
        engine::Debug::LogWarning("[ScentMatch] Only found " + std::to_string(totalPairs) + " scents, need " +
                                      std::to_string(memory::GridPairs) + ". Using what's available.",
                                  this);
    }
    BuildCardGrid(memory::Deal<Card>(scents));
    UpdateHeader();
    SetCooldownDisplay(0, "");
    ShowPhase(GamePhase::Playing);
    UpdateDeviceStatus();
}

// Rebuilds the card list and the grid's elements together. The label and element pointers stored
// in a card own nothing; they last as long as the element tree in the grid does.
void ScentMatchGame::BuildCardGrid(const std::vector<CardPtr>& dealt) {
    Element* grid = Find("card-grid");
    cards.clear();
    if (grid) {
        grid->Clear();
        grid->style.flexDirection = uidoc::FlexDirection::Row;
        grid->style.flexWrap = uidoc::Wrap::Wrap;
        grid->style.justifyContent = uidoc::Justify::Center;
        grid->style.alignItems = uidoc::Align::Center;
        grid->style.alignContent = uidoc::Align::Center;
        grid->style.width = uidoc::Length::Percent(100);
    }
    const int rows = memory::GridRows(static_cast<int>(dealt.size()));
    for (const CardPtr& card : dealt) {
        cards.push_back(card);
        auto element = std::make_shared<Element>();
        element->AddToClassList("card");
        element->AddToClassList("card--face-down");
        // A little is taken off each share to leave room for the margins. With 4 columns it would
        // be 25 - 1 = 24 percent, so a row fills 96; with 3 rows the height would be 33.3 - 2 =
        // 31.3.
        element->style.width = uidoc::Length::Percent(100.0f / memory::GridColumns - 1);
        element->style.height = uidoc::Length::Percent(100.0f / static_cast<float>(rows) - 2);
        element->style.SetMargin(3);
        auto question = CardLabel("?", "card-label", true);
        auto name = CardLabel(card->odorKey, "card-scent-name", false);
        auto smells = CardLabel(engine::text::IsBlank(card->smellsLike) ? std::string() : "Smells like: " + card->smellsLike,
                                "card-smells-like", false);
        card->label = question.get();
        card->scentNameLabel = name.get();
        card->smellsLikeLabel = smells.get();
        element->Add(question);
        element->Add(name);
        element->Add(smells);
        card->element = element.get();
        // Weak, so a click handler does not keep a card of an earlier deal alive; a late click on
        // such an element finds nothing to lock.
        std::weak_ptr<Card> weak = card;
        element->clicked.Add(*this, ToolkitClick([this, weak] {
            if (auto alive = weak.lock()) OnCardClicked(alive);
        }));
        if (grid) grid->Add(element);
    }
}

// The base class calls this while it walks up from the pressed element, so a press on a card's
// label gets here a second time with the card itself. True is returned even when OnCardClicked
// ignores the tap, which consumes the press.
bool ScentMatchGame::ResolvePressOn(Element& element) {
    if (!element.ClassListContains("card")) return false;
    auto card = std::find_if(cards.begin(), cards.end(), [&](const CardPtr& c) { return c->element == &element; });
    if (card == cards.end()) return false;
    const CardPtr target = *card;
    engine::Debug::Log("[ScentMatch] Manual click → card '" + target->odorKey + "'", this);
    OnCardClicked(target);
    return true;
}

void ScentMatchGame::OnCardClicked(const CardPtr& card) {
    // isCooldown covers the sniffing pause; secondFlipped covers the time after it, when a
    // mismatched pair is still on show and isCooldown is already false. The FaceDown test rejects
    // matched cards and a second tap on the first card.
    if (!card || phase != GamePhase::Playing || isCooldown || card->state != CardState::FaceDown || secondFlipped) return;
    if (!firstFlipped) {
        firstFlipped = card;
        FlipCardUp(card, true);
        PlayScent(card);
        StartCooldown();
        return;
    }
    if (card == firstFlipped) return;
    secondFlipped = card;
    // A move is a pair of cards, so the first tap of a pair does not count.
    ++moveCount;
    FlipCardUp(card, true);
    UpdateHeader();
    PlayScent(card);
    StartCooldownThenEvaluate();
}

void ScentMatchGame::PlayScent(const CardPtr& card) {
    if (card) memory::PlayOdor(card->odorKey, card->odorAsset, memory::ScentIntensity);
}

void ScentMatchGame::StopScent() { memory::StopScent(); }

// Master keeps the question mark, Explorer shows the name, and Discovery shows the name and the
// smells-like line. The state classes are removed first so that the card carries one at a time.
void ScentMatchGame::FlipCardUp(const CardPtr& card, bool revealing) {
    card->state = revealing ? CardState::Revealing : CardState::FaceUp;
    if (!card->element) return;
    for (const char* c : {"card--face-down", "card--face-up", "card--revealing", "card--matched"})
        card->element->RemoveFromClassList(c);
    card->element->AddToClassList(revealing ? "card--revealing" : "card--face-up");
    const bool master = currentClueMode == ClueMode::Master;
    if (master && card->label) card->label->text = "?";
    SetVisible(card->label, master);
    SetVisible(card->scentNameLabel, !master);
    SetVisible(card->smellsLikeLabel, currentClueMode == ClueMode::Discovery);
}

void ScentMatchGame::FlipCardDown(const CardPtr& card) {
    card->state = CardState::FaceDown;
    if (!card->element) return;
    for (const char* c : {"card--face-up", "card--revealing", "card--matched"}) card->element->RemoveFromClassList(c);
    card->element->AddToClassList("card--face-down");
    if (card->label) card->label->text = "?";
    SetVisible(card->label, true);
    SetVisible(card->scentNameLabel, false);
    SetVisible(card->smellsLikeLabel, false);
}

// Shows the name in Master mode too, where it was hidden until now. The smells-like label is left
// as it was, so in Discovery it stays on show.
void ScentMatchGame::MarkMatched(const CardPtr& card) {
    card->state = CardState::Matched;
    if (!card->element) return;
    for (const char* c : {"card--face-down", "card--face-up", "card--revealing"}) card->element->RemoveFromClassList(c);
    card->element->AddToClassList("card--matched");
    SetVisible(card->label, false);
    SetVisible(card->scentNameLabel, true);
}

void ScentMatchGame::StartCooldown() { BeginPause(false); }
void ScentMatchGame::StartCooldownThenEvaluate() { BeginPause(true); }

// Expects the tapped card to be flipped already: cards still face down get the disabled look, and
// the tapped one would be among them.
void ScentMatchGame::BeginPause(bool evaluate) {
    isCooldown = true;
    cooldownTimer = ScentCooldown;
    for (const CardPtr& card : cards)
        if (card->state == CardState::FaceDown && card->element) card->element->AddToClassList("card--disabled");
    if (pause_) StopCoroutine(pause_);
    pause_ = StartCoroutine(Cooldown(evaluate));
}

engine::Routine ScentMatchGame::Cooldown(bool evaluate) {
    // The tap's frame is the first of the countdown.
    while (cooldownTimer > 0) {
        cooldownTimer -= engine::Time::Delta();
        // The last step can take the timer below zero, so max holds the text at 0.0. With half the
        // time left the bar stands at 1 - 0.5, or 50 percent.
        SetCooldownDisplay(static_cast<float>(1 - cooldownTimer / ScentCooldown),
                           "Sniffing... " + engine::text::FormatNumber(std::max(cooldownTimer, 0.0), "F1") + "s");
        co_await engine::NextFrame{};
    }
    // Cleared before EvaluateMatch, because ShowResults calls StopRoutines, which would otherwise
    // stop the routine it is running in.
    pause_ = {};
    StopScent();
    SetCooldownDisplay(0, "");
    isCooldown = false;
    for (const CardPtr& card : cards) {
        if (card->element) card->element->RemoveFromClassList("card--disabled");
    }
    // After the second card only that one is still Revealing; the first became FaceUp when its own
    // pause ended. This has to precede the evaluation, which puts the matched look in its place.
    for (const CardPtr& card : {firstFlipped, secondFlipped}) {
        if (!card || card->state != CardState::Revealing) continue;
        card->state = CardState::FaceUp;
        if (card->element) {
            card->element->RemoveFromClassList("card--revealing");
            card->element->AddToClassList("card--face-up");
        }
    }
    if (evaluate) EvaluateMatch();
}

void ScentMatchGame::EvaluateMatch() {
    if (!firstFlipped || !secondFlipped) return;
    if (firstFlipped->pairId == secondFlipped->pairId) {
        MarkMatched(firstFlipped);
        MarkMatched(secondFlipped);
        ++pairsMatched;
        score += pointsPerMatch;
        // Frees both slots, so the next tap counts as a first card. On a mismatch they stay taken
        // until Mismatch clears them.
        firstFlipped = secondFlipped = nullptr;
        UpdateHeader();
        if (pairsMatched >= totalPairs) ShowResults();
        return;
    }
    if (mismatch_) StopCoroutine(mismatch_);
    mismatch_ = StartCoroutine(Mismatch());
}

engine::Routine ScentMatchGame::Mismatch() {
    co_await engine::WaitForSeconds{memory::MismatchDisplayTime};
    mismatch_ = {};
    if (firstFlipped) FlipCardDown(firstFlipped);
    if (secondFlipped) FlipCardDown(secondFlipped);
    firstFlipped = secondFlipped = nullptr;
}

void ScentMatchGame::ShowResults() {
    StopRoutines();
    StopScent();
    SetText("results-time", memory::TimeText(elapsedTime));
    SetText("results-moves", "Moves: " + std::to_string(moveCount));
    SetText("results-accuracy",
            "Accuracy: " + engine::text::FormatNumber(memory::Accuracy(totalPairs, moveCount), "F0") + "%");
    SetText("results-score", "Score: " + std::to_string(score) + " pts  (" + std::string(memory::ModeName(currentClueMode)) +
                                 " mode — " + std::to_string(pointsPerMatch) + " pts/match)");
    ShowPhase(GamePhase::Results);
}

void ScentMatchGame::GoBack() {
    StopRoutines();
    // The pause that would have ended the scent has just been stopped, so it is ended here.
    StopScent();
    if (ScreenManager* stack = ScreenManager::instance()) stack->LoadScreen(MenuScreen, "");
}

void ScentMatchGame::UpdateHeader() {
    SetText("timer", memory::TimeText(elapsedTime));
    SetText("moves", "Moves: " + std::to_string(moveCount));
    SetText("score", "Score: " + std::to_string(score));
}

void ScentMatchGame::SetCooldownDisplay(float fraction, std::string_view text) {
    if (Element* fill = Find("cooldown-fill")) fill->style.width = uidoc::Length::Percent(fraction * 100);
    SetText("cooldown-label", std::string(text));
}

void ScentMatchGame::StopRoutines() {
    if (pause_) StopCoroutine(pause_);
    if (mismatch_) StopCoroutine(mismatch_);
    pause_ = mismatch_ = {};
    // Reset here since the Cooldown routine that would have done it no longer runs; left true, it
    // would block the taps.
    isCooldown = false;
}

// The clock runs only while a round is being played and the UI is ready. The base call must stay:
// it polls the presses and watches the device link.
void ScentMatchGame::Update() {
    if (phase == GamePhase::Playing && uiReady) {
        elapsedTime += engine::Time::Delta();
        UpdateHeader();
    }
    MinigameScreen::Update();
}

void ScentMatchGame::OnDisable() {
    StopRoutines();
    StopScent();
    MinigameScreen::OnDisable();
}

}  // namespace virel::minigames
