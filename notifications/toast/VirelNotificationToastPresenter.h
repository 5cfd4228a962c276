#pragma once
// The in-app toast: one small card for the first inbox item marked for toasts that the user's
// notification preferences let draw attention, shown as the first element of the phone's Home
// content or in the bottom right corner of the desktop main screen, and hidden while the inbox
// panel is open. A tap opens the panel in that item's details; the cross hides the toast for that
// item and remembers it for as long as a visible item with that id is marked for toasts.
//
// A persistent single instance created before the first scene; it checks every 0.25 s of real
// time (and at once on each inbox change) what to show. Main thread only.
#include <set>
#include <string>
#include <string_view>

#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::notifications {

class VirelNotificationToastPresenter final : public engine::Component {
    VIREL_COMPONENT("Virel.NotificationToastPresenter")
public:
    static constexpr std::string_view RootName = "Virel Notification Toast Presenter";
    static constexpr std::string_view ToastName = "Virel Notification Toast";
    static constexpr std::string_view DismissedToastStateKey = "virel_notification_toast_dismissed_ids_v1";
    static constexpr double RefreshIntervalSeconds = 0.25;
    static constexpr std::string_view NotificationIconResourcePrefix = "MobileNotificationIcons/";
    static constexpr std::string_view PreferencesIconResourcePrefix = "DesktopPreferencesIcons/";
    static constexpr float MobileToastHeight = 104.84375f;
    static constexpr float CardHeight = 88.84375f;
    static constexpr float DesktopCardWidth = 364;

    struct NotificationVisualStyle {
        engine::Color Background;
        engine::Color Foreground;
        std::string ResourceName;
    };

    // The instance, else one found in the scenes, else a new persistent object.
    static VirelNotificationToastPresenter* EnsureInstance();
    static VirelNotificationToastPresenter* Instance();
    // The start-up hook: creates the presenter before the first scene.
    static void Bootstrap();

    static std::string NormalizeId(std::string_view id);
    static NotificationVisualStyle ResolveIconStyle(const VirelNotificationInboxItem& item);
    // As the panel's, without the date form: "n days ago" however old.
    static std::string FormatRelativeTime(const VirelNotificationInboxItem& item);
    static bool IsMobileSurface();
    static bool IsDesktopSurface();

    void RefreshToast();
    void DismissToast(std::string_view id);
    void OpenToastDetails(const VirelNotificationInboxItem& item);

    ui::RectTransform* toastRoot() const { return toastRoot_.Get(); }
    const std::string& displayedNotificationId() const { return displayedNotificationId_; }
    const std::set<std::string, std::less<>>& dismissedToastIds() const { return dismissedToastIds_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool IsMobileHomeActive() const;
    bool IsDesktopAppSurfaceActive() const;
    void BindInbox();
    void PruneDismissedToastIds();
    const VirelNotificationInboxItem* ResolveNextToastItem() const;
    static ui::RectTransform* ResolveCanvas();
    void BuildToast(ui::RectTransform& parent, const VirelNotificationInboxItem& item, bool mobile);
    void DestroyToast();
    void LoadDismissedToastIds();
    void SaveDismissedToastIds() const;

    std::set<std::string, std::less<>> dismissedToastIds_;
    engine::Ref<VirelNotificationInboxService> inbox_;
    engine::ListenerId inboxListener_ = 0;
    engine::ListenerId sceneListener_ = 0;
    engine::Ref<ui::RectTransform> toastRoot_;
    std::string displayedNotificationId_;
    bool contentDirty_ = true;
    double nextRefreshRealtime_ = 0;
    bool claimed_ = false;
};

}  // namespace virel::notifications
