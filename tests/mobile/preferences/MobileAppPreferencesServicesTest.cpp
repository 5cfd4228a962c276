// App Preferences against its services on loopback servers: the feedback backend, the release
// manifest with the update banner and release history, and the notification switch without the
// OS permission.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/rect/RectTransform.h"
#include "services/build/VirelAppReleaseInfo.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "tests/services/support/LoopbackHttpServer.h"
#include "tests/services/update/UpdateTestSupport.h"
#include "tests/support/EngineTest.h"

namespace virel::mobile {
namespace {

using View = MainMobileFlowController::MobilePreferencesRuntimeView;
using Entry = services::VirelAppReleaseInfo::AppReleaseEntry;
using virel::testing::LoopbackHttpServer;

// Fixture that opens the real preferences page over temporary assets and steps the engine by hand.
// Nothing advances between steps, so each test decides when the page sees a reply.
class MobileAppPreferencesServicesTest : public virel::testing::EngineTest {
protected:
    // The environment variable and the service caches belong to the process, not to the fixture.
    // The caches are cleared after the config assets are written, so the services read these files
    // rather than what an earlier test left behind.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(375, 812);
        assets_.Write("VirelAppUpdateConfig", "{}");
        assets_.Write("VirelFeedbackBackendConfig", "");
        unsetenv("VIREL_FEEDBACK_ENDPOINT");
        services::VirelAppUpdateService::ClearCachedConfig();
        services::VirelAppReleaseInfoProvider::ClearCache();
    }
    // A test that set the endpoint would otherwise pass it on to whatever runs next in the same
    // process, pointing at a server that has gone.
    void TearDown() override {
        unsetenv("VIREL_FEEDBACK_ENDPOINT");
        EngineTest::TearDown();
    }

    // Returns null when the flow can't be attached, so callers assert on the result before using
    // it. It also fills in flow, which TextOf depends on. The two frames give the page time to
    // build and lay out.
    View* OpenAppPreferences() {
        test::LoadScene();
        flow = test::AttachFlow();
        if (!flow) return nullptr;
        flow->SetPage(Page::AppPreferences, true);
        Frames(2);
        return flow->preferencesView();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Step(1.0 / 60);
    }
    // The services answer on real sockets: frames are stepped until they land, 10 s of real time at most.
    static bool FramesUntil(const std::function<bool()>& done) {
        // False means the time ran out, which is why callers wrap the wait in ASSERT_TRUE instead
        // of going on with a half-finished request.
        return virel::testing::PollUntil(done, std::chrono::seconds(10), [] { engine::Engine::Step(1.0 / 60); });
    }
    std::string TextOf(std::string_view name) const {
        auto* node = MobileSceneLookup::FindDeepExact(&flow->preferencesView()->root()->transform(), name);
        auto* label = node ? node->gameObject().GetComponent<ui::RichTextLabel>() : nullptr;
        return label ? label->text : "<none>";
    }

    virel::testing::TempAssetRoot assets_;
    // Borrowed pointer; the fixture does not delete it. Null until OpenAppPreferences runs.
    MainMobileFlowController* flow = nullptr;
};

// Sends one report and checks three things in turn: the page while the request is pending, the
// JSON that arrived, and the status after the reply.
TEST_F(MobileAppPreferencesServicesTest, AFeedbackFormReachesTheBackendWithItsCodes) {
    LoopbackHttpServer server;
    setenv("VIREL_FEEDBACK_ENDPOINT", server.Url("/feedback").c_str(), 1);
    server.Respond(200, "{}");
    View* view = OpenAppPreferences();
    ASSERT_TRUE(view);
    view->feedbackWhatHappenedInput()->SetText("The preview did not play.");
    view->feedbackStepsInput()->SetText("1. Open the Scent Lab\n2. Press Play");
    // Holding the reply keeps the request in flight, so the busy state below can be checked
    // without racing the server. Without it the answer could land before the first expectation.
    server.Hold();
    view->HandleSendFeedbackClicked();
    ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == 1; }));
    EXPECT_TRUE(view->feedbackSubmitInProgress());
    EXPECT_EQ(view->feedbackSubmitText()->text, "Sending...");
    EXPECT_FALSE(view->feedbackSubmitButton()->interactable());
    view->HandleSendFeedbackClicked();  // ignored while one runs
    server.Release();
    ASSERT_TRUE(FramesUntil([&] { return !view->feedbackSubmitInProgress(); }));
    // Still one request after two clicks: the second click was dropped, not queued until the first
    // finished.
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto body = nlohmann::json::parse(server.Requests()[0].body);
    EXPECT_EQ(body["category"], "bug");
    EXPECT_EQ(body["severity"], "low");
    EXPECT_EQ(body["surface"], "mobile_app_preferences");
    // The test fills in only two inputs, so this sentence is supplied by the page rather than
    // typed.
    EXPECT_EQ(body["expectedBehavior"], "See steps to reproduce.");
    EXPECT_EQ(body["stepsToReproduce"], "1. Open the Scent Lab\n2. Press Play");
    EXPECT_EQ(server.Requests()[0].body.find("Mobile App Preferences"), std::string::npos) << "the topic stays local";
    // Position 0 means the status starts with this prefix; what follows it is left open.
    EXPECT_EQ(view->appStatusText()->text.find("Feedback sent: "), 0u) << view->appStatusText()->text;
}

// One handler serves every tap, and what it does depends on the last check: with no update known
// it asks the manifest, and with one known it opens the download. Installed 1.2.3 build 7 against
// the same manifest is up to date; against 1.4.0 build 9 it is an update.
TEST_F(MobileAppPreferencesServicesTest, TheBannerFollowsTheManifestAndOpensTheDownloadAtMostEveryTwoSeconds) {
    LoopbackHttpServer server(LoopbackHttpServer::Kind::Tls);
    virel::testing::InstallBuild(assets_, "1.2.3", 7);
    virel::testing::ConfigureManifestUrl(assets_, server.Url("/manifest.json"));
    View* view = OpenAppPreferences();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->appUpdateBannerTitleText()->text, "Not checked for updates yet");

    server.Respond(200, virel::testing::Manifest("1.2.3", 7, "https://downloads.virel.example/app"));
    view->HandleAppUpdateBannerPressed();
    ASSERT_TRUE(FramesUntil([&] { return !view->appUpdateCheckInProgress(); }));
    EXPECT_EQ(view->appUpdateBannerTitleText()->text, "Virel is up to date");
    EXPECT_EQ(view->appStatusText()->text, "Virel Aromadesk is up to date.");

    // The last argument begins with a comma because it continues the manifest's JSON after the
    // standard fields.
    server.Respond(200, virel::testing::Manifest("1.4.0", 9, "https://downloads.virel.example/app",
                                                 "android", R"(, "title": "Fresh scents", "publishedUtc": "2026-03-05T10:00:00Z")"));
    view->HandleAppUpdateBannerPressed();
    ASSERT_TRUE(FramesUntil([&] { return !view->appUpdateCheckInProgress(); }));
    EXPECT_EQ(view->appUpdateBannerTitleText()->text, "App update available");
    EXPECT_EQ(view->appUpdateBannerDetailText()->text, "v1.4.0 available - tap to get update");
    EXPECT_EQ(view->appStatusText()->text, "A newer app version is available. Tap the update banner again to open it.");
    // The manifest's release comes first in the history.
    EXPECT_EQ(TextOf("v1.4.0 Title"), "Fresh scents");

    // The list of opened addresses is static and may already hold entries, so the test compares
    // growth rather than an absolute count.
    const size_t opened = engine::Application::OpenedUrls().size();
    view->HandleAppUpdateBannerPressed();
    EXPECT_EQ(engine::Application::OpenedUrls().size(), opened + 1);
    EXPECT_EQ(engine::Application::OpenedUrls().back(), "https://downloads.virel.example/app");
    EXPECT_EQ(view->appStatusText()->text, "Opening the operating system store or public app download page...");
    const size_t requests = server.Requests().size();
    view->HandleAppUpdateBannerPressed();  // within 2 s: nothing, and no new check either
    // Five frames are about 0.083 s of engine time, well inside the two-second window.
    Frames(5);
    EXPECT_EQ(engine::Application::OpenedUrls().size(), opened + 1);
    EXPECT_EQ(server.Requests().size(), requests);
}

// The bundled list has five entries. The blank one is skipped, which leaves four, and the limit of
// three then drops 1.0.0.
TEST_F(MobileAppPreferencesServicesTest, TheHistoryListsTheRemoteReleaseFirstAndAtMostThree) {
    assets_.Write(services::VirelAppReleaseInfo::ResourcePath, R"({"releases": [
        {"version": "V1.4.0", "title": "Same as remote", "releaseDate": "2026-03-01"},
        {"version": "", "title": "", "releaseDate": "", "releaseType": "", "changeLog": []},
        {"version": "1.2.0", "title": "**", "releaseDate": "2026-03-05"},
        {"version": "v1.1.0", "title": "Older", "releaseDate": "not a date"},
        {"version": "1.0.0", "title": "First", "releaseDate": ""}]})");
    // SetUp cleared this cache before the list above was written, so it is cleared again before
    // the page reads it.
    services::VirelAppReleaseInfoProvider::ClearCache();
    View* view = OpenAppPreferences();
    ASSERT_TRUE(view);
    // Builds the rows anew on each call, so the same lambda shows the list before and after the
    // remote release arrives.
    auto versions = [&] {
        std::vector<std::string> out;
        for (const auto& entry : view->BuildAppReleaseRows()) out.push_back(View::BuildAppReleaseVersionText(&entry));
        return out;
    };
    // An existing prefix keeps its case, as in V1.4.0, while a bare 1.2.0 gains a small v.
    EXPECT_EQ(versions(), (std::vector<std::string>{"V1.4.0", "v1.2.0", "v1.1.0"}));
    // A title made of markup alone has nothing left once cleaned, so the stock title stands in for
    // it.
    const Entry plain("1.2.0", "**", "2026-03-05", "App update", {});
    EXPECT_EQ(View::BuildAppReleaseTitleText(&plain), "Latest Virel Aromadesk update");
    EXPECT_EQ(View::BuildAppReleaseDateText(&plain), "Mar 5, 2026");
    const Entry undated("v1.1.0", "Older", "not a date", "App update", {});
    // A date that can't be parsed is shown as written rather than hidden.
    EXPECT_EQ(View::BuildAppReleaseDateText(&undated), "not a date");
    EXPECT_EQ(TextOf("v1.2.0 Date"), "Mar 5, 2026");

    // A remote release of the same version, ignoring case, is listed once, in first place.
    LoopbackHttpServer server(LoopbackHttpServer::Kind::Tls);
    virel::testing::InstallBuild(assets_, "1.2.3", 7);
    virel::testing::ConfigureManifestUrl(assets_, server.Url("/manifest.json"));
    server.Respond(200, virel::testing::Manifest("v1.4.0", 9, "https://downloads.virel.example/app", "android",
                                                 R"(, "title": "Remote notes")"));
    view->HandleAppUpdateBannerPressed();
    ASSERT_TRUE(FramesUntil([&] { return !view->appUpdateCheckInProgress(); }));
    const auto rows = view->BuildAppReleaseRows();
    // The size is asserted before rows[0] is read. Bundled V1.4.0 and remote v1.4.0 merge into one
    // row that carries the remote title, so the count stays at three.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(View::BuildAppReleaseTitleText(&rows[0]), "Remote notes");
    EXPECT_EQ(versions(), (std::vector<std::string>{"v1.4.0", "v1.2.0", "v1.1.0"}));
}

// Starts from a preference known to be off, taps the row through its button, and expects both the
// stored value and the painted switch to stay off.
TEST_F(MobileAppPreferencesServicesTest, EnableNotificationsWithoutThePermissionStaysOff) {
    View* view = OpenAppPreferences();
    ASSERT_TRUE(view);
    auto* prefs = session::VirelPreferencesService::EnsureInstance();
    ASSERT_TRUE(prefs);
    prefs->SetNotificationsEnabled(false);
    // The preference was changed behind the page's back, so the page is repainted before the tap.
    view->Refresh();
    auto* row = MobileSceneLookup::FindDeepExact(&view->root()->transform(), "Enable Notifications Row");
    ASSERT_TRUE(row);
    row->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    Frames(2);
    EXPECT_FALSE(prefs->NotificationsEnabled());
    auto* knob = MobileSceneLookup::FindDeepExact(row, "Knob");
    ASSERT_TRUE(knob);
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(knob->gameObject())->anchoredPosition.x, View::SwitchKnobInset)
        << "painted from the preference, not from the tap";
}

}  // namespace
}  // namespace virel::mobile
