#pragma once
// The simulated radio neighbourhood: every simulated device in range (any number at once), the
// simulator's clock and threads, and the device log. Fronts (the simulated Android plug-in) find
// devices here.
//
//   auto radio = sim::SimRadio::Create();            // after Engine::Boot
//   auto device = radio->AddDevice(sim::DefaultDeviceDescription());
//   ... Engine::Step() ...                            // each frame delivers what is due
//   device->ReceivedFrames();
//
// Create has the simulator's jobs that are due by the frame's real time run (SimScheduler.h) at the
// frame's start, before the updates (so a reply due between two frames is handed out in the next
// one), and again at the end of the frame (a persistent pump component's LateUpdate), for what the
// frame's updates made due at once.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/DeviceDescription.h"
#include "sim/DeviceLog.h"
#include "sim/SimScheduler.h"
#include "sim/SimulatedDevice.h"

namespace virel::sim {

class SimRadio : public std::enable_shared_from_this<SimRadio> {
public:
    // clock: the main thread's time (default: the engine's real time).
    static std::shared_ptr<SimRadio> Create(std::function<double()> clock = {});
    ~SimRadio();

    std::shared_ptr<SimulatedDevice> AddDevice(DeviceDescription description);
    // Out of range: no longer found, and a live link drops.
    void RemoveDevice(std::string_view id);
    std::vector<std::shared_ptr<SimulatedDevice>> Devices() const;
    std::shared_ptr<SimulatedDevice> Find(std::string_view id) const;

    const std::shared_ptr<SimScheduler>& Scheduler() const { return scheduler_; }
    // The devices' lane: fronts run the devices' transport operations there.
    SimScheduler::LaneId DeviceLane() const { return deviceLane_; }
    // Appends every device's record to path as JSON lines; false when it cannot be opened.
    bool OpenDeviceLog(const std::string& path) { return log_->Open(path); }

    // Runs what is due now; the pump component calls it once a frame.
    size_t Pump();

    explicit SimRadio(std::function<double()> clock);

private:
    std::shared_ptr<SimScheduler> scheduler_;
    SimScheduler::LaneId deviceLane_;
    std::shared_ptr<DeviceLog> log_ = std::make_shared<DeviceLog>();
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SimulatedDevice>> devices_;
};

}  // namespace virel::sim
