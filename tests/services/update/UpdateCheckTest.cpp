// The app-update check against a manifest server on loopback TLS, and opening the download page.
#include <gtest/gtest.h>

#include "platform/cloud/AppUpdateManifest.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "tests/services/support/LoopbackHttpServer.h"
#include "tests/services/update/UpdateTestSupport.h"
#include "tests/support/DataFolderTest.h"

namespace virel::services {
namespace {

using Status = VirelAppUpdateCheckStatus;
using virel::testing::LoopbackHttpServer;
using virel::testing::Manifest;

// A whole update check is run here: the service reads the manifest address from its config asset,
// fetches the text from a loopback server or takes it from a local file, and judges it against the
// installed build. SetUp installs 1.2.3 build 7; a test then writes the config, sets the reply and
// calls Check, which steps the engine until the task is done. The config is cached by the service,
// so it has to be cleared after each change, which ConfigureManifestUrl does itself.
class UpdateCheckTest : public virel::testing::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The same build is written for Android, IOS, Windows and MacOS, so the outcome does not
        // hang on the platform the tests run as.
        virel::testing::InstallBuild(assets_, "1.2.3", 7);
    }
    // Problems are reported through the status, not through a faulted task, so the task has to end
    // successfully even after a 503 or an unusable manifest.
    VirelAppUpdateCheckResult Check() {
        auto task = VirelAppUpdateService::CheckForUpdatesAsync();
        EXPECT_TRUE(virel::testing::StepUntilCompleted(task));
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.Result();
    }

    virel::testing::TempAssetRoot assets_;
    // Captures from the start of the test, so messages from every earlier check can still be
    // looked up at its end.
    engine::ScopedLogCapture log_;
};

TEST_F(UpdateCheckTest, FetchesTheManifestAndComparesItWithTheInstalledBuild) {
    LoopbackHttpServer server(LoopbackHttpServer::Kind::Tls);
    virel::testing::ConfigureManifestUrl(assets_, server.Url("/manifest.json"));
    EXPECT_TRUE(VirelAppUpdateService::IsConfigured());

    // The version is equal, so build 8 against the installed 7 decides.
    server.Respond(200, Manifest("V1.2.3", 8, "https://downloads.virel.example/app"));
    const auto update = Check();
    EXPECT_EQ(update.Status(), Status::UpdateAvailable);
    EXPECT_EQ(update.InstalledVersion(), "1.2.3");
    EXPECT_EQ(update.LatestBuild(), 8);
    // Has to stop the test on failure, because the next lines index the first request.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].Header("Accept"), "application/json");

    server.Respond(200, Manifest("1.2.3", 7, "https://downloads.virel.example/app"));
    EXPECT_EQ(Check().Status(), Status::UpToDate);

    server.Respond(200, R"({"schemaVersion": 2})");
    EXPECT_EQ(Check().Status(), Status::InvalidManifest);

    // The body carries a marker word so that the log can be searched for it below: the status code
    // may be logged, the response content may not.
    server.Respond(503, "{\"detail\":\"maintenance-secret\"}");
    const auto failed = Check();
    EXPECT_EQ(failed.Status(), Status::Failed);
    EXPECT_EQ(failed.Message(), "The update server could not be reached. Please try again later.");
    EXPECT_TRUE(log_->Contains("[VirelAppUpdateService] App update manifest request failed. status=503. Response content omitted."));
    EXPECT_FALSE(log_->Contains("maintenance-secret"));
}

TEST_F(UpdateCheckTest, AManifestIsReadOnlyUpToItsCharacterLimit) {
    LoopbackHttpServer server(LoopbackHttpServer::Kind::Tls);
    virel::testing::ConfigureManifestUrl(assets_, server.Url("/manifest.json"));
    const std::string manifest = Manifest("1.3.0", 0, "https://downloads.virel.example/app");
    const std::size_t limit = VirelAppUpdateService::MaximumManifestCharacters;
    // Trailing spaces are legal in JSON, so the text still parses at exactly the limit, and one
    // more space makes length the only reason for refusal.
    const std::string atLimit = manifest + std::string(limit - manifest.size(), ' ');
    server.Respond(200, atLimit);
    EXPECT_EQ(Check().Status(), Status::UpdateAvailable);
    server.Respond(200, atLimit + " ");
    EXPECT_EQ(Check().Status(), Status::InvalidManifest);
    // Characters past U+FFFF count two.
    server.Respond(200, manifest + std::string(limit - manifest.size() - 1, ' ') + "\xF0\x9F\x98\x80");
    EXPECT_EQ(Check().Status(), Status::InvalidManifest);
    // A blank body with status 200 counts as a bad manifest, not as a failed request.
    server.Respond(200, "   ");
    EXPECT_EQ(Check().Status(), Status::InvalidManifest);
}

TEST_F(UpdateCheckTest, WithoutAPublicHttpsManifestAddressNothingIsRequested) {
    // This server really listens, so a request sent to the refused address would show up in its
    // list at the end.
    LoopbackHttpServer plain;
    for (const std::string& url : {plain.Url("/manifest.json"), std::string("/manifest.json"), std::string("  ")}) {
        SCOPED_TRACE(url);
        virel::testing::ConfigureManifestUrl(assets_, url);
        EXPECT_FALSE(VirelAppUpdateService::IsConfigured());
        const auto result = Check();
        EXPECT_EQ(result.Status(), Status::NotConfigured);
        EXPECT_EQ(result.Message(), "The app update server URL has not been configured yet.");
        // The installed version is filled in even though nothing was fetched.
        EXPECT_EQ(result.InstalledVersion(), "1.2.3");
    }
    assets_.Write(VirelAppUpdateService::ConfigResourcePath, "");
    // The asset was written directly here, so the cached config of the last round has to be
    // dropped by hand.
    VirelAppUpdateService::ClearCachedConfig();
    EXPECT_EQ(Check().Status(), Status::NotConfigured);
    EXPECT_TRUE(plain.Requests().empty());
}

// Without an address the local stand-in's manifest file answers, evaluated like a served one.
TEST_F(UpdateCheckTest, WithoutAnAddressTheLocalManifestFileIsTheServersAnswer) {
    virel::testing::ConfigureManifestUrl(assets_, "");
    EXPECT_FALSE(VirelAppUpdateService::IsConfigured());
    EXPECT_EQ(Check().Status(), Status::NotConfigured) << "nothing published";

    // ASSERT_TRUE returns from the lambda only, so after a failed write the test itself goes on.
    const auto publish = [](const std::string& text) {
        ASSERT_TRUE(engine::WriteFile(cloud::AppUpdateManifest::FilePath(), text));
    };
    std::filesystem::create_directories(cloud::AppUpdateManifest::FilePath().parent_path());
    publish(Manifest("1.3.0", 0, "https://downloads.virel.example/app"));
    // The file alone makes the service configured. The config was neither changed nor cleared
    // since the earlier false, so that answer is not remembered.
    EXPECT_TRUE(VirelAppUpdateService::IsConfigured());
    const auto update = Check();
    EXPECT_EQ(update.Status(), Status::UpdateAvailable);
    EXPECT_EQ(update.LatestVersion(), "1.3.0");
    EXPECT_EQ(update.DownloadUrl(), "https://downloads.virel.example/app");

    publish(Manifest("1.2.3", 7, "https://downloads.virel.example/app"));
    EXPECT_EQ(Check().Status(), Status::UpToDate);
    publish(Manifest("1.3.0", 0, "http://downloads.virel.example/app"));
    EXPECT_EQ(Check().Status(), Status::InvalidManifest) << "a newer release needs a public https page";
    // A character that counts one takes at most three bytes in UTF-8, and a four-byte one counts
    // two, so a file above three times the limit in bytes cannot fit the character limit.
    publish(std::string(3 * VirelAppUpdateService::MaximumManifestCharacters + 1, ' '));
    EXPECT_EQ(Check().Status(), Status::InvalidManifest);
    EXPECT_TRUE(log_->Contains("[VirelAppUpdateService] Local app update manifest unusable."));
}

TEST_F(UpdateCheckTest, TheTimeOutIsClamped) {
    // The accepted range is 5 to 60 seconds, with 15 when the setting is absent: 0 is raised to 5,
    // 600 is lowered to 60 and 30 stays. Each extra starts with a comma because it is spliced in
    // behind the address.
    const struct {
        std::string extra;
        int seconds;
    } cases[] = {{", \"requestTimeoutSeconds\": 0", 5}, {", \"requestTimeoutSeconds\": 600", 60}, {"", 15},
                 {", \"requestTimeoutSeconds\": 30", 30}};
    for (const auto& c : cases) {
        virel::testing::ConfigureManifestUrl(assets_, "https://updates.virel.example/m.json", c.extra);
        EXPECT_EQ(VirelAppUpdateService::RequestTimeoutSeconds(), c.seconds) << c.extra;
    }
}

TEST_F(UpdateCheckTest, CallersDuringACheckShareIt) {
    LoopbackHttpServer server(LoopbackHttpServer::Kind::Tls);
    virel::testing::ConfigureManifestUrl(assets_, server.Url("/manifest.json"));
    server.Respond(200, Manifest("1.2.3", 7, "https://downloads.virel.example/app"));
    // The reply is held back so that the second call surely falls within the first check.
    server.Hold();
    auto first = VirelAppUpdateService::CheckForUpdatesAsync();
    auto second = VirelAppUpdateService::CheckForUpdatesAsync();
    // Waits for the request to arrive before letting the reply go.
    ASSERT_TRUE(virel::testing::PollUntil([&] { return server.Requests().size() == 1; }, std::chrono::seconds(10)));
    server.Release();
    ASSERT_TRUE(virel::testing::StepUntilCompleted(first));
    EXPECT_TRUE(second.IsCompleted());
    // Compares addresses, not values: two separate tasks with equal results would fail here.
    EXPECT_EQ(&first.Result(), &second.Result()) << "one task";
    EXPECT_EQ(Check().Status(), Status::UpToDate);
    // One request served both callers and the later Check made the second.
    EXPECT_EQ(server.Requests().size(), 2u) << "a finished check is not reused";
}

TEST_F(UpdateCheckTest, TheDownloadPageOpensAtMostOnceInTwoSeconds) {
    const auto update = VirelAppUpdateService::EvaluateManifest(
        Manifest("2.0.0", 1, "https://downloads.virel.example/app"), VirelReleasePlatform::Android, "1.2.3", 7);
    const auto upToDate = VirelAppUpdateService::EvaluateManifest(
        Manifest("1.0.0", 1, "https://downloads.virel.example/app"), VirelReleasePlatform::Android, "1.2.3", 7);
    // Neither a missing result nor one without an update opens a page, and these refusals do not
    // start the two-second wait, since the next call succeeds.
    EXPECT_FALSE(VirelAppUpdateService::TryOpenDownloadPage(nullptr));
    EXPECT_FALSE(VirelAppUpdateService::TryOpenDownloadPage(&upToDate));
    EXPECT_TRUE(VirelAppUpdateService::TryOpenDownloadPage(&update));
    engine::Engine::RunFor(1.9);
    EXPECT_FALSE(VirelAppUpdateService::TryOpenDownloadPage(&update));
    // Now 2.1 seconds after the opening. The refused call at 1.9 did not restart the wait, or this
    // one would be refused as well.
    engine::Engine::RunFor(0.2);
    EXPECT_TRUE(VirelAppUpdateService::TryOpenDownloadPage(&update));
    // Of the five calls, the two that returned true opened the page.
    EXPECT_EQ(engine::Application::OpenedUrls(),
              (std::vector<std::string>{"https://downloads.virel.example/app", "https://downloads.virel.example/app"}));
}

}  // namespace
}  // namespace virel::services
