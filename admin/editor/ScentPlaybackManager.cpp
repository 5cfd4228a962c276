/*
 * Drives the device's scent output for the scene editor: blocks in step with the media clock,
 * previews of a whole formula and previews of a single channel. On connection it asks for the
 * channels' scent names, and the answers fill coreOdorAssets, from which the previews build their
 * commands. BurstUpdateInterval sets the pace of the timeline loop, both previews and the
 * cool-down between them. StopSmellPlayback cancels whichever of these loops is running. The last
 * methods carry a chosen formula or a playhead move to the timeline's blocks, the tempScentData
 * record and the creator tools.
 */
#include "admin/editor/ScentPlaybackManager.h"

#include <algorithm>
#include <cmath>

#include "admin/editor/CreatorToolButtons.h"
#include "admin/editor/FormulaCommands.h"
#include "admin/editor/ScentCreatorTools.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/InputField.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {

using engine::Debug;
using engine::LogSafe;
using Kyt::API::MessageTypes;

namespace {

// Clamped before the cast, which would otherwise wrap: 300 would become 44 instead of 255.
std::uint8_t IntensityByte(int intensity) { return static_cast<std::uint8_t>(std::clamp(intensity, 0, 255)); }

}  // namespace

bool ScentPlaybackManager::LinkConnected() {
    auto* link = Kyt::ConnectionManager::instance();
    return link && link->isConnected;
}

void ScentPlaybackManager::Start() {
    // Guards against binding twice and tells OnDestroy whether there is anything to remove.
    if (!listenersBound_) {
        scentNameListener_ = Kyt::KytMessage::OnScentNameReceived.Add(
            *this, [this](const std::string& name, int channel) { OnScentNameReceived(name, channel); });
        cartridgeNameListener_ =
            Kyt::KytMessage::OnCartridgeNameReceived.Add(*this, [this](const std::string& name) { OnCartridgeNameReceived(name); });
        if (auto* link = Kyt::ConnectionManager::instance())
            connectedListener_ = link->OnBLEConnected.Add(*this, [this] { OnDeviceConnected(); });
        listenersBound_ = true;
        // A link made before this point has already raised its event, so the names are asked for
        // here.
        if (LinkConnected()) OnDeviceConnected();
    }
    if (tempScentData) tempScentData->ScentName = ScentData::kNoScent;
    if (SendRateInput) {
        // Filled without notification, so showing the current interval does not count as an edit.
        SendRateInput->SetTextWithoutNotify(engine::text::ToInvariantString(BurstUpdateInterval));
        SendRateInput->onValueChanged.Add(*this, [this](const std::string& text) { ApplySendRateText(text); });
        // A single typed digit is applied once the edit ends.
        SendRateInput->onEndEdit.Add(*this, [this](const std::string& text) {
            double value = 0;
            // Takes a lone digit that ApplySendRateText passed over. Text that is no number or
            // lies outside the limits leaves the interval as it was.
            if (engine::text::TryParseDouble(text, value) && value >= kMinSendRate && value <= kMaxSendRate)
                BurstUpdateInterval = static_cast<float>(value);
        });
    }
    if (PlayBurstInputField) PlayBurstInputField->SetText("3");
}

void ScentPlaybackManager::OnEnable() {
    // Without a link or reported tubes there is nothing to reset; otherwise each enable sets 200
    // again for each tube.
    if (!LinkConnected()) return;
    auto* status = session::DeviceStatus::instance();
    if (!status || !status->tubeData) return;
    for (const auto& tube : *status->tubeData) {
        Debug::Log("Reset Scent Max Tube");
        status->SetSMaxT(tube.tube, 200);
    }
}

void ScentPlaybackManager::OnDestroy() {
    if (!listenersBound_) return;
    Kyt::KytMessage::OnScentNameReceived.Remove(scentNameListener_);
    Kyt::KytMessage::OnCartridgeNameReceived.Remove(cartridgeNameListener_);
    // Looked up again instead of stored, as the connection manager may be gone by now.
    if (auto* link = Kyt::ConnectionManager::instance()) link->OnBLEConnected.Remove(connectedListener_);
    listenersBound_ = false;
}

void ScentPlaybackManager::OnDeviceConnected() {
    auto* status = session::DeviceStatus::instance();
    if (!status) return;
    status->GetScentPackName();
    StartCoroutine(ScentNameSequence());
}

// Sends one request per channel, with a pause after each, and ends as soon as the link drops. The
// answers arrive separately through OnScentNameReceived. An empty asset list still asks for 10
// channels.
engine::Routine ScentPlaybackManager::ScentNameSequence() {
    const int count = coreOdorAssets.empty() ? 10 : static_cast<int>(coreOdorAssets.size());
    for (int channel = 0; channel < count; ++channel) {
        auto* link = Kyt::ConnectionManager::instance();
        if (!link || !link->isConnected) co_return;
        link->SendData(static_cast<int>(MessageTypes::CARTRIDGE_SCENT_NAMES_REQUEST), channel);
        co_await engine::WaitForSeconds{kScentNameRequestGap};
    }
}

void ScentPlaybackManager::OnScentNameReceived(const std::string& name, int channel) {
    // The channel comes from a message, so it is checked before it is used as an index.
    if (channel < 0 || channel >= static_cast<int>(coreOdorAssets.size())) return;
    auto asset = std::make_shared<Kyt::OdorAsset>(name);
    asset->odorName = name;
    asset->mixCount = 1;
    // The channel becomes an odour of one ingredient, itself, at 255. A repeated name message
    // replaces the whole asset.
    asset->formulasData = {Kyt::Data::FormulaData(name, 255)};
    asset->cartridgeName = CartridgeName;
    coreOdorAssets[static_cast<size_t>(channel)] = std::move(asset);
}

// Runs on each change of the field. Text that does not parse keeps the last interval, and a number
// outside the limits is replaced by the nearer one.
void ScentPlaybackManager::ApplySendRateText(const std::string& text) {
    double value = 0;
    if (!engine::text::TryParseDouble(text, value)) return;
    if (value < kMinSendRate || value > kMaxSendRate) {
        const float bounded = value < kMinSendRate ? kMinSendRate : kMaxSendRate;
        // The rewrite arrives as a change of its own and is applied then.
        if (SendRateInput) {
            // Both texts must parse to values within the limits, or the rewrite would trigger
            // another. They must also be longer than one character to pass the length check below.
            SendRateInput->SetText(value < kMinSendRate ? "0.25" : "2.0");
        } else {
            BurstUpdateInterval = bounded;
        }
        return;
    }
    // A lone digit may be the start of a longer number, so it waits for the end of the edit.
    if (text.size() > 1) BurstUpdateInterval = static_cast<float>(value);
}

void ScentPlaybackManager::UpdateSendRate(float rate) {
    // Set directly first, because ApplySendRateText passes over a rate whose text is a single
    // character. A rate outside the limits is then corrected through the field.
    BurstUpdateInterval = rate;
    if (SendRateInput) {
        SendRateInput->SetText(engine::text::ToInvariantString(rate));
    } else {
        // The bounds the field would apply: a formula saved with rate 0 must not send every frame.
        BurstUpdateInterval = std::clamp(rate, kMinSendRate, kMaxSendRate);
    }
}

void ScentPlaybackManager::UpdateBurstCount(int count) {
    if (PlayBurstInputField) PlayBurstInputField->SetText(std::to_string(count));
}

void ScentPlaybackManager::StartSmellPlayback() {
    // Stops the earlier loop, so that two never send side by side.
    if (smellLoop_) StopCoroutine(smellLoop_);
    smellLoop_ = StartCoroutine(SmellPlaybackLoop());
}

void ScentPlaybackManager::StopSmellPlayback() {
    if (odorPreview_) StopCoroutine(odorPreview_);
    if (scentPreview_) StopCoroutine(scentPreview_);
    if (smellLoop_) StopCoroutine(smellLoop_);
    // The handles are emptied so that a later call does not stop a finished routine again.
    odorPreview_ = scentPreview_ = smellLoop_ = {};
    // Cleared by hand, since a stopped loop does not reach its own last line.
    smellLoopRunning_ = false;
}

// Runs while shouldPlay is false and ends at the first check after it turns true. Each round looks
// up the block at the media time, or at 0 without a clock, and plays it if there is one.
engine::Routine ScentPlaybackManager::SmellPlaybackLoop() {
    smellLoopRunning_ = true;
    while (!shouldPlay) {
        const float t = mediaClock ? mediaClock->GetTimeStamp() : 0.0f;
        if (ScentBlock* block = GetScentBlock(t)) PlayScentBlock(block);
        // Read anew each round, so a changed rate takes effect from the next wait.
        co_await engine::WaitForSeconds{BurstUpdateInterval};
    }
    smellLoopRunning_ = false;
}

void ScentPlaybackManager::PlayScentBlock(ScentBlock* block) {
    if (block && LinkConnected()) block->PlayScent();
}

ScentBlock* ScentPlaybackManager::GetScentBlock(float t) const {
    return scentTimeline ? scentTimeline->GetCurrentScentBlock(t) : nullptr;
}

// Closes bCanPlay for one interval after a preview starts. Its handle is not kept, so
// StopSmellPlayback leaves it running; if it were stopped midway, bCanPlay would stay false.
engine::Routine ScentPlaybackManager::CoolDown() {
    bCanPlay = false;
    co_await engine::WaitForSeconds{BurstUpdateInterval};
    bCanPlay = true;
}

void ScentPlaybackManager::PlayScentPreview(const Kyt::Data::SavedFormula& formula, float duration) {
    if (!LinkConnected()) return;
    scentPreview_ = StartCoroutine(FormulaPreview(formula, duration));
}

// The formula is taken by value because the coroutine may outlive the caller's copy.
engine::Routine ScentPlaybackManager::FormulaPreview(Kyt::Data::SavedFormula formula, float duration) {
    // Waits one full interval if another preview has just started, to keep the two apart.
    if (!bCanPlay) co_await engine::WaitForSeconds{BurstUpdateInterval};
    StartCoroutine(CoolDown());
    const auto built = BuildFormulaCommands(formula, coreOdorAssets);
    // Missing ingredients are logged; the commands that could be built are still sent.
    if (!built.missing.empty()) Debug::LogWarning("Preview: " + MissingIngredientsWarning(formula.name, built.missing));
    for (float elapsed = 0; elapsed < duration;) {
        // Counted before the send: a duration of 1 at interval 0.25 sends four times, and a
        // duration equal to the interval sends once. The interval must be above 0, or the loop
        // would not end.
        elapsed += BurstUpdateInterval;
        SendOdorantCommands(built.commands);
        co_await engine::WaitForSeconds{BurstUpdateInterval};
    }
}

// Finds the formula's ingredient carried by a channel, by matching the scent name the device
// reported. Gives nothing for a channel out of range, a slot without an asset or a scent the
// formula lacks.
std::optional<Kyt::Data::FormulaData> ScentPlaybackManager::GetFormulaDataFromChannelIndex(
    const Kyt::Data::SavedFormula& formula, int channelIndex) const {
    if (channelIndex < 0 || channelIndex >= static_cast<int>(coreOdorAssets.size())) return std::nullopt;
    const auto& asset = coreOdorAssets[static_cast<size_t>(channelIndex)];
    if (!asset) return std::nullopt;
    for (const auto& component : formula.formulaDataList)
        if (component.odor == asset->odorName) return component;
    return std::nullopt;
}

void ScentPlaybackManager::PlayOdorPreview(const Kyt::Data::SavedFormula& formula, float duration, int channelIndex) {
    if (!LinkConnected()) return;
    odorPreview_ = StartCoroutine(ChannelPreview(formula, duration, channelIndex));
}

engine::Routine ScentPlaybackManager::ChannelPreview(Kyt::Data::SavedFormula formula, float duration, int channelIndex) {
    if (!bCanPlay) co_await engine::WaitForSeconds{BurstUpdateInterval};
    StartCoroutine(CoolDown());
    const auto component = GetFormulaDataFromChannelIndex(formula, channelIndex);
    if (!component) co_return;
    // The slot is known to hold an asset here, since the lookup above gives nothing for an empty
    // one.
    const Kyt::OdorantCommand command(*coreOdorAssets[static_cast<size_t>(channelIndex)],
                                      Kyt::API::OdorantAlgorithm::AVERAGE, IntensityByte(component->intensity));
    for (float elapsed = 0; elapsed < duration;) {
        elapsed += BurstUpdateInterval;
        auto* link = Kyt::ConnectionManager::instance();
        if (link && !link->bIsDeviceReady) {
            Debug::LogWarning("<b>[Kyt]</b> PlayOdor attempted when device is not yet ready to play an odor.");
            // An extra interval for a device that is not ready. It is not added to elapsed, so the
            // number of sends stays the same.
            co_await engine::WaitForSeconds{BurstUpdateInterval};
        }
        SendOdorantCommands({&command, 1});
        co_await engine::WaitForSeconds{BurstUpdateInterval};
    }
}

// Applies a chosen formula to the block under the playhead, if there is one, and in any case to
// the record, so that the next block can use it. The add button, switched off by
// ResetCreatorPanel, becomes usable again.
void ScentPlaybackManager::AdjustScentWithFormula(const Kyt::Data::SavedFormula& formula) {
    if (tempScentData && scentTimeline) {
        if (ScentBlock* block = scentTimeline->GetCurrentScentBlock(tempScentData->Timestamp)) {
            block->SetName(formula.name);
            block->SetFormula(formula);
        }
    }
    if (tempScentData) {
        tempScentData->ScentName = formula.name;
        tempScentData->SavedFormula = formula;
    }
    if (scentCreatorTools) {
        scentCreatorTools->ShowCurrentScentName(formula.name);
        scentCreatorTools->EnableAddButton();
    }
}

void ScentPlaybackManager::CreateScentOnTimeline() {
    if (scentTimeline) scentTimeline->AddScentBlock();
    if (scentCreatorTools) scentCreatorTools->HideModal();
}

void ScentPlaybackManager::UpdateScentCreatorTools(float t) {
    UpdateScentCreatorTools(t, scentTimeline ? scentTimeline->GetCurrentScentBlock(t) : nullptr);
}

void ScentPlaybackManager::UpdateScentCreatorTools(float, ScentBlock* block) {
    if (scentCreatorTools) scentCreatorTools->AdjustSliders(block);
    // Without a block the tools reset, while the visualizer keeps its last values.
    if (scentVisualizer && block)
        scentVisualizer->SetScentValues(block->timedOdor.odorName, block->timedOdor.intensity, block->GetTimeStamp(),
                                        block->GetDuration());
}

void ScentPlaybackManager::RemoveScentFromTimeline() {
    if (!scentTimeline || !tempScentData) return;
    // The block to remove is the one at the record's playhead, the same lookup the sliders use for
    // their edits.
    scentTimeline->RemoveScentBlock(scentTimeline->GetCurrentScentBlock(tempScentData->Timestamp));
}

}  // namespace virel::admin
