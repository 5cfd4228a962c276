/*
 * Gives the admin tests a scene builder and a fixture whose save file lives in a folder of its
 * own. GoogleTest makes a new fixture for each test, so saved files do not carry over.
 */
#pragma once
// An engine on the virtual clock with the persistent data folder in a fresh temporary folder.
#include <string>

#include "admin/data/SavedDataManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::admin::testing {

inline Kyt::Data::OMD Scene(std::string name, std::string media = "Forest_Stream") {
    Kyt::Data::OMD scene;
    scene.OMDSceneName = std::move(name);
    scene.MediaFileName = std::move(media);
    scene.MediaFileExtension = ".mp4";
    scene.DateCreated = "03/14/2025";
    return scene;
}

class AdminTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before a test body first asks for SavedDataManager, so saves land in the temporary
        // folder.
        engine::Application::SetPersistentDataPath(folder_.path().string());
    }
    std::filesystem::path SaveFile() const { return folder_ / "UserScenes.dat"; }
    // The text for an absent file is not valid JSON, so parsing it fails the test instead of
    // passing as an empty save.
    std::string FileText() const { return engine::ReadFile(SaveFile()).value_or("(missing)"); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Engine::Step(1.0 / 60);
    }

    virel::testing::TempFolder folder_{"virel-admin"};
};

}  // namespace virel::admin::testing
