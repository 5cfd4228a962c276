#pragma once
// The Calibration Settings and Device Management sections of the Device Settings tab. They own the
// last-calibration and intensity texts, the warning line under the calibration card, and the Pair a
// New Device row with the notice a pairing attempt leaves on it.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesCalibrationSection {
public:
    explicit DesktopPreferencesCalibrationSection(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesCalibrationSection(const DesktopPreferencesCalibrationSection&) = delete;
    DesktopPreferencesCalibrationSection& operator=(const DesktopPreferencesCalibrationSection&) = delete;

    // Each builds its section at y and returns the y of its bottom edge.
    float BuildCalibration(engine::Transform* parent, float y);
    float BuildDeviceManagement(engine::Transform* parent, float y);
    ui::Button* CreateCalibrationButton(engine::Transform* parent);
    ui::Button* AddLevelTile(engine::Transform* parent, int level, float x, float y, float w, float h,
                             std::function<bool()> isSelected, std::function<void()> select);
    std::string BuildLastCalibrationSummary() const;
    void HandleCalibrationClicked();
    void HandlePairNewDeviceClicked();
    // A blank message puts the default advice back.
    void SetWarning(const std::string& details, bool warning);
    void Refresh();
    void RefreshPairNewDeviceDetails();

    bool PairingAttemptInProgress() const { return pairingAttemptInProgress_; }
    void EndPairingAttempt() { pairingAttemptInProgress_ = false; }
    // Back to the row's default details, no attempt running.
    void ClearPairingNotice();
    // The running attempt failed: the row shows why, as a warning.
    void ShowPairingFailure(const std::string& message);

    const engine::Ref<ui::Label>& StatusText() const { return statusText_; }
    const engine::Ref<ui::Label>& IntensityValueText() const { return intensityValueText_; }
    const engine::Ref<ui::Label>& WarningText() const { return warningText_; }
    const engine::Ref<ui::Label>& PairNewDeviceDetailsText() const { return pairNewDeviceDetailsText_; }
    const std::string& PairNewDeviceDetailsOverride() const { return pairingNotice_; }
    bool PairNewDeviceDetailsOverrideIsWarning() const { return pairingNoticeIsWarning_; }

private:
    DesktopPreferencesController& page_;
    engine::Ref<ui::Label> statusText_, intensityValueText_, warningText_, pairNewDeviceDetailsText_;
    std::string pairingNotice_;
    bool pairingNoticeIsWarning_ = false, pairingAttemptInProgress_ = false;
};

}  // namespace virel::desktop
