#pragma once
// The Support & Community and Privacy & Data sections of the App Preferences tab, and the tab's one
// status notice that every App Preferences section reports through. It owns the Support ID row with
// the ID once loaded, and the notice with its text, the count of texts shown and the routine that
// clears a success notice after a while.
#include <string>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesSupportSection {
public:
    explicit DesktopPreferencesSupportSection(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesSupportSection(const DesktopPreferencesSupportSection&) = delete;
    DesktopPreferencesSupportSection& operator=(const DesktopPreferencesSupportSection&) = delete;

    // Builds Support & Community with Privacy & Data inside it at y and returns the y of its bottom edge.
    float Build(engine::Transform* parent, float y);
    ui::RectTransform* AddSupportIdRow(engine::Transform* parent);

    void EnsureSupportIdLoaded();
    void RefreshSupportIdRow();
    void HandleCopySupportIdClicked();
    engine::Routine RestoreCopyLabelAfterDelay();

    // The notice: built inside the feedback form, shown while it has text.
    void AddStatusNotice(engine::Transform* parent, float y);
    void ShowStatus(const std::string& title, const std::string& details);
    // Drops the text without counting a new one; the next refresh hides the notice.
    void ForgetStatus();
    void RefreshStatus();
    void CancelStatusDismissal();
    // A success notice goes away after a while unless another text replaced it.
    void DismissStatusLater();
    engine::Routine DismissStatusAfterDelay(int statusRevision);

    const std::string& SupportId() const { return supportId_; }
    // An ID known without asking the analytics service; the next row repaint shows it.
    void SetSupportId(std::string id) { supportId_ = std::move(id); }
    bool SupportIdLoadInProgress() const { return supportIdLoadInProgress_; }
    const engine::Ref<ui::Label>& SupportIdValueText() const { return supportIdValueText_; }
    const engine::Ref<ui::Label>& SupportIdActionText() const { return supportIdActionText_; }
    const std::string& StatusTitle() const { return appPreferencesStatusTitle_; }
    const std::string& StatusDetails() const { return appPreferencesStatusDetails_; }
    int StatusRevision() const { return appFeedbackStatusRevision_; }
    const engine::Ref<ui::RectTransform>& StatusCard() const { return appPreferencesStatusCard_; }
    const engine::Ref<ui::Label>& StatusTitleText() const { return appPreferencesStatusTitleText_; }
    const engine::Ref<ui::Label>& StatusDetailsText() const { return appPreferencesStatusDetailsText_; }

private:
    engine::Routine CopySupportIdOnceLoaded();
    void CopySupportId();

    DesktopPreferencesController& page_;
    std::string supportId_;
    bool supportIdLoadInProgress_ = false;
    engine::Ref<ui::Label> supportIdValueText_, supportIdActionText_;
    engine::Coroutine supportIdCopiedRoutine_;
    std::string appPreferencesStatusTitle_, appPreferencesStatusDetails_;
    int appFeedbackStatusRevision_ = 0;
    engine::Coroutine appFeedbackStatusDismissRoutine_;
    engine::Ref<ui::RectTransform> appPreferencesStatusCard_;
    engine::Ref<ui::Label> appPreferencesStatusTitleText_, appPreferencesStatusDetailsText_;
};

}  // namespace virel::desktop
