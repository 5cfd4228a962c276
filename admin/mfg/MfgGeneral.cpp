#include "admin/mfg/MfgGeneral.h"

#include "link/connection/ConnectionManager.h"
#include "link/protocol/ByteHelper.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/SingleInstance.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using session::DeviceStatus;
using Kyt::API::MessageTypes;
using Kyt::API::ToInt;

constexpr std::string_view kUnknown = "...";
constexpr int kDefaultSMaxT = 100;

std::string TextOf(const engine::Ref<ui::InputField>& field) { return field ? field->text() : std::string(); }

void SetLabel(const engine::Ref<ui::Label>& label, std::string_view text) {
    if (ui::Label* l = label.Get()) l->text = std::string(text);
}

// Through the field's row when it has one.
void SetField(const engine::Ref<ui::InputField>& field, std::string_view text) {
    ui::InputField* f = field.Get();
    if (!f) return;
    if (auto* row = f->gameObject().GetComponent<MfgGeneral_UI>(); row && row->valueTF.Get() == f)
        row->Init(text);
    else
        f->SetText(std::string(text));
}
}  // namespace

void MfgGeneral_UI::Init(std::string_view value) {
    if (ui::InputField* f = valueTF.Get()) f->SetText(std::string(value));
}

MfgGeneral* MfgGeneral::instance() { return engine::SingleInstance<MfgGeneral>::Instance(); }
void MfgGeneral::Awake() { engine::SingleInstance<MfgGeneral>::Claim(this); }
void MfgGeneral::OnDestroy() { engine::SingleInstance<MfgGeneral>::Release(this); }

std::string MfgGeneral::ComposeName(std::string_view version, std::string_view serial) {
    return "Qim2-" + std::string(version) + "-" + std::string(serial);
}

void MfgGeneral::ClearData() {
    SetLabel(deviceNameTF, kUnknown);
    SetLabel(firmwareVersionTF, kUnknown);
    for (auto* field : {&qimSerialTF, &deviceVersionTF, &cartridgeSerialTF, &catridgeFillDateTF}) SetField(*field, kUnknown);
}

void MfgGeneral::Init() { Run(Load()); }

engine::Routine MfgGeneral::Load() {
    ClearData();
    ShowBusy("Get Firmware Version");
    DeviceStatus* status = DeviceStatus::instance();
    if (status) status->GetFirmwareVersion();
    co_await Wait(RequestSpacing);
    SetLine("Get Device Serial Number");
    if (status) status->GetDeviceSerial();
    co_await Wait(RequestSpacing);
    SetLine("Get Device Version");
    if (status) status->GetDeviceVersion();
    co_await Wait(RequestSpacing);
    SetLine("Get Cartridge Serial Number");
    if (status) status->GetCartridgeSerial();
    co_await Wait(RequestSpacing);
    SetLine("Get Cartridge Fill Date");
    if (status) status->GetCartridgeFillDate();
    co_await Wait(RequestSpacing);
    co_await FinishLoad(MfgCode::GeneralLoad);
}

void MfgGeneral::LoadComplete() {
    if (DeviceStatus* status = DeviceStatus::instance()) {
        SetLabel(deviceNameTF, ComposeName(status->deviceVersion, status->deviceSerial));
        SetLabel(firmwareVersionTF, status->firmwareVersion);
        SetField(qimSerialTF, status->deviceSerial);
        SetField(cartridgeSerialTF, status->cartridgeSerial);
        SetField(catridgeFillDateTF, status->cartridgeFillDate);
        SetField(deviceVersionTF, status->deviceVersion);
    }
    HideBusy();
}

void MfgGeneral::Submit() { Run(Write()); }

engine::Routine MfgGeneral::Write() {
    ShowBusy("Updating General...");
    co_await Wait(SubmitDelay);
    bool changed = false;
    if (DeviceStatus* status = DeviceStatus::instance()) {
        const std::string serial = TextOf(qimSerialTF), cartridge = TextOf(cartridgeSerialTF),
                          fillDate = TextOf(catridgeFillDateTF), version = TextOf(deviceVersionTF);
        if (serial != status->deviceSerial) {
            status->SetDeviceSerial(serial);
            changed = true;
        }
        if (cartridge != status->cartridgeSerial) {
            status->SetCartridgeSerial(cartridge);
            changed = true;
        }
        if (fillDate != status->cartridgeFillDate) {
            status->SetCartridgeFillDate(fillDate);
            changed = true;
        }
        if (version != status->deviceVersion) {
            status->SetDeviceVersion(version);
            changed = true;
        }
    }
    if (!changed) {
        SetLine(NoUpdates);
        co_await Wait(SubmitDelay);
    }
    SetLabel(deviceNameTF, ComposeName(TextOf(deviceVersionTF), TextOf(qimSerialTF)));
    QueueMarker(MfgCode::GeneralSubmit);
}

void MfgGeneral::SetDefaults() { Run(WriteDefaults()); }

engine::Routine MfgGeneral::WriteDefaults() {
    ShowBusy("Set Defaults...");
    co_await Wait(messageDelay);
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    SetLine("Set Scent Pack Name: Default");
    if (link) link->SendData(ToInt(MessageTypes::MFG_SET_CARTRIDGE_SCENT_PACK_NAME), -1, std::string_view("Default"));
    co_await Wait(messageDelay);
    const int channels = DeviceStatus::ActiveChannelCount();
    for (int i = 0; i < channels; ++i) {
        const std::string tube = "Tube " + std::to_string(i);
        const std::string name = "Scent " + std::to_string(i + 1);
        SetLine(tube + " scent name: " + name);
        if (link) link->SendData(ToInt(MessageTypes::MFG_SET_CARTRIDGE_SCENT_NAMES), i, std::string_view(name));
        co_await Wait(messageDelay);
        SetLine(tube + " frequency: " + std::to_string(defaultFrequency));
        if (link) link->SendData(ToInt(MessageTypes::MFG_SET_CARTRIDGE_FREQ), i, Kyt::ByteHelper::ConvertIntTo3Bytes(defaultFrequency));
        co_await Wait(messageDelay);
        DeviceStatus* status = DeviceStatus::instance();
        SetLine(tube + " maxT: " + std::to_string(defaultMaxT));
        if (status) status->SetTMaxT(i, defaultMaxT);
        co_await Wait(messageDelay);
        SetLine(tube + " burstCount: 0");
        if (status) status->SetBurstCount(i, 0);
        co_await Wait(messageDelay);
        SetLine(tube + " calibrate: " + std::to_string(kDefaultSMaxT));
        if (status) status->SetSMaxT(i, kDefaultSMaxT);
        co_await Wait(messageDelay);
    }
    QueueMarker(MfgCode::GeneralLoad);
}

}  // namespace virel::admin
