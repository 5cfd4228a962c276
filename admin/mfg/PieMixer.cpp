/*
 * Turns presses and drags on round slices into channel shares and plays the resulting mix in a
 * loop. A slice converts the pointer's distance from its origin into a share, scales its fill
 * image and passes the share to its MixerRow. PieMixer holds the selection and applies group
 * actions; its PlayScent does not read the slices but takes sMaxT from DeviceStatus's tube data.
 * ScalerHandle calls InitScale when a drag begins, because Scale multiplies that snapshot.
 * OnEnable starts the loop, which sends only while isTesting is set.
 */
#include "admin/mfg/PieMixer.h"

#include <algorithm>
#include <cmath>

#include "admin/editor/FormulaCommands.h"
#include "admin/shell/Binding.h"
#include "link/connection/ConnectionManager.h"
#include "link/odor/OdorantManager.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using session::DeviceStatus;

Slice* SliceOf(const engine::Ref<engine::GameObject>& go) { return go ? go->GetComponent<Slice>() : nullptr; }

// Measured in the parent's rectangle because the handle itself moves during a drag, so its own
// coordinates would shift under the pointer. False means there is no parent rectangle or the
// conversion failed.
bool LocalPoint(const engine::Component& c, ui::PointerEventData& data, engine::Vector2& local) {
    engine::Transform* parent = c.transform().parent();
    auto* rect = parent ? parent->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    return rect && ui::RectUtility::ScreenPointToLocalPointInRectangle(*rect, data.position, local);
}
}  // namespace

// --- Slice ---

void Slice::Awake() {
    // Outer edges of the rings: with 50, 347 and 10 steps each ring is 29.7 wide, so the edges run
    // 79.7, 109.4 and on to 347.
    sliceSteps.clear();
    for (int k = 0; k < steps; ++k)
        sliceSteps.push_back(innerCircle + (maxDist - innerCircle) / static_cast<float>(steps) * static_cast<float>(k + 1));
    if (ui::Image* image = slice.Get()) image->alphaHitTestMinimumThreshold = 0.5f;
    if (ui::Image* image = fill.Get()) color = image->color;
}

void Slice::Start() {
    // The channel number comes from the object's name and also selects the mixer row, so renaming
    // either object breaks the link.
    sliceNum = ChannelOfName(gameObject().GetName());
    if (engine::GameObject* go = FindInTree(*this, std::string(MixerRow::NamePrefix) + std::to_string(sliceNum)))
        mixerRow = go->GetComponent<MixerRow>();
}

float Slice::DistanceOf(const ui::PointerEventData& data) const {
    auto* rect = gameObject().GetComponent<ui::RectTransform>();
    engine::Vector2 local;
    // Without a usable point the distance is 0, which SetScale treats as a press in the middle and
    // clears the slice.
    if (!rect || !ui::RectUtility::ScreenPointToLocalPointInRectangle(*rect, data.position, local)) return 0;
    return std::sqrt(local.x * local.x + local.y * local.y);
}

void Slice::OnPointerDown(ui::PointerEventData& data) {
    if (PieMixer* pie = PieMixer::instance()) pie->SetActiveSlice(*this);
    SetScale(DistanceOf(data));
}

void Slice::OnBeginDrag(ui::PointerEventData&) { timeCount = 0; }

void Slice::OnDrag(ui::PointerEventData& data) {
    // Frame time is added up and the share refreshed only once more than DragStep has gathered,
    // which limits row updates and log lines.
    timeCount += engine::Time::Delta();
    if (timeCount <= DragStep) return;
    SetScaleFine(DistanceOf(data));
    timeCount = 0;
}

// Applies the final position, which the throttle in OnDrag may have skipped.
void Slice::OnEndDrag(ui::PointerEventData& data) { SetScaleFine(DistanceOf(data)); }

void Slice::Select() {
    if (engine::GameObject* s = selected.Get()) s->SetActive(true);
    if (engine::GameObject* g = grayed.Get()) g->SetActive(false);
    isActive = true;
}

void Slice::Deselect() {
    if (engine::GameObject* s = selected.Get()) s->SetActive(false);
    if (engine::GameObject* g = grayed.Get()) g->SetActive(true);
    isActive = false;
}

void Slice::DeselecActiveSlice() {
    if (PieMixer* pie = PieMixer::instance()) pie->DeselectActiveSlice(*this);
}

void Slice::ScaleFill(float scale) {
    if (ui::Image* image = fill.Get()) image->transform().localScale = {scale, scale, 1};
}

float Slice::FillScale() const {
    ui::Image* image = fill.Get();
    return image ? image->transform().localScale.x : 0;
}

void Slice::Pass(float share) {
    currentPercent = share;
    if (MixerRow* row = mixerRow.Get()) row->UpdateFromSlice(share);
}

// Shows and records a share without telling the mixer row; Fill and SetScaleFine add that with
// Pass. A share of 0.5 gives a scale of 0.15 + 0.85 * 0.5 = 0.575.
void Slice::SetScalePercent(float share) {
    ScaleFill(MinScale + (1 - MinScale) * share);
    currentPercent = share;
}

void Slice::Fill(float share) {
    SetScalePercent(share);
    Pass(share);
}

void Slice::Fill() {
    ScaleFill(1);
    Pass(1);
}

// The scale goes to 0 here, whereas Fill with a share of 0 leaves the image at MinScale.
void Slice::Clear() {
    ScaleFill(0);
    Pass(0);
}

// Picks the first ring whose outer edge lies beyond the distance: 100 falls short of the second
// edge, 109.4, and gives 0.2. Inside the first ring 60 clears and 75 gives 0.1. A distance past
// the last edge matches no ring and changes nothing.
void Slice::SetScale(float distance) {
    for (int k = 0; k < static_cast<int>(sliceSteps.size()); ++k) {
        if (sliceSteps[static_cast<std::size_t>(k)] <= distance) continue;
        if (k == 0 && distance < ClearDistance)
            Clear();
        else
            Fill(static_cast<float>(k + 1) / static_cast<float>(steps));
        return;
    }
}

// Continuous counterpart of SetScale: a distance of 198.5 gives (198.5 - 50) / 297 = 0.5.
void Slice::SetScaleFine(float distance) {
    const float share = (distance - innerCircle) / (maxDist - innerCircle);
    engine::Debug::Log("Percent:" + engine::text::ToInvariantString(share));
    SetScalePercent(share);
    Pass(share);
}

// Draws a share, not a colour: 37 gives 0.37, 5 is raised to 0.1 and 0 stays 0.
void Slice::SetRandomColor() {
    const int r = engine::Random::Range(0, 100);
    Fill(r == 0 ? 0.0f : std::max(static_cast<float>(r) / 100.0f, 0.1f));
}

// --- Pie mixer ---

PieMixer* PieMixer::instance() { return engine::SingleInstance<PieMixer>::Instance(); }
void PieMixer::Awake() { engine::SingleInstance<PieMixer>::Claim(this); }
void PieMixer::OnDestroy() {
    engine::SingleInstance<PieMixer>::Release(this);
    Odorant::OnDestroy();
}

void PieMixer::Start() {
    activeSlices.clear();
    slices.clear();
    engine::GameObject* holder = FindNamed(gameObject(), "Slices");
    if (!holder) return;
    // Each child carries its channel in its name, and the slice is the object inside it named with
    // that number. A child without one is left out.
    for (int i = 0; i < holder->transform().childCount(); ++i) {
        engine::GameObject& child = holder->transform().GetChild(i)->gameObject();
        const int n = ChannelOfName(child.GetName());
        if (engine::GameObject* s = FindNamed(child, std::string(Slice::NamePrefix) + std::to_string(n))) slices.emplace_back(s);
    }
}

void PieMixer::OnEnable() { Init(); }

void PieMixer::OnDisable() {
    StopAllCoroutines();
    // Stopping the coroutines cuts TestLoop off before it can reset the flag itself; left set, the
    // next OnEnable would start no loop.
    looping_ = false;
    Odorant::OnDisable();
}

void PieMixer::Init() {
    shouldStop = false;
    // One loop per component however often it is initialised.
    if (!looping_) {
        looping_ = true;
        StartCoroutine(TestLoop());
    }
    odorantCommands.clear();
    const int channels = std::min(DeviceStatus::ActiveChannelCount(), static_cast<int>(odorAssets.size()));
    for (int i = 0; i < channels; ++i)
        if (odorAssets[static_cast<std::size_t>(i)])
            odorantCommands.emplace_back(*odorAssets[static_cast<std::size_t>(i)], Kyt::API::OdorantAlgorithm::AVERAGE, Intensity());
}

// Keeps waiting while no test runs, so PlayMixer and StopMixer need only flip isTesting. Setting
// shouldStop ends it after the current wait.
engine::Routine PieMixer::TestLoop() {
    while (true) {
        co_await engine::WaitForSeconds{BurstUpdateInterval};
        if (shouldStop) break;
        if (isTesting) PlayScent();
    }
    looping_ = false;
}

void PieMixer::PlayScent() {
    DeviceStatus* status = DeviceStatus::instance();
    Kyt::OdorantManager* odors = Kyt::OdorantManager::instance();
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!status || !status->tubeData || !odors || !link) return;
    std::vector<Kyt::OdorantCommand> playing;
    for (std::size_t i = 0; i < odorantCommands.size() && i < status->tubeData->size(); ++i) {
        // With maxValue 200, an sMaxT of 100 is a share of 0.5, and 127.5 rounds to the byte 128.
        const float share = static_cast<float>((*status->tubeData)[i].sMaxT) / static_cast<float>(maxValue);
        maxTPercent = share;
        // Above a full share the byte stays at its top.
        const auto byte = static_cast<std::uint8_t>(std::nearbyint(std::clamp(share, 0.0f, 1.0f) * 255));
        odorantCommands[i].UpdateIntensity(byte);
        if (byte == 0) continue;
        // The channel's scent as the cassette names it, once known.
        const std::string& scent = (*status->tubeData)[i].name;
        playing.push_back(scent.empty() ? odorantCommands[i]
                                        : Kyt::OdorantCommand(odorantCommands[i].Name, scent, Kyt::API::OdorantAlgorithm::AVERAGE, byte, -1));
    }
    // Every channel of the mix, in as many frames as it needs.
    SendOdorantCommands(playing);
}

// In single mode the former selection is dropped first, even when it is this slice. In multiple
// mode an active slice returns early, which keeps duplicates out of activeSlices.
void PieMixer::SetActiveSlice(Slice& s) {
    if (!selectMultiple) DeselctAllActiveSlices();
    else if (s.isActive) return;
    activeSlices.emplace_back(&s.gameObject());
    s.Select();
}

void PieMixer::DeselectActiveSlice(Slice& s) {
    std::erase_if(activeSlices, [&](const engine::Ref<engine::GameObject>& go) { return go.Get() == &s.gameObject(); });
    s.Deselect();
}

// Calls Deselect on the slices directly, since DeselectActiveSlice would erase from the vector
// while this loop walks it.
void PieMixer::DeselctAllActiveSlices() {
    for (const auto& go : activeSlices)
        if (Slice* s = SliceOf(go)) s->Deselect();
    activeSlices.clear();
}

void PieMixer::ToggleSelectMultiple() {
    selectMultiple = !selectMultiple;
    if (engine::GameObject* mark = x.Get()) mark->SetActive(selectMultiple);
    if (!selectMultiple) DeselctAllActiveSlices();
}

// In single mode the group actions reach all slices, not just the selected one; in multiple mode
// they reach only the selection.
std::vector<Slice*> PieMixer::Targets() const {
    std::vector<Slice*> out;
    for (const auto& go : selectMultiple ? activeSlices : slices)
        if (Slice* s = SliceOf(go)) out.push_back(s);
    return out;
}

void PieMixer::FillAll() {
    for (Slice* s : Targets()) s->Fill();
}

void PieMixer::ClearAll() {
    for (Slice* s : Targets()) s->Clear();
}

void PieMixer::CreateRandomColor() {
    engine::Debug::Log("CreateRandomColor()");
    for (Slice* s : Targets()) s->SetRandomColor();
}

// Freezes the shares that a scaling drag starts from. Empty slices are left out in single mode but
// kept in multiple mode.
void PieMixer::InitScale() {
    slicePercents.clear();
    for (const auto& go : selectMultiple ? activeSlices : slices) {
        Slice* s = SliceOf(go);
        if (!s || (!selectMultiple && s->currentPercent <= 0)) continue;
        slicePercents.push_back({go, s->currentPercent});
    }
    engine::Debug::Log("slicePercents: " + std::to_string(slicePercents.size()));
}

// Works from the frozen shares, so repeated drag events do not compound, and one common factor
// keeps the proportions. For 0.2 and 0.6 with s = 1, doubling would reach 1.2, so the factor
// becomes 1 / 0.6 and they end near 0.33 and 1. With s = -0.8 the smaller would fall to 0.04, so
// the factor becomes 0.5 and they end at 0.1 and 0.3.
void PieMixer::Scale(float s) {
    if (slicePercents.empty() || s == 0) return;
    std::vector<SlicePercent> sorted = slicePercents;
    std::sort(sorted.begin(), sorted.end());
    const float smallest = sorted.front().percent, largest = sorted.back().percent;
    engine::Debug::Log("smallest: " + engine::text::ToInvariantString(smallest) +
                       " largest: " + engine::text::ToInvariantString(largest));
    float factor = 1 + s;
    if (s > 0) {
        if (largest > 0 && factor * largest > 1) factor = 1 / largest;
    } else {
        factor = std::abs(1 + s);
        if (smallest > 0 && factor * smallest < 0.1f) factor = 0.1f / smallest;
    }
    for (const SlicePercent& p : sorted)
        if (Slice* slice = SliceOf(p.slice)) slice->Fill(factor * p.percent);
}

void PieMixer::PlayMixer() {
    engine::Debug::Log("PlayMixer()");
    isTesting = true;
}

void PieMixer::StopMixer() {
    engine::Debug::Log("StopMixer()");
    isTesting = false;
}

void PieMixer::Clear() { engine::Debug::Log("Clear()"); }

// --- Scaler ---

void ScalerHandle::OnBeginDrag(ui::PointerEventData& data) {
    if (rt) position = rt->anchoredPosition;
    LocalPoint(*this, data, startPointer_);
    if (PieMixer* pie = PieMixer::instance()) pie->InitScale();
}

void ScalerHandle::OnDrag(ui::PointerEventData& data) {
    engine::Vector2 local;
    if (!rt || !LocalPoint(*this, data, local)) return;
    // Offset from where handle and pointer stood when the drag began; 75 up calls Scale(0.5), a
    // factor of 1.5.
    const float y = std::clamp(position.y + (local.y - startPointer_.y), -Range, Range);
    rt->anchoredPosition = {position.x, y};
    if (PieMixer* pie = PieMixer::instance()) pie->Scale(y / Range);
}

void ScalerHandle::OnEndDrag(ui::PointerEventData&) {
    // The handle springs back while the slices keep their shares; the next drag takes a new
    // snapshot.
    if (rt) rt->anchoredPosition = {0, 0};
}

}  // namespace virel::admin
