// The compact rows of the inbox panel, the closing blocks of its list, and what the rows are made
// of: heights, titles, icon styles and sprites, the linked body, relative times and dates.
#include <algorithm>

#include "notifications/panel/MobileNotificationSwipeDismissController.h"
#include "notifications/panel/NotificationBodyClickHandler.h"
#include "notifications/panel/NotificationTimeText.h"
#include "notifications/panel/NotificationViewKit.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Text.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"
#include "session/errors/VirelDeviceErrorCatalog.h"

namespace virel::notifications {

namespace text = engine::text;
using engine::Vector2;
using session::VirelDeviceErrorCatalog;
using Overlay = VirelNotificationInboxOverlay;

namespace {

// Trimmed, lower case, "_" as spaces; "" for blank text.
std::string KeyPart(std::string_view value) {
    if (text::IsBlank(value)) return "";
    return text::Replace(text::ToLowerInvariant(text::Trim(value)), "_", " ");
}

// This is a substring test, so "connect" also matches "disconnected". The parts must be lower case
// and use spaces, because KeyPart gives the key that form.
bool ContainsAny(const std::string& key, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return key.find(p) != std::string::npos; });
}

// The check mark of read rows and of "All caught up": the sprite, else a drawn ring with a tick.
void CreateCheck(ui::RectTransform& box) {
    // The sprite replaces the drawing completely: the early return keeps the ring and strokes from
    // being added to the same box.
    if (auto sprite = Overlay::LoadNotificationIconSprite("check_circle")) {
        auto* image = box.gameObject().AddComponent<ui::Image>();
        image->sprite = sprite;
        image->color = Overlay::MobileReadCheckColor;
        image->preserveAspect = true;
        image->raycastTarget = false;
        return;
    }
    ui::RoundedImage* ring = kit::Rounded(box, engine::Color{0, 0, 0, 0}, 0, false);
    ring->shape = ui::RoundedImage::Shape::Circle;
    ring->strokeOnly = true;
    ring->outlineWidth = 1;
    ring->outlineColor = Overlay::MobileReadCheckColor;
    struct Stroke {
        const char* name;
        float width;
        Vector2 offset;
        float degrees;
    };
    // Turned by 45 degrees either way, the strokes meet at their lower ends and form the tick: the
    // short one ends at -0.6 - 2 * 0.71, about -2.0, and the long one at 0.5 - 3.5 * 0.71, also
    // about -2.0. Changing a width or offset alone opens a gap.
    for (const Stroke& s : {Stroke{"Check Short Stroke", 4, {-1.6f, -0.6f}, -45}, Stroke{"Check Long Stroke", 7, {1.4f, 0.5f}, 45}}) {
        ui::RectTransform* bar = kit::Node(s.name, &box);
        kit::PlaceCentred(*bar, {0.5f, 0.5f}, s.offset, {s.width, 1.6f});
        bar->transform().localRotation = engine::Quaternion::Euler(0, 0, s.degrees);
        kit::Rounded(*bar, Overlay::MobileReadCheckColor, 0.8f, false);
    }
}

}  // namespace

// --- What rows are made of ---

float Overlay::ResolveCompactRowHeight(const VirelNotificationInboxItem& item, bool mobile) {
    if (text::IsBlank(item.Body)) return RowHeightWithoutBody;
    // The height is estimated from text length in UTF-16 units, not measured. On mobile a body of
    // 42 units gives 87.84375 and one of 43 gives 102.84375. On desktop the body limit is 68, and
    // a title over 38 units also selects the taller row.
    const std::size_t body = text::Utf16Length(item.Body);
    if (mobile) return body <= 42 ? RowHeightOneLine : RowHeightTwoLines;
    const bool longTitle = !text::IsBlank(item.Title) && text::Utf16Length(item.Title) > 38;
    return body > 68 || longTitle ? RowHeightTwoLines : RowHeightOneLine;
}

std::string Overlay::ResolveCompactNotificationTitle(const VirelNotificationInboxItem& item) {
    int code = 0;
    // An error code parsed from the item's id takes precedence over its stored title; any other id
    // leaves the title as it is.
    if (VirelDeviceErrorCatalog::TryParseNotificationErrorCode(item.Id, code))
        return VirelDeviceErrorCatalog::GetOrCreateUnknown(code)->BuildCompactNotificationTitle();
    return item.Title;
}

MobileIconStyle Overlay::ResolveMobileIconStyle(const VirelNotificationInboxItem& item) {
    // Category and title are searched as one key, and the first matching group below wins, so
    // their order matters. Category "device_error" with title "Battery low" gives "device error
    // battery low", which takes the battery icon although "error" matches as well.
    const std::string key = KeyPart(item.Category) + " " + KeyPart(item.Title);
    if (ContainsAny(key, {"battery"})) return {MobileErrorSoftColor, MobileErrorColor, "battery_low", "B"};
    if (ContainsAny(key, {"crash", "error"})) return {MobileErrorSoftColor, MobileErrorColor, "error", "!"};
    if (ContainsAny(key, {"bridge", "connect"})) return {MobileErrorSoftColor, MobileErrorColor, "bridge_pulse", "!"};
    if (ContainsAny(key, {"cassette", "scent", "cartridge", "empty", "expired"}))
        return {MobileWarningSoftColor, MobileWarningColor, "scent_drop", "S"};
    if (ContainsAny(key, {"firmware", "update"})) return {MobileWarningSoftColor, MobileWarningColor, "download", "D"};
    return {MobileAccentSoftColor, MobileAccentColor, "notification_bell_smooth_raster", "N"};
}

std::shared_ptr<ui::Sprite> Overlay::LoadNotificationIconSprite(std::string_view resourceName) {
    if (text::IsBlank(resourceName)) return nullptr;
    const std::string name(resourceName);
    // The notification icons are tried before the preferences icons. The result can be null, and
    // callers then draw a letter or a ring instead.
    if (auto sprite = ui::Sprite::LoadResource(std::string(MobileNotificationIconResourcePrefix) + name)) return sprite;
    return ui::Sprite::LoadResource(std::string(PreferencesIconResourcePrefix) + name);
}

std::string Overlay::BuildLinkedBody(const VirelNotificationInboxItem& item) {
    const std::string& body = item.Body;
    const std::string link = text::IsBlank(item.LinkText) ? body : text::Trim(item.LinkText);
    // Without the empty check, an empty link would be found at position 0 and put a link around
    // nothing. The search is case-sensitive and takes the first occurrence; if the text isn't in
    // the body, the body is returned without a link.
    const std::size_t at = link.empty() ? std::string::npos : body.find(link);
    if (at == std::string::npos) return ui::EscapeRichText(body);
    // The position refers to the raw body, so the body is cut first and each piece escaped
    // afterwards; only the tags added here act as markup. With body "Update now" and link text
    // "now", the cut is at 7: "Update " stays plain and "now" is underlined and linked.
    return ui::EscapeRichText(std::string_view(body).substr(0, at)) + "<link=\"" + std::string(LinkId) + "\"><u>" +
           ui::EscapeRichText(link) + "</u></link>" + ui::EscapeRichText(std::string_view(body).substr(at + link.size()));
}

std::string Overlay::FormatRelativeTime(const VirelNotificationInboxItem& item) {
    // The minimum date stands for an unknown creation time and gives an empty text instead of a
    // meaningless date.
    const engine::DateTime created = item.CreatedUtc();
    if (created == engine::DateTime::MinValue()) return "";
    const engine::DateTime now = engine::WallClock::UtcNow();
    // While FormatElapsedSince returns a text, that text is used; otherwise the row falls back to
    // a calendar date in local time.
    if (auto elapsed = FormatElapsedSince(created, now, true)) return *elapsed;
    const engine::DateTime local = engine::DateTime::SpecifyKind(created, engine::DateTimeKind::Utc).ToLocalTime();
    return local.ToString(created.Year() == now.Year() ? "MMM d" : "MMM d, yyyy");
}

std::string Overlay::FormatDate(const VirelNotificationInboxItem& item) {
    const engine::DateTime created = item.CreatedUtc();
    if (created == engine::DateTime::MinValue()) return "";
    // The kind is set to UTC first so that ToLocalTime converts from UTC. Both years compared
    // below are local ones, matching the date that is shown.
    const engine::DateTime local = engine::DateTime::SpecifyKind(created, engine::DateTimeKind::Utc).ToLocalTime();
    return local.ToString(local.Year() == engine::WallClock::Now().Year() ? "MMM d, h:mm tt" : "MMM d yyyy, h:mm tt");
}

std::string Overlay::BuildItemMeta(const VirelNotificationInboxItem& item) {
    // A blank category reads "system", and "low_battery" becomes "low battery". The separator is
    // added only when there is a date, so the text never ends in a bare dash.
    std::string meta = text::IsBlank(item.Category) ? std::string("system") : text::Replace(item.Category, "_", " ");
    if (const std::string date = FormatDate(item); !date.empty()) meta += " - " + date;
    return meta;
}

std::string Overlay::ResolveDetailActionLabel(const VirelNotificationInboxItem& item) {
    const std::string label = text::Trim(item.LinkText);
    // A link text that equals the whole body would make the button repeat the message, so the
    // general label is used instead.
    if (!label.empty() && label != text::Trim(item.Body)) return label;
    return "Open page";
}

// --- Rows ---

void Overlay::CreateCompactItemRow(const VirelNotificationInboxItem& item) {
    const bool read = item.IsRead;
    const float baseHeight = ResolveCompactRowHeight(item, mobileLayout_);
    ui::RectTransform* row = kit::Node("Notification Row " + item.Id, listContent_.Get());
    ui::LayoutElement* size = kit::Element(*row);
    ui::Image* background = kit::Plain(*row, read ? ReadRowColor : MobileUnreadRowColor, true);
    ui::Button* button = kit::PlainButton(*row, background);
    // The lambda holds its own copy of the item, so a tap doesn't depend on the reference passed
    // to this method.
    button->onClick.Add(*this, [this, item] { HandleItemActivated(item); });
    // Only read rows can be swiped away on mobile; on desktop, read rows get a dismiss button
    // instead. Unread rows offer neither.
    if (mobileLayout_ && read)
        row->gameObject().AddComponent<MobileNotificationSwipeDismissController>()->Configure(this, item.Id,
                                                                                            inboxScrollRect_.Get());

    ui::RectTransform* separator = kit::Node("Separator", row);
    // The anchors span the row's full width along its bottom edge, so a width delta of 0 follows
    // the row while the 1 is the line's real thickness.
    separator->anchorMin = {0, 0};
    separator->anchorMax = {1, 0};
    separator->pivot = {0.5f, 0};
    separator->anchoredPosition = {0, 0};
    separator->sizeDelta = {0, 1};
    kit::Plain(*separator, BorderColor, false);

    const MobileIconStyle style = ResolveMobileIconStyle(item);
    const auto sprite = LoadNotificationIconSprite(style.ResourceName);
    ui::RectTransform* iconBox = kit::IconBox(*row, 16, 15, style.Background, style.Foreground, sprite);
    if (!sprite) {
        ui::RectTransform* letter = kit::Node("Icon Text", iconBox);
        kit::Fill(*letter);
        kit::Text(*letter, ui::EscapeRichText(style.FallbackText), ui::type::Compact, style.Foreground, 700,
                  ui::TextAlignment::Center, false);
    }

    ui::RectTransform* sheet = panelRect_.Get();
    const float sheetWidth = sheet ? sheet->rect().width : 0;
    const float contentWidth = sheetWidth > 2 ? sheetWidth - 2 : (mobileLayout_ ? MobileSheetContentWidth : 358);
    // The text starts at x = 60 and leaves 42 (read) or 34 (unread) on the right for the mark. A
    // 319 wide sheet gives 317 of content, so 215 or 223 for text. A sheet not yet laid out
    // reports almost no width, hence the fixed content widths above, and 140 is the floor for
    // narrow sheets.
    const float textWidth = std::max(contentWidth - 60 - (read ? 42 : 34), 140.0f);
    // 96 lies between the one-line height of 87.84375 and the two-line height of 102.84375. The
    // test must use baseHeight: a one-line body under a wrapped title makes a row of 105.84375,
    // which would wrongly pass for two body lines.
    const bool twoLines = baseHeight > 96;

    ui::RectTransform* title = kit::Node("Title", row);
    ui::Label* titleLabel = kit::Text(*title, ui::EscapeRichText(ResolveCompactNotificationTitle(item)), ui::type::Body,
                                      PrimaryTextColor, 500, ui::TextAlignment::TopLeft, true);
    titleLabel->maxVisibleLines = 2;
    // A title that wraps takes a second line: what is below it moves down by that line, and the row
    // grows by it, so the title never runs into the body.
    const float oneLine = titleLabel->GetPreferredValues(0).y;
    // The factor 1.5 separates one line from two without relying on exact line heights. A longer
    // title still adds a single line, as the label shows at most two.
    const float titleExtra = titleLabel->GetPreferredValues(textWidth).y > oneLine * 1.5f ? TitleSecondLineHeight : 0;
    const float height = baseHeight + titleExtra;
    // Minimum and preferred height are set together so that the list's layout can't squeeze the
    // row below what the fixed positions need.
    size->minHeightValue = size->preferredHeightValue = height;
    kit::PlaceTopLeft(*title, 60, 14, textWidth, 22 + titleExtra);

    if (!text::IsBlank(item.Body)) {
        ui::RectTransform* body = kit::Node("Body", row);
        // The title box ends at 14 + 22 = 36, just above the body at 37; both shift by titleExtra
        // when the title wraps.
        kit::PlaceTopLeft(*body, 60, 37 + titleExtra, textWidth, twoLines ? 37 : 18);
        const bool linked = !text::IsBlank(item.DeepLink);
        ui::RichTextLabel* label = kit::Text(*body, linked ? BuildLinkedBody(item) : item.Body, ui::type::Detail,
                                             MobileReadCheckColor, 400, ui::TextAlignment::TopLeft, true);
        label->maxVisibleLines = twoLines ? 2 : 1;
        if (linked) {
            // The label has to receive pointer hits for its link to work, so its handler also
            // passes on ordinary taps, which open the item as the row does. Both callbacks check
            // the Ref first and do nothing once the overlay is gone.
            label->raycastTarget = true;
            body->gameObject().AddComponent<NotificationBodyClickHandler>()->Configure(
                label, [self = engine::Ref<Overlay>(this), item] { if (self) self->HandleItemActivated(item); },
                [self = engine::Ref<Overlay>(this), item] { if (self) self->HandleItemLinkActivated(item); });
        }
    }

    ui::RectTransform* time = kit::Node("Time", row);
    // The time is placed from the bottom of the row, so it follows every height. In a one-line row
    // it starts at 62.84, below a body that ends at 55; in a two-line row at 77.84, below one that
    // ends at 74.
    kit::PlaceTopLeft(*time, 60, height - 25, textWidth, 18);
    kit::Text(*time, FormatRelativeTime(item), ui::type::Detail, MobileReadCheckColor, 400, ui::TextAlignment::TopLeft,
              false);

    // The marks hang from the top right corner and must fit the space the text leaves free. The
    // widest, the desktop button, reaches 18 + 12 = 30 inward, within the 42 reserved for read
    // rows.
    if (!read) {
        ui::RectTransform* dot = kit::Node("Unread Dot", row);
        kit::PlaceCentred(*dot, {1, 1}, {-17, -23}, {8, 8});
        kit::Rounded(*dot, MobileAccentColor, 0, false)->shape = ui::RoundedImage::Shape::Circle;
    } else if (mobileLayout_) {
        ui::RectTransform* check = kit::Node("Read Check", row);
        kit::PlaceCentred(*check, {1, 1}, {-19, -23}, {14, 14});
        CreateCheck(*check);
    } else {
        CreateDesktopReadDismissButton(*row, item.Id);
    }
}

void Overlay::CreateDesktopReadDismissButton(ui::RectTransform& row, const std::string& id) {
    ui::RectTransform* dismiss = kit::Node("Dismiss Read Notification", &row);
    kit::PlaceCentred(*dismiss, {1, 1}, {-18, -23}, {24, 24});
    ui::RoundedImage* face = kit::Rounded(*dismiss, engine::Color::white, 4, true);
    auto* button = dismiss->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = face;
    button->navigation = ui::Selectable::NavigationMode::None;
    button->transition = ui::Selectable::Transition::ColorTint;
    // The tint multiplies the white face, so zero alpha hides it at rest while it still takes
    // pointer hits. The visible tints appear on highlight, selection and press.
    button->colors.normalColor = engine::Color{1, 1, 1, 0};
    button->colors.highlightedColor = button->colors.selectedColor = MobileAccentSoftColor;
    button->colors.pressedColor = Rgb(226, 216, 255);
    button->colors.disabledColor = engine::Color{1, 1, 1, 0};
    button->colors.colorMultiplier = 1;
    button->colors.fadeDuration = 0.08f;
    // The id parameter is a reference, so the lambda copies the string to keep it valid after this
    // method returns.
    button->onClick.Add(*this, [this, id] { Dismiss(id); });
    // Two bars with the same centre, turned 45 degrees either way, form the cross. They take no
    // pointer hits, so the face beneath receives every click.
    for (float degrees : {45.0f, -45.0f}) {
        ui::RectTransform* stroke = kit::Node("Dismiss Stroke", dismiss);
        kit::PlaceCentred(*stroke, {0.5f, 0.5f}, {0, 0}, {10, 1.5f});
        stroke->transform().localRotation = engine::Quaternion::Euler(0, 0, degrees);
        kit::Rounded(*stroke, MobileAccentColor, 0.75f, false);
    }
}

// --- Closing blocks ---

void Overlay::CreateAllCaughtUp() {
    ui::RectTransform* block = kit::Node("All Caught Up", listContent_.Get());
    kit::Element(*block)->preferredHeightValue = 90;
    kit::Plain(*block, ReadRowColor, false);
    ui::RectTransform* check = kit::Node("All Caught Up Check", block);
    // The check covers 23 to 39 below the top of the block and the label 52 to 70, so both fit the
    // height of 90; change these numbers together.
    kit::PlaceCentred(*check, {0.5f, 1}, {0, -31}, {16, 16});
    CreateCheck(*check);
    ui::RectTransform* label = kit::Node("All Caught Up Label", block);
    label->anchorMin = {0, 1};
    label->anchorMax = {1, 1};
    label->pivot = {0.5f, 1};
    label->anchoredPosition = {0, -52};
    label->sizeDelta = {0, 18};
    kit::Text(*label, "All caught up", ui::type::Detail, MobileReadCheckColor, 400, ui::TextAlignment::Center, false);
}

void Overlay::CreateEmptyState() {
    ui::RectTransform* block = kit::Node("Empty State", listContent_.Get());
    kit::Element(*block)->preferredHeightValue = 150;
    // Unlike the rows, this block leaves placement to a layout group, which takes each child's
    // height from its layout element. The children need 30 + 8 + 48 = 86 plus padding, less than
    // the block's 150; without forced height expansion, the spare room stays below them.
    auto* column = block->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    column->padding = {14, 14, 28, 14};
    column->spacing = 8;
    column->childAlignment = ui::TextAnchor::UpperCenter;
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    ui::RectTransform* title = kit::Node("Empty Title", block);
    kit::Element(*title)->preferredHeightValue = 30;
    kit::Text(*title, "No notifications", 17, PrimaryTextColor, 700, ui::TextAlignment::Center, false);
    ui::RectTransform* details = kit::Node("Empty Details", block);
    kit::Element(*details)->preferredHeightValue = 48;
    kit::Text(*details, "New Virel messages will appear here after they are published to the shared inbox.",
              ui::type::Compact, SecondaryTextColor, 400, ui::TextAlignment::Center, true);
}

}  // namespace virel::notifications
