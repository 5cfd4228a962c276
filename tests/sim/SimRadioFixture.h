#pragma once
// Fixture: a fresh engine on a virtual clock with an empty simulated radio, dropped before the engine
// goes down.
#include <memory>

#include "sim/SimRadio.h"
#include "tests/support/EngineTest.h"

namespace virel::testing {

class SimRadioTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        radio = sim::SimRadio::Create();
    }
    void TearDown() override {
        radio.reset();
        EngineTest::TearDown();
    }

    std::shared_ptr<sim::SimRadio> radio;
};

}  // namespace virel::testing
