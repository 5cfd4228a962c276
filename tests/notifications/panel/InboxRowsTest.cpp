// The inbox panel's rows and detail view: heights, titles, icons, linked bodies, times and dates,
// and what a tap on a row or on its link does.
#include <gtest/gtest.h>

#include "notifications/panel/NotificationBodyClickHandler.h"
#include "platform/ui/graphics/Sprite.h"
#include "session/errors/VirelDeviceErrorCatalog.h"
#include "tests/notifications/panel/PanelTestSupport.h"

namespace virel::notifications::testing {
namespace {

using session::VirelDeviceErrorCatalog;

class InboxRowsTest : public PanelTest {};

// Builds an item that is not published, for the panel's static helpers. Its creation time is left
// at the default, so tests about times must set CreatedUtcTicks themselves.
VirelNotificationInboxItem Item(std::string title, std::string body, std::string category = "") {
    VirelNotificationInboxItem item;
    item.Id = "item";
    item.Title = std::move(title);
    item.Body = std::move(body);
    item.Category = std::move(category);
    return item;
}

// The cases sit on both sides of each limit. A phone body goes to two lines after 42 characters
// and a desktop body after 68, and a desktop title after 38. Each step adds 15: 87.84375 + 15 =
// 102.84375. An empty body gives the smallest height, 72.
TEST_F(InboxRowsTest, RowHeightsFollowTheBodyAndTitleLengths) {
    struct Case {
        bool mobile;
        std::size_t title, body;
        float height;
    };
    // The 60-character phone title adds nothing here: this estimate leaves out a phone title's
    // second line, which the rendered row adds itself.
    for (const Case& c : {Case{true, 10, 0, 72}, Case{true, 60, 42, 87.84375f}, Case{true, 10, 43, 102.84375f},
                          Case{false, 38, 68, 87.84375f}, Case{false, 39, 10, 102.84375f},
                          Case{false, 10, 69, 102.84375f}}) {
        SCOPED_TRACE(::testing::Message() << c.mobile << " " << c.title << " " << c.body);
        // The texts are runs of one letter, so only their lengths differ between the cases.
        EXPECT_FLOAT_EQ(Overlay::ResolveCompactRowHeight(Item(std::string(c.title, 't'), std::string(c.body, 'b')),
                                                         c.mobile),
                        c.height);
    }
}

TEST_F(InboxRowsTest, APhoneRowOf42CharactersHasOneBodyLineAndOf43Two) {
    PhoneCanvas();
    // The two bodies sit on either side of the phone limit, so the rendered rows must agree with
    // the heights the static helper gives.
    Publish(Post("short", "Short", std::string(42, 'a')));
    Publish(Post("long", "Long", std::string(43, 'a'), 120));
    Overlay* panel = Open();
    ui::RectTransform* shortRow = Row(*panel, "short");
    ui::RectTransform* longRow = Row(*panel, "long");
    ASSERT_TRUE(shortRow && longRow);
    EXPECT_FLOAT_EQ(shortRow->rect().height, 87.84375f);
    EXPECT_FLOAT_EQ(longRow->rect().height, 102.84375f);
    // The line limit on the label has to match the row height; a second line in a one-line row
    // would run into the time below it.
    EXPECT_EQ(LabelAt(*shortRow, "Body")->maxVisibleLines, 1);
    EXPECT_EQ(LabelAt(*longRow, "Body")->maxVisibleLines, 2);
    // The body's box grows along with the row, to 37 for two lines.
    EXPECT_FLOAT_EQ(LabelAt(*longRow, "Body")->rectTransform()->rect().height, 37);
}

TEST_F(InboxRowsTest, ATitleOnTwoLinesPushesTheBodyAndTimeDownAndGrowsItsRow) {
    PhoneCanvas();
    Publish(Post("one", "Short title", "A body of one line."));
    // This title is too long for one line at phone width, while the body is the same as in the
    // other row. Any difference in height therefore comes from the title.
    Publish(Post("two", "Your Virel finished its firmware update and restarted on its own", "A body of one line.", 120));
    Overlay* panel = Open();
    ui::RectTransform* one = Row(*panel, "one");
    ui::RectTransform* two = Row(*panel, "two");
    ASSERT_TRUE(one && two);
    EXPECT_FLOAT_EQ(one->rect().height, 87.84375f);
    // The rendered row is taller than its neighbour by exactly the height of one more title line.
    EXPECT_FLOAT_EQ(two->rect().height, 87.84375f + Overlay::TitleSecondLineHeight);
    // Both rows go through the same checks, so the one-line row shows that the order also holds
    // without a wrapped title.
    for (ui::RectTransform* row : {one, two}) {
        // Screen rectangles put the three labels in one coordinate space, whatever parent or
        // anchor each of them has.
        const engine::Rect title = ui::RectUtility::ScreenRect(*LabelAt(*row, "Title")->rectTransform());
        const engine::Rect body = ui::RectUtility::ScreenRect(*LabelAt(*row, "Body")->rectTransform());
        const engine::Rect time = ui::RectUtility::ScreenRect(*LabelAt(*row, "Time")->rectTransform());
        ui::Label* titleLabel = LabelAt(*row, "Title");
        // Screen y grows upwards: each part sits wholly below the one before it.
        EXPECT_LE(body.yMax(), title.yMin() + 0.5f) << row->gameObject().name();
        EXPECT_LE(time.yMax(), body.yMin() + 0.5f) << row->gameObject().name();
        // The preferred height is asked for at the label's actual width, so it includes the
        // wrapping. A box smaller than that would cut off the second line or let it spill into the
        // body. Half a pixel is allowed for rounding.
        EXPECT_GE(titleLabel->rectTransform()->rect().height + 0.5f,
                  titleLabel->GetPreferredValues(titleLabel->rectTransform()->rect().width).y)
            << "the title's lines fit its box";
    }
}

TEST_F(InboxRowsTest, ADeviceErrorRowShowsTheCompactTitleAndItsDetailTheItemsOwn) {
    PhoneCanvas();
    // The id carries the code, 1a for 26. The item's own title differs from the catalogue's
    // compact title, so the two sources can be told apart.
    Publish(Post("local_device_error_1a", "Virel reported error 26", "Restart Virel."));
    Overlay* panel = Open();
    ui::RectTransform* row = Row(*panel, "local_device_error_1a");
    ASSERT_NE(row, nullptr);
    const std::string compact = VirelDeviceErrorCatalog::GetOrCreateUnknown(26)->BuildCompactNotificationTitle();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(compact.rfind("Error 26: ", 0), 0u) << compact;
    // The label's text is markup source, so the expected title has to be escaped in the same way
    // before comparing.
    EXPECT_EQ(LabelAt(*row, "Title")->text, ui::EscapeRichText(compact));

    // The detail view is given the same item but does not look up the catalogue's title.
    panel->ShowDetails(inbox_->Items().front());
    EXPECT_EQ(LabelAt(*panel->detailRoot(), "Details Scroll View/Viewport/Content/Title")->text,
              "Virel reported error 26");
}

TEST_F(InboxRowsTest, RelativeTimesAndDatesUseEnglishNamesOnTheLocalOffset) {
    struct Case {
        engine::DateTime created;
        std::string relative;
    };
    const engine::DateTime now = TestNow();  // 2026-03-01 12:00 UTC
    // Values round to the nearest unit, and a half goes to the even one: 90 s is 1.5 min and gives
    // 2, and 150 s is 2.5 min and also gives 2. 80 minutes is 1.33 hours and gives 1; 30 hours is
    // 1.25 days and gives 1. At eight days a date takes over, with the year added when it is not
    // the current one. An unset time gives empty text.
    for (const Case& c : {Case{now.AddSeconds(-30), "Just now"}, Case{now.AddSeconds(-90), "2 min ago"},
                          Case{now.AddSeconds(-150), "2 min ago"}, Case{now.AddMinutes(-59), "59 min ago"},
                          Case{now.AddMinutes(-80), "1 hour ago"}, Case{now.AddHours(-5), "5 hours ago"},
                          Case{now.AddHours(-30), "1 day ago"}, Case{now.AddDays(-3), "3 days ago"},
                          Case{now.AddDays(-8), "Feb 21"}, Case{engine::DateTime(2025, 12, 24, 9, 5, 0, engine::DateTimeKind::Utc), "Dec 24, 2025"},
                          Case{engine::DateTime(), ""}}) {
        VirelNotificationInboxItem item = Item("t", "b");
        item.CreatedUtcTicks = c.created.Ticks();
        EXPECT_EQ(Overlay::FormatRelativeTime(item), c.relative) << c.created.ToString("o");
    }

    VirelNotificationInboxItem item = Item("t", "b", "firmware_update");
    item.CreatedUtcTicks = engine::DateTime(2026, 2, 27, 22, 30, 0, engine::DateTimeKind::Utc).Ticks();
    // The offset is changed only after the relative times were checked. From here 22:30 UTC on 27
    // February is 00:30 local time on the 28th, so the day changes too and midnight is written as
    // 12.
    engine::WallClock::SetLocalOffset(engine::TimeSpan(2, 0, 0));
    EXPECT_EQ(Overlay::FormatDate(item), "Feb 28, 12:30 AM");
    // The category's underscore becomes a space before the date is joined on.
    EXPECT_EQ(Overlay::BuildItemMeta(item), "firmware update - Feb 28, 12:30 AM");
    item.CreatedUtcTicks = engine::DateTime(2024, 7, 4, 15, 7, 0, engine::DateTimeKind::Utc).Ticks();
    // 15:07 UTC is 17:07 local time, or 5:07 PM. A date from another year carries that year, here
    // without the comma that the relative form puts before it.
    EXPECT_EQ(Overlay::FormatDate(item), "Jul 4 2024, 5:07 PM");
    // With neither a time nor a category, the meta line falls back to "system" and has no dangling
    // separator.
    item.CreatedUtcTicks = 0;
    item.Category = " ";
    EXPECT_EQ(Overlay::BuildItemMeta(item), "system");
}

// Link text found in the body links just that part. Link text that does not occur leaves the body
// unlinked, and blank link text links the whole body.
TEST_F(InboxRowsTest, TheLinkedBodyEscapesItsPartsAndLinksTheLinkText) {
    struct Case {
        std::string body, linkText, linked;
    };
    for (const Case& c : {
             Case{"Read the guide now", "the guide", "Read <link=\"notification_cta\"><u>the guide</u></link> now"},
             Case{"Read the guide", "elsewhere", "Read the guide"},
             Case{"Read the guide", "  ", "<link=\"notification_cta\"><u>Read the guide</u></link>"},
             Case{"<b>x</b> & y", "", "<link=\"notification_cta\"><u>&lt;b&gt;x&lt;/b&gt; &amp; y</u></link>"},
             Case{"a < b", "b", "a &lt; <link=\"notification_cta\"><u>b</u></link>"}}) {
        VirelNotificationInboxItem item = Item("t", c.body);
        item.LinkText = c.linkText;
        // Each case has a deep link, so the differences come from the link text alone.
        item.DeepLink = "home";
        EXPECT_EQ(Overlay::BuildLinkedBody(item), c.linked) << c.body;
    }
}

TEST_F(InboxRowsTest, AMarkupBodyShowsLiterallyWithADeepLinkAndAsMarkupWithout) {
    PhoneCanvas();
    // No link text is set, so the whole body becomes the link. Both items have the same body, and
    // only the deep link separates them.
    VirelNotificationInboxItem linked = Post("linked", "Linked", "<b>x</b> & y", 30);
    linked.DeepLink = "https://www.virel.example/x";
    Publish(linked);
    Publish(Post("plain", "Plain", "<b>x</b> & y", 60));
    Overlay* panel = Open();
    ui::Label* linkedBody = LabelAt(*Row(*panel, "linked"), "Body");
    ui::Label* plainBody = LabelAt(*Row(*panel, "plain"), "Body");
    // The parsed text is what the reader sees: the tags survive as characters because the body was
    // escaped before the link was wrapped around it.
    EXPECT_EQ(linkedBody->parsed().text, "<b>x</b> & y");
    ASSERT_EQ(linkedBody->parsed().links.size(), 1u);
    // The click handler and the raycast target go together: without the raycast the label would
    // get no taps, and without the handler they would lead nowhere.
    EXPECT_NE(linkedBody->gameObject().GetComponent<NotificationBodyClickHandler>(), nullptr);
    EXPECT_TRUE(linkedBody->raycastTarget);
    // Here the bold tags are taken as markup and vanish from the visible text.
    EXPECT_EQ(plainBody->parsed().text, "x & y");
    EXPECT_EQ(plainBody->gameObject().GetComponent<NotificationBodyClickHandler>(), nullptr);
    // A plain body lets the tap pass through to the row behind it, which opens the details.
    EXPECT_FALSE(plainBody->raycastTarget);
}

TEST_F(InboxRowsTest, TheDetailViewShowsTheItemAndASecondOneReplacesTheFirst) {
    PhoneCanvas();
    VirelNotificationInboxItem first = Post("first", "First", "Same text", 30);
    first.DeepLink = "home";
    // Once trimmed, this link text equals the body, so it would say nothing new on the button; the
    // button reads "Open page" instead. The second item's link text differs from its body and is
    // used as the label.
    first.LinkText = " Same text ";
    Publish(first);
    VirelNotificationInboxItem second = Post("second", "Second", "Check the cassette.", 60);
    second.DeepLink = "scent_lab";
    second.LinkText = "Open Scent Lab";
    Publish(second);
    Overlay* panel = Open();

    panel->ShowDetails(inbox_->Items()[0]);
    Frames(1);
    // Opening the details is enough to mark the item read; no link has to be followed.
    EXPECT_TRUE(inbox_->IsRead("first"));
    EXPECT_EQ(LabelAt(*panel->detailRoot(), "Open Related Page Button/Label")->text, "Open page");
    // The second view is opened without hiding the first, so the panel has to replace it.
    panel->ShowDetails(inbox_->Items()[1]);
    Frames(1);
    ASSERT_TRUE(panel->detailItem().has_value());
    EXPECT_EQ(panel->detailItem()->Id, "second");
    // Counting the panel's direct children by name would show a first view left behind under the
    // second, which detailRoot() alone could not reveal.
    int details = 0;
    for (int i = 0; i < panel->panelRect()->transform().childCount(); ++i)
        details += panel->panelRect()->transform().GetChild(i)->gameObject().name() == "Notification Details";
    EXPECT_EQ(details, 1);
    EXPECT_EQ(LabelAt(*panel->detailRoot(), "Open Related Page Button/Label")->text, "Open Scent Lab");
    // The rows re-rendered for the reads; the detail view stays.
    EXPECT_TRUE(panel->detailRoot()->gameObject().activeInHierarchy());

    // "Back" closes it.
    Tap(ScreenCenter(*ui::RectTransform::Of(panel->detailRoot()->transform().Find("Details Header/Back Button")->gameObject())));
    // Closing has to drop both the view and the item, or the panel would still report an open
    // detail.
    EXPECT_EQ(panel->detailRoot(), nullptr);
    EXPECT_FALSE(panel->detailItem().has_value());
}

TEST_F(InboxRowsTest, ATapOnARowOpensItsDetailsAndOneOnTheLinkFollowsTheLink) {
    PhoneCanvas();
    VirelNotificationInboxItem item = Post("guide", "New guide", "Read the assembly guide today.", 30);
    item.DeepLink = "https://www.virel.example/guide";
    // The link sits in the middle of the body, which leaves "Read" at the start as plain text to
    // tap.
    item.LinkText = "assembly guide";
    Publish(item);
    Publish(Post("plain", "Plain", "Nothing to follow here.", 60));
    Overlay* panel = Open();

    // The plain row's body is no link: a tap there opens the details.
    Tap(ScreenCenter(*LabelAt(*Row(*panel, "plain"), "Body")->rectTransform()));
    // The optional is checked first, because reading an empty one is undefined.
    ASSERT_TRUE(panel->detailItem().has_value());
    EXPECT_EQ(panel->detailItem()->Id, "plain");
    panel->HideDetails();
    Frames(1);

    // Beside the link on the linked body: the details again, and no address opened.
    ui::Label* body = LabelAt(*Row(*panel, "guide"), "Body");
    // This is a copy, so its start and end stay usable after the rows are rendered again and the
    // label is fetched anew.
    const ui::TextLink link = body->parsed().links.at(0);
    // Characters 0 to 4 are "Read", which lies before the link.
    const auto before = body->RangeRects(0, 4);
    ASSERT_FALSE(before.empty());
    // The rectangles are in the label's own space, so the point is converted before it can be
    // tapped.
    Tap(body->rectTransform()->LocalToWorld().Apply(before.front().center()));
    ASSERT_TRUE(panel->detailItem().has_value());
    // A body with a link takes the tap itself, so a tap that misses the link must still be handed
    // on as a tap on the row.
    EXPECT_EQ(panel->detailItem()->Id, "guide");
    EXPECT_TRUE(engine::Application::OpenedUrls().empty());
    panel->HideDetails();
    // Showing the details marked the item read and the rows were rendered again, so the label must
    // be looked up afresh before the next tap.
    Frames(1);

    // On the link: the address opens and the panel closes.
    body = LabelAt(*Row(*panel, "guide"), "Body");
    // The saved range still fits, since the body's text has not changed.
    const auto onLink = body->RangeRects(link.start, link.end);
    ASSERT_FALSE(onLink.empty());
    Tap(body->rectTransform()->LocalToWorld().Apply(onLink.front().center()));
    // Exactly one address means the tap was not handled by both the link and the row.
    ASSERT_EQ(engine::Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(engine::Application::OpenedUrls().back(), "https://www.virel.example/guide");
    EXPECT_FALSE(Overlay::IsOpen());
}

TEST_F(InboxRowsTest, ThePanelIconTableAndItsFallbacks) {
    struct Case {
        std::string category, title, resource, letter;
        engine::Color background;
    };
    // The category decides in some cases and the title in others. The title match ignores case, as
    // "Device ERROR 12" shows, and "An update" under the plain category "app" still gets the
    // download icon. An item that matches nothing gets the bell with the letter N.
    for (const Case& c : {Case{"low_battery", "Any", "battery_low", "B", Overlay::MobileErrorSoftColor},
                          Case{"app_crash", "x", "error", "!", Overlay::MobileErrorSoftColor},
                          Case{"", "Device ERROR 12", "error", "!", Overlay::MobileErrorSoftColor},
                          Case{"companion", "Bridge can't connect.", "bridge_pulse", "!", Overlay::MobileErrorSoftColor},
                          Case{"network", "Reconnect", "bridge_pulse", "!", Overlay::MobileErrorSoftColor},
                          Case{"cassette_updates", "x", "scent_drop", "S", Overlay::MobileWarningSoftColor},
                          Case{"", "Channel empty", "scent_drop", "S", Overlay::MobileWarningSoftColor},
                          Case{"firmware_update", "x", "download", "D", Overlay::MobileWarningSoftColor},
                          Case{"app", "An update", "download", "D", Overlay::MobileWarningSoftColor},
                          Case{"product_news", "Hello", "notification_bell_smooth_raster", "N", Overlay::MobileAccentSoftColor}}) {
        const MobileIconStyle style = Overlay::ResolveMobileIconStyle(Item(c.title, "", c.category));
        EXPECT_EQ(style.ResourceName, c.resource) << c.category << "/" << c.title;
        EXPECT_EQ(style.FallbackText, c.letter) << c.category << "/" << c.title;
        EXPECT_EQ(style.Background, c.background) << c.category << "/" << c.title;
        // A style may name a sprite that does not exist; loading each one catches a missing
        // resource that the letter would otherwise hide.
        EXPECT_NE(Overlay::LoadNotificationIconSprite(style.ResourceName), nullptr) << "shipped: " << c.resource;
    }
    EXPECT_EQ(Overlay::LoadNotificationIconSprite(" "), nullptr);

    // Without the app's sprites the rows show letters and a drawn check.
    ui::Sprite::SetResourceFolder("test/no-sprites");
    PhoneCanvas();
    Publish(Post("news", "Hello", "Body"));
    // The item is read before the panel opens, so the row carries its check and the list can show
    // that nothing is left unread.
    Read("news");
    Overlay* panel = Open();
    ui::RectTransform* row = Row(*panel, "news");
    EXPECT_EQ(LabelAt(*row, "Icon Box/Icon Text")->text, "N");
    // The letter replaces the icon object and is not drawn on top of an empty one.
    EXPECT_EQ(row->transform().Find("Icon Box/Icon"), nullptr);
    // The check is put together from two strokes, so both must exist for it to be complete.
    EXPECT_NE(row->transform().Find("Read Check/Check Short Stroke"), nullptr);
    EXPECT_NE(row->transform().Find("Read Check/Check Long Stroke"), nullptr);
    // The check of the "All Caught Up" part needs the same drawn fallback as the row's.
    EXPECT_NE(panel->listContent()->transform().Find("All Caught Up/All Caught Up Check/Check Long Stroke"), nullptr);
}

TEST_F(InboxRowsTest, DesktopReadRowsCarryADismissButton) {
    // The desktop layout is chosen from the platform and the screen when the panel opens, so these
    // come first.
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    engine::Screen::SetSize(1920, 1080);
    ui::Canvas::CreateOverlay("Desktop", 0, {1280, 720}, 0.5f, false);
    Publish(Post("news", "Hello", "Body"));
    // The button is looked for on a read row, so the item has to be read before the panel renders
    // it.
    Read("news");
    Overlay* panel = Open("desktop_home");
    engine::Transform* dismiss = Row(*panel, "news")->transform().Find("Dismiss Read Notification");
    ASSERT_NE(dismiss, nullptr);
    Tap(ScreenCenter(*ui::RectTransform::Of(dismiss->gameObject())));
    Frames(2);
    // The inbox must remember the dismissal as well as the panel dropping the row; otherwise the
    // next rendering would bring the item back.
    EXPECT_TRUE(inbox_->IsDismissed("news"));
    EXPECT_EQ(Row(*panel, "news"), nullptr);
}

}  // namespace
}  // namespace virel::notifications::testing
