/*
 * Keeps the list of simulated devices in range and drives their scheduler from the engine's
 * frames. Create hooks Pump in at the frame's start and in a component's LateUpdate; both hold the
 * radio weakly, so they do not keep it alive. The devices share the scheduler, one lane and the
 * log, while the mutex here guards only the list.
 */
#include "sim/SimRadio.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace virel::sim {
namespace {

class SimulatorPump final : public engine::Component {
    VIREL_COMPONENT("Virel.SimulatorPump")
public:
    explicit SimulatorPump(std::weak_ptr<SimRadio> radio) : radio_(std::move(radio)) {}

protected:
    void LateUpdate() override {
        if (auto radio = radio_.lock()) radio->Pump();
    }

private:
    std::weak_ptr<SimRadio> radio_;
};

}  // namespace

std::shared_ptr<SimRadio> SimRadio::Create(std::function<double()> clock) {
    auto radio = std::make_shared<SimRadio>(std::move(clock));
    // Without a booted engine no hook is set, and the caller has to call Pump.
    if (engine::Engine::IsBooted()) {
        auto* object = engine::GameObject::Create("SimulatedRadio");
        engine::DontDestroyOnLoad(object);
        object->AddComponent<SimulatorPump>(radio);
        // What the device did since the last frame reaches the app in this frame's updates, as a
        // real device's notifications arriving between frames would.
        engine::FrameHooks::Register(engine::FrameHookPoint::FrameStart, [weak = std::weak_ptr<SimRadio>(radio)] {
            if (auto radio = weak.lock()) radio->Pump();
        });
    }
    return radio;
}

// deviceLane_ comes from scheduler_, so scheduler_ must stay declared before it.
SimRadio::SimRadio(std::function<double()> clock)
    : scheduler_(std::make_shared<SimScheduler>(std::move(clock))), deviceLane_(scheduler_->AddLane("device")) {}

SimRadio::~SimRadio() {
    // Jobs hold devices and fronts; stopping drops them and ends the threads.
    scheduler_->Stop();
}

std::shared_ptr<SimulatedDevice> SimRadio::AddDevice(DeviceDescription description) {
    auto device = std::make_shared<SimulatedDevice>(std::move(description), DeviceContext{scheduler_, deviceLane_, log_});
    std::lock_guard lock(mutex_);
    devices_.push_back(device);
    return device;
}

void SimRadio::RemoveDevice(std::string_view id) {
    // Links are dropped after the lock is released, so code reached from DropLink can call Find or
    // Devices, which take the same non-recursive mutex.
    std::vector<std::shared_ptr<SimulatedDevice>> gone;
    {
        std::lock_guard lock(mutex_);
        for (auto it = devices_.begin(); it != devices_.end();) {
            if ((*it)->Id() == id) {
                gone.push_back(std::move(*it));
                it = devices_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // A device out of range cannot keep its link.
    for (const auto& device : gone) device->DropLink("out of range");
}

std::vector<std::shared_ptr<SimulatedDevice>> SimRadio::Devices() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, which callers can walk while devices come and go.
    return devices_;
}

std::shared_ptr<SimulatedDevice> SimRadio::Find(std::string_view id) const {
    std::lock_guard lock(mutex_);
    for (const auto& d : devices_)
        if (d->Id() == id) return d;
    return nullptr;
}

size_t SimRadio::Pump() { return scheduler_->RunDue(scheduler_->Now()); }

}  // namespace virel::sim
