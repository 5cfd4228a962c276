/*
 * Runs the app twice in one process on the same data folder and checks that preferences set in the
 * first run are there in the second. Each run starts in a scene holding one component, whose Start
 * does the writing or the reading. The components are created while RunApp runs, so they hand
 * their results to the test through static fields. The write run has to come first, and the
 * settings database is opened directly only after both runs have returned.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/host/AppHost.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::app {
namespace {

using session::VirelAppColorScheme;
using session::VirelPreferencesService;

// Changes preferences in the first run through the service the host created.
class PreferenceWriter : public engine::Component {
    VIREL_COMPONENT("Test.PreferenceWriter")
public:
    static inline bool found = false;

protected:
    void Start() override {
        VirelPreferencesService* preferences = VirelPreferencesService::Instance();
        // Recorded before the early return, so a missing service fails the test's ASSERT instead
        // of being dereferenced here.
        found = preferences != nullptr;
        if (!preferences) return;
        preferences->SetAnalyticsEnabled(false);
        preferences->SetAppColorScheme(VirelAppColorScheme::Dark);
        preferences->MarkOnboardingComplete();
    }
};

// Reads them back in the second run.
class PreferenceReader : public engine::Component {
    VIREL_COMPONENT("Test.PreferenceReader")
public:
    static inline bool found = false;
    // These starting values are the opposite of what the writer stores, so a reader that never ran
    // cannot satisfy the checks.
    static inline bool analytics = true;
    static inline VirelAppColorScheme scheme = VirelAppColorScheme::MatchSystem;
    static inline bool onboarded = false;

protected:
    void Start() override {
        VirelPreferencesService* preferences = VirelPreferencesService::Instance();
        found = preferences != nullptr;
        if (!preferences) return;
        analytics = preferences->AnalyticsEnabled();
        scheme = preferences->AppColorScheme();
        onboarded = preferences->OnboardingComplete();
    }
};

TEST(PreferencesRunTest, PreferencesSurviveARestartOnTheSameDataDir) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "virel-preferences-run-test";
    // The folder name is fixed, so settings left by an earlier execution would otherwise be read
    // as this one's.
    std::filesystem::remove_all(dir);
    engine::SceneManager::Register(
        "PrefsWrite", [](engine::Scene&) { engine::GameObject::Create("writer")->AddComponent<PreferenceWriter>(); });
    engine::SceneManager::Register(
        "PrefsRead", [](engine::Scene&) { engine::GameObject::Create("reader")->AddComponent<PreferenceReader>(); });
    RunOptions options;
    options.forSeconds = 0.1;
    options.virtualClock = true;
    options.dataDir = dir.string();
    options.logOff = true;

    options.firstScene = "PrefsWrite";
    ASSERT_EQ(RunApp(options), 0);
    ASSERT_TRUE(PreferenceWriter::found);
    options.firstScene = "PrefsRead";
    ASSERT_EQ(RunApp(options), 0);
    ASSERT_TRUE(PreferenceReader::found);
    EXPECT_FALSE(PreferenceReader::analytics);
    EXPECT_EQ(PreferenceReader::scheme, VirelAppColorScheme::Dark);
    EXPECT_TRUE(PreferenceReader::onboarded);

    storage::SqliteKeyValueStore file(dir / "settings.sqlite");
    // The fallback of -1 differs from both stored values, 0 for false and 2 for Dark, so a missing
    // key fails.
    EXPECT_EQ(file.GetInt(VirelPreferencesService::AnalyticsEnabledKey, -1), 0);
    EXPECT_EQ(file.GetInt(VirelPreferencesService::AppColorSchemeKey, -1), 2);
}

}  // namespace
}  // namespace virel::app
