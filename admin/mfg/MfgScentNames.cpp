#include "admin/mfg/MfgScentNames.h"

#include <algorithm>

#include "admin/widgets/QuorvexWidgets.h"
#include "link/connection/ConnectionManager.h"
#include "link/helper/GradientColor.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/tween/Tween.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using Quorvex_DropDown::DropDownSelection;
using session::DeviceStatus;

constexpr std::string_view kUnknown = "...";

session::TubeData* Channel(int i) {
    DeviceStatus* status = DeviceStatus::instance();
    if (!status || !status->tubeData || i < 0 || i >= static_cast<int>(status->tubeData->size())) return nullptr;
    return &(*status->tubeData)[static_cast<std::size_t>(i)];
}

std::string TextOf(const engine::Ref<ui::InputField>& field) { return field ? field->text() : std::string(); }
void SetInput(const engine::Ref<ui::InputField>& field, std::string_view text) {
    if (ui::InputField* f = field.Get()) f->SetText(std::string(text));
}
}  // namespace

// --- Row ---

float MfgScentName_UI::FillAmount(int burstCount) {
    return std::clamp(1.0f - static_cast<float>(burstCount) / DeviceStatus::MAX_BURST_COUNT, 0.0f, 1.0f);
}

void MfgScentName_UI::Init(int i) {
    tube = i;
    const session::TubeData* channel = Channel(i);
    if (ui::Label* l = tubeNumTF.Get()) l->text = "# " + std::to_string(i);
    if (ui::Label* l = burstCountTF.Get()) l->text = channel ? std::to_string(channel->burstCount) : std::string(kUnknown);
    SetSentName(channel ? channel->name : std::string(kUnknown));
    ui::Image* image = fill.Get();
    if (!image || !channel) return;
    const float amount = FillAmount(channel->burstCount);
    if (!Kyt::GradientColor::gradient) Kyt::GradientColor::Init();
    image->color = Kyt::GradientColor::gradient->Evaluate(amount);
    engine::Ref<ui::Image> target(image);
    ui::Tweens::Kill(*image);
    ui::Tweens::Value(image->fillAmount, amount, FillSeconds, [target](float v) {
        if (ui::Image* img = target.Get()) img->fillAmount = v;
    }, image);
}

void MfgScentName_UI::SetSentName(std::string_view text) { SetInput(scentNameTF, text); }

void MfgScentName_UI::Clear() {
    if (ui::Label* l = tubeNumTF.Get()) l->text = "# " + std::to_string(tube);
    SetSentName(kUnknown);
}

// --- Page ---

MfgScentNames* MfgScentNames::instance() { return engine::SingleInstance<MfgScentNames>::Instance(); }
void MfgScentNames::Awake() { engine::SingleInstance<MfgScentNames>::Claim(this); }
void MfgScentNames::OnDestroy() { engine::SingleInstance<MfgScentNames>::Release(this); }

void MfgScentNames::OnEnable() {
    MfgPage::OnEnable();
    // One subscription while shown: every change of the pick reaches the handler once.
    if (DropDownSelection* picker = scentPackSelectButton ? scentPackSelectButton->GetComponent<DropDownSelection>() : nullptr)
        packListener_ = picker->OnChange.Add(*this, [this](const std::string& name) { OnScentPackChange(name); });
}

void MfgScentNames::OnDisable() {
    if (DropDownSelection* picker = scentPackSelectButton ? scentPackSelectButton->GetComponent<DropDownSelection>() : nullptr)
        picker->OnChange.Remove(packListener_);
    packListener_ = 0;
    MfgPage::OnDisable();
}

std::vector<MfgScentName_UI*> MfgScentNames::Rows() const {
    std::vector<MfgScentName_UI*> rows;
    const int channels = DeviceStatus::ActiveChannelCount();
    for (const auto& ref : scentList) {
        if (static_cast<int>(rows.size()) >= channels) break;
        engine::GameObject* go = ref.Get();
        MfgScentName_UI* row = go ? go->GetComponent<MfgScentName_UI>() : nullptr;
        if (!row) break;
        rows.push_back(row);
    }
    return rows;
}

void MfgScentNames::ClearData() {
    const std::size_t used = Rows().size();
    for (std::size_t i = 0; i < scentList.size(); ++i) {
        engine::GameObject* go = scentList[i].Get();
        if (!go) continue;
        go->SetActive(i < used);
        if (auto* row = go->GetComponent<MfgScentName_UI>()) row->Clear();
    }
    SetInput(customScentPackInput, "");
}

void MfgScentNames::Init() { Run(Load()); }

engine::Routine MfgScentNames::Load() {
    ClearData();
    ShowBusy("Get Scent Data");
    const int n = DeviceStatus::ActiveChannelCount();
    for (int i = 0; i < n; ++i) {
        if (DeviceStatus* status = DeviceStatus::instance()) status->GetChannelData(i);
        co_await Wait(RequestSpacing);
    }
    SetLine("Get Burst Counts");
    for (int i = 0; i < n; ++i) {
        if (DeviceStatus* status = DeviceStatus::instance()) status->GetBurstCount(i);
        co_await Wait(RequestSpacing);
    }
    SetLine("Get Scent Pack Name");
    if (DeviceStatus* status = DeviceStatus::instance()) status->GetScentPackName();
    co_await Wait(RequestSpacing);
    co_await FinishLoad(MfgCode::ScentsLoad);
}

void MfgScentNames::LoadComplete() {
    const auto rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->Init(static_cast<int>(i));
    HideBusy();
    DropDownSelection* picker = scentPackSelectButton ? scentPackSelectButton->GetComponent<DropDownSelection>() : nullptr;
    DeviceStatus* status = DeviceStatus::instance();
    const std::string devicePack = status ? status->scentPackName : std::string();
    std::vector<std::string> names;
    int match = -1;
    for (std::size_t i = 0; i < scentPackList.size(); ++i) {
        names.push_back(scentPackList[i].name);
        if (scentPackList[i].name == devicePack) match = static_cast<int>(i);
    }
    if (match >= 0) {
        if (picker) picker->Init(names, match);
        return;
    }
    if (picker) picker->Init(names, Prompt);
    SetInput(customScentPackInput, devicePack);
}

void MfgScentNames::OnScentPackChange(const std::string& name) {
    activeScentPack = name;
    SetInput(customScentPackInput, "");
    const auto pack = std::find_if(scentPackList.begin(), scentPackList.end(), [&](const ScentPack& p) { return p.name == name; });
    if (pack == scentPackList.end()) return;
    const auto rows = Rows();
    for (std::size_t i = 0; i < rows.size() && i < pack->scents.size(); ++i) rows[i]->SetSentName(pack->scents[i]);
}

void MfgScentNames::ToggleBursts() {
    engine::Debug::Log("Toggle Bursts");
    resetBurstCount = !resetBurstCount;
}

void MfgScentNames::Submit() { Run(Write()); }

engine::Routine MfgScentNames::Write() {
    ShowBusy("Updating Scents...");
    co_await Wait(SubmitDelay);
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    const std::string custom = TextOf(customScentPackInput);
    const std::string pack = !custom.empty() ? custom : (activeScentPack == Prompt ? std::string() : activeScentPack);
    if (pack.empty())
        engine::Debug::LogWarning("[MfgScentNames] No scent pack picked or typed; its name is not written.");
    else if (link)
        link->SendData(Kyt::API::ToInt(Kyt::API::MessageTypes::MFG_SET_CARTRIDGE_SCENT_PACK_NAME), -1, std::string_view(pack));
    DeviceStatus* status = DeviceStatus::instance();
    const auto rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int ch = static_cast<int>(i);
        const std::string name = TextOf(rows[i]->scentNameTF);
        session::TubeData* channel = Channel(ch);
        if (name.empty() || !channel) continue;
        if (name != channel->name) {
            if (link) link->SendData(Kyt::API::ToInt(Kyt::API::MessageTypes::MFG_SET_CARTRIDGE_SCENT_NAMES), ch, std::string_view(name));
            channel->name = name;
        }
        if (resetBurstCount && status) {
            status->SetBurstCount(ch, 0);
            channel->burstCount = 0;
        }
    }
    if (resetBurstCount && status) status->SetCartridgeFillDate(engine::WallClock::Now().ToString("MM/dd/yyyy"));
    QueueMarker(MfgCode::ScentsSubmit);
}

}  // namespace virel::admin
