/*
 * Loads one value per cartridge channel from the device into a list of rows and writes the edited
 * rows back. Init starts Load, which sends spaced requests; the answers are read from the shared
 * DeviceStatus when LoadComplete fills the rows. Submit starts WriteRows, which parses each row's
 * text and passes it to the page's own Write. The shared base holds this flow, while the frequency
 * and MaxT pages supply the requests, the codes and the write.
 */
#include "admin/mfg/MfgChannelPages.h"

#include "link/connection/ConnectionManager.h"
#include "link/protocol/ByteHelper.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using session::DeviceStatus;

constexpr std::string_view kUnknown = "...";
// The largest number three unsigned bytes hold, 2^24 - 1.
constexpr std::int64_t kMaxThreeBytes = 16'777'215;

// Null without a status, without channel data or for an index out of range. The pointer leads into
// the shared list, so use it at once and do not keep it across a wait.
const session::TubeData* Channel(int i) {
    DeviceStatus* status = DeviceStatus::instance();
    if (!status || !status->tubeData || i < 0 || i >= static_cast<int>(status->tubeData->size())) return nullptr;
    return &(*status->tubeData)[static_cast<std::size_t>(i)];
}
}  // namespace

// --- Rows ---

void MfgChannelRow::Init(int i) {
    tube = i;
    const session::TubeData* channel = Channel(i);
    if (ui::Label* label = scentName.Get()) label->text = channel ? channel->name : std::string(kUnknown);
    // A channel without a record gets an empty value, which WriteRows passes over.
    SetValue(channel ? std::to_string(ValueOf(*channel)) : std::string());
}

void MfgChannelRow::SetValue(std::string_view text) {
    if (ui::InputField* field = valueTF.Get()) field->SetText(std::string(text));
}

// Leaves tube as it was; Init and WriteRows both set it before it is needed.
void MfgChannelRow::Clear() {
    if (ui::Label* label = scentName.Get()) label->text = std::string(kUnknown);
    SetValue("");
}

int MfgFrequency_UI::ValueOf(const session::TubeData& channel) const { return channel.frequency; }
int MfgMaxT_UI::ValueOf(const session::TubeData& channel) const { return channel.tMaxT; }

// --- Shared page ---

std::optional<int> MfgChannelValuePage::ParseValue(std::string_view text) {
    // Parsed into 64 bits so that the range check sees the full number before the cast to int:
    // 16777215 passes, 16777216 gives none.
    std::int64_t value = 0;
    if (!engine::text::TryParseInt(engine::text::Trim(text), value) || value < 0 || value > kMaxThreeBytes)
        return std::nullopt;
    return static_cast<int>(value);
}

std::vector<MfgChannelRow*> MfgChannelValuePage::Rows() const {
    std::vector<MfgChannelRow*> rows;
    const int channels = DeviceStatus::ActiveChannelCount();
    for (const auto& ref : tMaxTList) {
        if (static_cast<int>(rows.size()) >= channels) break;
        engine::GameObject* go = ref.Get();
        MfgChannelRow* row = go ? go->GetComponent<MfgChannelRow>() : nullptr;
        // Stops at the first gap instead of stepping over it, because a row's index is its
        // channel; skipping one would shift the later rows onto wrong channels.
        if (!row) break;
        rows.push_back(row);
    }
    return rows;
}

void MfgChannelValuePage::ClearData() {
    const std::size_t used = Rows().size();
    for (std::size_t i = 0; i < tMaxTList.size(); ++i) {
        engine::GameObject* go = tMaxTList[i].Get();
        if (!go) continue;
        // Rows beyond the channel count are hidden, and shown again if a later load finds more
        // channels. Hidden rows are cleared too, so they keep no old values.
        go->SetActive(i < used);
        if (auto* row = go->GetComponent<MfgChannelRow>()) row->Clear();
    }
}

void MfgChannelValuePage::Init() { Run(Load()); }

engine::Routine MfgChannelValuePage::Load() {
    ClearData();
    ShowBusy(FirstLine());
    // Read once, so both passes cover the same channels even if the count changes during the
    // waits.
    const int n = DeviceStatus::ActiveChannelCount();
    for (int i = 0; i < n; ++i) {
        if (DeviceStatus* status = DeviceStatus::instance()) status->GetChannelData(i);
        co_await Wait(RequestSpacing);
    }
    // The values are asked for in a second pass, after the request for every channel's record has
    // gone out. With 8 channels that makes 16 requests, each followed by a wait.
    for (int i = 0; i < n; ++i) {
        Request(i);
        co_await Wait(RequestSpacing);
    }
    co_await FinishLoad(LoadCode());
}

void MfgChannelValuePage::LoadComplete() {
    const auto rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->Init(static_cast<int>(i));
    HideBusy();
}

// Fills the fields only; nothing reaches the device before Submit. The text is copied unchecked,
// as ParseValue judges it there, and an empty default empties the rows.
void MfgChannelValuePage::SetDefault() {
    const std::string value = defaultValue ? defaultValue->text() : std::string();
    for (MfgChannelRow* row : Rows()) row->SetValue(value);
}

void MfgChannelValuePage::Submit() { Run(WriteRows()); }

engine::Routine MfgChannelValuePage::WriteRows() {
    ShowBusy(SubmitLine());
    co_await Wait(SubmitDelay);
    // Collected after the wait, so no row pointers are held while the routine is suspended.
    const auto rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        MfgChannelRow& row = *rows[i];
        const std::string text = row.valueTF ? row.valueTF->text() : std::string();
        if (engine::text::Trim(text).empty()) continue;
        // Without the channel's record there is nothing to write it against.
        if (!Channel(static_cast<int>(i))) continue;
        const std::optional<int> value = ParseValue(text);
        // A bad row is logged and left out; the other rows are still written.
        if (!value) {
            engine::Debug::LogWarning("[" + std::string(gameObject().GetName()) + "] Row " + std::to_string(i) +
                                      " is not a whole number of three bytes: " + engine::LogSafe(text));
            continue;
        }
        // Write addresses the channel through row.tube, so it is set here even if LoadComplete
        // never ran Init on the row.
        row.tube = static_cast<int>(i);
        Write(row, *value);
    }
    // Queued after the rows' writes, and also when no row was written.
    QueueMarker(SubmitCode());
}

// --- Frequency ---

MfgFrequency* MfgFrequency::instance() { return engine::SingleInstance<MfgFrequency>::Instance(); }
void MfgFrequency::Awake() { engine::SingleInstance<MfgFrequency>::Claim(this); }
void MfgFrequency::OnDestroy() { engine::SingleInstance<MfgFrequency>::Release(this); }

void MfgFrequency::Request(int channel) const {
    if (DeviceStatus* status = DeviceStatus::instance()) status->GetFreq(channel);
}

void MfgFrequency::ToggleDefault() {
    isDefault = !isDefault;
    // Exactly one of the two objects is active after a toggle, provided both are set.
    if (engine::GameObject* b = block.Get()) b->SetActive(isDefault);
    if (engine::GameObject* s = scents.Get()) s->SetActive(!isDefault);
}

void MfgFrequency::Write(MfgChannelRow& row, int value) {
    // Both bounds are allowed. With the initial limits, 150000 is not sent; its field changes to
    // 256000, which goes out with the next Submit. The casts are exact, as a float holds every
    // whole number ParseValue lets through.
    if (static_cast<float>(value) < minFrequency || static_cast<float>(value) > maxFrequency) {
        row.SetValue(std::to_string(static_cast<int>(defaultFrequency)));
        return;
    }
    if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance())
        link->SendData(Kyt::API::ToInt(Kyt::API::MessageTypes::MFG_SET_CARTRIDGE_FREQ), row.tube,
                       Kyt::ByteHelper::ConvertIntTo3Bytes(value));
}

// --- MaxT ---

MfgMaxT* MfgMaxT::instance() { return engine::SingleInstance<MfgMaxT>::Instance(); }
void MfgMaxT::Awake() { engine::SingleInstance<MfgMaxT>::Claim(this); }
void MfgMaxT::OnDestroy() { engine::SingleInstance<MfgMaxT>::Release(this); }

void MfgMaxT::Request(int channel) const {
    if (DeviceStatus* status = DeviceStatus::instance()) status->GetTMaxT(channel);
}

// Hides the base method and is not virtual, so a call through MfgChannelValuePage fills the rows
// without this log line.
void MfgMaxT::SetDefault() {
    engine::Debug::Log("SetDefault()");
    MfgChannelValuePage::SetDefault();
}

// No bounds of its own: any value ParseValue accepts is passed on, 0 included.
void MfgMaxT::Write(MfgChannelRow& row, int value) {
    if (DeviceStatus* status = DeviceStatus::instance()) status->SetTMaxT(row.tube, value);
}

}  // namespace virel::admin
