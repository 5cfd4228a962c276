/*
 * Holds the data behind the older screens and fills it from the shared DeviceStatus. Each screen
 * claims its single-instance slot in Awake and releases it in OnDestroy, so others reach it
 * through instance() and must expect null. The device status screen is either blanked to
 * placeholders by ClearAllData or refilled by UpdateData, which also raises or hides the warnings;
 * FadeAwayRefresh ends a refresh by fading the panel and updating the data.
 */
#include "session/legacy/OlderScreens.h"

#include "link/helper/GradientColor.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "session/status/DeviceStatus.h"

namespace virel::session {
namespace {
using engine::SingleInstance;

constexpr double kRefreshFadeSeconds = 0.25;

engine::Color LevelColor(float level) {
    // The gradient is shared and created on first use, so whichever gauge needs a colour first
    // sets it up.
    if (!Kyt::GradientColor::gradient) Kyt::GradientColor::Init();
    return Kyt::GradientColor::gradient->Evaluate(level);
}

}  // namespace

LoadingLogo* LoadingLogo::instance() { return SingleInstance<LoadingLogo>::Instance(); }
void LoadingLogo::Awake() { SingleInstance<LoadingLogo>::Claim(this); }
void LoadingLogo::OnDestroy() { SingleInstance<LoadingLogo>::Release(this); }

void LoadingLogo::ClearDeviceList() {
    // Done before the null check, so a device can be selected again even when there is no list to
    // empty.
    bDeviceSelectedAndConnecting = false;
    engine::GameObject* holder = svDeviceListContent.Get();
    if (!holder) return;
    auto& rows = holder->transform();
    for (int i = 0; i < rows.childCount(); ++i) engine::Destroy(&rows.GetChild(i)->gameObject());
}

// Rebuilds the list from nothing on each call. Every failed check adds its own message, so several
// can show together, and without a device status the list stays empty.
void Warnings::Show() {
    engine::Debug::Log("Warnings: Show()");
    messages_.clear();
    DeviceStatus* status = DeviceStatus::instance();
    if (!status) return;
    if (!status->burstCountGood) messages_.push_back("One of the tubes burst counts is low!");
    // The level is a fraction, so 0.25 is turned into 25 for the text.
    if (!status->batteryLevelGood)
        messages_.push_back("The batter is low, it is at: " +
                            engine::text::ToInvariantString(status->batteryLevel * 100.0f) + "%");
    if (!status->scentPackNameGood)
        messages_.push_back("This is the wrong scent pack cartridge! Expecting: " + status->gameScentPackName +
                            ", this is: " + status->scentPackName);
}

MyScreen_Device_Status* MyScreen_Device_Status::instance() {
    return SingleInstance<MyScreen_Device_Status>::Instance();
}
void MyScreen_Device_Status::Awake() { SingleInstance<MyScreen_Device_Status>::Claim(this); }
void MyScreen_Device_Status::OnDestroy() { SingleInstance<MyScreen_Device_Status>::Release(this); }

void MyScreen_Device_Status::ClearAllData() {
    const std::string dots(Placeholder);
    // Both orientations are filled alike, so turning the device does not bring back old values.
    for (Texts* t : {&landscape, &portrait}) *t = Texts{dots, dots, dots, dots, dots, dots, dots, dots};
    const engine::Color empty = LevelColor(0);
    batteryGauge = Gauge{0, empty, dots};
    tubeGauges.clear();
    // One empty gauge per known tube keeps the row count steady until real levels arrive; without
    // tube data the list stays empty.
    if (DeviceStatus* status = DeviceStatus::instance(); status && status->tubeData)
        tubeGauges.assign(status->tubeData->size(), Gauge{0, empty, dots});
}

void MyScreen_Device_Status::UpdateData() {
    DeviceStatus* status = DeviceStatus::instance();
    // Without a status the screen keeps what it last showed.
    if (!status) return;
    for (Texts* t : {&landscape, &portrait}) {
        t->deviceName = status->deviceName;
        t->deviceSerial = status->deviceSerial;
        t->cartridgeSerial = status->cartridgeSerial;
        t->scentPackName = status->scentPackName;
        t->fillDate = status->cartridgeFillDate;
        t->firmware = status->firmwareVersion;
        t->deviceVersion = status->deviceVersion;
    }
    batteryGauge.fill = status->batteryLevel;
    batteryGauge.color = LevelColor(status->batteryLevel);
    tubeGauges.clear();
    if (status->tubeData) {
        for (const TubeData& tube : *status->tubeData) {
            // The gauge shows what is left, not what is used: a burst count of 0 gives 1, and one
            // at or beyond MAX_BURST_COUNT gives 0. The clamp keeps an overused tube from going
            // negative.
            const float level = engine::Mathf::Clamp01(1.0f - tube.burstCount / DeviceStatus::MAX_BURST_COUNT);
            tubeGauges.push_back(Gauge{level, LevelColor(level), tube.name});
        }
    }
    // Acts only when the warning state changes, so repeated updates do not raise the same warnings
    // again. The new state is stored before the call, so an update triggered from within it does
    // not repeat it.
    if (status->isWarning != shownWarning_) {
        shownWarning_ = status->isWarning;
        if (shownWarning_)
            status->InitWarnings();
        else
            status->HideWarnings();
    }
}

void MyScreen_Device_Status::FadeAwayRefresh() {
    if (LoadingLogo* logo = LoadingLogo::instance()) logo->StopLoadingAnimation();
    // The fade needs an active object to run on; on a hidden screen the panel is cleared at once.
    if (gameObject().activeInHierarchy())
        StartCoroutine(FadeRefreshingPanel());
    else
        refreshingPanelAlpha = 0;
    // Runs without waiting for the fade, so the new values are already in place while the panel is
    // still disappearing.
    UpdateData();
}

// Uses unscaled time, so the fade goes on while the game is paused. It starts from the current
// alpha: from 0.8, 0.1 seconds in, t is 0.4 and the alpha 0.48.
engine::Routine MyScreen_Device_Status::FadeRefreshingPanel() {
    const double start = engine::Time::UnscaledNow();
    const float from = refreshingPanelAlpha;
    for (;;) {
        const double t = (engine::Time::UnscaledNow() - start) / kRefreshFadeSeconds;
        if (t >= 1) break;
        refreshingPanelAlpha = engine::Mathf::Lerp(from, 0, static_cast<float>(t));
        co_await engine::NextFrame{};
    }
    // The loop leaves at t of 1 or more without writing, so the exact end value is set here.
    refreshingPanelAlpha = 0;
}

Connected* Connected::instance() { return SingleInstance<Connected>::Instance(); }
void Connected::Awake() { SingleInstance<Connected>::Claim(this); }
void Connected::OnDestroy() { SingleInstance<Connected>::Release(this); }

void LocalStorage::SaveLastQim(std::string_view deviceName) {
    try {
        storage::Prefs::SetString(LastQimKey, deviceName);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("[LocalStorage] Could not store the last device. error=") + e.what());
    }
}

}  // namespace virel::session
