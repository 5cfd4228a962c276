// A notification from the device, as the link hands it to the frame reader.
#include <string>

#include "link/protocol/DeviceLink.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

class ConnectedLink final : public Kyt::IDeviceLink {
public:
    void Send(const Kyt::Frame&) override {}
    bool IsConnected() const override { return true; }
    void DeivceManagedMultiUploadCsv() override {}
    int GetMaxWritePayloadBytes() const override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    static ConnectedLink link;
    // Half the inputs arrive with no link bound, as between a disconnect and the next connect.
    if (size > 0 && data[0] % 2 == 0) Kyt::DeviceLink::Bind(&link);
    Kyt::KytMessage::ResetRuntimeState();
    Kyt::MessageQueueManager::ResetRuntimeState();

    Kyt::KytMessage::OnUploadData.Add([](int position) { FUZZ_CHECK(position >= 0 && position <= 0xFFFF); });
    // A name is read from the payload only: never longer than what arrived.
    Kyt::KytMessage::OnScentNameReceived.Add([size](const std::string& name, int channel) {
        FUZZ_CHECK(name.size() + 5 <= size);
        FUZZ_CHECK(channel >= 0 && channel <= 255);
    });
    Kyt::KytMessage::OnCartridgeNameReceived.Add([size](const std::string& name) { FUZZ_CHECK(name.size() + 4 <= size); });

    Kyt::KytMessage::ReceiveMessage(virel::fuzz::Bytes(data, size));
    Kyt::DeviceLink::Reset();
    return 0;
}
