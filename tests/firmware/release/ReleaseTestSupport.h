/*
 * Turns one run of the release manager's coroutines into plain values a test can compare. SetUp
 * points the manager at the in-process server, the publish helpers register an asset and the
 * release JSON that links to it, and Check or Download starts a routine, steps frames until it
 * ends and returns an Outcome. The size and digest in the JSON are worked out from the image
 * bytes, so a test that wants a mismatch passes its own digest to Publish.
 */
#pragma once
// The release service against a loopback release host, with a connected device of a set firmware
// version, the cache in a fresh data folder and the wall clock frozen.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "firmware/dfu/MCUBootDFU.h"
#include "firmware/release/QimUploadManager.h"
#include "platform/crypto/Sha256.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/WallClock.h"
#include "tests/firmware/support/ReleaseHost.h"
#include "tests/session/settings/ConnectedDeviceFixture.h"
#include "tests/support/TempFolder.h"

namespace virel::firmware::testing {

using Record = QimUploadManager::FirmwareReleaseMetadata;
using Bytes = QimUploadManager::Bytes;

// The host looks answers up by exact path, so a release registered under any other text is
// answered with its 404.
inline const std::string kReleasePath = std::string(QimUploadManager::DefaultReleaseApiPath);
inline const engine::DateTime kStart(2026, 5, 10, 12, 0, 0, engine::DateTimeKind::Utc);

// An empty digest leaves the key out of the JSON altogether instead of writing an empty text.
inline nlohmann::json Asset(const std::string& name, const std::string& url, int size = 0, const std::string& digest = "") {
    nlohmann::json asset = {{"name", name}, {"browser_download_url", url}, {"size", size}};
    if (!digest.empty()) asset["digest"] = digest;
    return asset;
}

inline std::string ReleaseJson(const std::string& tag, const std::vector<nlohmann::json>& assets,
                               const std::string& name = "") {
    return nlohmann::json{{"tag_name", tag},
                          {"name", name},
                          {"body", "Notes"},
                          {"published_at", "2026-05-01T08:00:00Z"},
                          {"html_url", "https://example.com/releases/1"},
                          {"draft", false},
                          {"assets", assets}}
        .dump();
}

// The host's release named tag, whose asset "virel-<tag>.bin" is this image with its size and digest.
inline void PublishFirmwareImage(ReleaseHost& host, const std::string& tag, const std::vector<std::uint8_t>& image) {
    // Tag "v3.5.0" gives "virel-v3.5.0.bin", served at "/assets/virel-v3.5.0.bin". A second call
    // with another tag replaces the release JSON, while the earlier asset stays on its own path.
    const std::string asset = "virel-" + tag + ".bin";
    host.Answer("/assets/" + asset, {200, std::string(image.begin(), image.end())});
    host.Answer(kReleasePath, {200, ReleaseJson(tag, {Asset(asset, host.Url("/assets/" + asset), static_cast<int>(image.size()),
                                                            "sha256:" + crypto::Sha256Hex(image))})});
}

// The release service and the installer on objects kept across scene loads, as the app has them.
inline void CreateFirmwareInstallers() {
    auto* releases = engine::GameObject::Create("QimUploadManager");
    engine::DontDestroyOnLoad(releases);
    releases->AddComponent<QimUploadManager>();
    auto* installer = engine::GameObject::Create("MCUBootDFU");
    engine::DontDestroyOnLoad(installer);
    installer->AddComponent<MCUBootDFU>();
}

// What the callbacks of one routine run reported, in order.
struct Outcome {
    std::vector<std::string> calls;  // "info", "hasUpdate:true", "error", "upToDate", "success"
    // An optional left empty means its callback never ran, which differs from a reported false, an
    // empty text or an empty image.
    std::optional<Record> info;
    // Check stores the flag as reported; Download fills it from the up-to-date callback, inverted.
    std::optional<bool> hasUpdate;
    std::optional<std::string> error;
    std::optional<Bytes> bytes;
    // Kept apart from calls, so the number of progress reports does not disturb a comparison of
    // the callback order.
    std::vector<float> progress;
};

class ReleaseServiceTest : public session::testing::ConnectedDeviceTest {
protected:
    void SetUp() override {
        ConnectedDeviceTest::SetUp();
        engine::Application::SetPersistentDataPath(data.path().string());
        engine::WallClock::SetFixedUtc(kStart);
        QimUploadManager::SetReleaseApiHost(host.Origin());
        // Fetched after the data path, clock and API host are set, so if this call creates the
        // instance it cannot pick up the real ones.
        manager = QimUploadManager::Instance();
    }
    void TearDown() override {
        // The fixed time is set through a static call and would otherwise carry over into later
        // tests of the same process.
        engine::WallClock::UseSystemClock();
        ConnectedDeviceTest::TearDown();
    }

    // A release whose asset is served by the host with its size and digest.
    void Publish(const std::string& tag, const std::string& assetName, const Bytes& image, std::string digest = "",
                 std::vector<std::pair<std::string, std::string>> headers = {}) {
        // Any non-empty text is published as it is, so a wrong digest can be tested. An empty one
        // is replaced, so a release without a digest has to be built with ReleaseJson and Asset.
        if (digest.empty()) digest = "sha256:" + crypto::Sha256Hex(image);
        host.Answer("/assets/" + assetName, {200, std::string(image.begin(), image.end())});
        // The extra headers go on the release JSON's answer, not on the asset's.
        host.Answer(kReleasePath, {200,
                                   ReleaseJson(tag, {Asset(assetName, host.Url("/assets/" + assetName),
                                                           static_cast<int>(image.size()), digest)}),
                                   std::move(headers)});
    }

    // Wraps the routine to learn when it has finished: the flag is set after the awaited routine
    // returns control.
    static engine::Routine Flagged(engine::Routine routine, bool* ended) {
        co_await std::move(routine);
        *ended = true;
    }
    // Runs the routine on the manager, stepping frames until it ended (at most 15 s real time).
    bool RunToEnd(engine::Routine routine) {
        bool ended = false;
        manager->StartCoroutine(Flagged(std::move(routine), &ended));
        // Frames have to be stepped here because the coroutine advances on them, while the HTTP
        // answers come from the server's own thread. A false result means the time limit passed
        // first.
        return virel::testing::PollUntil([&] { return ended; }, std::chrono::seconds(15), [this] { Step(); });
    }

    Outcome Check(bool forceRefresh = false) {
        Outcome o;
        // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value;
        // after a timeout the caller still gets what was reported so far.
        EXPECT_TRUE(RunToEnd(manager->CheckLatestFirmwareUpdate(
            [&o](bool u) {
                o.hasUpdate = u;
                o.calls.push_back(u ? "hasUpdate:true" : "hasUpdate:false");
            },
            [&o](const std::string& e) {
                o.error = e;
                o.calls.push_back("error");
            },
            [&o](const Record& r) {
                o.info = r;
                o.calls.push_back("info");
            },
            forceRefresh)));
        return o;
    }

    Outcome Download(bool ignoreDeviceVersionCheck = false, bool allowCachedFallback = true) {
        Outcome o;
        EXPECT_TRUE(RunToEnd(manager->DownloadLatestFirmwareBytes(
            [&o](const Bytes& b) {
                // Copied, so the image outlives the callback's reference.
                o.bytes = b;
                o.calls.push_back("success");
            },
            [&o](float p) { o.progress.push_back(p); },
            [&o](const std::string& e) {
                o.error = e;
                o.calls.push_back("error");
            },
            [&o](bool u) {
                // Up to date true is stored as hasUpdate false, so tests read the result of Check
                // and Download the same way.
                o.hasUpdate = !u;
                o.calls.push_back("upToDate");
            },
            false, ignoreDeviceVersionCheck, allowCachedFallback,
            [&o](const Record& r) {
                o.info = r;
                o.calls.push_back("info");
            })));
        return o;
    }

    std::string CacheText() const {
        // A missing cache file reads as "", the same as an empty one.
        return engine::ReadFile(data / std::string(QimUploadManager::FirmwareReleaseCacheFileName)).value_or("");
    }

    static Bytes Image(size_t size, std::uint8_t seed = 7) {
        Bytes b(size);
        // The sum wraps at 256: seed 7 gives 7, 38, 69 and so on, with 255 at index 8 and 30 at
        // index 9. Another seed gives a different image of the same size, and so another digest.
        for (size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 31);
        return b;
    }

    virel::testing::TempFolder data;
    // Destroyed after TearDown has run, so the server still answers while the base fixture shuts
    // down.
    ReleaseHost host;
    QimUploadManager* manager = nullptr;
};

}  // namespace virel::firmware::testing
