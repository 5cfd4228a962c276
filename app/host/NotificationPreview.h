#pragma once
// The notification preview scenes: a phone Home ("NotificationHome", "NotificationInbox" with the
// inbox panel open) and a desktop home ("NotificationInboxDesktop", the panel open), each with a
// bell that opens the inbox panel. These scenes carry neither the phone flow nor the desktop tabs,
// so the preview's own home host answers the toast's questions (Home active, "Content Home" as its
// parent) and opens no route.
#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::app {

// On the scene's canvas: the bell opens the panel with its surface; the bell's "Unread Dot" shows
// while the inbox has items that ask for attention.
class NotificationPreviewHome final : public engine::Component {
    VIREL_COMPONENT("Virel.NotificationPreviewHome")
public:
    std::string surface = "mobile_home_top_nav";
    bool desktop = false;
    bool openInboxAtLoad = false;

    ui::RectTransform* homeContent() const { return content_.Get(); }
    void OpenInbox();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::GameObject> bell_;
    engine::Ref<engine::GameObject> unreadDot_;
    engine::Ref<ui::RectTransform> content_;
};

// Registers the three preview scenes.
void RegisterNotificationPreviewScenes();

}  // namespace virel::app
