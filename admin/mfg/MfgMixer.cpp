#include "admin/mfg/MfgMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "admin/mfg/PieMixer.h"
#include "admin/shell/Binding.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using session::DeviceStatus;

std::string F2(float value) {
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", static_cast<double>(value));
    return out;
}

bool LocalPoint(const engine::Component& c, ui::PointerEventData& data, engine::Vector2& local) {
    engine::Transform* parent = c.transform().parent();
    auto* rect = parent ? parent->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    return rect && ui::RectUtility::ScreenPointToLocalPointInRectangle(*rect, data.position, local);
}
}  // namespace

int ChannelOfName(std::string_view name) {
    const auto at = name.rfind('_');
    int value = -1;
    if (at == std::string_view::npos || !engine::text::TryParseInt(name.substr(at + 1), value)) return -1;
    return value;
}

engine::GameObject* FindInTree(const engine::Component& from, std::string_view name) {
    engine::Transform* root = &from.transform();
    while (root->parent()) root = root->parent();
    return FindNamed(root->gameObject(), name);
}

// --- Handle ---

void MixerHandle::OnBeginDrag(ui::PointerEventData& data) {
    if (rt) position = rt->anchoredPosition;
    LocalPoint(*this, data, startPointer_);
}

void MixerHandle::OnDrag(ui::PointerEventData& data) {
    engine::Vector2 local;
    if (!data.dragging || !rt || !LocalPoint(*this, data, local)) return;
    const float x = std::clamp(position.x + (local.x - startPointer_.x), 0.0f, Width);
    rt->anchoredPosition = {x, position.y};
    if (MixerRow* row = mixerRow.Get()) {
        row->UpdateInput(x / Width * 100);
        if (Slice* s = row->slice.Get()) s->SetScalePercent(x / Width);
    }
}

void MixerHandle::OnEndDrag(ui::PointerEventData&) {}

// --- Row ---

void MixerRow::Start() {
    rowNum = ChannelOfName(gameObject().GetName());
    if (engine::GameObject* go = FindInTree(*this, std::string(Slice::NamePrefix) + std::to_string(rowNum)))
        slice = go->GetComponent<Slice>();
    if (Slice* s = slice.Get()) color = s->color;
    if (ui::Image* b = bar.Get()) b->color = color;
    if (ui::Image* h = handle.Get()) h->color = color;
    if (ui::InputField* input = scentValueIF.Get())
        valueListener_ = input->onValueChanged.Add(*this, [this](const std::string& text) { UpdateSliceAndHandle(text); });
}

void MixerRow::OnDestroy() {
    if (ui::InputField* input = scentValueIF.Get()) input->onValueChanged.Remove(valueListener_);
}

void MixerRow::Init(std::string_view scentName, float share) {
    if (ui::Label* label = scentNameTF.Get()) label->text = std::string(scentName);
    share = std::clamp(share, 0.0f, 1.0f);
    UpdateHandle(share);
    // Showing the device's value is no change of it: nothing is written until the user moves the row.
    if (ui::InputField* input = scentValueIF.Get()) input->SetTextWithoutNotify(F2(share * 100));
    if (Slice* s = slice.Get()) s->SetScalePercent(share);
}

void MixerRow::UpdateInput(float value) {
    if (ui::InputField* input = scentValueIF.Get()) input->SetText(F2(value));
}

void MixerRow::UpdateSlice(float share) {
    engine::Debug::Log("UpdateSlice from MixerRow");
    if (Slice* s = slice.Get()) s->SetScalePercent(share);
}

void MixerRow::UpdateHandle(float share) {
    if (MixerHandle* h = mixerHandle.Get())
        if (h->rt) h->rt->anchoredPosition = {MixerHandle::Width * share, h->rt->anchoredPosition.y};
}

void MixerRow::UpdateFromSlice(float share) {
    UpdateHandle(std::clamp(share, 0.0f, 1.0f));
    UpdateInput(std::clamp(share * 100, 0.0f, 100.0f));
}

void MixerRow::UpdateSliceAndHandle(const std::string& text) {
    double value = 0;
    // Not a number: the row stays as it was.
    if (!engine::text::TryParseDouble(engine::text::Trim(text), value) || !std::isfinite(value)) return;
    const float share = static_cast<float>(std::clamp(value, 0.0, 100.0) / 100.0);
    if (DeviceStatus* status = DeviceStatus::instance())
        status->SetSMaxT(rowNum, static_cast<int>(std::nearbyint(share * static_cast<float>(FullSMaxT))));
    if (Slice* s = slice.Get()) s->SetScalePercent(share);
    UpdateHandle(share);
}

// --- Page ---

MFGMixer* MFGMixer::instance() { return engine::SingleInstance<MFGMixer>::Instance(); }
void MFGMixer::Awake() { engine::SingleInstance<MFGMixer>::Claim(this); }
void MFGMixer::OnDestroy() { engine::SingleInstance<MFGMixer>::Release(this); }

void MFGMixer::Init() { Run(Load()); }

engine::Routine MFGMixer::Load() {
    ShowBusy("Get Scent Data");
    // Always sixteen: the status model ignores channels the device does not have.
    for (int i = 0; i < DeviceStatus::NUM_TUBES; ++i) {
        if (DeviceStatus* status = DeviceStatus::instance()) {
            status->GetChannelData(i);
            if (i < DeviceStatus::ActiveChannelCount()) status->GetSMaxT(i);
        }
        co_await Wait(RequestSpacing);
    }
    SetLine("Get Scent Pack Name");
    if (DeviceStatus* status = DeviceStatus::instance()) status->GetScentPackName();
    co_await Wait(RequestSpacing);
    co_await FinishLoad(MfgCode::MixerLoad);
}

void MFGMixer::LoadComplete() {
    DeviceStatus* status = DeviceStatus::instance();
    const int channels = DeviceStatus::ActiveChannelCount();
    for (std::size_t j = 0; j < scentRowArray.size(); ++j) {
        engine::GameObject* go = scentRowArray[j].Get();
        MixerRow* row = go ? go->GetComponent<MixerRow>() : nullptr;
        if (!row) continue;
        go->SetActive(static_cast<int>(j) < channels);
        if (static_cast<int>(j) >= channels) continue;
        const bool known = status && status->tubeData && j < status->tubeData->size();
        if (known) {
            const auto& channel = (*status->tubeData)[j];
            row->Init(channel.name, static_cast<float>(channel.sMaxT) / MixerRow::FullSMaxT);
        } else {
            row->Init("...", 0);
        }
    }
    HideBusy();
}

}  // namespace virel::admin
