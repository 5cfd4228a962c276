// The driver's download: the image, the version the device must report after it, or why there is
// none, through the release service against a loopback release host.
#include <string>
#include <vector>

#include "firmware/install/FirmwareInstallDriver.h"
#include "tests/firmware/release/ReleaseTestSupport.h"

namespace virel::firmware::testing {
namespace {

// The first fields set the scene and the rest are expectations. In each row exactly one of image,
// upToDate and error is true. The expected version is filled in even when the device is already
// current, and stays empty on an error.
struct DownloadCase {
    const char* name;
    const char* deviceFirmware;
    bool published;
    bool image;
    bool upToDate;
    bool error;
    const char* expectedVersion;
};

class InstallDriverDownloadTest : public ReleaseServiceTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(InstallDriverDownloadTest, EndsWithTheImageTheDeviceIsCurrentOrTheError) {
    const DownloadCase& c = GetParam();
    Connect(c.deviceFirmware);
    if (c.published) Publish("v3.5.0", "VIREL_Firmware_3.5.0.bin", Image(100));
    FirmwareInstallDriver driver;
    // The callbacks hold references to these locals, which is valid because the download runs to
    // its end inside this test body.
    std::vector<std::string> releasesFound;
    std::vector<float> progress;
    FirmwareDownloadOptions options;
    options.onProgress = [&](float p) { progress.push_back(p); };
    options.onReleaseFound = [&](const FirmwareDownload& found) {
        releasesFound.push_back(found.expectedVersion + "/" + std::to_string(found.assetSizeBytes));
    };
    // The result is read only after the coroutine has ended.
    ASSERT_TRUE(RunToEnd(driver.Download(*manager, std::move(options))));

    const FirmwareDownload& download = driver.download();
    EXPECT_EQ(download.hasImage(), c.image);
    EXPECT_EQ(download.upToDate, c.upToDate);
    EXPECT_EQ(!download.error.empty(), c.error) << download.error;
    EXPECT_EQ(download.expectedVersion, c.expectedVersion);
    // The callbacks are checked only for the row that downloads. The release is announced once,
    // with its tag and asset size, and progress has to end at exactly 1.
    if (c.image) {
        EXPECT_EQ(*download.image, Image(100));
        EXPECT_EQ(download.assetSizeBytes, 100);
        EXPECT_EQ(releasesFound, (std::vector<std::string>{"v3.5.0/100"}));
        // Stops here if no progress came, because back() on an empty vector is undefined.
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Releases, InstallDriverDownloadTest,
    ::testing::Values(DownloadCase{"Newer", "3.4.0", true, true, false, false, "v3.5.0"},
                      DownloadCase{"AlreadyCurrent", "3.5.0", true, false, true, false, "v3.5.0"},
                      DownloadCase{"NoRelease", "3.4.0", false, false, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses one driver twice, so an image left from the first run would show in the second.
TEST_F(ReleaseServiceTest, ADownloadStartsFromAnEmptyResult) {
    Connect("3.4.0");
    Publish("v3.5.0", "VIREL_Firmware_3.5.0.bin", Image(100));
    FirmwareInstallDriver driver;
    ASSERT_TRUE(RunToEnd(driver.Download(*manager, {})));
    ASSERT_TRUE(driver.download().hasImage());
    // The release stays published and only the device's version changes. "3.5.0" counts as equal
    // to the tag "v3.5.0", so the second run ends as up to date.
    status->firmwareVersion = "3.5.0";
    ASSERT_TRUE(RunToEnd(driver.Download(*manager, {})));
    EXPECT_TRUE(driver.download().upToDate);
    EXPECT_FALSE(driver.download().image) << "the earlier image is gone";
}

}  // namespace
}  // namespace virel::firmware::testing
