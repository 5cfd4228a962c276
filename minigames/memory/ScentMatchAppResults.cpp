// The Results view of the standalone memory game: texts, best scores in the key-value store, stat
// chips, the reward scent and the entrance and confetti animations.
#include <algorithm>
#include <cmath>
#include <map>

#include "minigames/memory/ScentMatchApp.h"
#include "platform/engine/Random.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"

namespace virel::minigames {
namespace {

using uidoc::Element;

// ShowResults ends a round: it stops running animations and scent, stores the score if it is a new
// best, fills the texts and stat chips, switches the view and then starts the reward scent and the
// entrance routine. That routine spawns the confetti, which falls under a second routine and is
// cleared when its time is up. Best scores are kept in the key-value store, one key for each clue
// mode. Score, times and tap counts are read from the component's fields, so they must still hold
// the finished round when ShowResults runs.
std::shared_ptr<uidoc::Label> ChipLabel(std::string text, const char* className) {
    auto label = std::make_shared<uidoc::Label>(std::string(), std::move(text));
    label->AddToClassList(className);
    return label;
}

}  // namespace

const engine::Color ScentMatchApp::ConfettiColors[6] = {{0.61f, 0.49f, 1}, {0.18f, 0.64f, 0.42f}, {0.83f, 0.63f, 0.09f},
                                                        {0.76f, 0.68f, 1}, {0.31f, 0.70f, 0.53f}, {1, 0.84f, 0.38f}};

// The mode's name is part of the stored key, so changing the prefix or a name makes scores saved
// earlier unreachable.
std::string ScentMatchApp::PrefKey(ClueMode mode) { return std::string(PrefKeyBest) + std::string(memory::ModeName(mode)); }

int ScentMatchApp::GetBestScore(ClueMode mode) { return storage::Prefs::GetInt(PrefKey(mode), 0); }

// A mode without a stored score reads as 0, so a first round ending at 0 or below is not a new
// best. With 120 stored, 120 returns false and 121 is saved.
bool ScentMatchApp::SaveIfBest(ClueMode mode, int newScore) {
    if (newScore <= GetBestScore(mode)) return false;
    storage::Prefs::SetInt(PrefKey(mode), newScore);
    storage::Prefs::Save();
    return true;
}

void ScentMatchApp::ShowResults() {
    StopAllAnimations();
    StopScent();
    const float accuracy = memory::Accuracy(totalPairs, moveCount);
    // From here on the store already holds the new score, so newBest, not a second comparison, has
    // to steer the texts below.
    const bool newBest = SaveIfBest(currentClueMode, score);

    SetText("results-title", newBest ? "New Best!" : "Well Done!");
    SetText("results-score", std::to_string(score) + " pts");
    SetText("results-time", memory::TimeText(elapsedTime));
    SetText("results-moves", "Moves: " + std::to_string(moveCount));
    std::string resmells;
    if (totalResmells > 0)
        resmells = "  •  " + std::to_string(totalResmells) + " re-smell" + (totalResmells >= 2 ? "s" : "");
    SetText("results-accuracy", "Accuracy: " + engine::text::FormatNumber(accuracy, "F0") + "%  •  " +
                                    std::string(memory::ModeName(currentClueMode)) + " mode" + resmells);
    // After a new best the stored value equals the score shown above, so the line is left empty.
    SetText("results-best", newBest ? std::string() : "Best: " + std::to_string(GetBestScore(currentClueMode)) + " pts");
    BuildResultsStats();
    ShowView(View::Results);
    PlayRewardScent();
    Stop(resultsRoutine_);
    resultsRoutine_ = StartCoroutine(ResultsAnimation(newBest));
}

// Both cards of a pair share an odor key, so their taps are added up. Cards dealt as A, B, A, B
// with 2, 1, 3 and 1 taps give chips for A with 5 taps and B with 2.
void ScentMatchApp::BuildResultsStats() {
    Element* stats = Find("results-stats");
    if (!stats) return;
    // Removes the chips of the previous round, which would otherwise stay in front of the new
    // ones.
    stats->Clear();
    // Sums by odor key in dealing order; a stable sort keeps that order between equal sums.
    std::vector<std::pair<std::string, int>> sums;
    for (const CardPtr& card : cards) {
        auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == card->odorKey; });
        if (it == sums.end())
            sums.emplace_back(card->odorKey, card->clickCount);
        else
            it->second += card->clickCount;
    }
    std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [key, taps] : sums) {
        if (taps <= 0) continue;
        auto chip = std::make_shared<Element>();
        chip->AddToClassList("stat-chip");
        chip->Add(ChipLabel(key, "stat-chip-name"));
        chip->Add(ChipLabel(std::to_string(taps) + " tap" + (taps == 1 ? "" : "s"), "stat-chip-count"));
        stats->Add(chip);
    }
}

void ScentMatchApp::PlayRewardScent() {
    session::OdorAssetPtr asset;
    // A missing catalogue or entry only drops the scent; the results are shown all the same.
    if (!odorCatalog || !odorCatalog->TryGetOdorAsset(RewardScentKey, asset)) return;
    memory::PlayOdor(RewardScentKey, asset, RewardScentIntensity);
}

engine::Routine ScentMatchApp::ResultsAnimation(bool newBest) {
    Element* content = Find("results-content");
    if (content) {
        content->style.opacity = 0;
        content->style.scale = engine::Vector2{0.8f, 0.8f};
    }
    SpawnConfetti();
    // Gives the faint, shrunken start state time to reach the screen before the end values are
    // written.
    co_await engine::WaitForSeconds{0.1};
    // Looked up again because the element may have been replaced or removed while the routine was
    // suspended.
    if ((content = Find("results-content"))) {
        content->style.opacity = 1;
        content->style.scale = engine::Vector2{1, 1};
    }
    // The pulse class is on from about 0.5 to 1.1 seconds after the start. It is taken off again
    // so that the next new best can add it afresh.
    if (newBest && Find("results-score")) {
        co_await engine::WaitForSeconds{0.4};
        if (Element* label = Find("results-score")) label->AddToClassList("results-score--pulse");
        co_await engine::WaitForSeconds{0.6};
        if (Element* label = Find("results-score")) label->RemoveFromClassList("results-score--pulse");
    }
    resultsRoutine_ = {};
}

void ScentMatchApp::SpawnConfetti() {
    Element* container = Find("confetti-container");
    if (!container) return;
    container->Clear();
    using engine::Random;
    for (int i = 0; i < ConfettiCount; ++i) {
        auto piece = std::make_shared<Element>();
        piece->AddToClassList("confetti");
        // The pieces lie over the view and must not catch taps meant for its buttons.
        piece->pickingMode = uidoc::PickingMode::Ignore;
        piece->style.position = uidoc::Position::Absolute;
        piece->style.backgroundColor = ConfettiColors[Random::Range(0, static_cast<int>(std::size(ConfettiColors)))];
        float width = 0, height = 0;
        // Picks one of three shapes: a small square, a narrow strip, or a disc made by a corner
        // radius as large as the piece.
        switch (Random::Range(0, 3)) {
            case 0: width = height = Random::Range(3.0f, 6.0f); break;
            case 1:
                width = Random::Range(2.0f, 4.0f);
                height = Random::Range(6.0f, 12.0f);
                break;
            default:
                width = height = Random::Range(4.0f, 7.0f);
                piece->style.SetBorderRadius(width);
                break;
        }
        piece->style.width = uidoc::Length::Px(width);
        piece->style.height = uidoc::Length::Px(height);
        piece->style.left = uidoc::Length::Percent(Random::Range(2.0f, 98.0f));
        // Negative offsets start the pieces above the container's top edge.
        piece->style.top = uidoc::Length::Px(Random::Range(-30.0f, -5.0f));
        piece->style.rotate = Random::Range(0.0f, 360.0f);
        piece->style.opacity = Random::Range(0.7f, 1.0f);
        container->Add(piece);
    }
    // An older routine has to end first: on finishing it clears the container and would take the
    // new pieces with it. The new one starts after the container is filled because it collects the
    // children just once.
    Stop(confettiRoutine_);
    confettiRoutine_ = StartCoroutine(ConfettiAnimation());
}

void ScentMatchApp::ClearConfetti() {
    if (Element* container = Find("confetti-container")) container->Clear();
}

engine::Routine ScentMatchApp::ConfettiAnimation() {
    struct Fall {
        // Held weakly, so a piece removed during the fall is skipped and not written to.
        std::weak_ptr<Element> piece;
        float speed, drift, spin, left;
    };
    std::vector<Fall> falls;
    if (Element* container = Find("confetti-container"))
        for (int i = 0; i < container->childCount(); ++i) {
            Element* piece = container->ElementAt(i);
            const float speed = engine::Random::Range(80.0f, 200.0f);
            const float drift = engine::Random::Range(-30.0f, 30.0f);
            const float spin = engine::Random::Range(-180.0f, 180.0f);
            const float left = piece->style.left ? piece->style.left->value : 0;
            falls.push_back({piece->weak_from_this(), speed, drift, spin, left});
        }
    double elapsed = 0;
    while (true) {
        co_await engine::NextFrame{};
        // Checked before time is added, so the frame that passes the duration is still drawn,
        // fully transparent, and the clearing follows one frame later.
        if (elapsed >= ConfettiDuration) break;
        elapsed += engine::Time::Delta();
        const double t = elapsed / ConfettiDuration;
        for (size_t i = 0; i < falls.size(); ++i) {
            auto piece = falls[i].piece.lock();
            if (!piece) continue;
            const Fall& f = falls[i];
            // The fall is linear: at speed 100 a piece is at 70 pixels after one second.
            piece->style.top = uidoc::Length::Px(static_cast<float>(f.speed * elapsed - 30));
            // The sway stays within 0.6 percentage points of the starting position, as 30 times
            // 0.02 is the largest factor. The index shifts the phase so that the pieces don't
            // swing in step.
            piece->style.left = uidoc::Length::Percent(
                static_cast<float>(f.left + f.drift * std::sin(2 * elapsed + static_cast<double>(i)) * 0.02));
            piece->style.rotate = static_cast<float>(f.spin * elapsed);
            // Fading takes the last 30 percent of the time: at 2.55 seconds t is 0.85 and the
            // opacity 0.5.
            if (t > 0.7) piece->style.opacity = static_cast<float>(1 - std::clamp((t - 0.7) / 0.3, 0.0, 1.0));
        }
    }
    ClearConfetti();
    confettiRoutine_ = {};
}

}  // namespace virel::minigames
