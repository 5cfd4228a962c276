#pragma once
// Fixture: a fresh engine on a virtual clock whose app data lives in a folder of its own.
#include <filesystem>

#include "platform/engine/Application.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::testing {

class DataFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dataDir_ = dataFolder_.path();
        ASSERT_FALSE(dataDir_.empty());
        engine::Application::SetPersistentDataPath(dataDir_.string());
    }

    TempFolder dataFolder_{"virel-data"};
    std::filesystem::path dataDir_;
};

}  // namespace virel::testing
