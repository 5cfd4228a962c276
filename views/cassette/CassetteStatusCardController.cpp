/*
 * Picks which of three status cards, green, yellow or red, is shown for the inserted cassette, and
 * writes the texts of the yellow and red ones. Device replies, the end of initialisation, cassette
 * swaps and changed debug settings lead to one evaluation that reads the shared status model,
 * counts low and empty channels, weighs the best-by date and switches the cards. A swap also
 * starts a paced series of requests, whose replies come back through the same evaluation. Parts
 * are found on waking, and subscriptions last from enable to disable.
 */
#include "views/cassette/CassetteStatusCardController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/RectTransform.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/status/ConnectionManagerStatusLink.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "session/supervisor/VirelOnboardingFlows.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::GameObject;
using session::DeviceStatus;
using session::DeviceStatusLink;
using Type = Kyt::API::MessageTypes;

namespace {

DeviceStatusLink* CurrentLink() {
    // Installing comes before each read, so callers need no set-up of their own. They still check
    // the result for null.
    session::ConnectionManagerStatusLink::EnsureInstalled();
    return DeviceStatusLink::Current();
}

GameObject* DirectChildNamed(GameObject& parent, std::string_view name) {
    // Deeper descendants are left out on purpose of the match, so an object of the same name
    // inside a card is not taken for the card.
    const engine::Transform& t = parent.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject().name() == name) return &t.GetChild(i)->gameObject();
    return nullptr;
}

GameObject* DirectChildContaining(GameObject& parent, std::string_view fragment) {
    const engine::Transform& t = parent.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (engine::text::ContainsIgnoreCase(t.GetChild(i)->gameObject().name(), fragment))
            return &t.GetChild(i)->gameObject();
    return nullptr;
}

// A body text under a card: the first label named with the fragment, else a mobile body, else the
// first named label that is not the card's status line.
ui::Label* FindBodyText(GameObject* card, std::string_view fragment) {
    if (!card) return nullptr;
    const auto labels = card->GetComponentsInChildren<ui::Label>(true);
    // The outer loop runs over the wanted names, so a label with the fragment wins even if a
    // mobile body comes earlier in the card.
    for (std::string_view wanted : {fragment, std::string_view("Text Mobile Body")})
        for (ui::Label* label : labels)
            if (engine::text::ContainsIgnoreCase(label->gameObject().name(), wanted)) return label;
    for (ui::Label* label : labels)
        if (!engine::text::IsBlank(label->gameObject().name()) &&
            !engine::text::ContainsIgnoreCase(label->gameObject().name(), "Text Cassette Status"))
            return label;
    return nullptr;
}

// "1 scent", "3 scents".
std::string CountPhrase(int count, std::string_view singular, std::string_view plural) {
    // Counts below two read as one. BuildBodyCopy asks for a phrase only when its count is above
    // zero.
    if (count < 2) return "1 " + std::string(singular);
    return std::to_string(count) + " " + std::string(plural);
}

}  // namespace

// ---- numbers ----

int CassetteStatusCardController::ComputeRemainingPercent(int burstCount) {
    // The full count is fixed at 40000 here, whatever the gauge panel is configured to use. A
    // count of 10000 gives 75, and 50000 gives -25, which is clamped to 0.
    const float share = (static_cast<float>(burstCount) / -40000.0f + 1.0f) * 100.0f;
    return std::clamp(static_cast<int>(std::nearbyint(share)), 0, 100);
}

void CassetteStatusCardController::NormalizeThresholds() {
    // The order matters: the red limit is clamped first because it is the lower bound for the
    // yellow one, and std::clamp needs its bounds in order. Red 30 with yellow 10 becomes 30 and
    // 30, which leaves no yellow band.
    expiresSoonDays = std::max(expiresSoonDays, 0);
    redThresholdPercent = std::clamp(redThresholdPercent, 0, 100);
    yellowThresholdPercent = std::clamp(yellowThresholdPercent, redThresholdPercent, 100);
    debugChannelCount = std::max(debugChannelCount, 1);
    // A shorter count drops the last debug records, and a longer one adds default records.
    debugChannels.resize(static_cast<std::size_t>(debugChannelCount));
}

CassetteStatusCardController::CassetteDateStatus CassetteStatusCardController::ComputeDateStatus() const {
    const DeviceStatus* status = DeviceStatus::instance();
    engine::DateTime bestBy;
    if (!status || !status->TryGetVerifiedCartridgeBestByDate(bestBy)) return CassetteDateStatus::Unknown;
    // Both sides are cut to whole days, so the time of day plays no part. On the best-by day
    // itself the difference is 0, which counts as expiring soon and not as expired. With
    // expiresSoonDays at 7, seven days ahead is still soon and eight is healthy.
    const engine::DateTime today = engine::WallClock::Now().Date();
    const engine::DateTime last = bestBy.Date();
    if (today > last) return CassetteDateStatus::Expired;
    const auto days = std::max<std::int64_t>((last - today).Ticks() / engine::TimeSpan::TicksPerDay, 0);
    return days <= expiresSoonDays ? CassetteDateStatus::ExpiresSoon : CassetteDateStatus::Healthy;
}

std::string CassetteStatusCardController::BuildBodyCopy(CassetteStatus state, int yellowCount, int redCount,
                                                        CassetteDateStatus date) const {
    // Each card speaks of its own count alone, and the date line follows on a second line. Yellow
    // with two low scents and a near date gives "Low on 2 scents" above "Cassette expires soon".
    // With neither line the text is empty.
    std::string channelLine;
    if (state == CassetteStatus::Yellow && yellowCount > 0)
        channelLine = "Low on " + CountPhrase(yellowCount, "scent", "scents");
    else if (state == CassetteStatus::Red && redCount > 0)
        channelLine = CountPhrase(redCount, "scent empty", "scents empty");
    std::string dateLine;
    if (date == CassetteDateStatus::Expired)
        dateLine = "Cassette expired";
    else if (date == CassetteDateStatus::ExpiresSoon)
        dateLine = "Cassette expires soon";
    else if (date == CassetteDateStatus::Unknown && showUnknownDateLine)
        dateLine = "Cassette date unavailable";
    if (channelLine.empty()) return dateLine;
    if (dateLine.empty()) return channelLine;
    return channelLine + "\n" + dateLine;
}

// ---- evaluation ----

bool CassetteStatusCardController::CassetteMissing() const {
    // The stored manager is set on enable and dropped on disable, so the global instance fills in
    // outside that time. Unknown presence does not count as missing.
    const session::VirelAppManager* manager = rt_.appManager.Get();
    if (!manager) manager = session::VirelAppManager::Instance();
    return manager && manager->HasKnownCartridgePresence() && !manager->HasCartridgeInserted();
}

void CassetteStatusCardController::ApplyDetailButtons(bool show) {
    for (const auto& button : rt_.cassetteDetailButtons) {
        if (!button) continue;
        // A button that the scene had hidden from the start stays hidden even when buttons are to
        // be shown.
        auto it = rt_.cassetteDetailButtonInitialVisibility.find(button.Get());
        const bool wasShown = it == rt_.cassetteDetailButtonInitialVisibility.end() || it->second;
        SetActiveIfDifferent(&button->gameObject(), show && wasShown);
    }
}

void CassetteStatusCardController::WriteBodies(int yellowCount, int redCount, CassetteDateStatus date) {
    // Both texts are written whichever card is shown, so neither keeps wording from an earlier
    // evaluation.
    if (yellowBodyText) yellowBodyText->text = BuildBodyCopy(CassetteStatus::Yellow, yellowCount, redCount, date);
    if (redBodyText) redBodyText->text = BuildBodyCopy(CassetteStatus::Red, yellowCount, redCount, date);
}

void CassetteStatusCardController::RefreshStatus() {
    // While a test status is forced, replies and swaps must not replace it. Update calls this
    // method again once the override ends.
    if (enableTestOverride) return;
    const bool missing = CassetteMissing();
    ApplyDetailButtons(!missing);
    if (missing) {
        // The text goes in before Show, because Show rebuilds the layout and should measure the
        // new wording.
        if (redBodyText) redBodyText->text = missingCassetteBodyText;
        Show(CassetteStatus::Red);
        return;
    }
    const DeviceStatus* status = DeviceStatus::instance();
    if (!status) {
        WriteBodies(0, 0, CassetteDateStatus::Unknown);
        // An empty optional hides all three cards. The other choice treats a missing status model
        // as green.
        Show(hideAllUntilData ? std::nullopt : std::optional(CassetteStatus::Green));
        return;
    }
    int red = 0, yellow = 0, counted = 0;
    auto count = [&](int percent, const std::string& name) {
        // A skipped nameless channel is left out of the counted total as well, so a cassette with
        // nameless channels alone is handled as having no channel data.
        if (ignoreChannelsWithNoName && engine::text::IsBlank(name)) return;
        ++counted;
        // Red is tested first, so a channel falls into one group at most. With limits 5 and 20, a
        // percent of 5 is red, 6 to 20 is yellow and 21 is neither.
        if (percent <= redThresholdPercent)
            ++red;
        else if (percent <= yellowThresholdPercent)
            ++yellow;
    };
    if (enableDebugChannelOverride) {
        // The debug settings can change while running, so the limits and the record count are
        // brought back into range before the records are read.
        NormalizeThresholds();
        for (const auto& record : debugChannels) count(std::clamp(record.remainingPercent, 0, 100), record.scentName);
    } else {
        const int n = std::min(static_cast<int>(status->channelData.size()), DeviceStatus::ActiveChannelCount());
        for (int i = 0; i < n; ++i) {
            const session::TubeData& channel = status->channelData[static_cast<std::size_t>(i)];
            count(ComputeRemainingPercent(channel.burstCount), channel.name);
        }
    }
    const CassetteDateStatus date = ComputeDateStatus();
    // The worse of channels and date decides. One empty scent gives red despite a healthy date,
    // and an expired date gives red even when all channels are full.
    if (counted > 0) {
        WriteBodies(yellow, red, date);
        if (date == CassetteDateStatus::Expired || red > 0)
            Show(CassetteStatus::Red);
        else if (yellow > 0 || date == CassetteDateStatus::ExpiresSoon)
            Show(CassetteStatus::Yellow);
        else
            Show(CassetteStatus::Green);
        return;
    }
    // Without usable channels the date alone picks the card, unless all cards are to stay hidden
    // until data arrives.
    WriteBodies(0, 0, date);
    if (hideAllUntilData)
        Show(std::nullopt);
    else if (date == CassetteDateStatus::Expired)
        Show(CassetteStatus::Red);
    else if (date == CassetteDateStatus::ExpiresSoon)
        Show(CassetteStatus::Yellow);
    else
        Show(CassetteStatus::Green);
}

void CassetteStatusCardController::Show(std::optional<CassetteStatus> status) {
    rt_.shown = status;
    // An empty optional equals none of the three values, so each comparison is false and no card
    // remains active.
    SetActiveIfDifferent(cardStatusGreen.Get(), status == CassetteStatus::Green);
    SetActiveIfDifferent(cardStatusYellow.Get(), status == CassetteStatus::Yellow);
    SetActiveIfDifferent(cardStatusRed.Get(), status == CassetteStatus::Red);
    RebuildLayout();
}

void CassetteStatusCardController::RebuildLayout() {
    // Missing cards, absent ancestors and objects without a rect transform are skipped. The two
    // levels above are rebuilt as well, since swapping cards can change the room this object
    // takes.
    auto rebuild = [](GameObject* object) {
        if (!object) return;
        if (ui::RectTransform* rect = ui::RectTransform::Of(*object)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    };
    rebuild(&gameObject());
    engine::Transform* parent = transform().parent();
    rebuild(parent ? &parent->gameObject() : nullptr);
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    rebuild(grandparent ? &grandparent->gameObject() : nullptr);
    rebuild(cardStatusGreen.Get());
    rebuild(cardStatusYellow.Get());
    rebuild(cardStatusRed.Get());
}

// ---- swaps ----

bool CassetteStatusCardController::CanRequestFreshSwapData() const {
    // This is asked again before the requests, because the link, the start-up phase or the
    // cassette can change during a pause.
    const DeviceStatusLink* link = CurrentLink();
    const DeviceStatus* status = DeviceStatus::instance();
    return link && link->IsConnected() && status && status->initDataLoaded &&
           !session::VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress() &&
           !session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding() &&
           !session::VirelOnboardingFlows::SuppressGlobalAppLoadingForDesktopOnboarding() && !CassetteMissing();
}

engine::Routine CassetteStatusCardController::SwapDataRefreshRoutine() {
    // One request goes out per pause. With four active channels this makes four requests for the
    // cassette and eight for the channels, twelve pauses in all.
    const engine::WaitForSeconds pause{DeviceStatus::MESSAGE_DELAY};
    using Request = void (DeviceStatus::*)();
    for (Request request : {&DeviceStatus::GetCartridgeSerial, &DeviceStatus::GetCartridgeName,
                            &DeviceStatus::GetCartridgeFirstUseDate, &DeviceStatus::GetCartridgeFillDate}) {
        DeviceStatus* status = DeviceStatus::instance();
        if (!CanRequestFreshSwapData() || !status) {
            // Clearing the handle marks the run as finished, so the next swap does not try to stop
            // a routine that has already ended.
            rt_.swapDataRefreshRoutine = {};
            co_return;
        }
        (status->*request)();
        co_await pause;
    }
    for (int channel = 0; channel < DeviceStatus::ActiveChannelCount(); ++channel) {
        DeviceStatus* status = DeviceStatus::instance();
        if (!CanRequestFreshSwapData() || !status) break;
        status->GetBurstCount(channel);
        co_await pause;
        // The link is fetched afresh after the pause. If it has gone, the name request is dropped
        // and the check at the top of the loop ends the run.
        if (DeviceStatusLink* link = CurrentLink(); link && link->IsConnected()) {
            link->SendData(Kyt::API::ToInt(Type::CARTRIDGE_SCENT_NAME_REQUEST), channel);
            co_await pause;
        }
    }
    rt_.swapDataRefreshRoutine = {};
}

engine::Routine CassetteStatusCardController::DelayedSwapRefresh() {
    // This second look comes after the immediate one in HandleSwap, to take in data that arrived
    // in between. A delay of zero or less skips the wait.
    if (delayedSwapRefreshSeconds > 0) co_await engine::WaitForSeconds{delayedSwapRefreshSeconds};
    RefreshStatus();
    rt_.delayedSwapRefreshRoutine = {};
}

void CassetteStatusCardController::HandleSwap() {
    // A run still going from an earlier swap is stopped first, so two series of requests do not
    // overlap.
    if (rt_.swapDataRefreshRoutine) StopCoroutine(rt_.swapDataRefreshRoutine);
    rt_.swapDataRefreshRoutine = {};
    if (requestFreshDataOnCartridgeSwap && DeviceStatus::instance() && !CassetteMissing())
        rt_.swapDataRefreshRoutine = StartCoroutine(SwapDataRefreshRoutine());
    // This redraws at once from what the model holds now. The requested data shows up later,
    // through the reply listener and the delayed refresh.
    RefreshStatus();
    if (rt_.delayedSwapRefreshRoutine) StopCoroutine(rt_.delayedSwapRefreshRoutine);
    rt_.delayedSwapRefreshRoutine = StartCoroutine(DelayedSwapRefresh());
}

// ---- life cycle ----

void CassetteStatusCardController::FindParts() {
    GameObject& self = gameObject();
    // References assigned beforehand are kept. The cut-off name is tried before the full one, and
    // the green card has a final search by fragment.
    if (!cardStatusYellow) {
        GameObject* card = DirectChildNamed(self, "Card Cassette Action Status Yell");
        cardStatusYellow = card ? card : DirectChildNamed(self, "Card Cassette Action Status Yellow");
    }
    if (!cardStatusRed) cardStatusRed = DirectChildNamed(self, "Card Cassette Action Status Red");
    if (!cardStatusGreen) {
        GameObject* card = DirectChildNamed(self, "Card Cassette Status Green");
        if (!card) card = DirectChildNamed(self, "Card Cassette Status Green Mobil");
        cardStatusGreen = card ? card : DirectChildContaining(self, "Card Cassette Status Green");
    }
    if (!redBodyText) redBodyText = FindBodyText(cardStatusRed.Get(), "Text Body Red");
    if (!yellowBodyText) yellowBodyText = FindBodyText(cardStatusYellow.Get(), "Text Body Yellow");
    rt_.cassetteDetailButtons.clear();
    for (ui::Button* button : self.GetComponentsInChildren<ui::Button>(true))
        if (button->gameObject().name() == DetailButtonName) {
            rt_.cassetteDetailButtons.emplace_back(button);
            // try_emplace keeps the first recorded state, so a repeated search would not store a
            // visibility that ApplyDetailButtons had set.
            rt_.cassetteDetailButtonInitialVisibility.try_emplace(button, button->gameObject().activeSelf());
        }
}

int CassetteStatusCardController::DebugChannelsHash() const {
    // The sum is unsigned so that overflow wraps in a defined way. The value serves to notice
    // edits from one frame to the next and should not be stored, as std::hash may differ between
    // library builds. An empty list gives 17.
    std::uint32_t h = 17;
    for (const auto& record : debugChannels) {
        const auto nameHash = static_cast<std::uint32_t>(std::hash<std::string>{}(record.scentName));
        h = (h * 31u + static_cast<std::uint32_t>(record.remainingPercent)) * 31u + nameHash;
    }
    return static_cast<int>(h);
}

engine::Routine CassetteStatusCardController::EvaluateAfterTwoFrames() {
    // Until this first evaluation the cards stay as the scene has them, unless an event triggers a
    // refresh sooner.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    RefreshStatus();
}

engine::Routine CassetteStatusCardController::RebuildLayoutAtEndOfFrame() {
    co_await engine::NextFrame{};
    co_await engine::EndOfFrame{};
    RebuildLayout();
}

void CassetteStatusCardController::OnCloned(const engine::CloneMap& map) {
    // A clone has to point at its own cards and texts, not those of its source. The fresh runtime
    // state also drops copied routine handles, listeners and button records, and FindParts
    // collects the buttons again.
    map.Remap(cardStatusYellow);
    map.Remap(cardStatusRed);
    map.Remap(cardStatusGreen);
    map.Remap(redBodyText);
    map.Remap(yellowBodyText);
    rt_ = Runtime{};
}

void CassetteStatusCardController::Awake() {
    FindParts();
    NormalizeThresholds();
}

void CassetteStatusCardController::OnEnable() {
    // Each subscription is put into the listener store that OnDisable clears, so enabling again
    // does not double the callbacks.
    rt_.listeners.Add(DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool) { RefreshStatus(); }));
    rt_.listeners.Add(Kyt::MessageQueueManager::OnHandleResponse.Subscribe(*this, [this](const Kyt::Frame& frame) {
        // The message type is the second byte, so a shorter frame has none to read. Replies with
        // the serial or cassette name cause no refresh, as neither affects the card.
        if (frame.size() < 2) return;
        switch (static_cast<Type>(frame[1])) {
            case Type::CARTRIDGE_BURST_COUNT_RESPONSE:
            case Type::CARTRIDGE_SCENT_NAME_RESPONSE:
            case Type::CARTRIDGE_FILL_DATE_RESPONSE:
            case Type::CARTRIDGE_FIRST_USE_DATE_RESPONSE: RefreshStatus(); break;
            default: break;
        }
    }));
    session::VirelAppManager* manager = session::VirelAppManager::Instance();
    // The search covers a manager that exists in the scene but is not yet available as the
    // instance. With none found, swaps go unnoticed until the next enable.
    if (!manager) manager = engine::FindObjectOfType<session::VirelAppManager>(true);
    rt_.appManager = manager;
    if (manager) rt_.listeners.Add(manager->CartridgeRefreshEvent.Subscribe(*this, [this] { HandleSwap(); }));
    StartCoroutine(EvaluateAfterTwoFrames());
    StartCoroutine(RebuildLayoutAtEndOfFrame());
}

void CassetteStatusCardController::Update() {
    if (enableTestOverride) {
        // Show rebuilds layouts, so it runs just when the override starts or its status changes,
        // not on each frame.
        if (!rt_.lastOverrideActive || rt_.lastTestStatus != testStatus) Show(testStatus);
        rt_.lastTestStatus = testStatus;
    } else if (rt_.lastOverrideActive) {
        RefreshStatus();
    }
    // Stored after the comparison, so the frame in which the override is switched off is still
    // seen as a change and returns to the real status.
    rt_.lastOverrideActive = enableTestOverride;

    if (enableDebugChannelOverride) {
        const int hash = DebugChannelsHash();
        // Switching the override on or editing a record triggers one evaluation. Unchanged records
        // cost a hash per frame and nothing more.
        if (!rt_.lastDebugOverrideActive || hash != rt_.lastDebugChannelsHash) RefreshStatus();
        rt_.lastDebugChannelsHash = hash;
    } else if (rt_.lastDebugOverrideActive) {
        RefreshStatus();
    }
    rt_.lastDebugOverrideActive = enableDebugChannelOverride;
}

void CassetteStatusCardController::OnDisable() {
    // Listeners go first, so no swap event can start a new routine while the running ones are
    // being stopped.
    rt_.listeners.Clear();
    rt_.appManager.Reset();
    if (rt_.delayedSwapRefreshRoutine) StopCoroutine(rt_.delayedSwapRefreshRoutine);
    if (rt_.swapDataRefreshRoutine) StopCoroutine(rt_.swapDataRefreshRoutine);
    rt_.delayedSwapRefreshRoutine = rt_.swapDataRefreshRoutine = {};
}

}  // namespace virel::views
