// A simulated device description file (`--device FILE`): one device or {"devices": [...]}.
// Every description the reader accepts is one the simulator can run.
#include <stdexcept>

#include "sim/DeviceDescription.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    std::vector<virel::sim::DeviceDescription> devices;
    try {
        devices = virel::sim::ParseDeviceDescriptions(std::string(virel::fuzz::Text(data, size)));
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const auto& device : devices) {
        FUZZ_CHECK(!device.id.empty());
        FUZZ_CHECK(device.battery >= 0 && device.battery <= 100);
        FUZZ_CHECK(device.mtu >= 23 && device.mtu <= 517);
        FUZZ_CHECK(device.timing.advertiseInterval > 0 && device.smp.slotSize > 0 && device.smp.rebootSeconds >= 0);
        FUZZ_CHECK(device.smp.errorForm == "rc" || device.smp.errorForm == "errMap");
        if (device.cartridge) FUZZ_CHECK(device.cartridge->channels.size() <= virel::sim::kMaxChannels);
        FUZZ_CHECK(device.ChannelCount() == 10 || device.ChannelCount() == 16);
    }
    return 0;
}
