/*
 * Gathers the sources' commands in one class-wide list and passes them on from Update in a single
 * SendData. A source calls AddOdorantCommand, which drops silent commands and those over the
 * limit; Update copies the list into the OdorantManager, sends if the link can take it, and then
 * empties both. The PlayOdor forms skip that list and send at once. Instance names the listener in
 * charge: OnEnable claims it, OnDisable and OnDestroy give it up.
 */
#include "spatial/OlfactoryEpithelium.h"

#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "link/log/OdorLatencyMetrics.h"
#include "link/odor/OdorIntensityUtility.h"
#include "link/odor/OdorantManager.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/engine/StaticReset.h"
#include "spatial/MultipleOlfactoryException.h"
#include "spatial/Odorant.h"

namespace Kyt::Components {

using virel::engine::Debug;

OlfactoryEpithelium* OlfactoryEpithelium::Instance = nullptr;
bool OlfactoryEpithelium::IsActive = true;
int OlfactoryEpithelium::OdorantsProcessingThisFrame = 0;
std::vector<std::shared_ptr<OdorantCommand>> OlfactoryEpithelium::_odorantCommands;

namespace {
const bool g_reset = virel::engine::StaticReset::Register([] { OlfactoryEpithelium::ResetRuntimeState(); });
constexpr int kOdorantCommands = API::ToInt(API::MessageTypes::ODORANT_COMMANDS);
const char* TrueFalse(bool v) { return v ? "True" : "False"; }
}  // namespace

OlfactoryEpithelium* OlfactoryEpithelium::Get() {
    if (!Instance)
        Debug::LogWarning(std::string(kKytTag) +
                          "Olfactory could not be found. Please place one on the player's HMD observant game-object.");
    return Instance;
}

// The list is emptied together with Instance, or commands from before the reset would reach the
// next listener.
void OlfactoryEpithelium::ResetRuntimeState() {
    IsActive = true;
    OdorantsProcessingThisFrame = 0;
    Instance = nullptr;
    _odorantCommands.clear();
}

// Clamped from above alone: 12 gives 9, while 0 or less lets no command in.
int OlfactoryEpithelium::MaxNumOdorants() const { return std::min(_maxNumOdorants, kMaxOdorantsPerFrame); }

virel::engine::Vector3 OlfactoryEpithelium::Position() const { return transform().TransformPoint(_offset); }

void OlfactoryEpithelium::AddOdorantCommand(const std::shared_ptr<OdorantCommand>& command) {
    if (!IsActive || !command) return;
    // The list is shared, so the limit comes from the listener in charge even when the call is
    // made on another one. With the default of 8, a ninth command is dropped while eight are
    // waiting.
    const OlfactoryEpithelium* current = Instance ? Instance : this;
    if (static_cast<int>(_odorantCommands.size()) >= current->MaxNumOdorants() || command->Intensity == 0) return;
    _odorantCommands.push_back(command);
}

void OlfactoryEpithelium::OnEnable() {
    BurstUpdateInterval = 1;
    if (Instance == this) return;
    if (Instance) {
        // Marked before the throw, so that Start, Update and OnDisable of the refused listener
        // return early and leave the first one's commands alone.
        rejected_ = true;
        virel::engine::Destroy(this);
        throw Exceptions::MultipleOlfactoryException("More than one OlfactoryEpithelium constructed.");
    }
    Instance = this;
    // Room for a full frame up front, so no frame's commands allocate.
    _odorantCommands.reserve(kMaxOdorantsPerFrame);
    batch_.reserve(kMaxOdorantsPerFrame);
}

void OlfactoryEpithelium::OnDisable() {
    if (rejected_) return;
    _odorantCommands.clear();
    if (Instance == this) Instance = nullptr;
}

void OlfactoryEpithelium::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void OlfactoryEpithelium::Start() {
    if (!isInDebugMode || rejected_) return;
    Debug::Log(std::string(kKytTag) + "Device Hostname Preference: " + KytDeviceHostname, this);
    if (!OdorantLogTemplate) {
        Debug::LogError(std::string(kKytTag) +
                            "The odorant log template is missing; the activating odorants cannot be seen.",
                        this);
        return;
    }
    _odorantLog = virel::engine::Instantiate(OdorantLogTemplate.Get(), &transform());
    if (_odorantLog) _textMesh = _odorantLog->GetComponentInChildren<virel::engine::TextMesh>(true);
    // Must follow the Instantiate above, as the renderer is looked up inside the log object.
    SetShouldDisplayOdorantMessages(true);
}

void OlfactoryEpithelium::SetShouldDisplayOdorantMessages(bool display) {
    if (DisplayOdorantMessages == display) return;
    DisplayOdorantMessages = display;
    auto* renderer = _odorantLog ? _odorantLog->GetComponentInChildren<virel::engine::MeshRenderer>(true) : nullptr;
    if (!renderer) {
        Debug::LogWarning(std::string(kKytTag) + "Odorant Log mesh renderer could not be found", this);
        return;
    }
    Debug::Log(std::string(kKytTag) + "Odorant Log: " + (display ? "Enabled" : "Disabled"), this);
    renderer->SetEnabled(display);
}

// Shows at most five lines. A logged command sets the timer to 0.2 s; when no more come and it has
// run out, the oldest line goes on each further update, since the timer is not set again.
void OlfactoryEpithelium::UpdateOdorantLog() {
    if (!_textMesh) return;
    bool added = false;
    for (const auto& command : _odorantCommands) {
        if (command->StringID == 255) continue;
        // The fraction is cut off: 255 gives 100, 128 gives 50 and 127 gives 49.
        const int percent = static_cast<int>(static_cast<float>(command->Intensity) / 2.55f);
        _odorantLogMessages.push_back("[NONE] \t" + std::to_string(command->StringID) + " \t" + command->Name + " \t" +
                                      std::to_string(percent) + "%");
        added = true;
    }
    if (added) _textTimer = 0.2f;
    _textTimer -= static_cast<float>(virel::engine::Time::Delta());
    if (_textTimer <= 0 && !_odorantLogMessages.empty()) _odorantLogMessages.erase(_odorantLogMessages.begin());
    while (_odorantLogMessages.size() > 5) _odorantLogMessages.erase(_odorantLogMessages.begin());
    _textMesh->text = virel::engine::text::Join(_odorantLogMessages, "\n");
}

void OlfactoryEpithelium::Update() {
    if (rejected_) return;
    // Has to come before the sending below, which empties the list the log reads.
    if (isInDebugMode) UpdateOdorantLog();
    // Done even without a connection, or sources held back by WaitForLoadBalance would go on
    // waiting.
    OdorantsProcessingThisFrame = 0;
    ConnectionManager* link = ConnectionManager::instance();
    OdorantManager* manager = OdorantManager::instance();
    // While there is no connection the list is kept. Its commands are shared with the sources, so
    // their intensities still follow the ticks.
    if (!link || !link->isConnected || !manager || _odorantCommands.empty()) return;
    batch_.clear();
    // Copied by value, so the batch holds the intensities of this moment.
    for (const auto& command : _odorantCommands) batch_.push_back(*command);
    manager->AddCommands(batch_);
    if (!manager->HasCommandsToSend()) return;
    if (link->CanAcceptNextOdorCommand() || bForceSendOdorantCommands) {
        const int id = Helper::OdorLatencyMetrics::GetNextCommandId();
        Helper::OdorLatencyMetrics::MarkPluginDispatchStart(id);
        link->SendData(kOdorantCommands);
        link->MarkOdorCommandDispatchStarted("OlfactoryEpithelium.QueueDispatch");
    }
    // Reached whether or not anything was sent: commands the link could not take are dropped, and
    // the sources' next ticks bring current ones instead of a backlog.
    manager->ClearCommands();
    _odorantCommands.clear();
}

void OlfactoryEpithelium::PlayOdor(const OdorAsset* asset, float intensity255) {
    PlayOdorInternal(asset, OdorIntensityUtility::ByteScaleFloatToByte(intensity255), "OlfactoryEpithelium.PlayOdor");
}

void OlfactoryEpithelium::PlayOdorByte(const OdorAsset* asset, std::uint8_t intensity) {
    PlayOdorInternal(asset, intensity, "OlfactoryEpithelium.PlayOdorByte");
}

void OlfactoryEpithelium::PlayOdorNormalized(const OdorAsset* asset, float intensity01) {
    PlayOdorInternal(asset, OdorIntensityUtility::NormalizedToByte(intensity01), "OlfactoryEpithelium.PlayOdorNormalized");
}

// Without a connection this returns quietly; the event is raised when the link is up but the
// command could not be taken. IsActive, the limit on waiting commands and
// bForceSendOdorantCommands have no say here.
void OlfactoryEpithelium::PlayOdorInternal(const OdorAsset* asset, std::uint8_t intensity, std::string_view source) {
    if (!asset) {
        Debug::LogWarning(std::string(kKytTag) + "PlayOdor called with null OdorAsset.", this);
        return;
    }
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->isConnected) return;
    OdorantManager* manager = OdorantManager::instance();
    if (link->CanAcceptNextOdorCommand() && manager) {
        manager->AddCommand(OdorantCommand(*asset, API::OdorantAlgorithm::AVERAGE, intensity));
        link->SendData(kOdorantCommands);
        link->MarkOdorCommandDispatchStarted(source);
        // Left in the manager, this command would still be there when Update adds its next batch.
        manager->ClearCommands();
        return;
    }
    Debug::LogWarning(std::string(kKytTag) + "PlayOdor attempted when device is not yet ready to play an odor. " +
                          "globalReady=" + TrueFalse(link->bIsDeviceReady) + ", localReady=" +
                          TrueFalse(link->bIsDeviceReadyLocal) + ", effectiveReady=" +
                          TrueFalse(link->CanAcceptNextOdorCommand()),
                      this);
    OnPlayOdorWhenDeviceNotReady.Raise();
}

}  // namespace Kyt::Components
