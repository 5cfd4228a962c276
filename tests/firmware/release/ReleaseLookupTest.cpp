// The release lookup, its cache and the download against a loopback release host.
#include <chrono>

#include "platform/engine/Log.h"
#include "tests/firmware/release/ReleaseTestSupport.h"

namespace virel::firmware::testing {
namespace {

using engine::TimeSpan;

// Plays the release API on a loopback host and checks the requests it receives, the cache file and
// the callbacks in their order. Most tests connect a device with a given version, set the host's
// answer and run Check or Download, whose Outcome lists the callbacks by name. Both go through the
// same cached record, which answers for six hours of the simulated wall clock. A test that changes
// the answer therefore moves that clock on first, usually by seven hours, or the old record would
// be used again.
TEST_F(ReleaseServiceTest, FirstCheckAsksTheApiWithItsHeadersAndCachesTheRecordInOrder) {
    Connect("3.4.0");
    Publish("3.5.0", "VIREL_Firmware_3.5.0.bin", Image(100),  "",
            {{"ETag", "\"abc\""}, {"Last-Modified", "Sun, 10 May 2026 11:00:00 GMT"}});
    const Outcome o = Check();
    EXPECT_EQ(o.calls, (std::vector<std::string>{"info", "hasUpdate:true"}));

    const auto requests = host.RequestsTo(kReleasePath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("User-Agent"), "VirelAromadesk");
    EXPECT_EQ(requests[0].Header("Accept"), "application/vnd.github+json");
    EXPECT_EQ(requests[0].Header("X-GitHub-Api-Version"), "2022-11-28");
    // Nothing is cached yet, so there are no validators to send.
    EXPECT_FALSE(requests[0].Has("If-None-Match"));
    EXPECT_FALSE(requests[0].Has("If-Modified-Since"));

    const std::string text = CacheText();
    // ordered_json keeps the keys in file order; the plain json type would sort them and hide a
    // changed order.
    const auto cached = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : cached.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "title", "body", "publishedAt", "htmlUrl", "assetName",
                                              "assetDownloadUrl", "assetSizeBytes", "assetDigest", "etag",
                                              "lastModified", "fetchedUtcTicks", "usedCachedResponse",
                                              "cacheWarning"}));
    // Checked on the raw text, because parsing would lose the four-space indentation. The tag was
    // published as 3.5.0 and is stored with a leading v.
    EXPECT_NE(text.find("\n    \"version\": \"v3.5.0\""), std::string::npos) << text;
    EXPECT_EQ(cached["title"], "Firmware v3.5.0");
    // The quotes belong to the ETag and are kept, since the value goes back to the host unchanged.
    EXPECT_EQ(cached["etag"], "\"abc\"");
    EXPECT_EQ(cached["fetchedUtcTicks"], kStart.Ticks());
    EXPECT_EQ(cached["usedCachedResponse"], false);
}

TEST_F(ReleaseServiceTest, TheCacheAnswersForSixHoursThenTheRequestIsConditionalAndA304RenewsIt) {
    Connect("3.4.0");
    Publish("3.5.0", "VIREL_Firmware_3.5.0.bin", Image(100), "",
            {{"ETag", "\"abc\""}, {"Last-Modified", "Sun, 10 May 2026 11:00:00 GMT"}});
    Check();
    // At 5:59 after the fetch the record is still fresh; the two minutes added further down make
    // it 6:01 and force a request.
    engine::WallClock::Advance(TimeSpan(5, 59, 0));
    Outcome o = Check();
    EXPECT_EQ(host.RequestsTo(kReleasePath).size(), 1u);
    ASSERT_TRUE(o.info);
    EXPECT_TRUE(o.info->usedCachedResponse);
    // The cached record is compared with the device again, so an answer without a request still
    // carries a verdict.
    EXPECT_EQ(o.hasUpdate, true);

    engine::WallClock::Advance(TimeSpan(0, 2, 0));
    // A 304 has no body, so the version expected below can only come from the cached record.
    host.Answer(kReleasePath, {304, ""});
    o = Check();
    const auto requests = host.RequestsTo(kReleasePath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("If-None-Match"), "\"abc\"");
    EXPECT_EQ(requests[1].Header("If-Modified-Since"), "Sun, 10 May 2026 11:00:00 GMT");
    ASSERT_TRUE(o.info);
    EXPECT_EQ(o.info->version, "v3.5.0");
    EXPECT_TRUE(o.info->usedCachedResponse);
    const auto now = engine::WallClock::UtcNow().Ticks();
    EXPECT_EQ(o.info->fetchedUtcTicks, now);
    // The new fetch time must reach the file too, or the record would stay stale and each later
    // check would ask the host again.
    EXPECT_EQ(nlohmann::json::parse(CacheText())["fetchedUtcTicks"], now);
    // The renewed record answers for six more hours.
    engine::WallClock::Advance(TimeSpan(5, 0, 0));
    Check();
    EXPECT_EQ(host.RequestsTo(kReleasePath).size(), 2u);
}

TEST_F(ReleaseServiceTest, TheDownloadSaysWhetherValidatorsConfirmedTheCachedRecord) {
    Connect("3.4.0");
    Publish("3.5.0", "VIREL_Firmware_3.5.0.bin", Image(100), "", {{"ETag", "\"abc\""}});
    Check();
    {
        // Fresh from the cache: no request was made, so nothing confirmed it.
        engine::ScopedLogCapture log;
        EXPECT_TRUE(Download().bytes);
        // The one request is the check's; the download worked from the record that the check had
        // cached.
        EXPECT_EQ(host.RequestsTo(kReleasePath).size(), 1u);
        EXPECT_FALSE(log->Contains("confirmed by GitHub cache validators"));
        EXPECT_TRUE(log->Contains("[QimUploadManager] Using cached firmware release metadata fetched less than 6 hours ago."));
    }
    // Seven hours make the record stale, so this download has to ask, and the 304 confirms the
    // record.
    engine::WallClock::Advance(TimeSpan(7, 0, 0));
    host.Answer(kReleasePath, {304, ""});
    engine::ScopedLogCapture log;
    EXPECT_TRUE(Download().bytes);
    EXPECT_EQ(host.RequestsTo(kReleasePath).size(), 2u);
    EXPECT_TRUE(log->Contains("[QimUploadManager] Using cached firmware release metadata confirmed by GitHub cache validators."));
    // The confirmation belongs to one lookup. It is kept out of the file, so a later read cannot
    // claim it.
    EXPECT_EQ(nlohmann::json::parse(CacheText()).count("confirmedByValidators"), 0u);
}

TEST_F(ReleaseServiceTest, AReleaseWhoseTagAndAssetNameDifferentVersionsIsRefused) {
    Connect("3.4.0");
    struct Case {
        std::string tag, asset, error;
    };
    const Case cases[] = {
        {"v3.3.0", "VIREL_Firmware_3.5.0.bin", "Release v3.3.0 and its asset VIREL_Firmware_3.5.0.bin name different versions."},
        {"v3.4.1", "fw2_3.4.1.bin", "Release v3.4.1 and its asset fw2_3.4.1.bin name different versions."},
        {"v3.5", "VIREL_Firmware_3.5.0.bin", ""},
        {"Latest build", "VIREL_Firmware_3.5.0.bin", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag + " / " + c.asset);
        // Makes the record of the case before stale, so this case's release is fetched.
        engine::WallClock::Advance(TimeSpan(7, 0, 0));
        Publish(c.tag, c.asset, Image(64));
        const Outcome check = Check(true);
        const Outcome download = Download();
        if (c.error.empty()) {
            EXPECT_EQ(check.hasUpdate, true);
            EXPECT_TRUE(download.bytes);
        } else {
            // The record is still delivered, but an error takes the place of the verdict.
            EXPECT_EQ(check.calls, (std::vector<std::string>{"info", "error"}));
            EXPECT_EQ(check.error, c.error);
            EXPECT_EQ(download.error, c.error);
            EXPECT_TRUE(host.RequestsTo("/assets/" + c.asset).empty()) << "nothing is downloaded";
        }
    }
}

TEST_F(ReleaseServiceTest, ADownloadThatStallsGivesUpAfterItsStallTimeOut) {
    Connect("3.4.0");
    Publish("v3.5.0", "VIREL_Firmware_3.5.0.bin", Image(100));
    // Replaces the good answer that Publish has just set with one that stalls, so it must come
    // second.
    host.Answer("/assets/VIREL_Firmware_3.5.0.bin", {200, "", {}, true});
    manager->firmwareDownloadStallSeconds = 1;
    // Real time is measured here, because the simulated wall clock moves only when a test advances
    // it.
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = Download();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_TRUE(o.error);
    // The text after the prefix comes from the transport and may vary, so only the start is
    // compared.
    EXPECT_TRUE(o.error->starts_with("Firmware download failed: ")) << *o.error;
    EXPECT_FALSE(o.bytes);
    EXPECT_EQ(manager->firmwareDownloadTimeoutSeconds, 600) << "the whole-transfer limit did not end it";
}

TEST_F(ReleaseServiceTest, AFailedRequestFallsBackToAStaleCacheWithItsWarning) {
    Connect("3.4.0");
    Publish("3.5.0", "VIREL_Firmware_3.5.0.bin", Image(100));
    Check();
    // Past six hours the cache alone no longer answers, so the request is tried and its failure
    // leads back to the stale record.
    engine::WallClock::Advance(TimeSpan(7, 0, 0));
    host.Answer(kReleasePath, {403, "{\"message\":\"rate limited\"}"});
    engine::ScopedLogCapture log;
    const Outcome o = Check();
    EXPECT_EQ(o.calls, (std::vector<std::string>{"info", "hasUpdate:true"}));
    ASSERT_TRUE(o.info);
    // The failure travels with the record, so a caller can show that the data is old while still
    // getting a verdict.
    EXPECT_EQ(o.info->cacheWarning, "Failed to fetch latest release info: HTTP 403");
    EXPECT_TRUE(o.info->usedCachedResponse);
    EXPECT_TRUE(log->Contains(
        "[QimUploadManager] Failed to fetch latest release info: HTTP 403 Using cached firmware release metadata."));

    // The download may refuse the stale record; without it the error comes through.
    const Outcome refused = Download(false, false);
    // Not even the record is handed over when the stale copy is refused.
    EXPECT_EQ(refused.calls, std::vector<std::string>{"error"});
    EXPECT_EQ(refused.error, "Failed to fetch latest release info: HTTP 403");
}

TEST_F(ReleaseServiceTest, WithoutACacheAFailedRequestIsTheError) {
    Connect("3.4.0");
    host.Answer(kReleasePath, {500, ""});
    EXPECT_EQ(Check().error, "Failed to fetch latest release info: HTTP 500");
    // A release without a .bin asset (or without assets) gives no record.
    host.Answer(kReleasePath, {200, ReleaseJson("v3.5.0", {Asset("notes.txt", host.Url("/n"))})});
    EXPECT_EQ(Check().error, "No firmware assets found in GitHub release.");
    // Neither failure may leave a cache file, or a later check would answer from it.
    EXPECT_EQ(CacheText(), "");
}

TEST_F(ReleaseServiceTest, AHostThatNeverAnswersEndsInAnErrorWithinTheTimeOut) {
    Connect("3.4.0");
    host.Answer(kReleasePath, {200, "", {}, true});
    // Set far below the ten-second bound, so the elapsed time shows that this limit ended the
    // wait.
    manager->releaseLookupTimeoutSeconds = 0.5;
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = Check();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(o.calls, std::vector<std::string>{"error"});
    EXPECT_TRUE(o.error->starts_with("Failed to fetch latest release info: ")) << *o.error;
    // The prefix alone would tell the user nothing, so some reason must follow it.
    EXPECT_GT(o.error->size(), std::string("Failed to fetch latest release info: ").size());
}

TEST_F(ReleaseServiceTest, AHostThatIsNotHttpsFailsAtOnceWithoutARequest) {
    Connect("3.4.0");
    QimUploadManager::SetReleaseApiHost("http://example.com");
    std::optional<std::string> error;
    // The coroutine is started directly and no frame is stepped, so an error that is already set
    // proves the refusal comes before the first wait. The empty callbacks stand for results nobody
    // listens to and must be tolerated.
    manager->StartCoroutine(manager->CheckLatestFirmwareUpdate(
        {}, [&error](const std::string& e) { error = e; }, {}, false));
    // In the same frame: no request was even started.
    EXPECT_EQ(error, "Failed to fetch latest release info: the release address must use https.");
    EXPECT_TRUE(host.Requests().empty());
}

// Without a host the release comes from the local catalogue, which a fresh data folder has empty:
// nothing is offered, no error and no record (so nobody can call the device up to date), and a
// record cached from an earlier host is not used.
TEST_F(ReleaseServiceTest, WithoutAHostAnEmptyCatalogueOffersNothingAndClaimsNothing) {
    Connect("3.4.0");
    // Fills the cache first, so the checks below can show that this record is ignored once the
    // host is blank.
    Publish("3.5.0", "VIREL_Firmware_3.5.0.bin", Image(100));
    Check();
    ASSERT_NE(CacheText(), "");
    QimUploadManager::SetReleaseApiHost("");
    EXPECT_FALSE(QimUploadManager::HasReleaseSource());
    EXPECT_EQ(Check().calls, std::vector<std::string>{"hasUpdate:false"});
    const Outcome download = Download();
    // An empty catalogue is no error for a check, but a download that was asked for and cannot
    // happen is one.
    EXPECT_EQ(download.calls, std::vector<std::string>{"error"});
    EXPECT_FALSE(download.bytes);
    EXPECT_EQ(host.Requests().size(), 1u) << "only the first check asked the host";
}

TEST_F(ReleaseServiceTest, DownloadDeliversTheCheckedImageWithProgress) {
    Connect("3.4.0");
    const Bytes image = Image(300000);
    Publish("v3.5.0", "VIREL_Firmware_3.5.0.bin", image);
    const Outcome o = Download();
    EXPECT_EQ(o.calls, (std::vector<std::string>{"info", "success"}));
    EXPECT_EQ(o.bytes, image);
    // Guards the back() call that follows.
    ASSERT_FALSE(o.progress.empty());
    EXPECT_EQ(o.progress.back(), 1.0f);
    // Progress may repeat a value but never goes back, and it ends at exactly 1.
    for (size_t i = 1; i < o.progress.size(); ++i) EXPECT_GE(o.progress[i], o.progress[i - 1]);
    const auto asset = host.RequestsTo("/assets/VIREL_Firmware_3.5.0.bin");
    ASSERT_EQ(asset.size(), 1u);
    // That header is meant for the API request and is not sent with the asset download.
    EXPECT_FALSE(asset[0].Has("X-GitHub-Api-Version"));
}

TEST_F(ReleaseServiceTest, AnImageThatFailsItsCheckIsAnError) {
    Connect("3.4.0");
    // The digest has the right prefix and length, so it passes as a digest and fails only when
    // compared with the image.
    Publish("v3.5.0", "VIREL_Firmware_3.5.0.bin", Image(1000), "sha256:" + std::string(64, '0'));
    engine::ScopedLogCapture log;
    const Outcome o = Download();
    EXPECT_EQ(o.calls, (std::vector<std::string>{"info", "error"}));
    EXPECT_EQ(o.error, "FirmwareIntegrity: SHA-256 digest does not match the published release asset.");
    EXPECT_TRUE(log->Contains("[QimUploadManager] FirmwareIntegrity: SHA-256 digest does not match"));
}

TEST_F(ReleaseServiceTest, AnAssetAddressThatIsNotHttpsIsNeverRequested) {
    Connect("3.4.0");
    // Plain http is allowed for loopback only, and that exception does not extend to ftp on the
    // same address.
    for (const char* url : {"file:///etc/passwd", "http://example.com/fw.bin", "ftp://127.0.0.1/fw.bin",
                                  "virel-debug://simulated-firmware/VIREL_Firmware_99.0.0.bin"}) {
        engine::WallClock::Advance(TimeSpan(7, 0, 0));
        host.Answer(kReleasePath, {200, ReleaseJson("v3.5.0", {Asset("VIREL_Firmware_3.5.0.bin", url)})});
        const Outcome o = Download();
        EXPECT_EQ(o.error, "Firmware download failed: the firmware address must use https.") << url;
        EXPECT_FALSE(o.bytes);
    }
    // The host keeps the requests of all the rounds, so one pass at the end covers each address.
    for (const auto& r : host.Requests()) EXPECT_EQ(r.path, kReleasePath);
}

TEST_F(ReleaseServiceTest, TheDeviceVersionDecidesWhetherThereIsAnUpdate) {
    struct Case {
        std::string device, tag, asset;
        bool hasUpdate;
    };
    // In the third case the tag is blank, so 3.4.1 is read from the asset name and beats 3.4.0. In
    // the last one the device version is still unknown, which must not hide the release.
    const Case cases[] = {
        {"3.4.0", "v3.4.0", "VIREL_Firmware_3.4.0.bin", false},
        {"3.4.0", "v3.5.0", "VIREL_Firmware_3.5.0.bin", true},
        {"3.4.0", "", "fw_3.4.1.bin", true},
        {"", "v3.4.0", "VIREL_Firmware_3.4.0.bin", true},  // not read yet: the update is offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device + " / " + c.asset);
        status->firmwareVersion = c.device;
        engine::WallClock::Advance(TimeSpan(7, 0, 0));
        const Bytes image = Image(64);
        Publish(c.tag, c.asset, image);
        EXPECT_EQ(Check(true).hasUpdate, c.hasUpdate);
        // Counted instead of expected to be zero, because the host keeps earlier requests and two
        // cases share the 3.4.0 asset.
        const size_t downloadsBefore = host.RequestsTo("/assets/" + c.asset).size();
        const Outcome o = Download();
        if (c.hasUpdate) {
            EXPECT_EQ(o.bytes, image);
        } else {
            // upToDate takes the place of success, and the image is not fetched.
            EXPECT_EQ(o.calls, (std::vector<std::string>{"info", "upToDate"}));
            EXPECT_EQ(host.RequestsTo("/assets/" + c.asset).size(), downloadsBefore);
        }
    }
}

}  // namespace
}  // namespace virel::firmware::testing
