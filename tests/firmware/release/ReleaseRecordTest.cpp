// The release record built from the API's JSON, the cache file's edges and the image checks.
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "tests/firmware/release/ReleaseTestSupport.h"
#include "tests/support/EngineTest.h"

namespace virel::firmware::testing {
namespace {

using Q = QimUploadManager;

// Calls the manager's static functions directly, without a host or a device. JSON becomes a
// record, the record goes to the cache file and back, and its size and digest later judge the
// downloaded image. A record needs a .bin asset with an address; the other fields may be missing
// or mistyped without losing it. The plain tests work on values alone, while the cache file tests
// need a data folder and, for freshness, a fixed clock.
TEST(ReleaseRecordTest, TheFirstBinAssetIgnoringCaseIsChosen) {
    const auto record = Q::BuildFirmwareReleaseMetadata(
        ReleaseJson("v3.5.0", {Asset("notes.txt", "https://h/notes"), Asset("fw.BIN", "https://h/fw", 10),
                               Asset("fw2.bin", "https://h/fw2")}),
        " \"e1\" ", "");
    ASSERT_TRUE(record);
    // notes.txt is passed over, and fw.BIN wins over fw2.bin because it comes first.
    EXPECT_EQ(record->assetName, "fw.BIN");
    EXPECT_EQ(record->assetDownloadUrl, "https://h/fw");
    // Outer spaces are trimmed, but the quotes stay as part of the value.
    EXPECT_EQ(record->etag, "\"e1\"");
    EXPECT_FALSE(record->usedCachedResponse);

    // No record: blank or unreadable text, no assets, no .bin asset, a .bin asset without an address.
    for (const std::string& json :
         {std::string("  "), std::string("{not json"), ReleaseJson("v1", {}), ReleaseJson("v1", {Asset("a.txt", "https://h/a")}),
          ReleaseJson("v1", {Asset("a.bin", "  ")}), std::string("{\"tag_name\":\"v1\"}")})
        EXPECT_FALSE(Q::BuildFirmwareReleaseMetadata(json, "", "")) << json;
}

TEST(ReleaseRecordTest, VersionAndTitleFromTheTagOrTheAssetName) {
    struct Case {
        std::string tag, name, asset, version, title;
    };
    // A tag that starts with a digit gains a v, and other tags are only trimmed. A blank tag falls
    // back to the numbers in the asset name, so fw_3.4.1.bin gives v3.4.1; fw.bin has none and
    // leaves the version blank. A release name, when given, wins as the title.
    const Case cases[] = {
        {"3.4.1", "", "fw.bin", "v3.4.1", "Firmware v3.4.1"},
        {" v3.4.1 ", "Spring update", "fw.bin", "v3.4.1", "Spring update"},
        {"V2", "", "fw.bin", "V2", "Firmware V2"},
        {"Release 3.4", "", "fw.bin", "Release 3.4", "Firmware Release 3.4"},
        {"", "", "fw_3.4.1.bin", "v3.4.1", "Firmware v3.4.1"},
        {"  ", "", "fw.bin", "", "Latest firmware release"},
    };
    for (const Case& c : cases) {
        const auto record =
            Q::BuildFirmwareReleaseMetadata(ReleaseJson(c.tag, {Asset(c.asset, "https://h/f")}, c.name), "", "");
        ASSERT_TRUE(record) << c.tag;
        EXPECT_EQ(record->version, c.version) << c.tag;
        EXPECT_EQ(record->title, c.title) << c.tag;
    }
    // The release side of a comparison is the asset name; fw2_3.4.1.bin reads as 2.3.4.1.
    const auto odd = Q::BuildFirmwareReleaseMetadata(ReleaseJson("v3.4.1", {Asset("fw2_3.4.1.bin", "https://h/f")}), "", "");
    EXPECT_EQ(Q::ExtractVersionParts(Q::GetReleaseVersionSource(*odd)), (std::vector<int>{2, 3, 4, 1}));
    // The first part decides, 2 against 3, so such a release would look older than 3.4.0 although
    // its tag says 3.4.1.
    EXPECT_LT(Q::CompareVersions({2, 3, 4, 1}, Q::ExtractVersionParts("3.4.0")), 0);
}

TEST(ReleaseRecordTest, MistypedFieldsAreLeftEmptyAndANegativeSizeIsStoredAsZero) {
    // Values of the wrong type must neither throw nor drop the record, since the asset's name and
    // address are still usable.
    const auto record = Q::BuildFirmwareReleaseMetadata(
        R"({"tag_name": 5, "name": null, "assets": [{"name": "fw.bin", "browser_download_url": "https://h/f",
            "size": -5, "digest": 17}]})",
        "", "");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->assetSizeBytes, 0);
    EXPECT_EQ(record->assetDigest, "");
    EXPECT_EQ(record->version, "");
    std::string error;
    // A size of zero and a blank digest mean that nothing was published to compare with, so any
    // image that is not empty passes.
    EXPECT_TRUE(Q::TryValidateFirmwareAsset(&*record, Bytes(123, 1), error)) << error;
}

TEST(ReleaseRecordTest, ImageChecks) {
    const Bytes image = {1, 2, 3, 4, 5};
    const std::string hex = crypto::Sha256Hex(image);
    const std::string upper = engine::text::ToUpperInvariant(hex);
    struct Case {
        int size;
        std::string digest;
        Bytes bytes;
        std::string error;  // empty: accepted
    };
    // An empty image is refused before size or digest are looked at, and a size of 0 skips the
    // size check. The digest is compared without regard to case or outer spaces, but it needs both
    // the sha256 prefix and the digits: the prefix alone and the bare digits are each refused.
    const Case cases[] = {
        {5, "sha256:" + hex, {}, "FirmwareIntegrity: downloaded firmware is empty."},
        {6, "", image, "FirmwareIntegrity: downloaded size 5 does not match release size 6."},
        {0, "sha256:" + hex, image, ""},
        {5, "SHA256: " + upper + " ", image, ""},
        {5, "sha256:" + std::string(64, 'a'), image,
         "FirmwareIntegrity: SHA-256 digest does not match the published release asset."},
        {5, "md5:0123456789abcdef", image, "FirmwareIntegrity: unsupported release digest 'md5:0123456789abcdef'."},
        {5, "sha256:", image, "FirmwareIntegrity: unsupported release digest 'sha256:'."},
        {5, hex, image, "FirmwareIntegrity: unsupported release digest '" + hex + "'."},
    };
    for (const Case& c : cases) {
        Record record;
        record.assetSizeBytes = c.size;
        record.assetDigest = c.digest;
        // Starts with old text, so the accepted cases show that success clears the message.
        std::string error = "stale";
        const bool ok = Q::TryValidateFirmwareAsset(&record, c.bytes, error);
        EXPECT_EQ(ok, c.error.empty()) << c.digest;
        EXPECT_EQ(error, c.error) << c.digest;
    }
    std::string error;
    EXPECT_FALSE(Q::TryValidateFirmwareAsset(nullptr, image, error));
    EXPECT_EQ(error, "FirmwareIntegrity: release metadata is missing.");
}

TEST(ReleaseRecordTest, AnAssetWithoutDigestPassesOnItsSizeWithOneWarning) {
    engine::ScopedLogCapture log;
    Record record;
    // The line break in the name shows that the warning passes it through LogSafe instead of
    // printing it raw.
    record.assetName = "fw\n.bin";
    record.assetSizeBytes = 3;
    std::string error;
    EXPECT_TRUE(Q::TryValidateFirmwareAsset(&record, Bytes{1, 2, 3}, error));
    const auto warnings = log->Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[QimUploadManager] Release asset '" + engine::LogSafe("fw\n.bin") +
                               "' has no published digest; only its size was checked.");
    // Without a published size nothing was checked, and the warning does not claim otherwise.
    record.assetSizeBytes = 0;
    EXPECT_TRUE(Q::TryValidateFirmwareAsset(&record, Bytes{1, 2, 3}, error));
    // One warning for each call makes two, so neither call warned twice.
    ASSERT_EQ(log->Messages(engine::LogType::Warning).size(), 2u);
    EXPECT_EQ(log->Messages(engine::LogType::Warning)[1], "[QimUploadManager] Release asset '" +
                                                              engine::LogSafe("fw\n.bin") +
                                                              "' has no published digest or size; neither was checked.");
}

TEST(ReleaseRecordTest, AddressesMustBeHttpsOrLoopbackHttp) {
    // Loopback may use plain http, with or without a port, and outer spaces are ignored.
    for (const char* ok : {"https://api.example.com/x", "http://127.0.0.1:8000/x", "http://localhost/x", "  https://h/x "})
        EXPECT_TRUE(Q::IsAllowedReleaseAddress(ok)) << ok;
    for (const char* refused : {"http://example.com/x", "file:///tmp/x", "", "virel-debug://x", "ws://127.0.0.1/x",
                                "http://127.0.0.1.example.com/x"})
        EXPECT_FALSE(Q::IsAllowedReleaseAddress(refused)) << refused;
}

// Gives each test its own data folder, so the cache file does not exist until the test writes it.
class ReleaseCacheFileTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::SetPersistentDataPath(data.path().string());
    }
    // Built from the folder and the file name rather than asked from the manager, so loading what
    // was written here also checks the manager's path.
    std::filesystem::path File() const { return data / std::string(Q::FirmwareReleaseCacheFileName); }
    virel::testing::TempFolder data;
};

TEST_F(ReleaseCacheFileTest, UnreadableOrUnusableFilesGiveNoRecord) {
    engine::ScopedLogCapture log;
    ASSERT_TRUE(engine::WriteFile(File(), std::string_view("{broken")));
    EXPECT_FALSE(Q::LoadCachedLatestFirmwareRelease());
    // A broken file is reported once and then treated like a missing one.
    EXPECT_EQ(log->CountContaining("[QimUploadManager] Failed to read cached firmware release metadata: "), 1u);

    // This file parses, but a record with a blank address cannot be downloaded and so counts as
    // none.
    ASSERT_TRUE(engine::WriteFile(File(), std::string_view(R"({"version":"v1","assetDownloadUrl":"  "})")));
    EXPECT_FALSE(Q::LoadCachedLatestFirmwareRelease());
    ASSERT_TRUE(engine::WriteFile(
        File(), std::string_view(R"({"version":"v1","assetDownloadUrl":"https://h/f","cacheWarning":"old"})")));
    const auto loaded = Q::LoadCachedLatestFirmwareRelease();
    ASSERT_TRUE(loaded);
    // Loading itself marks the record as cached, as the file does not say so, and drops the old
    // warning, which belonged to an earlier request.
    EXPECT_TRUE(loaded->usedCachedResponse);
    EXPECT_EQ(loaded->cacheWarning, "");

    // A record without an address is not written.
    Record empty;
    empty.version = "v2";
    Q::SaveCachedLatestFirmwareRelease(&empty);
    // The refused save must leave the earlier file alone, so v1 is still read.
    EXPECT_EQ(Q::LoadCachedLatestFirmwareRelease()->version, "v1");
}

TEST_F(ReleaseCacheFileTest, WithoutADataFolderTheTemporaryCacheFolderHoldsIt) {
    // The data path has to be blank, because it comes first when both are set.
    engine::Application::SetPersistentDataPath("");
    engine::Application::SetTemporaryCachePath((data / "tmp").string());
    EXPECT_EQ(Q::GetFirmwareReleaseCachePath(), (data / "tmp" / std::string(Q::FirmwareReleaseCacheFileName)).string());
    Record record;
    record.assetDownloadUrl = "https://h/f";
    Q::SaveCachedLatestFirmwareRelease(&record);
    EXPECT_TRUE(Q::LoadCachedLatestFirmwareRelease());
    engine::Application::SetTemporaryCachePath("");
    // With neither folder set there is no place for a cache, and the path is blank.
    EXPECT_EQ(Q::GetFirmwareReleaseCachePath(), "");
}

TEST_F(ReleaseCacheFileTest, Freshness) {
    // A fixed clock lets the boundary be tested to a single tick.
    engine::WallClock::SetFixedUtc(kStart);
    const std::int64_t now = kStart.Ticks();
    struct Case {
        std::int64_t fetched;
        bool fresh;
    };
    // A record exactly as old as the limit is still fresh, and one tick more makes it stale. A
    // time slightly ahead of the clock counts as fresh, while zero, negative values and values
    // beyond the largest date never do.
    for (const Case c : {Case{now, true}, Case{now - Q::FirmwareReleaseCacheTtlTicks, true},
                         Case{now - Q::FirmwareReleaseCacheTtlTicks - 1, false}, Case{now + 1000, true},
                         Case{0, false}, Case{-5, false}, Case{engine::DateTime::MaxTicks + 1, false}}) {
        Record record;
        record.fetchedUtcTicks = c.fetched;
        EXPECT_EQ(Q::IsReleaseCacheFresh(&record), c.fresh) << c.fetched;
    }
    EXPECT_FALSE(Q::IsReleaseCacheFresh(nullptr));
    // The clock is shared by the whole process, so it must be given back. The checks above are
    // EXPECTs, which do not leave the test, so this line is reached even when one fails.
    engine::WallClock::UseSystemClock();
}

}  // namespace
}  // namespace virel::firmware::testing
