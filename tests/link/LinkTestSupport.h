#pragma once
// A fake device link that records every write with the real time it happened at, and a fixture
// with the link's object (odor command list and request queue) on a virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "link/odor/OdorantManager.h"
#include "link/protocol/DeviceLink.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineTest.h"

namespace Kyt::testing {

class FakeLink final : public IDeviceLink {
public:
    struct Write {
        Frame frame;
        double time;
    };

    void Send(const Frame& frame) override { writes.push_back({frame, virel::engine::Time::Realtime()}); }
    bool IsConnected() const override { return connected; }
    void DeivceManagedMultiUploadCsv() override { ++csvUploads; }
    int GetMaxWritePayloadBytes() const override { return maxWrite; }

    std::vector<Bytes> WrittenBytes() const {
        std::vector<Bytes> out;
        for (const auto& w : writes) out.push_back(w.frame.bytes());
        return out;
    }

    std::vector<Write> writes;
    bool connected = true;
    int csvUploads = 0;
    int maxWrite = 0;
};

class LinkTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* object = virel::engine::GameObject::Create("Link");
        odorant = object->AddComponent<OdorantManager>();
        queue = object->AddComponent<MessageQueueManager>();
        DeviceLink::Bind(&link);
    }
    void TearDown() override {
        DeviceLink::Unbind(&link);
        EngineTest::TearDown();
    }

    // Frames of 10 ms: finer than the pump's 20 ms, so tick times are easy to read.
    static constexpr double kFrame = 0.01;
    void Run(double seconds) { virel::engine::Engine::RunFor(seconds, kFrame); }
    void Step() { virel::engine::Engine::Step(kFrame); }
    static double Now() { return virel::engine::Time::Realtime(); }

    FakeLink link;
    OdorantManager* odorant = nullptr;
    MessageQueueManager* queue = nullptr;
};

inline Frame MakeFrame(Bytes bytes) { return Frame(std::move(bytes)); }

}  // namespace Kyt::testing
