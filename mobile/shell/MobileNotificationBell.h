#pragma once
// The notification bell on the right of Home's and Scent Lab's top bars: the designed button rebuilt
// as a bell over a rounded fill, the red unread dot on every bell (shown while the inbox wants
// attention), and the notification routes that open a page of the flow. The phone flow owns one.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace virel::ui {
class RectTransform;
}

namespace virel::mobile {

class MainMobileFlowController;

class MobileNotificationBell {
public:
    using Transform = engine::Transform;

    explicit MobileNotificationBell(MainMobileFlowController& flow) : flow_(flow) {}
    MobileNotificationBell(const MobileNotificationBell&) = delete;
    MobileNotificationBell& operator=(const MobileNotificationBell&) = delete;

    // ---- the bell button ----
    static Transform* FindMobileTopNavigationNotificationButton(Transform* content);
    void ConfigureMobileTopNavigationNotificationButton(ui::RectTransform* button);
    static void RefreshMobileTopNavigationNotificationButtonLayout(ui::RectTransform* button);
    static void DisableNotificationButtonInternalLayout(ui::RectTransform* button);
    static void PositionMobileNotificationButtonChild(ui::RectTransform* rect, float width, float height, float x, float y);
    static void PositionMobileTopNavigationNotificationIcon(ui::RectTransform* rect);
    static void PositionMobileNotificationUnreadIndicator(ui::RectTransform* rect);

    // ---- the unread dot ----
    // Reuses the button's dot; a new one is remembered once.
    ui::RectTransform* AttachMobileNotificationUnreadIndicator(ui::RectTransform* button);
    static bool IsLikelyMobileNotificationButton(ui::RectTransform* rect);
    ui::RectTransform* AttachMobileNotificationUnreadIndicatorIfNotificationButton(ui::RectTransform* rect);
    void CollectExistingMobileNotificationUnreadIndicators(Transform* root);
    // Shows or hides every known dot as the flow's inbox asks; dots of destroyed bells are dropped.
    void RefreshMobileNotificationUnreadIndicators();
    const std::vector<engine::Ref<ui::RectTransform>>& mobileNotificationUnreadIndicators() const {
        return mobileNotificationUnreadIndicators_;
    }

    // ---- routes ----
    std::string CurrentNotificationSurface() const;
    bool TryOpenMobileNotificationRoute(std::string_view route);

private:
    static constexpr std::string_view BackgroundName = "Notification Button Background";
    static constexpr std::string_view IconName = "Icon Notifications";

    // Makes the background and icon under an undesigned button; returns the background.
    static ui::RectTransform* BuildBell(ui::RectTransform& button);
    void RememberUnreadIndicator(ui::RectTransform* dot);
    // Searches Home and Scent Lab for dots unless neither they nor the scene's shape changed since.
    void CollectUnreadIndicatorsOfPagesIfChanged();

    MainMobileFlowController& flow_;
    std::vector<engine::Ref<ui::RectTransform>> mobileNotificationUnreadIndicators_;
    uint64_t collectedAt_ = ~uint64_t{0};  // the hierarchy revision of the last search of the pages
    std::array<engine::GameObject*, 2> collectedRoots_{};
};

}  // namespace virel::mobile
