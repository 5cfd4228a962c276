#include "admin/mfg/MfgPage.h"

#include "admin/device/LoadingLogo.h"
#include "admin/device/Orientation.h"
#include "link/protocol/MessageQueueManager.h"

namespace virel::admin {
using Kyt::MessageQueueManager;

std::optional<int> MfgPage::PendingCode() const {
    if (!marker_ || marker_.size() < 2) return std::nullopt;
    return marker_[1];
}

void MfgPage::ChangeOrientation() { layout.Apply(Orientation::Portrait()); }

void MfgPage::OnEnable() {
    markerListener_ = MessageQueueManager::OnEndMarkerReached.Add(*this, [this](const Kyt::Frame& f) { OnMarker(f); });
}

void MfgPage::OnDisable() {
    MessageQueueManager::OnEndMarkerReached.Remove(markerListener_);
    markerListener_ = 0;
    StopAllCoroutines();
    // What it queued is still sent; its completion no longer concerns a hidden page.
    marker_ = Kyt::Frame();
}

void MfgPage::Run(engine::Routine routine) {
    StopAllCoroutines();
    StartCoroutine(std::move(routine));
}

void MfgPage::ShowBusy(std::string_view line) {
    LoadingLogo* logo = LoadingLogo::instance();
    if (!logo) return;
    logo->ShowBG();
    logo->ShowText();
    logo->PlayFlashTriWhiteLoop();
    logo->UpdateText(line);
}

void MfgPage::HideBusy() {
    if (LoadingLogo* logo = LoadingLogo::instance()) {
        logo->HideBg();
        logo->KillLoading();
    }
}

void MfgPage::SetLine(std::string_view line) {
    if (LoadingLogo* logo = LoadingLogo::instance()) logo->UpdateText(line);
}

engine::Routine MfgPage::Wait(double seconds) { co_await engine::WaitForSeconds{seconds}; }

engine::Routine MfgPage::FinishLoad(MfgCode code) {
    SetLine(LoadingComplete);
    co_await Wait(CompleteDelay);
    QueueMarker(code);
}

void MfgPage::QueueMarker(MfgCode code) {
    marker_ = Kyt::Frame(Kyt::Bytes{MessageQueueManager::kEndMarkerByte, static_cast<std::uint8_t>(code)});
    MessageQueueManager::Add(marker_);
}

void MfgPage::OnMarker(const Kyt::Frame& marker) {
    if (!marker_ || !(marker == marker_)) return;
    marker_ = Kyt::Frame();
    const int code = marker.size() > 1 ? marker[1] : -1;
    switch (static_cast<MfgCode>(code)) {
        case MfgCode::GeneralSubmit:
        case MfgCode::ScentsSubmit:
        case MfgCode::FrequencySubmit:
        case MfgCode::MaxTSubmit: OnSubmit(); break;
        default: LoadComplete(); break;
    }
}

}  // namespace virel::admin
