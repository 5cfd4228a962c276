/*
 * Keeps the LED and sleep choices in the preference store, derives presets and labels from them,
 * and sends them to the device. A setter changes the values, raises the choice flags, commits, and
 * then writes to the current link; with no link, only the preference changes. Preset and sleep
 * timer changes also start a coroutine that waits, asks the device for its value and compares the
 * read-back, writing again on a mismatch while attempts remain. Each kind of coroutine has one
 * handle, and starting a new one first stops the old.
 */
#include "session/preferences/led/VirelLedSleepSettings.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"
#include "session/status/DeviceStatusLink.h"

namespace virel::session {
namespace {

using Protocol = VirelAppDeviceSettingsProtocol;
using Keys = VirelPreferenceKeys;

bool IsConnected(const DeviceStatusLink* link) { return link && link->IsConnected(); }

// Checking back needs a live link and firmware that can report its settings, and makes sense only
// for a write that was meant to be sent.
bool ShouldVerify(bool sendIfConnected) {
    return sendIfConnected && IsConnected(DeviceStatusLink::Current()) &&
           VirelPreferencesService::DeviceSupportsSettingsReadback();
}

}  // namespace

std::string EnumName(VirelLedPreset value) {
    switch (value) {
        case VirelLedPreset::Off: return "Off";
        case VirelLedPreset::Dim: return "Dim";
        case VirelLedPreset::On: return "On";
    }
    return std::to_string(static_cast<int>(value));
}

// --- Presets and summaries ---

VirelLedPreset VirelLedSleepSettings::GetLedPreset() const {
    // The preset is derived from two stored values. Dark mode wins over any brightness; otherwise
    // 50 percent is Dim and 51 is On.
    if (service_.LedDarkMode()) return VirelLedPreset::Off;
    return service_.LedBrightnessPercent() <= 50 ? VirelLedPreset::Dim : VirelLedPreset::On;
}

std::string VirelLedSleepSettings::BuildLedPresetSummary() const {
    switch (GetLedPreset()) {
        case VirelLedPreset::Off: return "LED is off";
        case VirelLedPreset::Dim: return "LED is dimmed";
        default: return "LED is on";
    }
}

std::string VirelLedSleepSettings::BuildLedPresetDetails() const {
    switch (GetLedPreset()) {
        case VirelLedPreset::Off: return "Indicator light is turned off";
        case VirelLedPreset::Dim: return "Reduced brightness for low-light environments";
        default: return "Full brightness for easy visibility";
    }
}

std::string VirelLedSleepSettings::BuildSleepTimeoutSummary() const {
    return service_.SleepTimerEnabled() ? FormatSleepTimeoutMinutes(service_.SleepTimeoutMinutes()) : "Off";
}

std::string VirelLedSleepSettings::FormatSleepTimeoutMinutes(int minutes) {
    // Anything from 60 up reads as one hour, so 90 does too; shorter times are normalised first.
    if (minutes >= 60) return "1 hour";
    return std::to_string(VirelPreferenceStore::NormalizeSleepTimeoutMinutes(minutes)) + " min";
}

int VirelLedSleepSettings::GetDesiredSleepTimeoutMinutesForDevice() const {
    // A switched-off timer goes to the device as 0, while the stored timeout is left alone.
    return service_.SleepTimerEnabled() ? service_.SleepTimeoutMinutes() : 0;
}

bool VirelLedSleepSettings::MarkStoredWithoutChange(bool& first, bool& second) {
    // Picking the value already in effect still counts as a choice, so the flags are raised and
    // both keys are saved although no value moved. When both flags are already up there is nothing
    // to save. The result is false either way, because no device write was queued.
    if (first && second) return false;
    first = second = true;
    service_.SaveAndNotify();
    return false;
}

// --- LED ---

bool VirelLedSleepSettings::SetLedPreset(VirelLedPreset preset, bool sendIfConnected) {
    VirelStoredDeviceChoiceFlags& stored = service_.store_.stored;
    const VirelLedPreset old = GetLedPreset();
    if (preset == old)
        return MarkStoredWithoutChange(stored.hasStoredLedDarkModePreference, stored.hasStoredLedBrightnessPreference);

    VirelPreferenceValues& v = service_.store_.values;
    // Off changes only the mode; the stored brightness keeps its last value.
    v.ledDarkMode = preset == VirelLedPreset::Off;
    if (preset == VirelLedPreset::Dim)
        v.ledBrightnessPercent = DimLedBrightnessPercent;
    else if (preset != VirelLedPreset::Off)
        v.ledBrightnessPercent = FullLedBrightnessPercent;
    // Both flags must be up before the values are saved, since saving skips a key that still waits
    // for a choice.
    stored.hasStoredLedDarkModePreference = stored.hasStoredLedBrightnessPreference = true;
    service_.CommitChange("led_preset", "led", old, GetLedPreset());

    DeviceStatusLink* link = DeviceStatusLink::Current();
    // The preference is already committed here, so false means only that no device write was
    // queued.
    if (!link) return false;
    const bool queued = ApplyLedPreferencesToConnectionManager(link, sendIfConnected, true);
    QueueLedPresetReadbackVerification(GetLedPreset(), sendIfConnected);
    return queued;
}

bool VirelLedSleepSettings::SetLedDarkMode(bool darkMode, bool sendIfConnected) {
    VirelPreferenceValues& v = service_.store_.values;
    const bool old = v.ledDarkMode;
    v.ledDarkMode = darkMode;
    service_.store_.stored.hasStoredLedDarkModePreference = true;
    service_.CommitChange(Keys::ShortNameOf(Keys::LedDarkModeKey), "led", old, darkMode);
    DeviceStatusLink* link = DeviceStatusLink::Current();
    // Written without comparing it to the read-back and without a later check, unlike a preset.
    return link && Protocol::SetLedDarkMode(link, darkMode, sendIfConnected);
}

bool VirelLedSleepSettings::SetLedBrightnessPercent(int percent, bool sendIfConnected) {
    VirelPreferenceValues& v = service_.store_.values;
    const int old = v.ledBrightnessPercent;
    v.ledBrightnessPercent = VirelPreferenceStore::ClampBrightnessPercent(percent);
    service_.store_.stored.hasStoredLedBrightnessPreference = true;
    service_.CommitChange(Keys::ShortNameOf(Keys::LedBrightnessPercentKey), "led", old, v.ledBrightnessPercent);
    DeviceStatusLink* link = DeviceStatusLink::Current();
    // In dark mode the percentage is saved but not sent, and the result is false.
    return link && !v.ledDarkMode && Protocol::SetLedBrightnessPercent(link, v.ledBrightnessPercent, sendIfConnected);
}

// Sends the mode first and the brightness second, skipping what the device already reports when
// asked to compare. With the device dark at 50 percent and the app on at 100, the mode is written
// and the brightness waits its turn. With the device on at 50 and the app on at 100, only the
// brightness is written, at once. A dark app setting ends after the mode.
bool VirelLedSleepSettings::ApplyLedPreferencesToConnectionManager(DeviceStatusLink* manager, bool sendIfConnected,
                                                                   bool compareAgainstObserved) {
    if (!manager) return false;
    const VirelPreferenceValues& v = service_.store_.values;
    const VirelDeviceSettingsReadback& device = service_.readback_;
    bool deviceLedOn = true;
    bool modeWritten = false;
    bool writeMode = true;
    if (device.hasLedMode) {
        deviceLedOn = !device.ledDarkMode;
        if (compareAgainstObserved && device.ledDarkMode == v.ledDarkMode) {
            if (v.ledDarkMode) {
                // A brightness write may still be waiting from an earlier switch-on; it is
                // cancelled now that the LED is to stay dark.
                StopLedBrightnessApplyRoutine();
                return false;
            }
            writeMode = false;
        }
    }
    if (writeMode) {
        modeWritten = Protocol::SetLedDarkMode(manager, v.ledDarkMode, sendIfConnected);
        if (v.ledDarkMode) {
            StopLedBrightnessApplyRoutine();
            return modeWritten;
        }
    }
    // One percent of difference counts as equal, so a device reporting 49 or 51 matches 50. An
    // unknown brightness does not match and is written.
    if (compareAgainstObserved && device.hasLedBrightnessPercent &&
        std::abs(device.ledBrightnessPercent - v.ledBrightnessPercent) <= 1) {
        StopLedBrightnessApplyRoutine();
        return modeWritten;
    }
    // A brightness written while the LED is still dark may be lost, so it follows the mode.
    if (modeWritten && sendIfConnected && manager->IsConnected() &&
        (!deviceLedOn || !device.hasLedMode || ledBrightnessApplyRoutine)) {
        // A routine that is still waiting is also a reason to delay: an earlier mode write has not
        // had its time yet, so the new percentage replaces the waiting one and starts a new wait.
        QueueLedBrightnessApplyAfterModeEnable(v.ledBrightnessPercent);
        return true;
    }
    // Cancels an older percentage that would otherwise arrive after this one and overwrite it.
    StopLedBrightnessApplyRoutine();
    const bool brightnessWritten = Protocol::SetLedBrightnessPercent(manager, v.ledBrightnessPercent, sendIfConnected);
    return modeWritten || brightnessWritten;
}

void VirelLedSleepSettings::QueueLedBrightnessApplyAfterModeEnable(int percent) {
    StopLedBrightnessApplyRoutine();
    ledBrightnessApplyRoutine = service_.StartCoroutine(BrightnessAfterMode(percent));
}

engine::Routine VirelLedSleepSettings::BrightnessAfterMode(int percent) {
    co_await engine::WaitForSecondsRealtime{LedBrightnessApplyAfterModeDelaySeconds};
    // Cleared before the write, because a handle left set would make the next apply believe a
    // brightness is still waiting and delay again.
    ledBrightnessApplyRoutine = {};
    // Looked up again after the wait, since the connection may have ended and the user may have
    // switched the LED off in the meantime.
    DeviceStatusLink* link = DeviceStatusLink::Current();
    if (IsConnected(link) && !service_.LedDarkMode())
        Protocol::SetLedBrightnessPercent(link, std::clamp(percent, 1, 100), true);
}

void VirelLedSleepSettings::QueueLedPresetReadbackVerification(VirelLedPreset expectedPreset, bool sendIfConnected) {
    // The old check ends even when no new one starts, because the preset it expects is out of
    // date.
    StopLedPresetVerificationRoutine();
    if (!ShouldVerify(sendIfConnected)) return;
    ledPresetVerificationRoutine = service_.StartCoroutine(LedPresetVerification(expectedPreset));
}

bool VirelLedSleepSettings::DoesDeviceLedPresetMatchExpected(VirelLedPreset expectedPreset) const {
    const VirelDeviceSettingsReadback& device = service_.readback_;
    // A mode not yet read counts as a mismatch. Off needs only the mode; Dim and On also need a
    // known brightness within one percent of the preset's own value.
    if (!device.hasLedMode) return false;
    if (expectedPreset == VirelLedPreset::Off) return device.ledDarkMode;
    if (device.ledDarkMode || !device.hasLedBrightnessPercent) return false;
    const int expected = expectedPreset == VirelLedPreset::Dim ? DimLedBrightnessPercent : FullLedBrightnessPercent;
    return std::abs(device.ledBrightnessPercent - expected) <= 1;
}

std::string VirelLedSleepSettings::BuildDeviceLedPresetDebug() const {
    const VirelDeviceSettingsReadback& device = service_.readback_;
    const std::string mode = !device.hasLedMode ? "unknown" : device.ledDarkMode ? "dark" : "normal";
    const std::string brightness =
        device.hasLedBrightnessPercent ? std::to_string(device.ledBrightnessPercent) + "%" : "unknown";
    return "mode=" + mode + ", brightness=" + brightness;
}

engine::Routine VirelLedSleepSettings::LedPresetVerification(VirelLedPreset expectedPreset) {
    // Each round waits for the write to settle, requests mode and brightness, waits for the
    // replies, then compares. A match, a lost link or a newly chosen preset ends the loop. A
    // mismatch writes again and goes round once more, except in the last round, which only logs.
    for (int attempt = 0; attempt < LedPresetVerificationMaxAttempts; ++attempt) {
        co_await engine::WaitForSecondsRealtime{LedPresetReadbackVerifyDelaySeconds};
        DeviceStatusLink* link = DeviceStatusLink::Current();
        if (!IsConnected(link) || GetLedPreset() != expectedPreset) break;
        // Taken before the two requests go out, so their replies cannot be earlier than this time.
        ledReadbackDispatchRealtime = engine::Time::Realtime();
        Protocol::RequestLedMode(link);
        Protocol::RequestLedBrightness(link);
        co_await engine::WaitForSecondsRealtime{LedPresetReadbackResponseSettleSeconds};
        link = DeviceStatusLink::Current();
        if (!IsConnected(link) || GetLedPreset() != expectedPreset ||
            DoesDeviceLedPresetMatchExpected(expectedPreset))
            break;
        const std::string expected = "expected=" + EnumName(expectedPreset) + ", device=" + BuildDeviceLedPresetDebug();
        if (attempt + 1 < LedPresetVerificationMaxAttempts) {
            engine::Debug::LogWarning(
                "[VirelPreferencesService] LED preset readback did not match app preference after write; retrying "
                "once. " +
                expected);
            // Comparing with the fresh read-back rewrites only the part that differs. This call
            // starts no new verification, which would stop the routine that is running it.
            ApplyLedPreferencesToConnectionManager(link, true, true);
        } else {
            engine::Debug::LogWarning(
                "[VirelPreferencesService] LED preset readback still does not match app preference after retry. " +
                expected);
        }
    }
    // Emptied on each way out of the loop, so a later stop does not act on a finished routine.
    ledPresetVerificationRoutine = {};
}

void VirelLedSleepSettings::StopLedBrightnessApplyRoutine() {
    if (ledBrightnessApplyRoutine) service_.StopCoroutine(ledBrightnessApplyRoutine);
    ledBrightnessApplyRoutine = {};
}

void VirelLedSleepSettings::StopLedPresetVerificationRoutine() {
    if (ledPresetVerificationRoutine) service_.StopCoroutine(ledPresetVerificationRoutine);
    ledPresetVerificationRoutine = {};
    ledReadbackDispatchRealtime = -1;
}

// --- Sleep ---

bool VirelLedSleepSettings::SetSleepTimer(bool enabled, bool sendIfConnected) {
    VirelPreferenceValues& v = service_.store_.values;
    VirelStoredDeviceChoiceFlags& stored = service_.store_.stored;
    // Switching on counts as unchanged only if a positive timeout is stored as well; a timer that
    // is on with a timeout of 0 goes through the change path and gets the default.
    const bool unchanged = enabled ? v.sleepTimerEnabled && v.sleepTimeoutMinutes > 0 : !v.sleepTimerEnabled;
    if (unchanged)
        return MarkStoredWithoutChange(stored.hasStoredSleepTimerPreference, stored.hasStoredSleepTimeoutPreference);
    const bool old = v.sleepTimerEnabled;
    v.sleepTimerEnabled = enabled;
    if (enabled && v.sleepTimeoutMinutes <= 0) v.sleepTimeoutMinutes = DefaultSleepTimeoutMinutes;
    stored.hasStoredSleepTimerPreference = stored.hasStoredSleepTimeoutPreference = true;
    service_.CommitChange(Keys::ShortNameOf(Keys::SleepTimerEnabledKey), "sleep", old, enabled);
    return ApplySleepTimeout(sendIfConnected);
}

bool VirelLedSleepSettings::SetSleepTimeoutMinutes(int minutes, bool sendIfConnected) {
    VirelPreferenceValues& v = service_.store_.values;
    VirelStoredDeviceChoiceFlags& stored = service_.store_.stored;
    // Read before anything changes, so the report gives the minutes the device was meant to have.
    // Going from 15 minutes to off is reported as 15 to 0.
    const int oldDesired = GetDesiredSleepTimeoutMinutesForDevice();
    bool changed = false;
    if (minutes <= 0) {
        changed = v.sleepTimerEnabled;
        // The stored timeout is kept: after 15 minutes and then 0, SetSleepTimer(true) brings back
        // 15.
        v.sleepTimerEnabled = false;
    } else {
        const int clamped = std::min(minutes, MaxSleepTimeoutMinutes);
        // Choosing the same minutes while the timer is off is still a change, because it switches
        // the timer on.
        changed = !v.sleepTimerEnabled || v.sleepTimeoutMinutes != clamped;
        v.sleepTimeoutMinutes = clamped;
        v.sleepTimerEnabled = true;
    }
    if (!changed)
        return MarkStoredWithoutChange(stored.hasStoredSleepTimerPreference, stored.hasStoredSleepTimeoutPreference);
    stored.hasStoredSleepTimerPreference = stored.hasStoredSleepTimeoutPreference = true;
    service_.CommitChange(Keys::ShortNameOf(Keys::SleepTimeoutMinutesKey), "sleep", oldDesired,
                          GetDesiredSleepTimeoutMinutesForDevice());
    return ApplySleepTimeout(sendIfConnected);
}

bool VirelLedSleepSettings::ApplySleepTimeout(bool sendIfConnected) {
    DeviceStatusLink* link = DeviceStatusLink::Current();
    if (!link) return false;
    // Read after the setters have updated the values, so the write and its later check use the
    // same number, with 0 for off.
    const int desired = GetDesiredSleepTimeoutMinutesForDevice();
    const bool queued = Protocol::SetSleepTimeoutMinutes(link, desired, sendIfConnected);
    QueueSleepTimeoutReadbackVerification(desired, sendIfConnected);
    return queued;
}

void VirelLedSleepSettings::QueueSleepTimeoutReadbackVerification(int expectedMinutes, bool sendIfConnected) {
    StopSleepTimeoutVerificationRoutine();
    if (!ShouldVerify(sendIfConnected)) return;
    sleepTimeoutVerificationRoutine = service_.StartCoroutine(SleepTimeoutVerification(std::clamp(expectedMinutes, 0, 60)));
}

bool VirelLedSleepSettings::DoesDeviceSleepTimeoutMatchExpected(int expectedMinutes) const {
    const VirelDeviceSettingsReadback& device = service_.readback_;
    // The minutes must match exactly, without the one-step tolerance of the LED brightness, and an
    // unread value is a mismatch.
    return device.hasSleepTimeoutMinutes && device.sleepTimeoutMinutes == expectedMinutes;
}

std::string VirelLedSleepSettings::BuildDeviceSleepTimeoutDebug() const {
    const VirelDeviceSettingsReadback& device = service_.readback_;
    return device.hasSleepTimeoutMinutes ? std::to_string(device.sleepTimeoutMinutes) : "unknown";
}

engine::Routine VirelLedSleepSettings::SleepTimeoutVerification(int expectedMinutes) {
    // Runs the same wait, request, wait and compare rounds as the LED check. It gives up when the
    // desired minutes no longer equal the expected ones, so a newer choice is not overwritten by a
    // retry.
    for (int attempt = 0; attempt < SleepTimeoutVerificationMaxAttempts; ++attempt) {
        co_await engine::WaitForSecondsRealtime{SleepTimeoutReadbackVerifyDelaySeconds};
        DeviceStatusLink* link = DeviceStatusLink::Current();
        if (!IsConnected(link) || GetDesiredSleepTimeoutMinutesForDevice() != expectedMinutes) break;
        Protocol::RequestSleepTimeout(link);
        co_await engine::WaitForSecondsRealtime{SleepTimeoutReadbackResponseSettleSeconds};
        link = DeviceStatusLink::Current();
        if (!IsConnected(link) || GetDesiredSleepTimeoutMinutesForDevice() != expectedMinutes ||
            DoesDeviceSleepTimeoutMatchExpected(expectedMinutes))
            break;
        const std::string expected =
            "expected=" + std::to_string(expectedMinutes) + ", device=" + BuildDeviceSleepTimeoutDebug();
        if (attempt + 1 < SleepTimeoutVerificationMaxAttempts) {
            engine::Debug::LogWarning(
                "[VirelPreferencesService] Sleep timeout readback did not match app preference after write; retrying "
                "once. " +
                expected);
            // Written straight through the protocol, because ApplySleepTimeout would queue a new
            // verification and so stop this routine.
            Protocol::SetSleepTimeoutMinutes(link, expectedMinutes, true);
        } else {
            engine::Debug::LogWarning(
                "[VirelPreferencesService] Sleep timeout readback still does not match app preference after retry. " +
                expected);
        }
    }
    sleepTimeoutVerificationRoutine = {};
}

void VirelLedSleepSettings::StopSleepTimeoutVerificationRoutine() {
    if (sleepTimeoutVerificationRoutine) service_.StopCoroutine(sleepTimeoutVerificationRoutine);
    sleepTimeoutVerificationRoutine = {};
}

}  // namespace virel::session
