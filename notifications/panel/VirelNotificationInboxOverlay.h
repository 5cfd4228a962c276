#pragma once
// The inbox panel: a sheet over a full-screen dimmed backdrop, built in code on top of whatever
// screen shows, listing the visible inbox items as compact rows with a detail view per item. At
// most one panel exists. Every open re-renders it and starts an inbox refresh; the service's
// InboxChanged re-renders it while it lives. Rows keep their place while the panel is open.
//
// Main thread only.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/Palette.h"
#include "platform/ui/text/Label.h"

namespace virel::notifications {

constexpr engine::Color Rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// How a row's icon looks: box and icon colours, the sprite name and the letter without it.
struct MobileIconStyle {
    engine::Color Background;
    engine::Color Foreground;
    std::string ResourceName;
    std::string FallbackText;
};

class VirelNotificationInboxOverlay final : public engine::Component {
    VIREL_COMPONENT("Virel.NotificationInboxOverlay")
public:
    static constexpr std::string_view OverlayName = "Virel Notification Inbox Overlay";
    static constexpr std::string_view FallbackCanvasName = "Virel Notification Inbox Canvas";
    static constexpr std::string_view MobileNotificationIconResourcePrefix = "MobileNotificationIcons/";
    static constexpr std::string_view PreferencesIconResourcePrefix = "DesktopPreferencesIcons/";
    static constexpr std::string_view LinkId = "notification_cta";
    static constexpr int FallbackCanvasSortingOrder = 30000;
    static constexpr float MobileOuterInset = 16;
    static constexpr float MobileSheetWidth = 319;
    static constexpr float MobileSheetContentWidth = 317;
    static constexpr float MobileSheetMaxHeight = 613.44f;
    static constexpr float MobileSheetMinWidth = 220;
    static constexpr float MobileSheetMinHeight = 300;
    static constexpr float MobileSheetCornerRadius = 12;
    static constexpr float DesktopSheetWidth = 360;
    static constexpr float DesktopSheetHeight = 520;
    static constexpr float DesktopSheetRightInset = 32;
    static constexpr float DesktopSheetTopInset = 82;
    static constexpr float MobileSwipeDismissDistancePixels = 64;
    static constexpr float MobileSwipeDismissDistanceScreenRatio = 0.1f;
    static constexpr float MobileSwipeDismissFlingVelocityPixelsPerSecond = 900;
    static constexpr float MobileSwipeDismissOffAxisRatio = 0.5f;
    static constexpr double MobileRowTapSuppressSeconds = 0.25;
    static constexpr double MobileSwipeDismissAnimationSeconds = 0.14;
    static constexpr double MobileSwipeSnapBackAnimationSeconds = 0.16;
    static constexpr float MobileSwipeDismissMinTravelPixels = 96;
    static constexpr float MobileSwipeDismissTravelWidthRatio = 0.62f;
    static constexpr float MobileSwipeDismissMaxDragWidthRatio = 0.86f;
    static constexpr float MobileSwipeDirectionLockPixels = 8;
    static constexpr float RowHeightWithoutBody = 72;
    static constexpr float RowHeightOneLine = 87.84375f;
    static constexpr float RowHeightTwoLines = 102.84375f;
    // What a title wrapping to a second line adds to its row.
    static constexpr float TitleSecondLineHeight = 18;

    static constexpr engine::Color BackdropColor{0.08f, 0.08f, 0.10f, 0.48f};
    static constexpr engine::Color PanelColor = ui::HexColor(ui::palette::Surface);
    static constexpr engine::Color BorderColor = Rgb(218, 222, 232);
    static constexpr engine::Color PrimaryTextColor = Rgb(35, 39, 52);
    static constexpr engine::Color SecondaryTextColor = Rgb(96, 104, 124);
    static constexpr engine::Color MutedTextColor = Rgb(128, 137, 154);
    static constexpr engine::Color ReadRowColor = ui::HexColor(ui::palette::Surface);
    static constexpr engine::Color MobileUnreadRowColor = ui::HexColor(ui::palette::AccentFaint);
    static constexpr engine::Color MobileAccentColor = ui::HexColor(ui::palette::Accent);
    static constexpr engine::Color MobileAccentSoftColor = ui::HexColor(ui::palette::AccentSoft);
    static constexpr engine::Color MobileErrorSoftColor = ui::HexColor(ui::palette::DangerSoft);
    static constexpr engine::Color MobileErrorColor = ui::HexColor(ui::palette::Danger);
    static constexpr engine::Color MobileWarningSoftColor = ui::HexColor(ui::palette::WarningSoft);
    static constexpr engine::Color MobileWarningColor = ui::HexColor(ui::palette::Warning);
    static constexpr engine::Color MobileReadCheckColor = ui::HexColor(ui::palette::InkMuted);
    static constexpr engine::Color MobilePanelBorderColor = ui::HexColor(ui::palette::AccentOutline);

    // --- Opening and closing ---

    // Opens the panel (or brings the open one forward, re-renders it) and starts a refresh. The
    // canvas is the parent hint's nearest, else the topmost active one, else the fallback canvas.
    static VirelNotificationInboxOverlay* Show(std::string_view surface, engine::Transform* parentHint);
    static bool IsOpen();
    static VirelNotificationInboxOverlay* Current();
    // Destroys the backdrop with the sheet and the detail view.
    void Close();
    // Rebuilds the header counts and the rows from the service.
    void Render();

    // --- Rows and detail view ---

    void ShowDetails(const VirelNotificationInboxItem& item);
    void HideDetails();
    // A row tap; ignored on mobile while taps are suppressed after a swipe.
    void HandleItemActivated(const VirelNotificationInboxItem& item);

    // --- Links ---

    void HandleItemLinkActivated(const VirelNotificationInboxItem& item);
    bool TryRouteNotificationDeepLink(std::string_view deepLink);
    // Absolute http or https addresses with a host only: opened in the system browser.
    static bool TryOpenExternalLink(std::string_view deepLink);
    bool TryRouteMobileDeepLink(std::string_view deepLink);
    bool TryRouteDesktopDeepLink(std::string_view deepLink);

    // --- State changes (failures swallowed; the panel redraws through InboxChanged) ---

    void MarkRead(std::string_view id);
    void MarkAllRead();
    void Dismiss(std::string_view id);

    // --- The swipe controllers' side ---

    bool TryReserveMobileDismiss(std::string_view id);
    void ReleaseMobileDismissReservation(std::string_view id);
    void PersistMobileDismiss(std::string_view id);
    double suppressMobileRowTapUntilUnscaledTime = 0;
    ui::ScrollRect* inboxScrollRect() const { return inboxScrollRect_.Get(); }

    // --- What the rows are made of (pure functions of the item, the clock and the layout) ---

    static bool IsMobileLayout();
    static float ResolveCompactRowHeight(const VirelNotificationInboxItem& item, bool mobile);
    static std::string ResolveCompactNotificationTitle(const VirelNotificationInboxItem& item);
    static MobileIconStyle ResolveMobileIconStyle(const VirelNotificationInboxItem& item);
    static std::shared_ptr<ui::Sprite> LoadNotificationIconSprite(std::string_view resourceName);
    static std::string BuildLinkedBody(const VirelNotificationInboxItem& item);
    static std::string FormatRelativeTime(const VirelNotificationInboxItem& item);
    static std::string FormatDate(const VirelNotificationInboxItem& item);
    static std::string BuildItemMeta(const VirelNotificationInboxItem& item);
    static std::string ResolveDetailActionLabel(const VirelNotificationInboxItem& item);

    // --- State, for the presenter and tests ---

    bool mobileLayout() const { return mobileLayout_; }
    const std::string& surface() const { return surface_; }
    bool refreshInFlight() const { return refreshInFlight_; }
    ui::RectTransform* panelRect() const { return panelRect_.Get(); }
    ui::RectTransform* listContent() const { return listContent_.Get(); }
    ui::RectTransform* countPill() const { return countPill_.Get(); }
    ui::Label* countLabel() const { return countLabel_.Get(); }
    ui::Button* markAllReadButton() const { return markAllReadButton_.Get(); }
    ui::RectTransform* detailRoot() const { return detailRoot_.Get(); }
    const std::optional<VirelNotificationInboxItem>& detailItem() const { return detailItem_; }
    const std::vector<std::string>& displayedItemOrder() const { return displayedItemOrder_; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    void BuildHeader(ui::RectTransform& sheet);
    void BuildList(ui::RectTransform& sheet);
    void ApplyMobilePanelLayout();
    bool ResolveLocalSafeArea(const ui::RectTransform& root, engine::Rect& area) const;
    std::vector<const VirelNotificationInboxItem*> ResolveDisplayedItems();
    void ClearRows();
    void CreateCompactItemRow(const VirelNotificationInboxItem& item);
    void CreateAllCaughtUp();
    void CreateEmptyState();
    void CreateDesktopReadDismissButton(ui::RectTransform& row, const std::string& id);
    void BuildDetailView(const VirelNotificationInboxItem& item);
    void StartRefresh();
    static engine::Task<void> RefreshNowAsync(engine::Ref<VirelNotificationInboxOverlay> self);
    static engine::Task<void> SafeRunStateChange(engine::Task<void> operation);

    engine::Ref<VirelNotificationInboxService> service_;
    engine::ListenerId inboxListener_ = 0;
    engine::Ref<ui::RectTransform> panelRect_;
    engine::Ref<ui::RectTransform> listContent_;
    engine::Ref<ui::RectTransform> countPill_;
    engine::Ref<ui::Label> countLabel_;
    engine::Ref<ui::Button> markAllReadButton_;
    engine::Ref<ui::ScrollRect> inboxScrollRect_;
    engine::Ref<ui::RectTransform> detailRoot_;
    std::optional<VirelNotificationInboxItem> detailItem_;
    std::vector<std::string> displayedItemOrder_;
    bool displayedItemOrderInitialized_ = false;
    std::set<std::string, std::less<>> mobileDismissingNotificationIds_;
    std::string surface_ = "unknown";
    bool refreshInFlight_ = false;
    bool mobileLayout_ = false;
    engine::Vector2 lastRootSize_{-1, -1};
};

}  // namespace virel::notifications
