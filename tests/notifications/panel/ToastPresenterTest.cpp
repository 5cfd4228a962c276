// The toast presenter on a phone Home: what it shows, when it hides, the cross and its memory,
// and a tap into the panel's details.
#include <gtest/gtest.h>

#include <memory>

#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "notifications/toast/VirelNotificationToastPresenter.h"
#include "platform/input/InputModule.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/notifications/panel/PanelTestSupport.h"

namespace virel::notifications::testing {
namespace {

using Presenter = VirelNotificationToastPresenter;

// A Home page with its scroll content, as the phone flow answers for it.
class HomeHost final : public VirelMobileNotificationHost {
public:
    // Holds the page's scroll content through an engine reference. It is read again on each query,
    // so nothing about Home is cached in the host.
    explicit HomeHost(ui::RectTransform* content) : content_(content) {}
    // Home counts as active only while the flag is set and the content reference still tests true.
    // Either one failing is enough to switch the toast off.
    bool IsNotificationToastHomeActive() const override { return onHome && content_; }
    ui::RectTransform* NotificationToastLayoutParent() const override {
        // Goes through the same check as above, so the presenter can't get a parent from a page
        // that says it isn't Home. Off Home the parent is null.
        return IsNotificationToastHomeActive() ? content_.Get() : nullptr;
    }
    // Declines every route, so a tap on the toast can't be taken over by the host and has to end
    // in the panel, as the tap test expects.
    bool TryOpenMobileNotificationRoute(std::string_view) override { return false; }
    bool onHome = true;

private:
    engine::Ref<ui::RectTransform> content_;
};

// Builds a small Home page in a phone canvas, with one card in a vertical list, and lets the real
// presenter put its toast there. Tests change the inbox, the preferences or the host, let frames
// pass with Check(), and read the outcome through Shown() and toastRoot().
class ToastPresenterTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ui::Canvas* canvas = PhoneCanvas();
        input::CreateEventSystem("EventSystem", false);
        content = ui::RectTransform::Create("Content Home", canvas->rectTransform());
        // Anchored to the canvas's top edge at full width and growing downwards from its top
        // pivot. With a zero sizeDelta the height comes from the fitter below, so the page grows
        // by itself when a toast joins the list.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 0};
        // Without this, children could be stretched to share spare height, and the toast's
        // measured height would no longer be its own.
        content->gameObject().AddComponent<ui::VerticalLayoutGroup>()->childForceExpandHeight = false;
        content->gameObject().AddComponent<ui::ContentSizeFitter>()->verticalFit =
            ui::ContentSizeFitter::FitMode::PreferredSize;
        // Gives the list a child that was there before the toast. Otherwise sibling index 0 would
        // prove nothing about the toast being placed first.
        ui::RectTransform* card = ui::RectTransform::Create("Card Device", content);
        card->gameObject().AddComponent<ui::LayoutElement>()->preferredHeightValue = 120;
        // The fixture keeps its own share of the host so that a test can flip onHome after the
        // host has been installed.
        host = std::make_shared<HomeHost>(content);
        VirelNotificationFlowHosts::InstallMobile(host);
        presenter = Presenter::EnsureInstance();
    }
    // Title and body are derived from the id, so a label's text also tells which item is on show.
    // Post() alone doesn't set ToastEligible.
    VirelNotificationInboxItem Toastable(const std::string& id, const std::string& category, double secondsAgo) {
        VirelNotificationInboxItem item = Post(id, "Title " + id, "Body " + id, secondsAgo);
        item.Category = category;
        item.ToastEligible = true;
        return item;
    }
    void Check() { Frames(20); }  // more than one 0.25 s period
    // Empty both when there is no toast and when one exists but is inactive. A test that must tell
    // these apart also looks at toastRoot().
    std::string Shown() const {
        ui::RectTransform* toast = presenter->toastRoot();
        return toast && toast->gameObject().activeInHierarchy() ? presenter->displayedNotificationId() : "";
    }

    ui::RectTransform* content = nullptr;
    std::shared_ptr<HomeHost> host;
    Presenter* presenter = nullptr;
};

TEST_F(ToastPresenterTest, TheFirstToastableItemIsShownFirstInTheHomeContentEvenWhenRead) {
    // The newest item of the three, at 10 s, but not toast eligible. If eligibility were ignored
    // it would win over "newer" at 60 s.
    Publish(Post("plain", "Not for toasts", "", 10));
    Publish(Toastable("older", "product_news", 120));
    Publish(Toastable("newer", "product_news", 60));
    // Marked read before the first check, so a presenter that skipped read items would show
    // "older" instead.
    Read("newer");
    Check();
    EXPECT_EQ(Shown(), "newer");
    ui::RectTransform* toast = presenter->toastRoot();
    EXPECT_EQ(toast->gameObject().name(), Presenter::ToastName);
    EXPECT_EQ(toast->transform().parent(), &content->transform());
    EXPECT_EQ(toast->transform().GetSiblingIndex(), 0);
    EXPECT_FLOAT_EQ(toast->rect().height, 104.84375f);
    EXPECT_EQ(LabelAt(*toast, "Container/Title")->text, "Title newer");

    // Leaving Home removes the toast root altogether, unlike an open panel, which only hides it.
    host->onHome = false;
    Check();
    EXPECT_EQ(presenter->toastRoot(), nullptr) << "only on Home";
}

TEST_F(ToastPresenterTest, ASwitchedOffCategoryIsSkippedForTheNextCandidate) {
    Publish(Toastable("news", "product_news", 120));
    // The newer of the two, so it would be the one shown if its category were still on.
    Publish(Toastable("battery", "low_battery", 60));
    session::VirelPreferencesService::EnsureInstance()->SetLowBatteryNotificationsEnabled(false);
    Check();
    EXPECT_EQ(Shown(), "news");
}

TEST_F(ToastPresenterTest, TheToastHidesWhileThePanelIsOpenAndComesBackAfterIt) {
    Publish(Toastable("news", "product_news", 60));
    Check();
    ASSERT_EQ(Shown(), "news");
    Overlay* panel = Open();
    Check();
    EXPECT_EQ(Shown(), "");
    EXPECT_NE(presenter->toastRoot(), nullptr) << "kept, hidden";
    panel->Close();
    // One 0.25 s period is enough for the toast to return; no new item or other event is needed.
    engine::Engine::RunFor(0.25);
    EXPECT_EQ(Shown(), "news");
}

TEST_F(ToastPresenterTest, ATapOpensThePanelInTheItemsDetailsAndMarksItRead) {
    Publish(Toastable("news", "product_news", 60));
    Check();
    // Aims at the middle of the container, away from the cross, which is a child with a tap action
    // of its own.
    Tap(ScreenCenter(*ui::RectTransform::Of(presenter->toastRoot()->transform().Find("Container")->gameObject())));
    ASSERT_TRUE(Overlay::IsOpen());
    Overlay* panel = Overlay::Current();
    ASSERT_TRUE(panel->detailItem().has_value());
    EXPECT_EQ(panel->detailItem()->Id, "news");
    EXPECT_EQ(panel->surface(), "mobile");
    EXPECT_TRUE(inbox_->IsRead("news"));
    // The tap opened the panel without the fixture's Open(), so its refresh has to be waited for
    // here before the test ends.
    EXPECT_TRUE(engine::Engine::RunUntil([&] { return !panel->refreshInFlight(); }, 5));
}

TEST_F(ToastPresenterTest, TheCrossRemembersTheIdUntilNoSuchItemIsVisible) {
    Publish(Toastable("first", "product_news", 120));
    Publish(Toastable("second", "product_news", 60));
    Check();
    ASSERT_EQ(Shown(), "second");
    // Tap() runs just 3 frames, far fewer than the 20 of Check(). The next candidate therefore has
    // to appear from the tap itself, not from a later periodic check.
    Tap(ScreenCenter(*ui::RectTransform::Of(
        presenter->toastRoot()->transform().Find("Container/Dismiss Toast")->gameObject())));
    EXPECT_EQ(Shown(), "first") << "the next candidate at once";
    EXPECT_EQ(storage::Prefs::GetString(Presenter::DismissedToastStateKey),
              R"({"version":1,"dismissedIds":["second"]})");

    // Cleared, then raised anew: the remembered id was forgotten meanwhile.
    inbox_->ClearLocalEvent("second");
    // This check must come between clearing and publishing: it is where the id is seen to have no
    // visible item and is dropped from the store. Published again before it, "second" could still
    // count as dismissed.
    Check();
    EXPECT_EQ(storage::Prefs::GetString(Presenter::DismissedToastStateKey), R"({"version":1,"dismissedIds":[]})");
    Publish(Toastable("second", "product_news", 30));
    Check();
    EXPECT_EQ(Shown(), "second");
}

// Stored dismissals are read when a presenter is created, so each case replaces the presenter. No
// frame runs between creating it and comparing the ids.
TEST_F(ToastPresenterTest, StoredDismissalsLoadFromEitherKeyAndACorruptDocumentIsEmpty) {
    struct Case {
        std::string stored;
        std::set<std::string, std::less<>> ids;
    };
    // Ids are normalised on load: " News-1 " is trimmed, lowercased and has its dash turned into
    // an underscore, giving "news_1", while the empty entry is dropped. The other key works even
    // without a version. Broken JSON and a root that is an array both give an empty set.
    for (const Case& c : {Case{R"({"version":1,"dismissedIds":[" News-1 ","", "b"]})", {"news_1", "b"}},
                          Case{R"({"dismissed_ids":["legacy"]})", {"legacy"}}, Case{"{not json", {}},
                          Case{R"(["a"])", {}}}) {
        engine::Destroy(&presenter->gameObject());
        Frames(1);
        storage::Prefs::SetString(Presenter::DismissedToastStateKey, c.stored);
        presenter = Presenter::EnsureInstance();
        EXPECT_EQ(presenter->dismissedToastIds(), c.ids) << c.stored;
    }
}

TEST_F(ToastPresenterTest, IconsAndTimesOfTheToast) {
    struct Case {
        std::string category, title, resource;
    };
    // The two rows titled "x" show that a category can settle the icon without help from the
    // title. An empty category still gets an icon.
    for (const Case& c : {Case{"low_battery", "x", "battery_low"}, Case{"network", "Reconnect", "error"},
                          Case{"app_crash", "Bridge crash", "bridge_pulse"}, Case{"", "Channel empty", "download"},
                          Case{"cassette_updates", "x", "scent_drop"}, Case{"product_news", "Hello", "download"}}) {
        VirelNotificationInboxItem item = Post("i", c.title);
        item.Category = c.category;
        EXPECT_EQ(Presenter::ResolveIconStyle(item).ResourceName, c.resource) << c.category << "/" << c.title;
    }
    struct Time {
        double secondsAgo;
        std::string text;
    };
    // Ages are rounded to a whole unit: 90 s is 1.5 minutes and reads 2, while 1.4 hours reads 1.
    // Days are the largest unit in these cases, so 40 days isn't turned into months.
    for (const Time& t : {Time{30, "Just now"}, Time{90, "2 min ago"}, Time{3600 * 1.4, "1 hour ago"},
                          Time{3600 * 25, "1 day ago"}, Time{86400.0 * 40, "40 days ago"}}) {
        EXPECT_EQ(Presenter::FormatRelativeTime(Post("i", "t", "", t.secondsAgo)), t.text) << t.secondsAgo;
    }
}

}  // namespace
}  // namespace virel::notifications::testing
