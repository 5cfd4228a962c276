#pragma once
// Fixture: a fresh engine on a virtual clock for every test, torn down afterwards.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace virel::testing {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Boot({engine::ClockKind::Virtual, bootPlatform}); }
    void TearDown() override { engine::Engine::Shutdown(); }

    // The platform the engine runs as; a fixture's constructor may change it.
    engine::RuntimePlatform bootPlatform = engine::RuntimePlatform::Android;
};

}  // namespace virel::testing
