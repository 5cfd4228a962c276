// The operator's configuration file: where it is looked for, its keys and aliases, and the
// template written when none loads.
#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/engine/Culture.h"
#include "platform/engine/Files.h"
#include "tests/triggers/donation/DonationRelayTestSupport.h"

namespace virel::triggers::testing {
namespace {

using Mode = RelayAuthenticationMode;

// Loading happens while the component wakes inside CreateRelay, so a test puts the files, the
// override path and the culture in place first and inspects the settings and lastConfigStatus
// afterwards. Later changes go through ApplyRelayConfig or TryLoadRelayConfigFile on the live
// component. Loading looks through an ordered list of candidate paths; if none exists a template
// is written, while a file that exists but cannot be used is reported and left alone. The folders
// all lie in the fixture's temporary folder.
class RelayConfigTest : public DonationRelayTest {
protected:
    // The parent folders come first because an ofstream does not create them. The stream is a
    // temporary, so the file is flushed and closed by the end of the statement, before a component
    // reads it.
    void WriteConfig(const fs::path& path, const std::string& json) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << json;
    }
    // A component that loads the file at the override path when it wakes.
    TiltifyCookieDonationManager* Load(const std::string& json) {
        // Tests that check lastConfigStatus spell out this same path, so the two must change
        // together.
        const fs::path path = temp / "operator" / "relay.json";
        WriteConfig(path, json);
        // Capturing by reference is fine because CreateRelay runs the lambda before it returns. It
        // also has to turn loading back on, which CreateRelay switches off by default.
        return CreateRelay([&](auto& r) {
            r.configFilePathOverride = path.string();
            r.loadConfigFileOnAwake = true;
        });
    }
    std::string Documents() const { return (documentsDir / "Virel" / "virel-relay-config.json").string(); }
};

TEST_F(RelayConfigTest, CandidatePathsInOrderWithoutRepeats) {
    const fs::path folder = temp / "operator";
    fs::create_directories(folder / "with.dot");
    auto* r = CreateRelay();
    const std::string exe = (appDir / "virel-relay-config.json").string();
    const std::string data = (persistentDir / "virel-relay-config.json").string();
    struct Case {
        std::string overridePath;
        std::string first;  // the override's candidate
    };
    // An existing directory counts as a folder even with a dot in its name, and a path without an
    // extension counts as one even if it does not exist; both get the default file name appended.
    // A missing path with an extension is taken as the file itself.
    for (const Case& c : {Case{(folder / "with.dot").string(), (folder / "with.dot" / "virel-relay-config.json").string()},
                          Case{(folder / "noext").string(), (folder / "noext" / "virel-relay-config.json").string()},
                          Case{(folder / "missing.json").string(), (folder / "missing.json").string()}}) {
        r->configFilePathOverride = c.overridePath;
        EXPECT_EQ(r->GetConfigCandidatePaths(), (std::vector<std::string>{c.first, Documents(), exe, data}));
    }
    // No documents folder: its fallback is the persistent data folder, tried once.
    engine::Application::SetDocumentsPath("");
    // The persistent data folder now moves up to the documents position, ahead of the executable
    // folder, and is not listed again at the end.
    r->configFilePathOverride = "";
    EXPECT_EQ(r->GetConfigCandidatePaths(), (std::vector<std::string>{data, exe}));
    // A missing override file is passed over for the next candidate that exists.
    r->configFilePathOverride = (folder / "missing.json").string();
    // The candidates are now missing.json, the data folder and the executable folder, and only the
    // last holds a file.
    WriteConfig(exe, "{}");
    EXPECT_EQ(r->TryFindExistingConfigPath(), exe);
}

TEST_F(RelayConfigTest, KeysAndAliasesSetTheSettings) {
    // The campaign list is merged from two keys. "c2, c3" is split, f4 is added from the tiltify
    // subscription, the "other" provider is left out, and "TILTIFY" matches but its c1 is already
    // there, which gives "c1,c2,c3,f4".
    auto* r = Load(R"({"wsUrl":" ws://127.0.0.1:9/ws ","authMode":"deviceToken","clientToken":"ct",
        "campaignIds":["c1","c2, c3"],"subscriptions":[{"provider":"tiltify","factId":"f4"},
        {"provider":"other","factId":"x"},{"source":"TILTIFY","id":"c1"}],
        "cookieOdorKey":"Citrus","cookieIntensity":300,"minimumAmountUsd":-1,"requireCampaignMatch":"FALSE"})");
    EXPECT_EQ(r->relayWebSocketUrl, "ws://127.0.0.1:9/ws");
    EXPECT_EQ(r->authenticationMode, Mode::DeviceToken);
    EXPECT_EQ(r->relayToken, "ct");
    EXPECT_EQ(r->campaignId, "c1,c2,c3,f4");
    EXPECT_EQ(r->cookieOdorKey, "Citrus");
    // Out-of-range numbers are clamped rather than refused: 300 becomes 255 here, and the minimum
    // of -1 becomes 0.
    EXPECT_EQ(r->cookieIntensity, 255);
    EXPECT_EQ(r->minimumDonationAmountUsd, 0);
    EXPECT_FALSE(r->requireCampaignMatch);
    EXPECT_EQ(r->lastConfigStatus, "Loaded relay config from " + (temp / "operator" / "relay.json").string() + ".");
    EXPECT_FALSE(r->lastConfigLoadedAt.empty());

    struct ModeCase {
        const char* text;
        Mode mode;
    };
    for (const ModeCase& c : {ModeCase{"DeviceToken", Mode::DeviceToken}, ModeCase{"device", Mode::DeviceToken},
                              ModeCase{"classic", Mode::SharedTokenAndCampaign}}) {
        r->ApplyRelayConfig({{"authenticationMode", c.text}});
        EXPECT_EQ(r->authenticationMode, c.mode) << c.text;
    }
    // A value that cannot be read, or is blank, leaves the earlier setting in place instead of
    // resetting it to a default.
    r->ApplyRelayConfig({{"intensity", "not a number"}, {"requireCampaignMatch", "maybe"}, {"odorKey", " "}});
    EXPECT_EQ(r->cookieIntensity, 255);
    // Numbers no float holds are no settings either: they would reach the device and the amount
    // comparison as infinities or not a number.
    for (const char* number : {"1e300", "-1e39", "NaN", "Infinity"}) {
        // The values are passed as strings, since JSON has no literal for NaN or Infinity. The
        // largest float is about 3.4e38, so both 1e300 and -1e39 are beyond it.
        r->ApplyRelayConfig({{"cookieIntensity", number}, {"minimumDonationAmountUsd", number}});
        EXPECT_EQ(r->cookieIntensity, 255) << number;
        EXPECT_EQ(r->minimumDonationAmountUsd, 0) << number;
    }
    EXPECT_FALSE(r->requireCampaignMatch);
    EXPECT_EQ(r->cookieOdorKey, "Citrus");
}

TEST_F(RelayConfigTest, DecimalCommaIsReadWithTheCurrentCulture) {
    // The culture has to be set before Load, because the file is read while the component wakes.
    engine::Culture::SetCurrent({"de-DE", ",", ".", "\xE2\x82\xAC"});
    // The invariant reading must reject the comma rather than take it as a thousands separator, or
    // "2,5" would turn into 25 before the culture was asked.
    auto* r = Load(R"({"minimumDonationAmountUsd":"2,5"})");
    EXPECT_FLOAT_EQ(r->minimumDonationAmountUsd, 2.5f);
    // In this culture the dot is the group separator, so trying the culture first could turn 7.25
    // into 725.
    r->ApplyRelayConfig({{"minimumDonationAmountUsd", "7.25"}});  // the invariant reading comes first
    EXPECT_FLOAT_EQ(r->minimumDonationAmountUsd, 7.25f);
}

TEST_F(RelayConfigTest, BrokenFileKeepsWhatWasAppliedAndSaysWhy) {
    // The key before the break is complete, yet it must not be applied: the file takes effect as a
    // whole or not at all.
    auto* r = Load(R"({"odorKey":"Citrus",)");
    EXPECT_EQ(r->cookieOdorKey, "Sweet");
    const std::string failed = "Failed to load relay config from " + (temp / "operator" / "relay.json").string() + ": ";
    EXPECT_EQ(r->lastConfigStatus.rfind(failed, 0), 0u) << r->lastConfigStatus;
    const auto warnings = log->Messages(engine::LogType::Warning);
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
        return w.find(failed) != std::string::npos;
    })) << "a file that is there but broken is a warning";
    EXPECT_EQ(engine::ReadFile(temp / "operator" / "relay.json"), R"({"odorKey":"Citrus",)") << "left for the operator";
}

TEST_F(RelayConfigTest, AFileLargerThanAnyConfigIsNotRead) {
    // The padding alone equals the limit, so the braces and the key push the file over it.
    auto* r = Load(R"({"odorKey":"Citrus",)" + std::string(TiltifyCookieDonationManager::MaxConfigFileBytes, ' ') + "}");
    EXPECT_EQ(r->cookieOdorKey, "Sweet");
    const std::string refused = "Failed to load relay config from " + (temp / "operator" / "relay.json").string() +
                                ": the file is larger than 1 MiB";
    // The reason is part of the check because this text, with its trailing comma, would not parse
    // either; only the size message shows that the limit was applied first.
    EXPECT_EQ(r->lastConfigStatus.rfind(refused, 0), 0u) << r->lastConfigStatus;
}

TEST_F(RelayConfigTest, ANamedFileThatDoesNotExistBecomesTheTemplate) {
    const fs::path named = temp / "operator" / "new.json";
    auto* r = CreateRelay([&](auto& x) {
        x.configFilePathOverride = named.string();
        x.loadConfigFileOnAwake = true;
    });
    EXPECT_EQ(r->lastConfigStatus,
              "No virel-relay-config.json found. Checked Documents/Virel, the executable folder, and persistent data. "
              "Wrote relay config template to " + named.string() + ".");
    // Nothing in this test creates the "operator" folder, so writing the template has to create
    // it.
    EXPECT_TRUE(fs::exists(named));
    EXPECT_FALSE(fs::exists(Documents()));
    EXPECT_TRUE(log->Messages(engine::LogType::Warning).empty()) << "nothing was there to be broken";
}

TEST_F(RelayConfigTest, NoFileAnywhereWritesTheTemplate) {
    auto* r = CreateRelay([](auto& x) {
        x.ensureConfigDirectoryOnAwake = true;
        x.loadConfigFileOnAwake = true;
    });
    EXPECT_EQ(r->lastConfigStatus,
              "No virel-relay-config.json found. Checked Documents/Virel, the executable folder, and persistent data. "
              "Wrote relay config template to " + Documents() + ".");
    EXPECT_EQ(r->lastConfigDirectory, (documentsDir / "Virel").string());
    const auto bytes = engine::ReadFile(Documents());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 3), "\xEF\xBB\xBF");
    // The byte order mark is cut off before parsing. The ordered variant keeps the keys as
    // written, whereas plain nlohmann::json would sort them and hide their order.
    const auto config = nlohmann::ordered_json::parse(bytes->substr(3));
    std::vector<std::string> keys;
    for (const auto& [key, value] : config.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "relayWebSocketUrl", "authenticationMode", "relayToken",
                                              "provider", "campaignIds", "minimumDonationAmountUsd", "odorKey",
                                              "requireCampaignMatch"}));
    // The component holds "relay-token" at this point, but the template must not put it on disk;
    // the campaign, by contrast, is carried over.
    EXPECT_EQ(config["relayToken"], "");
    EXPECT_EQ(config["campaignIds"], nlohmann::ordered_json::array({"campaign-a"}));
    EXPECT_EQ(config["authenticationMode"], "SharedTokenAndCampaign");

    // The template loads back; a second write leaves the operator's file alone.
    std::string status;
    EXPECT_TRUE(r->TryLoadRelayConfigFile(status)) << status;
    std::ofstream(Documents()) << R"({"odorKey":"Mine"})";
    // An existing file counts as success, so the status text and the unchanged content are what
    // show that nothing was written.
    EXPECT_TRUE(r->TryWriteConfigTemplate(Documents(), status));
    EXPECT_EQ(status, "Relay config template already exists at " + Documents() + ".");
    EXPECT_EQ(engine::ReadFile(Documents()), R"({"odorKey":"Mine"})");
}

TEST_F(RelayConfigTest, SettingsValidationKeepsValuesInRange) {
    auto* r = CreateRelay([](auto& x) {
        x.maxRememberedDonationIds = 0;
        x.maxQueuedDonationTriggers = -3;
        x.reconnectDelaySeconds = 0.1f;
        x.maxReconnectDelaySeconds = 0.2f;
        x.deviceReadyRetrySeconds = 0;
        x.queuedDonationTriggerTimeoutSeconds = 0;
        x.receiveBufferBytes = 10;
        x.donationSoundVolume = 2;
        x.configFileName = " ";
    });
    r->ValidateSettings();
    EXPECT_EQ(r->maxRememberedDonationIds, 1);
    EXPECT_EQ(r->maxQueuedDonationTriggers, 1);
    EXPECT_EQ(r->reconnectDelaySeconds, 0.5f);
    // The upper delay of 0.2 is raised as well, so it does not end up below the base delay, which
    // itself went from 0.1 to 0.5.
    EXPECT_EQ(r->maxReconnectDelaySeconds, 0.5f);
    EXPECT_FLOAT_EQ(r->deviceReadyRetrySeconds, 0.1f);
    EXPECT_EQ(r->queuedDonationTriggerTimeoutSeconds, 1);
    EXPECT_EQ(r->receiveBufferBytes, 256);
    EXPECT_EQ(r->donationSoundVolume, 1);
    EXPECT_EQ(r->configFileName, "virel-relay-config.json");
}

}  // namespace
}  // namespace virel::triggers::testing
