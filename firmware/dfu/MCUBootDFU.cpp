#include "firmware/dfu/MCUBootDFU.h"

#include <algorithm>
#include <cmath>

#include "firmware/Singleton.h"
#include "firmware/dfu/CBORReader.h"
#include "firmware/dfu/CBORWriter.h"
#include "firmware/release/QimUploadManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/StaticReset.h"
#include "session/status/DeviceStatus.h"

namespace virel::firmware {
namespace {

using Kyt::ConnectionManager;
using engine::Debug;

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] {
    MCUBootDFU::OnDfuProgress.RemoveAll();
    MCUBootDFU::OnDfuStageChanged.RemoveAll();
    MCUBootDFU::OnDfuFinished.RemoveAll();
    MCUBootDFU::OnDfuFailed.RemoveAll();
    MCUBootDFU::OnDfuRestartRequested.RemoveAll();
});

}  // namespace

MCUBootDFU* MCUBootDFU::Instance() { return engine::SingleInstance<MCUBootDFU>::Instance(); }

MCUBootDFU* MCUBootDFU::EnsureInstance() {
    if (MCUBootDFU* found = Instance()) return found;
    if (auto* found = engine::FindObjectOfType<MCUBootDFU>(false)) return found;
    auto* object = engine::GameObject::Create("MCUBootDFU (Mobile Runtime)");
    engine::DontDestroyOnLoad(object);
    return object->AddComponent<MCUBootDFU>();
}

// ---- life cycle and link hooks ----

void MCUBootDFU::Awake() { engine::SingleInstance<MCUBootDFU>::Claim(this, engine::DuplicatePolicy::DestroyGameObject); }

void MCUBootDFU::OnEnable() {
    if (auto* link = ConnectionManager::instance()) HookLink(link);
    if (autoSubscribeOnEnable) SubscribeForFirmwareUpdate();
}

void MCUBootDFU::OnDisable() { UnhookLink(); }

// A link created or replaced later is hooked on the next frame.
void MCUBootDFU::Update() {
    ConnectionManager* link = ConnectionManager::instance();
    if (link == hookedLink_.Get() && (_registeredBleCallbacks || !link)) return;
    UnhookLink();
    if (link) HookLink(link);
}

void MCUBootDFU::HookLink(ConnectionManager* link) {
    if (_registeredBleCallbacks && hookedLink_ == link) return;
    UnhookLink();
    hookedLink_ = link;
    _registeredBleCallbacks = true;
    notificationListener_ = link->OnFirmwareUpdateResponse.Add(*this, [this](const Bytes& data) {
        OnSMPNotificationReceived(data);
    });
    connectedListener_ = link->OnBLEConnected.Add(*this, [this] {
        if (autoSubscribeOnEnable) SubscribeForFirmwareUpdate();
    });
    disconnectedListener_ = link->OnBLEDisconnected.Add(*this, [this] { DropExchangeState(); });
}

void MCUBootDFU::UnhookLink() {
    if (auto* link = hookedLink_.Get()) {
        link->OnFirmwareUpdateResponse.Remove(notificationListener_);
        link->OnBLEConnected.Remove(connectedListener_);
        link->OnBLEDisconnected.Remove(disconnectedListener_);
    }
    notificationListener_ = connectedListener_ = disconnectedListener_ = 0;
    hookedLink_ = nullptr;
    _registeredBleCallbacks = false;
}

// A waiting exchange ends at its next check without a reply.
void MCUBootDFU::DropExchangeState() {
    _partialResponseBuffer.clear();
    _lastCompleteResponse.reset();
    _awaitingResponse = false;
    _responseReady = false;
}

// ---- events and progress display ----

void MCUBootDFU::SetProgressUI(float progress, std::string_view statusText) {
    QimUploadManager* manager = Singleton<QimUploadManager>::Instance();
    if (!manager) return;
    if (auto* bar = manager->ProgressBar.Get()) bar->SetValue(std::clamp(progress, 0.0f, 1.0f));
    if (auto* label = manager->TMPProgressText.Get(); label && !statusText.empty()) label->text = std::string(statusText);
}

void MCUBootDFU::NotifyDfuStage(MCUBootDfuStage stage, std::string_view status) {
    SetProgressUI(_lastReportedProgress, status);
    OnDfuStageChanged.Raise(stage);
}

void MCUBootDFU::NotifyDfuProgress(float progress, std::string_view status) {
    _lastReportedProgress = std::clamp(progress, 0.0f, 1.0f);
    SetProgressUI(_lastReportedProgress, status);
    OnDfuProgress.Raise(_lastReportedProgress);
}

void MCUBootDFU::NotifyDfuFailed(const std::string& reason) {
    OnDfuFailed.Raise(reason);
    OnDfuFinished.Raise(false);
}

// ---- battery ----

bool MCUBootDFU::TryGetKnownBatteryPercent(int& batteryPercent) {
    if (auto* link = ConnectionManager::instance(); link && link->HasBatteryPercent()) {
        batteryPercent = std::clamp(link->LastBatteryPercent(), 0, 100);
        return true;
    }
    if (auto* status = session::DeviceStatus::instance(); status && status->batteryLevelKnown) {
        // Single precision, ties to the even neighbour: a level of 0.095 is 9.5 and counts as 10.
        const float percent = status->batteryLevel * 100.0f;
        batteryPercent = std::clamp(static_cast<int>(std::nearbyint(percent)), 0, 100);
        return true;
    }
    batteryPercent = -1;
    return false;
}

bool MCUBootDFU::TryValidateBatteryForDfu(int& batteryPercent, std::string& error) {
    error.clear();
    if (!TryGetKnownBatteryPercent(batteryPercent)) {
        error = "BatteryLevelUnknown";
        return false;
    }
    if (batteryPercent < MinimumDfuBatteryPercent) {
        error = "BatteryTooLow:" + std::to_string(batteryPercent);
        return false;
    }
    return true;
}

// ---- tools ----

void MCUBootDFU::SubscribeForFirmwareUpdate() { StartCoroutine(TrySubscribe()); }

engine::Routine MCUBootDFU::TrySubscribe() {
    if (auto* link = ConnectionManager::instance(); link && link->isConnected)
        link->SubscribeToCharacteristic(SMPServiceUuid, SMPCharacteristicUuid);
    else
        Debug::Log("Can't Subscribe for Firmware Update", this);
    co_await engine::NextFrame{};
}

engine::Routine MCUBootDFU::TestSMPCommands() {
    auto read = ReadImageList();
    co_await std::move(read);
}

engine::Routine MCUBootDFU::ConfirmNewImage(Bytes newHash) {
    StepResult result;
    auto confirm = ConfirmImage(std::move(newHash), &result);
    co_await std::move(confirm);
}

engine::Routine MCUBootDFU::ConfirmImage(Bytes hash, StepResult* result) {
    const Bytes body = CBORWriter::BuildImageConfirmRequest(hash);
    auto exchange = Exchange(body, OpWrite, GroupImage, CommandImageState);
    co_await std::move(exchange);
    const auto reply = CBORReader::ParseSimpleResponse(_lastCompleteResponse ? *_lastCompleteResponse : Bytes{});
    *result = {reply.rc == 0, reply.error};
    if (reply.rc == 0)
        Debug::Log("[MCUBootDFU] Image confirmed successfully.", this);
    else
        Debug::LogError("[MCUBootDFU] Image confirm failed: " + engine::LogSafe(reply.error), this);
}

engine::Routine MCUBootDFU::EraseSlot(int slot) {
    StepResult result;
    auto erase = EraseImageSlot(slot, &result);
    co_await std::move(erase);
}

engine::Routine MCUBootDFU::EraseImageSlot(int slot, StepResult* result) {
    const Bytes body = CBORWriter::BuildImageEraseRequest(slot);
    auto exchange = Exchange(body, OpWrite, GroupImage, CommandImageErase);
    co_await std::move(exchange);
    const auto reply = CBORReader::ParseSimpleResponse(_lastCompleteResponse ? *_lastCompleteResponse : Bytes{});
    *result = {reply.rc == 0, reply.error};
    if (reply.rc == 0)
        Debug::Log("Slot " + std::to_string(slot) + " erased successfully.", this);
    else
        Debug::LogError("Erase slot " + std::to_string(slot) + " failed: " + engine::LogSafe(reply.error), this);
}

}  // namespace virel::firmware
