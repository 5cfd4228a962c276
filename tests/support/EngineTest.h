#pragma once
// Fixture: a fresh engine on a virtual clock for every test, torn down afterwards.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace virel::testing {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::Android}); }
    void TearDown() override { engine::Engine::Shutdown(); }
};

}  // namespace virel::testing
