// The release service without a host: the release and its image come from the local catalogue in
// the data folder, through the same version rules and image checks as a served release.
#include <filesystem>

#include "platform/cloud/FirmwareReleases.h"
#include "platform/engine/Log.h"
#include "tests/firmware/release/ReleaseTestSupport.h"

namespace virel::firmware::testing {
namespace {

// Runs the manager's check and download on a folder of files while the loopback host stays up only
// to show that it gets no request. The fixture blanks the API host after the base set-up, which
// makes the manager read latest.json from the catalogue folder. The record's asset name is then
// the file name of the image in that same folder. One test follows the sample from offer to
// download, and the other feeds in records and images that do not fit together.
const std::filesystem::path kAssets = VIREL_SOURCE_ASSETS_DIR;

class ReleaseCatalogueTest : public ReleaseServiceTest {
protected:
    void SetUp() override {
        ReleaseServiceTest::SetUp();
        QimUploadManager::SetReleaseApiHost("");
        // Asked for after the base set-up and kept, so the helpers write to the folder that the
        // manager reads in this test.
        catalogue = cloud::FirmwareReleases::CatalogueDirectory();
        std::filesystem::create_directories(catalogue);
    }
    // The shipped sample release, as the documented step places it.
    void PlaceSample() {
        // copy_file fails when the target exists, so the sample can be placed only once in a
        // folder.
        std::filesystem::copy_file(kAssets / "test/sample-firmware-3.5.0.bin", catalogue / "sample-firmware-3.5.0.bin");
        std::filesystem::copy_file(kAssets / "test/sample-firmware-release.json", catalogue / "latest.json");
    }
    void Write(const std::string& name, const std::string& text) const {
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // failed but runs on.
        ASSERT_TRUE(engine::WriteFile(catalogue / name, text));
    }

    std::filesystem::path catalogue;
};

TEST_F(ReleaseCatalogueTest, TheShippedSampleIsOfferedAndItsImagePassesTheChecksWithoutARequest) {
    Connect("3.4.0");
    PlaceSample();
    EXPECT_TRUE(QimUploadManager::HasReleaseSource());
    const Outcome check = Check();
    // The record is handed over before the verdict, and 3.5.0 against the device's 3.4.0 makes
    // that verdict true.
    EXPECT_EQ(check.calls, (std::vector<std::string>{"info", "hasUpdate:true"}));
    ASSERT_TRUE(check.info);
    EXPECT_EQ(check.info->version, "v3.5.0");

    const Outcome download = Download();
    EXPECT_EQ(download.calls, (std::vector<std::string>{"info", "success"}));
    const auto sample = engine::ReadFile(kAssets / "test/sample-firmware-3.5.0.bin");
    // Both are dereferenced below, so the test stops here if either is missing.
    ASSERT_TRUE(sample && download.bytes);
    EXPECT_EQ(std::string(download.bytes->begin(), download.bytes->end()), *sample);
    EXPECT_EQ(download.progress.back(), 1.0f);
    EXPECT_TRUE(host.Requests().empty());
    EXPECT_EQ(CacheText(), "") << "the catalogue is read each time, never cached";

    // A device already on the release is up to date, and a change of the catalogue is seen at once.
    status->firmwareVersion = "3.5.0";
    // An equal version still delivers the record; only the verdict changes.
    EXPECT_EQ(Check().calls, (std::vector<std::string>{"info", "hasUpdate:false"}));
    std::filesystem::remove(catalogue / "latest.json");
    // With the record gone there is no info call and no error, which sets nothing to offer apart
    // from up to date.
    EXPECT_EQ(Check().calls, std::vector<std::string>{"hasUpdate:false"});
}

TEST_F(ReleaseCatalogueTest, ACatalogueThatCannotBeUsedIsAnErrorAndNothingReachesTheCaller) {
    Connect("3.4.0");
    // One 500-byte image serves all cases, so the faults come from the record or from a name.
    const Bytes image = Image(500);
    const std::string digest = "sha256:" + crypto::Sha256Hex(image);
    struct Case {
        std::string what, record, imageName, error;
    };
    // The file is looked up by the asset's name and not by its address: in the third case the
    // address is a plain fw.bin, yet the name with the parent folder is refused. The size case
    // keeps the right digest, so 500 against 499 alone fails it.
    const Case cases[] = {
        {"record not JSON", "{", "fw_3.5.0.bin", "No firmware assets found in GitHub release."},
        {"image missing", ReleaseJson("v3.5.0", {Asset("other_3.5.0.bin", "other_3.5.0.bin", 500, digest)}),
         "fw_3.5.0.bin", "Firmware download failed: There is no file other_3.5.0.bin."},
        {"name leaves the folder", ReleaseJson("v3.5.0", {Asset("../fw_3.5.0.bin", "fw.bin", 500, digest)}),
         "fw_3.5.0.bin", "Firmware download failed: The firmware catalogue has no file named \"../fw_3.5.0.bin\"."},
        {"size differs", ReleaseJson("v3.5.0", {Asset("fw_3.5.0.bin", "fw_3.5.0.bin", 499, digest)}), "fw_3.5.0.bin",
         "FirmwareIntegrity: downloaded size 500 does not match release size 499."},
        {"digest differs",
         ReleaseJson("v3.5.0", {Asset("fw_3.5.0.bin", "fw_3.5.0.bin", 500, "sha256:" + std::string(64, '0'))}),
         "fw_3.5.0.bin", "FirmwareIntegrity: SHA-256 digest does not match the published release asset."},
    };
    engine::ScopedLogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so no record or image of the case before can
        // answer for it. The clock need not move, as catalogue records are not cached.
        std::filesystem::remove_all(catalogue);
        std::filesystem::create_directories(catalogue);
        Write("latest.json", c.record);
        Write(c.imageName, std::string(image.begin(), image.end()));
        const Outcome o = Download();
        EXPECT_EQ(o.error, c.error);
        EXPECT_FALSE(o.bytes);
    }
    EXPECT_TRUE(host.Requests().empty());
}

}  // namespace
}  // namespace virel::firmware::testing
