// `virel run --pair-first --firmware-image FILE` installs the image on the simulated device, which
// restarts into it and is verified on its return; an unreadable file sends nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"

namespace virel::app {
namespace {

const std::string kSample = std::string(VIREL_SOURCE_ASSETS_DIR) + "/test/sample-firmware-3.5.0.bin";
const unsigned char kMagic[4] = {0x3D, 0xB8, 0xF3, 0x96};

TEST(FirmwareImageOptionTest, TakesAFile) {
    auto parsed = ParseCommandLine({"run", "--pair-first", "--firmware-image", "image.bin"});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    EXPECT_EQ(parsed.options.firmwareImage, "image.bin");
    EXPECT_EQ(ParseCommandLine({"run", "--firmware-image"}).kind, ParsedCommand::Kind::Error);
    EXPECT_NE(HelpText().find("--firmware-image FILE"), std::string::npos);
}

TEST(FirmwareImageOptionTest, AReleaseHostThatIsNotHttpsOrLoopbackIsRefusedWithAWord) {
    // One address for each reason to refuse: another scheme, text that is no URL, and plain http
    // to a host that is not loopback.
    for (const char* bad : {"ftp://x", "not a url", "http://example.com"}) {
        const auto parsed = ParseCommandLine({"run", "--firmware-release-api", bad});
        EXPECT_EQ(parsed.kind, ParsedCommand::Kind::Error) << bad;
        EXPECT_EQ(parsed.error, std::string("--firmware-release-api needs an https address, or http on loopback: ") + bad);
    }
    for (const char* good : {"https://api.example.com", "http://127.0.0.1:9"})
        EXPECT_EQ(ParseCommandLine({"run", "--firmware-release-api", good}).kind, ParsedCommand::Kind::Run) << good;
}

class FirmwareImageRunTest : public ::testing::Test {
protected:
    RunOptions Options() {
        engine::SceneManager::Register("FirmwareImageRunTest", [](engine::Scene&) {});
        RunOptions options;
        options.virtualClock = true;
        options.pairFirst = true;
        options.dataDir = (dir / "data").string();
        options.deviceLog = (dir / "device.jsonl").string();
        options.firstScene = "FirmwareImageRunTest";
        // Leaves the port empty, so these runs are given no game link port.
        options.gameLinkPort.reset();
        return options;
    }
    // Counts the log lines that name the firmware-update characteristic in one direction, seen
    // from the device: "received" is what the app wrote, "sent" what the device answered. This is
    // a plain text search, so it depends on the log having no space after the colon in
    // "direction". A missing log counts as 0.
    size_t SmpRecords(const char* direction) const {
        const auto text = engine::ReadFile(dir / "device.jsonl");
        size_t n = 0;
        std::istringstream lines(text.value_or(""));
        for (std::string line; std::getline(lines, line);)
            n += line.find("da2e7828-fbce-4e01-ae9e-261174997c48") != std::string::npos &&
                 line.find(std::string("\"direction\":\"") + direction + "\"") != std::string::npos;
        return n;
    }
    // Initialized when googletest constructs the fixture for a test, at which point the current
    // test's name is already known.
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
};

TEST_F(FirmwareImageRunTest, InstallsTheSampleImageAndVerifiesTheDeviceOnItsReturn) {
    engine::ScopedLogCapture log;
    RunOptions options = Options();
    options.forSeconds = 40;
    options.firmwareImage = kSample;
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Installing " + kSample +
                              " (24000 bytes, image version 3.5.0) on Virel-7F3A (firmware 3.4.0)."));
    for (const char* stage : {"Preparing", "Verifying", "Transferring", "Finalizing", "Restarting"})
        EXPECT_TRUE(log->Contains(std::string("[FirmwareUpdate] Stage ") + stage + ".")) << stage;
    // Exactly one line for each step of ten, from 10 to 100: a skipped step gives 0 and a repeated
    // one gives 2, and both fail.
    for (int percent = 10; percent <= 100; percent += 10)
        EXPECT_EQ(log->CountContaining("[FirmwareUpdate] Progress " + std::to_string(percent) + " %."), 1u) << percent;
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Install finished."));
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Virel-7F3A is back with firmware 3.5.0; expected 3.5.0: verified."));
    // This session can only be the one after the restart, as the device reported 3.4.0 before it.
    EXPECT_TRUE(log->Contains("[virel] Device session loaded. device='Virel-7F3A' firmware=3.5.0"));
    // The SMP traffic went through the device log like all other traffic.
    EXPECT_GT(SmpRecords("received"), 100u);
    EXPECT_GT(SmpRecords("sent"), 100u);
}

TEST_F(FirmwareImageRunTest, AnUnreadableOrOversizedFileIsNeverSentAndTheRunFails) {
    // A sparse 1 GiB file: its size is checked before anything is read.
    const auto sparse = dir / "huge.bin";
    {
        // The block closes the stream, so the four bytes are on disk before the file is resized.
        std::ofstream out(sparse, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kMagic), 4);
    }
    // 1 << 30 is 1073741824 bytes, the size quoted in the expected error and 128 times the slot's
    // 8388608.
    std::filesystem::resize_file(sparse, std::uintmax_t{1} << 30);
    const struct {
        std::filesystem::path file;
        std::string error;
    } cases[] = {
        {dir / "missing.bin", "[FirmwareUpdate] Cannot read the firmware image " + (dir / "missing.bin").string() + "."},
        {sparse, "[FirmwareUpdate] The firmware image " + sparse.string() +
                     " is 1073741824 bytes, larger than the image slot (8388608 bytes)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        engine::ScopedLogCapture log;
        RunOptions options = Options();
        options.forSeconds = 8;
        options.firmwareImage = c.file.string();
        EXPECT_EQ(RunApp(options), 1);
        // The error is the only firmware line, so no stage was entered and no progress reported.
        EXPECT_EQ(log->CountContaining("[FirmwareUpdate]"), 1u);
        EXPECT_TRUE(log->Contains(c.error));
        EXPECT_TRUE(log->Contains("[virel] The firmware update did not succeed."));
        // The device did pair and load, so the zero records below come from the refusal and not
        // from a missing link.
        EXPECT_TRUE(log->Contains("[virel] Device session loaded."));
        EXPECT_EQ(SmpRecords("received"), 0u);
    }
}

// Each way an install can go wrong on the device, set by the device description: the log says
// what happened and the run exits non-zero, unless the device came back on the image after all.
TEST_F(FirmwareImageRunTest, TheVersionTheDeviceComesBackWithDecidesTheOutcome) {
    const std::string sample = engine::ReadFile(kSample).value_or("");
    // Stops here if the sample could not be read; indexing byte 1000 of an empty string would be
    // undefined.
    ASSERT_FALSE(sample.empty());
    std::string changed = sample;
    // Flips the lowest bit of one byte. The length stays the same, so only the checksum can tell
    // the two images apart.
    changed[1000] = static_cast<char>(changed[1000] ^ 1);
    ASSERT_TRUE(engine::WriteFile(dir / "changed.bin", std::string_view(changed)));
    // One install: the device description, the image, how many simulated seconds to run, and the
    // exit code and log line expected at the end.
    struct Case {
        const char* name;
        std::string device;
        std::string image;
        double seconds;
        int exit;
        std::string line;
    };
    // The run times follow the waits in each case. With a reset that is ignored, the app waits 75
    // s for a restart before it gives up, so 40 s would end the run too early and 110 s are given.
    // The reply that comes 30 s late gets 80 s and still exits with 0, because the version the
    // device returns with counts, not the late answer.
    const Case cases[] = {
        {"keeps the old version", R"({"smp": {"keepsOldVersionAfterReset": true}})", kSample, 40, 1,
         "[FirmwareUpdate] Virel-7F3A is back with firmware 3.4.0; expected 3.5.0: not verified."},
        {"reset answered 30 s late", R"({"smp": {"delayReplies": {"reset": 30}}})", kSample, 80, 0,
         "[FirmwareUpdate] Virel-7F3A is back with firmware 3.5.0; expected 3.5.0: verified."},
        {"reset ignored", R"({"smp": {"ignoreReset": true}})", kSample, 110, 1,
         "[FirmwareUpdate] Virel-7F3A did not restart within 75 s; the current link reports firmware 3.4.0; "
         "expected 3.5.0: not verified."},
        {"test mark reply lost", R"({"smp": {"dropReplies": ["imageTest"]}})", kSample, 40, 1,
         "[FirmwareUpdate] Install failed: FirmwareFinalizationFailed:Empty or invalid SMP response."},
        {"uploads refused", R"({"smp": {"refuseUploads": 6}})", kSample, 40, 1,
         "[FirmwareUpdate] Install failed: SMP returned error rc=6"},
        {"link lost mid-upload", R"({"smp": {"dropLinkAfterUploadBytes": 8000}})", kSample, 40, 1,
         "[FirmwareUpdate] Install failed: Empty or invalid SMP response."},
        {"body changed after its checksum", "{}", (dir / "changed.bin").string(), 20, 1,
         "[FirmwareUpdate] Install failed: InvalidFirmwareImage:MCUboot image SHA-256 TLV does not match the image."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::WriteFile(dir / "device.json", std::string_view(c.device)));
        // Each case starts with a fresh device log; on the first pass there is none to remove,
        // which is no error.
        std::filesystem::remove(dir / "device.jsonl");
        engine::ScopedLogCapture log;
        RunOptions options = Options();
        options.deviceConfig = (dir / "device.json").string();
        options.forSeconds = c.seconds;
        options.firmwareImage = c.image;
        EXPECT_EQ(RunApp(options), c.exit);
        EXPECT_TRUE(log->Contains(c.line));
        // Compares two booleans: the failure line has to be there when the exit code is non-zero
        // and absent when it is 0.
        EXPECT_EQ(log->Contains("[virel] The firmware update did not succeed."), c.exit != 0);
    }
}

// The panel over the scene says how the install ended and offers to close.
TEST_F(FirmwareImageRunTest, ThePanelShowsTheOutcomeAndCloses) {
    ASSERT_TRUE(engine::WriteFile(dir / "device.json", std::string_view(R"({"smp": {"keepsOldVersionAfterReset": true}})")));
    // An empty device leaves deviceConfig empty, so the first case runs on the default device,
    // which installs normally. The second uses the description written above, whose device returns
    // on its old version.
    const struct {
        const char* name;
        std::string device;
        std::string title, status;
    } cases[] = {
        {"installed", "", "Firmware Update Complete", "Firmware Update Complete"},
        {"old version after the restart", (dir / "device.json").string(), "Firmware Update Failed",
         "Restart check failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = Options();
        options.firstScene = "MainMobile";  // the shipped scene, whose event system the Close button needs
        options.deviceConfig = c.device;
        options.firmwareImage = kSample;
        options.capturePath = (dir / (std::string(c.name) + ".png")).string();
        options.qaOut = (dir / "answers.jsonl").string();
        options.qaScript = (dir / "script.jsonl").string();
        // Paths under the panel: the shipped scene has other elements of these names.
        auto at = [](const char* name) {
            // Inactive elements are included so that the hidden note and the closed panel can
            // still be looked up and their state read.
            return nlohmann::json{{"path", std::string("Firmware Update Progress/OTA Progress Screen") + name},
                                  {"includeInactive", true}};
        };
        auto get = [&at](const char* name) { return nlohmann::json{{"op", "get_element"}, {"target", at(name)}}.dump(); };
        std::ofstream script(options.qaScript);
        // One command per line, and the answers come back in the same order, so their index is the
        // position here: 0 advance, 1 title, 2 status, 3 note, 4 visibility of the button, 5
        // click, 6 advance, 7 the panel's root. Adding or moving a command shifts the indexes
        // checked below. The 40 s let the install end before anything is read, and the last half
        // second lets the click take effect.
        script << R"({"op":"advance","seconds":40})" << "\n"
               << get("/Panel/Text Title") << "\n"
               << get("/Panel/Text Progress") << "\n"
               << get("/Panel/Text Note") << "\n"
               << nlohmann::json{{"op", "assert_visible"}, {"target", at("/Panel/Button - Close")}}.dump() << "\n"
               << nlohmann::json{{"op", "click"}, {"target", at("/Panel/Button - Close")}}.dump() << "\n"
               << R"({"op":"advance","seconds":0.5})" << "\n"
               << get("") << "\n";
        // Flushes the script to disk; RunApp reads it while this stream is still in scope.
        script.close();
        // With a script the exit code does not tell how the install ended: the second case expects
        // 0 too, though its update fails.
        ASSERT_EQ(RunApp(options), 0);
        std::vector<nlohmann::json> answers;
        for (const std::string& line : engine::text::Split(engine::ReadFile(options.qaOut).value_or(""), "\n", true))
            answers.push_back(nlohmann::json::parse(line));
        // An assertion rather than an expectation, since the lines below index into the answers.
        ASSERT_EQ(answers.size(), 8u);
        EXPECT_EQ(answers[1]["element"].value("text", ""), c.title);
        EXPECT_EQ(answers[2]["element"].value("text", ""), c.status);
        // The default is true, so an answer without this field fails the check instead of passing
        // as hidden.
        EXPECT_FALSE(answers[3]["element"].value("activeInHierarchy", true)) << "no \"do not close\" once it ended";
        EXPECT_TRUE(answers[4].value("success", false)) << answers[4].dump();
        EXPECT_TRUE(answers[5].value("success", false)) << answers[5].dump();
        // The empty name addresses the panel's root, which must be inactive after the click on
        // Close.
        EXPECT_FALSE(answers[7]["element"].value("activeInHierarchy", true)) << answers[7].dump();
    }
}

}  // namespace
}  // namespace virel::app
