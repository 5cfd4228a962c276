// Following a notification's link from the panel: web addresses, the phone's and the desktop's
// routes, and the feedback form's prefill for device errors.
#include <gtest/gtest.h>

#include <memory>

#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "notifications/panel/VirelNotificationFeedbackContext.h"
#include "platform/engine/Text.h"
#include "session/errors/VirelDeviceErrorCatalog.h"
#include "tests/notifications/panel/PanelTestSupport.h"

namespace virel::notifications::testing {
namespace {

// A phone flow that records the routes it is asked to open and opens them as told.
class RecordingMobileHost final : public VirelMobileNotificationHost {
public:
    bool IsNotificationToastHomeActive() const override { return false; }
    ui::RectTransform* NotificationToastLayoutParent() const override { return nullptr; }
    // The route is recorded before the answer is decided, so a refused route still shows up in
    // routes.
    bool TryOpenMobileNotificationRoute(std::string_view route) override {
        routes.emplace_back(route);
        // With opens false the pending prefill is left untouched, so a test can see whether the
        // panel clears it itself. When nothing is pending, consumed simply stays empty.
        if (opens) {
            // The App Preferences form takes the prefill as the route opens it.
            VirelNotificationFeedbackContext::TryConsume(consumed);
        }
        return opens;
    }
    bool opens = true;
    std::vector<std::string> routes;
    std::optional<VirelNotificationFeedbackPrefill> consumed;
};

class InboxRoutesTest : public PanelTest {
protected:
    // The base fixture is set up first, then the recording host goes in as the phone flow. The
    // fixture keeps its own shared pointer, so a test can read the host after the panel has
    // closed.
    void SetUp() override {
        PanelTest::SetUp();
        VirelNotificationFlowHosts::InstallMobile(host);
    }
    // Publishes one item with the given link and opens the panel on a phone canvas. The link has
    // to be set before Publish and the canvas has to exist before Open.
    Overlay* OpenWith(const std::string& id, const std::string& deepLink) {
        VirelNotificationInboxItem item = Post(id, "Title", "Body");
        item.DeepLink = deepLink;
        Publish(item);
        PhoneCanvas();
        return Open();
    }
    // Needs a published item, since front() on an empty list is undefined. It gives the inbox's
    // own entry and not the local one built in OpenWith.
    const VirelNotificationInboxItem& Only() const { return inbox_->Items().front(); }

    std::shared_ptr<RecordingMobileHost> host = std::make_shared<RecordingMobileHost>();
};

TEST_F(InboxRoutesTest, ARouteIsNormalisedBeforeThePhoneFlowOpensIt) {
    // The C++ literal holds a single backslash. Outer spaces are dropped, letters are lowered and
    // the backslash becomes a slash, which gives "preferences/feedback".
    Overlay* panel = OpenWith("news", " PREFERENCES\\feedback ");
    panel->HandleItemLinkActivated(Only());
    EXPECT_EQ(host->routes, (std::vector<std::string>{"preferences/feedback"}));
    EXPECT_FALSE(Overlay::IsOpen());
    // The panel has closed by now; the read mark is looked at one frame later.
    Frames(1);
    EXPECT_TRUE(inbox_->IsRead("news"));
    // The host did try to take a prefill here, because the route opened. It got none since the id
    // "news" names no device error, although the route is the feedback form's.
    EXPECT_FALSE(host->consumed.has_value()) << "no device error, no prefill";
}

TEST_F(InboxRoutesTest, HttpAndHttpsAddressesOpenInTheBrowserAndOtherSchemesAreUnknownRoutes) {
    // An empty opened means the link must be refused and no browser address may be opened.
    struct Case {
        std::string link, opened;
    };
    // The accepted cases show the clean-up: spaces around the address go, scheme and host are
    // lowered, the query stays, and a bare host gains the path "/". The refused ones have another
    // scheme, no host after the scheme, or no scheme at all.
    for (const Case& c : {Case{"HTTPS://www.virel.example/a", "https://www.virel.example/a"},
                          Case{" http://WWW.virel.example/b?x=1 ", "http://www.virel.example/b?x=1"},
                          Case{"https://www.virel.example", "https://www.virel.example/"},
                          Case{"mailto:support@virel.example", ""}, Case{"javascript:alert(1)", ""},
                          Case{"file:///etc/passwd", ""}, Case{"https:///no-host", ""}, Case{"//www.virel.example/c", ""}}) {
        SCOPED_TRACE(c.link);
        // Opened addresses pile up across the cases, so each case compares with the count just
        // before it.
        const std::size_t before = engine::Application::OpenedUrls().size();
        EXPECT_EQ(Overlay::TryOpenExternalLink(c.link), !c.opened.empty());
        if (!c.opened.empty()) {
            // The exact count catches a double opening, and stopping here keeps back() off an
            // empty list.
            ASSERT_EQ(engine::Application::OpenedUrls().size(), before + 1);
            EXPECT_EQ(engine::Application::OpenedUrls().back(), c.opened);
        } else {
            EXPECT_EQ(engine::Application::OpenedUrls().size(), before);
        }
    }

    Overlay* panel = OpenWith("web", "HTTPS://www.virel.example/a");
    // The same address now goes through the panel's router, which reports success and closes the
    // panel.
    EXPECT_TRUE(panel->TryRouteNotificationDeepLink(Only().DeepLink));
    EXPECT_FALSE(Overlay::IsOpen());
    Frames(1);

    // The panel closed on the web address, so the old pointer must not be used again.
    panel = Open();
    // A link that is no web address falls through to the route lookup, fails there and is logged
    // with its full text. The panel stays open.
    EXPECT_FALSE(panel->TryRouteNotificationDeepLink("mailto:support@virel.example"));
    EXPECT_FALSE(panel->TryRouteNotificationDeepLink("javascript:alert(1)"));
    EXPECT_TRUE(Logged("[VirelNotificationInboxOverlay] Unknown mobile notification route: mailto:support@virel.example"));
    EXPECT_TRUE(Logged("[VirelNotificationInboxOverlay] Unknown mobile notification route: javascript:alert(1)"));
    EXPECT_TRUE(host->routes.empty()) << "unknown routes never reach the flow";
    EXPECT_TRUE(Overlay::IsOpen());
}

TEST_F(InboxRoutesTest, ADeviceErrorWithTheFeedbackRouteLeavesThePromptForTheForm) {
    // The end of the id is the error code in hexadecimal: 1a is 1 * 16 + 10 = 26.
    Overlay* panel = OpenWith("local_device_error_1a", "preferences/feedback");
    const std::string title =
        engine::text::Trim(session::VirelDeviceErrorCatalog::GetOrCreateUnknown(26)->CustomerTitle());
    // An empty title would let the comparisons below pass without showing that the catalogue's
    // title reaches the prefill.
    ASSERT_FALSE(title.empty());
    panel->HandleItemLinkActivated(Only());
    // The host takes the prefill while it opens the route, so a value here means the panel
    // prepared it before asking the host.
    ASSERT_TRUE(host->consumed.has_value());
    EXPECT_EQ(host->consumed->ErrorCode, 26);
    EXPECT_EQ(host->consumed->ErrorTitle, title);
    EXPECT_EQ(host->consumed->Prompt, "Virel reported Error 26: " + title +
                                          ".\n\nDescribe what you were doing when this message appeared:");
}

TEST_F(InboxRoutesTest, APrefillIsClearedWhenNoFlowHandlesTheRoute) {
    // The host now records the route but refuses it and leaves the prefill pending.
    host->opens = false;
    Overlay* panel = OpenWith("local_device_error_1a", "preferences/feedback");
    panel->HandleItemLinkActivated(Only());
    EXPECT_TRUE(Logged(
        "[VirelNotificationInboxOverlay] Mobile notification route is known but no mobile flow handled it: "
        "preferences/feedback"));
    EXPECT_TRUE(Overlay::IsOpen());
    std::optional<VirelNotificationFeedbackPrefill> left;
    // Nothing may be pending after the refusal; otherwise a form opened later for another reason
    // would start with this error's text.
    EXPECT_FALSE(VirelNotificationFeedbackContext::TryConsume(left));
    EXPECT_FALSE(left.has_value());
    Frames(1);
    EXPECT_TRUE(inbox_->IsRead("local_device_error_1a")) << "the item stays read";

    // Without any flow installed the same warning.
    VirelNotificationFlowHosts::InstallMobile(nullptr);
    // "home" is a known route, so the log blames the absent flow and not the route.
    EXPECT_FALSE(panel->TryRouteMobileDeepLink("home"));
    EXPECT_TRUE(Logged("no mobile flow handled it: home"));
}

// The context holds one pending prefill that does not belong to a panel, so this test drives it
// without opening one.
TEST_F(InboxRoutesTest, PreparingKeepsOnlyTheNewerPrefillAndNeedsADeviceErrorId) {
    VirelNotificationInboxItem item = Post("local_device_error_1a", "t", "b");
    item.DeepLink = "preferences/feedback";
    EXPECT_TRUE(VirelNotificationFeedbackContext::PrepareFromNotification(&item));
    // Preparing again replaces the pending prefill: ff is 15 * 16 + 15 = 255 and takes the place
    // of 26.
    item.Id = "local_device_error_ff";
    EXPECT_TRUE(VirelNotificationFeedbackContext::PrepareFromNotification(&item));
    item.Id = "news";
    // The three refusals that follow are an id without a device error, a route other than the
    // feedback form's, and a null item. None of them disturbs the prefill already pending.
    EXPECT_FALSE(VirelNotificationFeedbackContext::PrepareFromNotification(&item));
    item.Id = "local_device_error_1a";
    item.DeepLink = "preferences";
    EXPECT_FALSE(VirelNotificationFeedbackContext::PrepareFromNotification(&item));
    EXPECT_FALSE(VirelNotificationFeedbackContext::PrepareFromNotification(nullptr));
    std::optional<VirelNotificationFeedbackPrefill> prefill;
    ASSERT_TRUE(VirelNotificationFeedbackContext::TryConsume(prefill));
    // 255 shows both that the newer error won and that the refused calls left it in place.
    EXPECT_EQ(prefill->ErrorCode, 255);
    EXPECT_FALSE(VirelNotificationFeedbackContext::TryConsume(prefill)) << "taken once";
}

TEST_F(InboxRoutesTest, WithoutDesktopTabsEveryDesktopRouteFails) {
    // Platform, screen size and canvas are set before the panel opens, so that it comes up in its
    // desktop layout.
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    engine::Screen::SetSize(1920, 1080);
    ui::Canvas::CreateOverlay("Desktop", 0, {1280, 720}, 0.5f, false);
    Overlay* panel = Open("desktop_home");
    // In the phone layout the routes would go to the recording host, and the loop would test the
    // wrong path.
    ASSERT_FALSE(panel->mobileLayout());
    for (const char* route : {"home", "scent_lab", "preferences", "preferences/device_settings",
                              "preferences/device_settings/firmware", "preferences/app_preferences",
                              "preferences/feedback"}) {
        EXPECT_FALSE(panel->TryRouteNotificationDeepLink(route));
        // The warning names a missing navigation controller, so each of these routes is recognised
        // and fails only for want of a target.
        EXPECT_TRUE(Logged(std::string("[VirelNotificationInboxOverlay] Desktop notification route has no active "
                                       "desktop navigation controller: ") + route));
    }
    EXPECT_TRUE(Overlay::IsOpen());
    // The phone host is installed throughout, yet a desktop panel does not fall back to it.
    EXPECT_TRUE(host->routes.empty());
}

}  // namespace
}  // namespace virel::notifications::testing
