// Naming on the Connected page: the name's rules, the field's binding and prefill, the fetch with
// its placeholder, hint and time-out, and the owner's edit written to the device.
#include "mobile/onboarding/MobileOnboardingNaming.h"

#include <algorithm>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/onboarding/MobileOnboardingUnitSupport.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/text/Label.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {
namespace {

using onboarding_units::StopRoutine;
using C = MainMobileFlowController;

constexpr std::string_view kLog = "[MainMobileFlowController] ";

}  // namespace

// ---- binding ----

void MobileOnboardingNaming::Bind() {
    // Emptied first, so a scene without the page or the field leaves no reference to an earlier
    // one. The other methods treat a null field as nothing to do.
    connectedDeviceNameInput_ = nullptr;
    GameObject* connected = flow_.PageObject(Page::Connected);
    if (!connected) return;
    auto fields = connected->GetComponentsInChildren<ui::InputField>(true);
    if (!fields.empty())
        connectedDeviceNameInput_ = fields.front();
    else
        engine::Debug::LogWarning("[MobileOnboardingNaming] The Connected page has no name field.", &flow_);
}

void MobileOnboardingNaming::WireInput() {
    auto* field = connectedDeviceNameInput_.Get();
    if (!field) return;
    // Removing first keeps repeated wiring from calling the handlers twice. It also drops
    // listeners added by others.
    field->onValueChanged.RemoveAll();
    field->onValueChanged.Add(flow_, [this](const std::string& text) { flow_.HandleConnectedDeviceNameInputChanged(text); });
    field->onEndEdit.RemoveAll();
    field->onEndEdit.Add(flow_, [this](const std::string& text) { flow_.HandleConnectedDeviceNameInputEndEdit(text); });
}

void MobileOnboardingNaming::ReleasePage() { connectedDeviceNameInput_.Reset(); }

// ---- the name's rules ----

std::string MobileOnboardingNaming::CutToCodePoints(std::string_view text, int count) {
    // Counts code points, not bytes, and returns the longest prefix holding at most count of them.
    // "Zoë" is four bytes; cut to 3 it stays whole, cut to 2 it becomes "Zo".
    size_t end = 0;
    int seen = 0;
    while (end < text.size()) {
        // A code point starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            // The stop comes only at the start of the next code point, so the trailing bytes of
            // the last kept one are included and no character is split in UTF-8.
            if (seen == count) break;
            ++seen;
        }
        ++end;
    }
    return std::string(text.substr(0, end));
}

bool MobileOnboardingNaming::IsConnectedDeviceNamePlaceholder(std::string_view name) {
    std::string trimmed = engine::text::Trim(name);
    return engine::text::EqualsIgnoreCase(trimmed, ConnectedDeviceNameFetchingText) ||
           engine::text::EqualsIgnoreCase(trimmed, ConnectedDeviceNameNearbyHintText);
}

bool MobileOnboardingNaming::HasValidDeviceName(std::string_view name) {
    std::string trimmed = engine::text::Trim(name);
    // The comparison ignores case and outer spaces, so " error " is refused as well. The fetching
    // and nearby texts are refused so that a hint on screen can never pass for a name.
    return !trimmed.empty() && !engine::text::EqualsIgnoreCase(trimmed, "ERROR") && !IsConnectedDeviceNamePlaceholder(trimmed);
}

// ---- the field ----

std::string MobileOnboardingNaming::ResolveConnectedDeviceNameInputValue() const {
    auto fits = [](const std::string& text) {
        return !text.empty() && engine::text::CodePointLength(text) <= static_cast<size_t>(DeviceNameMaxCodePoints);
    };
    // The device's own name when it can store it; a longer one is never offered cut, so the field
    // stays empty for the owner to choose.
    if (auto* status = session::DeviceStatus::instance()) {
        std::string name = engine::text::Trim(status->deviceName);
        // A real device name ends the search even when it is too long. The result is then empty,
        // and no fallback may stand in for a name that the device already has.
        if (!name.empty() && !engine::text::EqualsIgnoreCase(name, "ERROR")) return fits(name) ? name : std::string();
    }
    // Without a device name the first candidate that fits wins: the selected row, the link, the
    // configured fallback, then the fixed name. Here one that is too long is skipped and the next
    // is tried.
    if (std::string selected = engine::text::Trim(flow_.SelectedDeviceDisplayName()); fits(selected)) return selected;
    if (auto* link = flow_.GetManager())
        if (std::string linked = engine::text::Trim(link->GetDeviceName()); fits(linked)) return linked;
    if (std::string fallback = engine::text::Trim(flow_.connectedDeviceNameFallback); fits(fallback)) return fallback;
    return "Virel";
}

void MobileOnboardingNaming::SetConnectedDeviceNamePlaceholder(std::string_view text) {
    if (!connectedDeviceNameInput_) return;
    // A placeholder that is not a label is left as it is.
    if (auto* label = dynamic_cast<ui::Label*>(connectedDeviceNameInput_->placeholder.Get())) label->text = std::string(text);
}

void MobileOnboardingNaming::SyncConnectedDeviceNameInputFromDevice(bool force) {
    // Without force, text the owner has typed is kept. With force it is replaced and the edited
    // mark is cleared.
    if (!connectedDeviceNameInput_ || (!force && connectedDeviceNameInputEdited_)) return;
    std::string value = ResolveConnectedDeviceNameInputValue();
    connectedDeviceNameInput_->characterLimit = DeviceNameMaxCodePoints;
    // The value is empty only when the device's own name exceeds the limit. The field is then
    // cleared and shows the hint for choosing a shorter one.
    if (engine::text::Trim(value).empty()) {
        auto* status = session::DeviceStatus::instance();
        if (!status || !HasValidDeviceName(status->deviceName)) return;
        connectedDeviceNameInput_->SetTextWithoutNotify("");
        SetConnectedDeviceNamePlaceholder(ConnectedDeviceNameEmptyHintText);
        connectedDeviceNameInputEdited_ = false;
        return;
    }
    // Set without notifying, because the change handler would otherwise mark this prefill as the
    // owner's edit and later allow a rename.
    connectedDeviceNameInput_->SetTextWithoutNotify(CutToCodePoints(engine::text::Trim(value), DeviceNameMaxCodePoints));
    SetConnectedDeviceNamePlaceholder("");
    connectedDeviceNameInputEdited_ = false;
}

void MobileOnboardingNaming::SetConnectedDeviceNameFetchUi(bool fetching) {
    if (connectedDeviceNameInput_) {
        // Field and onward button are locked together, so the owner can neither type nor leave by
        // that button while the name is being fetched.
        connectedDeviceNameInput_->SetInteractable(!fetching);
        if (auto* graphic = connectedDeviceNameInput_->targetGraphic.Get())
            graphic->color = fetching ? C::ConnectedInputDisabledColor : C::ConnectedPageBackgroundColor;
    }
    C::SetButtonInteractable(flow_.connectedOnwardsBtn.Get(), !fetching);
}

// ---- the fetch ----

void MobileOnboardingNaming::BeginConnectedDeviceNameFetch() {
    if (!connectedDeviceNameInput_) return;
    // Opened before anything is known about the name. The warm load started on each path below
    // takes over closing it.
    flow_.BeginCriticalMetadataBootstrap("mobile_connected_metadata");
    connectedDeviceNameInput_->characterLimit = DeviceNameMaxCodePoints;
    auto* status = session::DeviceStatus::instance();
    // A name that is already known skips the fetch: a leftover routine is stopped, the controls
    // are unlocked and the field is filled at once.
    if (status && HasValidDeviceName(status->deviceName)) {
        StopConnectedDeviceNameFetch(true);
        SyncConnectedDeviceNameInputFromDevice(true);
        flow_.StartSilentHomeDeviceWarmLoad(false);
        return;
    }
    // The controls are not unlocked here because they are locked again a few lines below.
    StopConnectedDeviceNameFetch(false);
    connectedDeviceNameInputEdited_ = false;
    connectedDeviceNameFetching_ = true;
    // The field's text stays empty: a code-set placeholder text would be cut to the name limit.
    connectedDeviceNameInput_->SetTextWithoutNotify("");
    SetConnectedDeviceNamePlaceholder(ConnectedDeviceNameFetchingText);
    SetConnectedDeviceNameFetchUi(true);
    // The warm load asks the device for the metadata, while the routine only watches the status
    // and the clock. If either cannot run, the fetch completes at once as not received, and the
    // page is not left locked.
    if (flow_.CanResolveConnectedDeviceMetadata()) {
        flow_.StartSilentHomeDeviceWarmLoad(true);
        if (flow_.isActiveAndEnabled()) {
            connectedDeviceNameFetchRoutine_ = flow_.StartCoroutine(ConnectedDeviceNameFetchTimeoutRoutine());
            return;
        }
    }
    CompleteConnectedDeviceNameFetch(false, true);
}

engine::Routine MobileOnboardingNaming::ConnectedDeviceNameFetchTimeoutRoutine() {
    // At least half a second is allowed, even if the setting is zero or negative. The countdown
    // uses unscaled frame time, so a paused or slowed game clock does not stretch it.
    double remaining = std::max(0.5f, flow_.connectedDeviceNameFetchTimeoutSeconds);
    const double start = engine::Time::Realtime();
    bool hinted = false;
    bool received = false;
    while (remaining > 0) {
        auto* status = session::DeviceStatus::instance();
        if (status && HasValidDeviceName(status->deviceName)) {
            received = true;
            break;
        }
        // The hint changes once, while the fetch goes on and the controls stay locked.
        if (!hinted && engine::Time::Realtime() - start >= ConnectedDeviceNameNearbyHintDelaySeconds) {
            hinted = true;
            SetConnectedDeviceNamePlaceholder(ConnectedDeviceNameNearbyHintText);
            connectedDeviceNameInputEdited_ = false;
        }
        remaining -= engine::Time::UnscaledDelta();
        co_await engine::NextFrame{};
    }
    // The handle is cleared before completing, and false is passed below, because this routine is
    // itself the one that would be stopped.
    connectedDeviceNameFetchRoutine_ = {};
    CompleteConnectedDeviceNameFetch(received, false);
}

void MobileOnboardingNaming::CompleteConnectedDeviceNameFetch(bool received, bool stopRoutine) {
    // True is for callers outside the routine, which may still be waiting for its next frame and
    // would otherwise complete the fetch a second time.
    if (stopRoutine) StopRoutine(flow_, connectedDeviceNameFetchRoutine_);
    connectedDeviceNameFetching_ = false;
    SetConnectedDeviceNameFetchUi(false);
    if (received) {
        SyncConnectedDeviceNameInputFromDevice(true);
    } else {
        auto* status = session::DeviceStatus::instance();
        // The status is read once more, since the name can arrive after the loop's last look,
        // during the final frame.
        if (status && HasValidDeviceName(status->deviceName)) {
            SyncConnectedDeviceNameInputFromDevice(true);
        } else {
            // The field is unlocked but stays empty under the hint. The owner may type a name, and
            // if the device's name arrives first, HandleDeviceNameChanged fills it in.
            SetConnectedDeviceNamePlaceholder(ConnectedDeviceNameNearbyHintText);
            connectedDeviceNameInputEdited_ = false;
        }
        engine::Debug::LogWarning(std::string(kLog) +
                                      "Timed out fetching device name for mobile onboarding; leaving nearby hint until "
                                      "device name arrives.",
                                  &flow_);
    }
    // After a timeout the name is no longer required, so the warm load waits for the firmware
    // version alone.
    flow_.StartSilentHomeDeviceWarmLoad(received);
}

void MobileOnboardingNaming::StopConnectedDeviceNameFetch(bool enableControls) {
    StopRoutine(flow_, connectedDeviceNameFetchRoutine_);
    connectedDeviceNameFetching_ = false;
    if (enableControls) SetConnectedDeviceNameFetchUi(false);
}

// ---- the owner's edit ----

void MobileOnboardingNaming::ApplyConnectedDeviceNameFromInput() {
    if (!connectedDeviceNameInput_) return;
    auto* status = session::DeviceStatus::instance();
    std::string text = engine::text::Trim(connectedDeviceNameInput_->text());
    if (text.empty()) {
        // An emptied field is not a rename: the resolved name is put back and nothing is sent.
        SyncConnectedDeviceNameInputFromDevice(true);
        return;
    }
    if (IsConnectedDeviceNamePlaceholder(text)) return;
    text = CutToCodePoints(text, DeviceNameMaxCodePoints);
    // Saved before the mark is cleared below, because the decision to rename still depends on it.
    bool edited = connectedDeviceNameInputEdited_;
    connectedDeviceNameInput_->SetTextWithoutNotify(text);
    connectedDeviceNameInputEdited_ = false;
    // An untouched field never renames the device, and neither does its own name typed again.
    if (!edited || !status) return;
    // The device's name is trimmed and cut in the same way as the typed text, so that spaces
    // around it do not count as a difference.
    std::string current = CutToCodePoints(engine::text::Trim(status->deviceName), DeviceNameMaxCodePoints);
    auto* link = flow_.GetManager();
    // Nothing is written without a live link; the typed text then stays in the field only.
    if (!link || !link->isConnected || text == current) return;
    status->SetDeviceName(text);
    flow_.RefreshConnectedLabels();
    flow_.RefreshRows(false);
}

void MobileOnboardingNaming::HandleConnectedDeviceNameInputChanged(const std::string&) {
    // Changes during a fetch do not count as the owner's, since the field is locked then.
    if (!connectedDeviceNameFetching_) connectedDeviceNameInputEdited_ = true;
}

void MobileOnboardingNaming::HandleConnectedDeviceNameInputEndEdit(const std::string&) {
    if (!connectedDeviceNameFetching_) ApplyConnectedDeviceNameFromInput();
}

void MobileOnboardingNaming::HandleConnectedOnwardsPressed() {
    if (connectedDeviceNameFetching_) return;
    // Leaving the field may already have applied the text. The second call then finds the edited
    // mark cleared and does not write the name again.
    ApplyConnectedDeviceNameFromInput();
    // A scene without the notification page goes straight on to the update check.
    flow_.SetPage(flow_.PageObject(Page::NotificationPermission) ? Page::NotificationPermission : Page::PhoneChecksUpdates, true);
}

void MobileOnboardingNaming::HandleDeviceNameChanged() {
    if (connectedDeviceNameFetching_) {
        auto* status = session::DeviceStatus::instance();
        // A valid name ends the fetch early, and the waiting timeout routine is stopped with it.
        // An empty or refused name is ignored and the wait goes on.
        if (status && HasValidDeviceName(status->deviceName)) CompleteConnectedDeviceNameFetch(true, true);
        return;
    }
    // Outside a fetch the new name fills the field only if the owner has not started typing.
    SyncConnectedDeviceNameInputFromDevice(false);
}

}  // namespace virel::mobile
