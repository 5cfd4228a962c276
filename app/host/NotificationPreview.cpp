/*
 * Registers three preview scenes that build a home from a described layout and put a
 * NotificationPreviewHome on its root. The home looks up the bell, dot and content as it wakes,
 * then installs a phone or desktop host through which the notification flows ask about it. The
 * bell and the open-at-load setting both lead to OpenInbox, while Update keeps the dot in step
 * with the inbox service. The installed host is global state shared between scenes, so a home that
 * is destroyed removes a host only when that host points back to it.
 */
#include "app/host/NotificationPreview.h"

#include <memory>

#include "app/host/HostNotifications.h"
#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/scene/SceneDescription.h"

namespace virel::app {
namespace {

using notifications::VirelNotificationFlowHosts;

class PreviewMobileHost final : public notifications::VirelMobileNotificationHost {
public:
    explicit PreviewMobileHost(NotificationPreviewHome* home) : home_(home) {}
    // Home counts as active while the component is enabled and its content was found and is active
    // in the hierarchy. A layout without the content therefore answers false, not just a hidden
    // one.
    bool IsNotificationToastHomeActive() const override {
        const NotificationPreviewHome* home = home_.Get();
        const ui::RectTransform* content = home ? home->homeContent() : nullptr;
        return home && home->isActiveAndEnabled() && content && content->gameObject().activeInHierarchy();
    }
    ui::RectTransform* NotificationToastLayoutParent() const override {
        // The check has already established that home_ is set, so it can be dereferenced here.
        // Callers get null whenever Home is not active.
        return IsNotificationToastHomeActive() ? home_->homeContent() : nullptr;
    }
    bool TryOpenMobileNotificationRoute(std::string_view) override { return false; }
    const NotificationPreviewHome* home() const { return home_.Get(); }

private:
    // The flow hosts share ownership of this object, so it can be asked after the home has gone;
    // the Ref is tested before use for that reason.
    engine::Ref<NotificationPreviewHome> home_;
};

class PreviewDesktopHost final : public notifications::VirelDesktopNotificationHost {
public:
    explicit PreviewDesktopHost(NotificationPreviewHome* home) : home_(home) {}
    bool IsActiveAndEnabledInHierarchy() const override { return home_ && home_->isActiveAndEnabled(); }
    bool TryOpenDesktopNotificationRoute(std::string_view) override { return false; }
    const NotificationPreviewHome* home() const { return home_.Get(); }

private:
    engine::Ref<NotificationPreviewHome> home_;
};

void RegisterPreview(const std::string& scene, const std::string& asset, const std::string& surface, bool desktop,
                     bool openAtLoad) {
    // Captures by copy, because the callback runs when the scene loads, long after the arguments
    // of this call have ended.
    engine::SceneManager::Register(scene, [=](engine::Scene& loaded) {
        HostNotifications::AddNotificationsManager(loaded);
        engine::GameObject* root = ui::SceneDescription::Instantiate(std::string_view(asset));
        if (!root) return;
        // Settings first: the home reads them as it wakes.
        root->SetActive(false);
        auto* home = root->AddComponent<NotificationPreviewHome>();
        home->surface = surface;
        home->desktop = desktop;
        home->openInboxAtLoad = openAtLoad;
        root->SetActive(true);
    });
}

}  // namespace

void NotificationPreviewHome::Awake() {
    // The layouts keep the bell under differently named bars, so the second path is tried when the
    // first finds nothing.
    engine::Transform* bell = transform().Find("Top Navigation/Notification Bell Button");
    if (!bell) bell = transform().Find("Top Bar/Notification Bell Button");
    if (bell) {
        bell_ = &bell->gameObject();
        if (engine::Transform* dot = bell->Find("Unread Dot")) unreadDot_ = &dot->gameObject();
        if (auto* button = bell->gameObject().GetComponent<ui::Button>()) button->onClick.Add(*this, [this] { OpenInbox(); });
    }
    if (!bell_) engine::Debug::LogWarning("[NotificationPreview] Missing the notification bell");
    if (engine::Transform* content = transform().Find("Home Scroll View/Viewport/Content Home"))
        content_ = ui::RectTransform::Of(content->gameObject());
    if (desktop)
        VirelNotificationFlowHosts::InstallDesktop(std::make_shared<PreviewDesktopHost>(this));
    else
        VirelNotificationFlowHosts::InstallMobile(std::make_shared<PreviewMobileHost>(this));
}

// Opening waits for Start because Awake must first have found the bell and installed the host.
void NotificationPreviewHome::Start() {
    if (openInboxAtLoad) OpenInbox();
}

void NotificationPreviewHome::OpenInbox() {
    // Without a bell the panel still opens, with null in place of the bell's transform.
    notifications::VirelNotificationInboxOverlay::Show(surface, bell_ ? &bell_->transform() : nullptr);
}

void NotificationPreviewHome::Update() {
    const auto* inbox = notifications::VirelNotificationInboxService::Instance();
    if (engine::GameObject* dot = unreadDot_.Get()) {
        // A missing inbox service counts as nothing to show, so the dot is hidden until one
        // exists.
        const bool attention = inbox && inbox->AttentionCount() > 0;
        if (dot->activeSelf() != attention) dot->SetActive(attention);
    }
}

void NotificationPreviewHome::OnDestroy() {
    // Only this home's own host goes; a newer scene's stays.
    if (auto* host = dynamic_cast<PreviewMobileHost*>(VirelNotificationFlowHosts::Mobile()); host && host->home() == this)
        VirelNotificationFlowHosts::InstallMobile(nullptr);
    // The cast gives null when the slot is empty or holds another kind of host, which leaves that
    // slot untouched.
    if (auto* host = dynamic_cast<PreviewDesktopHost*>(VirelNotificationFlowHosts::Desktop()); host && host->home() == this)
        VirelNotificationFlowHosts::InstallDesktop(nullptr);
}

void RegisterNotificationPreviewScenes() {
    RegisterPreview("NotificationHome", "scenes/NotificationHome", "mobile_home_top_nav", false, false);
    // Same layout and surface as the scene above; only the last flag differs, so the panel opens
    // in Start.
    RegisterPreview("NotificationInbox", "scenes/NotificationHome", "mobile_home_top_nav", false, true);
    RegisterPreview("NotificationInboxDesktop", "scenes/NotificationDesktopHome", "desktop_home", true, true);
}

}  // namespace virel::app
