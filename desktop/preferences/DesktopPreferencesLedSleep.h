#pragma once
// The LED Light Settings and Device Sleep Timer sections of the Device Settings tab. They own the
// texts and the dot that show the stored LED preset and sleep time-out; their switches and tiles
// are bindings of the page, repainted with all others.
#include "platform/engine/Object.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesLedSleepSection {
public:
    explicit DesktopPreferencesLedSleepSection(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesLedSleepSection(const DesktopPreferencesLedSleepSection&) = delete;
    DesktopPreferencesLedSleepSection& operator=(const DesktopPreferencesLedSleepSection&) = delete;

    // Each builds its section at y and returns the y of its bottom edge.
    float BuildLed(engine::Transform* parent, float y);
    float BuildSleepTimer(engine::Transform* parent, float y);
    void AddSleepTimerToggleRow(engine::Transform* card);
    void AddSleepTimeoutSummaryRow(engine::Transform* card);
    // The time-out tiles show while the timer is on (or no preferences exist).
    bool SleepTimerExpanded() const;
    void Refresh();

    const engine::Ref<ui::Graphic>& LedStatusDotImage() const { return ledStatusDotImage_; }
    const engine::Ref<ui::Label>& LedModeValueText() const { return ledModeValueText_; }
    const engine::Ref<ui::Label>& LedBrightnessValueText() const { return ledBrightnessValueText_; }
    const engine::Ref<ui::Label>& SleepTimerValueText() const { return sleepTimerValueText_; }

private:
    DesktopPreferencesController& page_;
    engine::Ref<ui::Graphic> ledStatusDotImage_;
    engine::Ref<ui::Label> ledModeValueText_, ledBrightnessValueText_, sleepTimerValueText_;
};

}  // namespace virel::desktop
