#pragma once
// The odor commands waiting for the next send. The link adds it to its own object; a send spreads
// them over as many ODORANT_COMMANDS frames as they need.
#include <span>
#include <vector>

#include "link/odor/OdorantCommand.h"
#include "platform/engine/Object.h"

namespace Kyt {

class OdorantManager : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.OdorantManager")
public:
    // At most this many commands go into one frame.
    static constexpr int _maxCommandsPerPacket = 9;

    // The live manager; none before one wakes and after it is destroyed.
    static OdorantManager* instance();

    void AddCommand(const OdorantCommand& command);
    void AddCommands(std::span<const OdorantCommand> commands);
    bool HasCommandsToSend() const { return !_commands.empty(); }
    void ClearCommands() { _commands.clear(); }

    static void ResetRuntimeState();

    std::vector<OdorantCommand> _commands;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kyt
